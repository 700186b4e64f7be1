#pragma once

// Pictures as the bytes of image files, as a file on the disk or the clipboard holds them: of one colour in a
// format Qt writes, and those Qt cannot write as phones, cameras and other programs make them (a JPEG with an
// orientation tag, a GIF) or a header alone claiming any size.

#include <QBuffer>
#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QtEndian>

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

// A JPEG of `width` by `height` as stored, its top half blue and its bottom half red, whose EXIF orientation
// tag says how to turn it: 6, as a phone held upright writes, turns it a quarter clockwise (the blue half
// on the right). Qt writes no EXIF: the APP1 segment (a big-endian TIFF header and one directory entry,
// tag 0x0112 as a SHORT) is put in after the start-of-image marker.
inline QByteArray orientedJpegBytes(int width, int height, int orientation)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(200, 40, 40));
    for (int y = 0; y < height / 2; ++y)
        for (int x = 0; x < width; ++x)
            picture.setPixel(x, y, qRgb(40, 40, 200));
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "JPG");
    const QByteArray tiff = QByteArray("MM\0\x2a\0\0\0\x08", 8) // big-endian, first directory at 8
                            + QByteArray("\0\x01", 2) // one entry
                            + QByteArray("\x01\x12\0\x03\0\0\0\x01", 8) // orientation, SHORT, one value
                            + char(0) + char(orientation) + QByteArray(2, 0) // the value, padded to 4 bytes
                            + QByteArray(4, 0); // no next directory
    const QByteArray exif = QByteArray("Exif\0\0", 6) + tiff;
    const int length = int(exif.size()) + 2;
    jpeg.insert(2, QByteArray("\xff\xe1", 2) + char(length >> 8) + char(length & 0xff) + exif);
    return jpeg;
}

// A GIF of one colour, as Qt cannot write one: a global table of two colours and LZW codes of three bits,
// a clear code before every second pixel so that the code size never grows.
inline QByteArray gifBytes(int width, int height, const QColor &color)
{
    QByteArray gif("GIF89a");
    const auto little16 = [&gif](int value) {
        gif += char(value & 0xff);
        gif += char(value >> 8);
    };
    little16(width);
    little16(height);
    gif += QByteArray("\x80\0\0", 3); // a global table of two colours
    gif += char(color.red());
    gif += char(color.green());
    gif += char(color.blue());
    gif += QByteArray(3, 0);
    gif += ',';
    little16(0);
    little16(0);
    little16(width);
    little16(height);
    gif += char(0);
    gif += char(2); // the smallest code size: codes 0-3 colours, 4 clear, 5 end
    QByteArray codes;
    quint32 pending = 0;
    int pendingBits = 0;
    const auto put = [&](quint32 code) {
        pending |= code << pendingBits;
        pendingBits += 3;
        for (; pendingBits >= 8; pendingBits -= 8, pending >>= 8)
            codes += char(pending & 0xff);
    };
    for (qint64 pixel = 0; pixel < qint64(width) * height; ++pixel) {
        if (pixel % 2 == 0)
            put(4);
        put(0);
    }
    put(5);
    if (pendingBits > 0)
        codes += char(pending & 0xff);
    for (qsizetype at = 0; at < codes.size(); at += 255) {
        const QByteArray block = codes.mid(at, 255);
        gif += char(block.size());
        gif += block;
    }
    gif += QByteArray("\0;", 2);
    return gif;
}

// The start of a PNG file claiming `width` by `height` RGB pixels: its header and an empty first data chunk,
// enough for a reader to tell its size without any pixels to decode.
inline QByteArray pngHeaderBytes(quint32 width, quint32 height)
{
    const auto crc32 = [](const QByteArray &bytes) {
        quint32 crc = 0xffffffff;
        for (const char byte : bytes) {
            crc ^= quint8(byte);
            for (int bit = 0; bit < 8; ++bit)
                crc = (crc >> 1) ^ (0xedb88320 & (0 - (crc & 1)));
        }
        return ~crc;
    };
    const auto big32 = [](quint32 value) {
        QByteArray bytes(4, 0);
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    const auto chunk = [&](const QByteArray &typeAndData) {
        return big32(quint32(typeAndData.size() - 4)) + typeAndData + big32(crc32(typeAndData));
    };
    // Eight bits a channel, RGB, no interlacing.
    const QByteArray header = "IHDR" + big32(width) + big32(height) + QByteArray("\x08\x02\0\0\0", 5);
    return QByteArray("\x89PNG\r\n\x1a\n", 8) + chunk(header) + chunk("IDAT");
}

} // namespace qw::test
