#pragma once

// A picture of one colour as the bytes of an image file, as a file on the disk or the clipboard holds it.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>

namespace qw::test {

// `format` is an image format Qt writes ("PNG", "JPG", ...).
inline QByteArray pictureBytes(int width, int height, const QColor &color, const char *format = "PNG")
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, format);
    return bytes;
}

} // namespace qw::test
