#pragma once

#include "app/FocusedValues.h"
#include "structure/MeasuredTextWidget.h"
#include "window/Binding.h"

#include <QLineEdit>
#include <QPointer>

namespace qw {

class ManagedObject;
class OutlineTitleField;
class TypingBurst;

// A line that paints its title until the title is edited: Up and Down from a title being edited reach
// its title too, which it then makes as a field.
class PaintedTitleLine
{
public:
    virtual ~PaintedTitleLine() = default;
    // Where the painted title stands in the line; a null rectangle while the line holds its field, or
    // shows no editable title.
    virtual QRect paintedTitleRect() const = 0;
    virtual OutlineTitleField *makeTitleField() = 0;
};

// The editable title of an outline line or page: the title drawn as text on the page's background, as
// wide as the text, that turns into a borderless line editor when clicked or reached with Tab. Every edit
// is written through the binding (an emptied field writes ""), the edits of one editing of `titled` being
// one undo step "Typing"; the editor goes when editing ends. Return ends the editing and leaves the focus
// on the title, shown; Return or typing there edits it again. While it (or its editor) has the focus it
// publishes its values (the focused chapter, page, ...) for the menu commands. Outlines show hundreds of
// titles, so the editor is made only for the one being edited.
//
// The title that holds the keyboard (OutlineTitleFocus), being edited or not, stands on a tint of the
// selection colour, so the keyboard's line is plain to see; Up and Down go on to the title of the line
// above or below, as Shift+Tab and Tab go through the lines.
class OutlineTitleField : public MeasuredTextWidget
{
    Q_OBJECT

public:
    OutlineTitleField(Binding<QString> title, const ManagedObject *titled, const FocusedValues &published,
                      QWidget *parent = nullptr);
    ~OutlineTitleField() override;

    // Shows the bound title (unless it is being edited) in `font`.
    void refresh(const QFont &font);

    QString text() const { return text_; }
    QString placeholderText() const { return placeholder_; }
    void setPlaceholderText(const QString &placeholder);
    bool isReadOnly() const { return readOnly_; }
    // A title of a read-only document's object stays read-only whatever is set.
    void setReadOnly(bool readOnly);

    // Starts editing (the editor has the focus) and gives the editor; null when read-only.
    QLineEdit *beginEditing();
    QLineEdit *editor() const { return editor_; }
    // Whether this is the title that holds the keyboard, and so stands on the tint.
    bool holdsKeyboard() const;

protected:
    QSize measure() const override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    friend class OutlineTitleFocus;
    // Told by OutlineTitleFocus when this title leaves the keyboard for `now`.
    void keyboardLeft(const QWidget *now);
    // Shows the tint while this title holds the keyboard, and none once it left it.
    void showTint();

    // Return: the editing ends and the title keeps the focus.
    void confirmEditing();
    void endEditing();
    // The editable title on screen nearest above (or below) this one, in the same window; null if none.
    OutlineTitleField *neighbourTitle(bool below) const;
    void editNeighbourTitle(bool below);

    Binding<QString> title_;
    const ManagedObject *titled_;
    TypingBurst *typing_;
    QString text_;
    QString placeholder_;
    bool readOnly_ = false;
    QPointer<QLineEdit> editor_;
};

} // namespace qw
