#pragma once

#include "window/KeyboardOrderScope.h"

#include <QWidget>

namespace qw {

// A column of parts (a page's paragraphs) through which Tab and Shift+Tab go in their order on screen,
// whatever order they were made or opened in: a paragraph's text, made when the paragraph is first
// opened, follows its title and comes before the paragraphs below it, where the window's focus chain
// would hold it last. Past its first or last place the keys go on to what precedes or follows the column
// in the window (see LazyLineStackFocus).
class ScreenOrderColumn : public QWidget, public KeyboardOrderScope
{
    Q_OBJECT

public:
    explicit ScreenOrderColumn(QWidget *parent = nullptr);

    QWidget *edgeStop(bool forward) override;
    bool moveFocusOn(QWidget *from, bool next) override;

protected:
    bool focusNextPrevChild(bool next) override;
};

} // namespace qw
