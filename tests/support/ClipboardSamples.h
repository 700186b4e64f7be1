#pragma once

// What other programs put on the clipboard, for the paste tests of paragraph text and of table cells.

#include <QMimeData>
#include <QStringList>

#include <functional>

namespace qw::test {

// Clipboard data that names its forms but hands over nothing for them, as X11 does when the transfer of a
// clipboard of many megabytes takes longer than Qt waits.
class UnreadableMimeData : public QMimeData
{
public:
    explicit UnreadableMimeData(QStringList formats) : formats_(std::move(formats)) {}
    QStringList formats() const override { return formats_; }
    bool hasFormat(const QString &type) const override { return formats_.contains(type); }

protected:
    QVariant retrieveData(const QString &, QMetaType) const override { return {}; }

private:
    QStringList formats_;
};

// One form of clipboard content, by the name the tests give it.
struct ClipboardSample
{
    const char *name;
    std::function<QMimeData *()> make;
};

// Clipboard data that offers one form alone, as another program may.
inline QMimeData *clipboardWithForm(const QString &type, const QByteArray &bytes)
{
    auto *data = new QMimeData;
    data->setData(type, bytes);
    return data;
}

inline QMimeData *clipboardWithRtf(const QByteArray &rtf)
{
    return clipboardWithForm(QStringLiteral("text/rtf"), rtf);
}

// "café\tbar" in the text/plain forms a program may offer alone, each with a charset.
inline const QList<std::pair<QString, QByteArray>> plainTextInCharsets = {
    {QStringLiteral("text/plain;charset=utf-8"), "caf\xC3\xA9\tbar"},
    {QStringLiteral("text/plain; charset=\"ISO-8859-1\""), "caf\xE9\tbar"},
    {QStringLiteral("text/plain;charset=UTF-16LE"), QByteArray("c\0a\0f\0\xE9\0\t\0b\0a\0r\0", 16)},
};

// Two paragraphs, "Plain bold" (its second word bold) and "second", in a word processor's RTF.
inline const QByteArray formattedRtf = "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Helvetica;}}\\f0\\fs24 Plain {\\b bold}\\par "
                                       "second\\par}";
// "visible text" with a hidden word between its two words, and a hidden paragraph.
inline const QByteArray hiddenTextRtf = "{\\rtf1\\ansi visible{\\v  secret} text\\par{\\v secret\\par}}";
// A table of one row, "a" and "b", whose second cell begins with hidden text.
inline const QByteArray hiddenCellRtf = "{\\rtf1\\ansi\\trowd\\intbl a\\cell {\\v secret}b\\cell\\row}";

} // namespace qw::test
