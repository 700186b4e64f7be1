#pragma once

#include <QLineEdit>

namespace qw {

// A line edit whose paste reads the clipboard's plain text in every form it offers (ClipboardFormats), not
// only in the two QLineEdit reads (text/plain, and text/plain in UTF-8). Ctrl+V, the context menu's Paste
// and the Edit menu's Paste (which calls the focused widget's paste() by name) all take this paste.
class PastingLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;

public slots:
    void paste();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
};

} // namespace qw
