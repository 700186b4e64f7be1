#pragma once

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>
#include <QSize>
#include <QString>

#include <optional>

namespace qw {

// Decodes a bitmap picture as it is meant to be seen, within the one size limit that every way a new picture
// comes in and the figure views share, so that whatever is taken can be shown. A phone or camera records
// how it was held in the picture's orientation tag, and the picture is turned and mirrored as the tag says.
// The size is judged on the header before anything is decoded; the reader's allocation limit holds the
// decoding itself to the same size, so a header that lies cannot make it take more memory.
class PictureReader
{
public:
    // The most pixels a picture may have: those of 8192 by 8192, a 64-megapixel photo with room to spare.
    static constexpr int maximumSide = 8192;
    static constexpr qint64 maximumPixels = qint64(maximumSide) * maximumSide;
    // What decoding one picture may allocate: the most pixels at 8 bytes each, as pictures of 16 bits a
    // channel decode (512 MB).
    static constexpr int allocationLimitMegabytes = int(maximumPixels * 8 / (1024 * 1024));

    explicit PictureReader(const QString &path);
    explicit PictureReader(const QByteArray &bytes);
    PictureReader(const PictureReader &) = delete;
    PictureReader &operator=(const PictureReader &) = delete;

    // The picture's size as it is shown: the header's, width and height swapped when the orientation turns
    // it a quarter; invalid when the header cannot be read.
    QSize shownSize() const;
    // Whether the header is one of a picture this reads, whatever its size.
    bool isPicture() const;
    // Why the picture is not taken, as a full sentence: it is no picture this reads, or it has more pixels
    // than maximumPixels. Nothing when it is taken. Reads the header alone.
    std::optional<QString> refusal() const;

    // Decodes at the largest size that fits `shownPixels` (never larger than the picture), not whole.
    void fitWithin(QSize shownPixels);
    // The picture turned as it is meant to be seen; a null image when it cannot be decoded.
    QImage read();

    // The image reader beneath, to walk the images of a file that holds several.
    QImageReader &reader() { return reader_; }

private:
    bool turnsQuarter() const;

    QBuffer buffer_;
    QImageReader reader_;
};

} // namespace qw
