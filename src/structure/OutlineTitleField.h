#pragma once

#include "app/FocusedValues.h"
#include "window/Binding.h"

#include <QLineEdit>

namespace qw {

// The editable title of an outline line or page: a borderless field on the page's background, as wide
// as its text, that writes every edit through its binding (an emptied field writes ""). While it has
// the focus it publishes its values (the focused chapter, page, ...) for the menu commands.
class OutlineTitleField : public QLineEdit
{
    Q_OBJECT

public:
    OutlineTitleField(Binding<QString> title, const FocusedValues &published, QWidget *parent = nullptr);

    // Shows the bound title unless the field already shows it (so typing is never disturbed), in `font`.
    void refresh(const QFont &font);

private:
    void fitWidthToText();

    Binding<QString> title_;
};

} // namespace qw
