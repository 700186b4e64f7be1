#pragma once

#include "window/PastingLineEdit.h"

namespace qw {

class DocumentDefaults;
class Paragraph;
class TypingBurst;

// The editable title of a paragraph, in the paragraph title font: every keystroke writes the paragraph's
// title, the keystrokes of one editing being one undo step "Typing". While it has the focus, the paragraph
// is the focused paragraph of the menu commands.
class ParagraphTitleField : public PastingLineEdit
{
    Q_OBJECT

public:
    // The tooltip of the open arrow beside the title, which states the tap rules.
    static QString arrowToolTip();
    // The document's paragraph title font (the application's without one), at `scaleFactor` times its size.
    static QFont titleFont(const DocumentDefaults &defaults, double scaleFactor);

    ParagraphTitleField(Paragraph *paragraph, bool editable, QWidget *parent = nullptr);

    // Shows the paragraph's title unless the user is typing it, and the font at the scale.
    void refresh(const QFont &font);

private:
    Paragraph *paragraph_;
    TypingBurst *typing_;
};

} // namespace qw
