#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class QMimeData;

namespace qw {

// The picture that pasted data offers, whichever way it is pasted: a PDF document first (it keeps its
// drawing sharp at any size), else the most faithful of the common image types (PNG, JPEG, TIFF, BMP), else
// any other image type the image reader reads (GIF, ...) in the order offered, else an image this program
// put there itself.
class PastedPicture
{
public:
    // The type the picture is taken from; nothing when the data offers none. Reads no data.
    static std::optional<QString> format(const QMimeData &data);
    // The picture's bytes in that type (an image of this program's own encoded as PNG); nothing when the
    // data offers no picture.
    static std::optional<QByteArray> bytes(const QMimeData &data);
};

} // namespace qw
