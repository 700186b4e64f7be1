#pragma once

#include <QByteArray>

#include <optional>

namespace qw {

// The record a paragraph's side note keeps in its window: the note's share of the paragraph's text width
// (0 while the side column is hidden), as the compact JSON object {"relativeNoteWidth":<number>}.
struct ParagraphViewStateStore
{
    double relativeNoteWidth = 0.333;

    // Whether a share can be shown: from 0 (the side column hidden) up to, not including, the whole width.
    static bool isNoteShare(double share);

    QByteArray encode() const;
    // Nothing unless the bytes are a JSON object whose "relativeNoteWidth" is a number from 0 up to, not
    // including, 1.
    static std::optional<ParagraphViewStateStore> decode(const QByteArray &bytes);
};

} // namespace qw
