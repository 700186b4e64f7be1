#pragma once

#include "platform/text/Font.h"

#include <QFont>
#include <QString>
#include <QTextCharFormat>

#include <optional>

namespace qw {

// The font dialog shows sizes as the document stores them (a font of N points reads N), a real family
// for the system font, and the family's style nearest to the font's weight and slant.
QFont fontDialogFontFor(const Font &font);
// The stored font for what the dialog gives back.
Font fontFromFontDialog(const QFont &chosen);
// The style of `family` that comes nearest to `weight` and `italic` (oblique counts as italic): the one the
// dialog shows for a font, and keeps through the families while the user leaves its style list alone.
QString nearestFontStyle(const QString &family, int weight, bool italic);

// What the user changed in the font dialog, opened on `shown`: only those parts of a font are set in the
// text, so every run of a selection keeps the rest of its own font (a bold word stays bold when only the
// size is chosen; a selection of several families keeps them all). A style counts as chosen where it
// differs from the one the dialog gives for the chosen family without a touch of its style list: that
// family's style nearest to the shown weight and slant, whichever families were picked before it. So a
// family alone leaves each run its weight and slant, also one that lacks the first run's style.
class FontDialogChange
{
public:
    FontDialogChange(const Font &shown, const QFont &chosen);

    bool isEmpty() const { return !family_ && !pointSize_ && !weight_ && !italic_; }
    const std::optional<QString> &family() const { return family_; }
    const std::optional<double> &pointSize() const { return pointSize_; }
    const std::optional<FontWeight> &weight() const { return weight_; }
    const std::optional<bool> &italic() const { return italic_; }

    // The change as a format to merge into shown text whose sizes are multiplied by `scaleFactor`.
    QTextCharFormat charFormat(double scaleFactor) const;

private:
    std::optional<QString> family_;
    std::optional<double> pointSize_;
    std::optional<FontWeight> weight_;
    std::optional<bool> italic_;
};

} // namespace qw
