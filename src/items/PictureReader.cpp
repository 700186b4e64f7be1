/*
 * Wraps a QImageReader over a path or an in-memory buffer, answers size questions from the header
 * as the viewer will see the picture, and leaves the pixels to read(). Any call of fitWithin() has
 * to come before read(), because it only sets the scaling for that decode.
 */
#include "items/PictureReader.h"

#include "items/ImageFile.h"

namespace qw {

namespace {

void readAsShown(QImageReader &reader)
{
    reader.setAllocationLimit(PictureReader::allocationLimitMegabytes);
    reader.setAutoTransform(true);
}

QString tooLargeReason(QSize shownSize)
{
    return QStringLiteral("The image is %1 × %2 pixels, more than the %3 × %3 pixels that can be shown.")
        .arg(shownSize.width())
        .arg(shownSize.height())
        .arg(PictureReader::maximumSide);
}

} // namespace

PictureReader::PictureReader(const QString &path) : reader_(path)
{
    readAsShown(reader_);
}

PictureReader::PictureReader(const QByteArray &bytes)
{
    buffer_.setData(bytes);
    buffer_.open(QIODevice::ReadOnly);
    // The reader keeps only a pointer to the buffer; buffer_ is declared first and so is destroyed
    // after it.
    reader_.setDevice(&buffer_);
    readAsShown(reader_);
}

bool PictureReader::turnsQuarter() const
{
    return reader_.transformation().testFlag(QImageIOHandler::TransformationRotate90);
}

QSize PictureReader::shownSize() const
{
    const QSize stored = reader_.size();
    return turnsQuarter() ? stored.transposed() : stored;
}

bool PictureReader::isPicture() const
{
    return reader_.canRead() && shownSize().isValid();
}

std::optional<QString> PictureReader::refusal() const
{
    if (!isPicture())
        return ImageFile::unreadableReason();
    const QSize size = shownSize();
    // Widening to qint64 before multiplying keeps a huge header size from overflowing int.
    if (qint64(size.width()) * size.height() > maximumPixels)
        return tooLargeReason(size);
    return std::nullopt;
}

void PictureReader::fitWithin(QSize shownPixels)
{
    const QSize full = shownSize();
    if (!full.isValid() || !shownPixels.isValid())
        return;
    // A stored 4000 × 3000 picture turned a quarter is 3000 × 4000 here; within 600 × 600 it
    // becomes 450 × 600, and the reader is given 600 × 450.
    const QSize fitted = full.scaled(shownPixels, Qt::KeepAspectRatio);
    // The reader scales the picture as stored, before turning it.
    if (fitted.width() < full.width() && !fitted.isEmpty())
        reader_.setScaledSize(turnsQuarter() ? fitted.transposed() : fitted);
}

QImage PictureReader::read()
{
    return reader_.read();
}

} // namespace qw
