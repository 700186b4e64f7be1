#pragma once

class QWidget;

namespace qw {

// A widget through whose parts Tab and Shift+Tab go in their order on screen rather than in the window's
// focus chain, which holds a part in the order it was made (LazyLineStackFocus leads the keys through it).
class KeyboardOrderScope
{
public:
    // The first place Tab reaches in the scope (the last for Shift+Tab, `forward` false); null when
    // nothing in it takes the keyboard.
    virtual QWidget *edgeStop(bool forward) = 0;
    // Moves the focus as Tab (`next`) or Shift+Tab would from `from`, a widget in the scope, which need not
    // have the focus itself (a table whose cell field has it).
    virtual bool moveFocusOn(QWidget *from, bool next) = 0;

protected:
    ~KeyboardOrderScope() = default;
};

} // namespace qw
