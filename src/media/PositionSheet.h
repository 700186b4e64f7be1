#pragma once

#include "media/PositionSheetValues.h"

#include <QFrame>

#include <array>
#include <functional>

class QLineEdit;

namespace qw {

class TypingBurst;

// The small popup in which the user types an item's position and size ("Position", x, y, width,
// height, "OK"). Every number typed is applied at once (PositionSheetValues); the other fields then show
// the new values, while the field being typed in is never rewritten under the cursor. The edits of one
// field that follow each other are one undo step "Position". Closing it ("OK", Return, Escape or a click
// outside) runs `sheetEnded` once.
class PositionSheet : public QFrame
{
    Q_OBJECT

public:
    static inline const QString actionName = QStringLiteral("Position");

    PositionSheet(ParagraphItemViewState *state, std::optional<double> heightToWidthRatio,
                  std::function<void()> sheetEnded, QWidget *parent = nullptr);

    QLineEdit *field(PositionSheetValues::Field field) const { return fields_[static_cast<int>(field)]; }
    // Shows the sheet below `anchor`'s bottom edge (global coordinates).
    void popUpBelow(const QRect &anchor);

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void apply(QLineEdit *edit, PositionSheetValues::Field field, const QString &text);
    void refreshFields(QLineEdit *typedIn);

    PositionSheetValues values_;
    std::function<void()> sheetEnded_;
    std::array<QLineEdit *, 4> fields_{};
    bool ended_ = false;
    TypingBurst *typing_;
    // The field the open undo step holds the edits of.
    QLineEdit *typedIn_ = nullptr;
};

} // namespace qw
