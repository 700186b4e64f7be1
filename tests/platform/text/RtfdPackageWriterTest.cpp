/*
 * Checks the writing of a package folder that holds the text as TXT.rtf and the attachments as
 * files beside it. The tests cover how attachment names are cleaned and kept apart, how the text
 * refers to those files, and how an existing package is replaced. The failure tests put old
 * contents in place, make the write fail through a file size limit or a source that gives up, and
 * then check that the old package is unchanged and nothing else lies in the folder.
 */
#include "RtfFixtures.h"

#include "platform/text/RtfdPackageWriter.h"
#include "support/FileSizeLimit.h"
#include "support/TemporaryFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

using namespace qw;
using namespace rtffixtures;

namespace {

// Hidden entries are listed too, so a leftover with a leading dot would show up. The names are
// sorted so that lists can be compared whatever order the file system gives.
QStringList entriesOf(const QString &folder)
{
    QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.sort();
    return names;
}

// Takes the wording from the system, so the expected messages hold whatever text the platform has
// for the error.
QString systemMessage(int errorNumber)
{
    return QString::fromLocal8Bit(std::strerror(errorNumber));
}

// An unreadable file gives a marker text in place of empty bytes, so it cannot pass for an empty
// file.
QByteArray contentsOf(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

// A failed assertion here ends only this helper; the calling test is marked as failed but runs on.
void writeFile(const QString &path, const QByteArray &contents)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(contents);
}

} // namespace

TEST(RtfdPackageWriter, SanitizedFileNames)
{
    // Separators, colons and line breaks become underscores, and dots and spaces at the ends are
    // dropped: "../x.png" turns into ".._x.png" and then "_x.png". A name with nothing left
    // becomes "Attachment". A long name is cut to 120 units before its extension, here 116 letters
    // and the 4 units of ".png".
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("../x.png"), QStringLiteral("_x.png")},
        {QStringLiteral("a/b.png"), QStringLiteral("a_b.png")},
        {QStringLiteral("C:\\temp\\c.png"), QStringLiteral("C__temp_c.png")},
        {QStringLiteral(""), QStringLiteral("Attachment")},
        {QStringLiteral(".."), QStringLiteral("Attachment")},
        {QStringLiteral(" .hidden. "), QStringLiteral("hidden")},
        {QStringLiteral("line\nbreak.txt"), QStringLiteral("line_break.txt")},
        {QStringLiteral("Grüße 😀.pdf"), QStringLiteral("Grüße 😀.pdf")},
        {QString(200, u'a') + QStringLiteral(".png"), QString(116, u'a') + QStringLiteral(".png")},
    };
    for (const auto &[name, expected] : cases)
        EXPECT_EQ(RtfdPackageWriter::sanitizedFileName(name), expected) << name.toStdString();
    // A cut never splits a surrogate pair.
    const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
    // 119 letters and the two units of the emoji make 121, one too many. A cut at 120 would leave
    // half a pair, so the whole emoji goes.
    EXPECT_EQ(RtfdPackageWriter::sanitizedFileName(QString(119, u'a') + emoji), QString(119, u'a'));
}

TEST(RtfdPackageWriter, PackageHoldsTheTextAndOneUniquelyNamedFilePerAttachment)
{
    TemporaryFolder folder;
    const QString moviePath = folder.filePath(QStringLiteral("Lecture.mov"));
    writeFile(moviePath, "movie bytes");

    const QByteArray png = pngBytes(2, 2);
    AttributedString text(QStringLiteral("Attachments:\r"));
    // The order matters, since names are given out in turn. The three spellings of "dup.txt"
    // collide because case is ignored, and "TXT.rtf" collides with the package's own text file.
    // The last two entries add no file: one cannot be read, the other is only a link.
    const TextAttachment attachments[] = {
        TextAttachment::imageWithContents(png, {}, QStringLiteral("../x.png")),
        TextAttachment::fileWithContents(QStringLiteral("a/b.png"), png),
        TextAttachment::imageWithContents(png, {}),
        TextAttachment::fileWithContents(QString(), "no name"),
        TextAttachment::fileWithContents(QStringLiteral("dup.txt"), "first"),
        TextAttachment::fileWithContents(QStringLiteral("dup.txt"), "second"),
        TextAttachment::fileWithContents(QStringLiteral("DUP.TXT"), "third"),
        TextAttachment::fileWithContents(QStringLiteral("TXT.rtf"), "not the text"),
        TextAttachment::fileAtPath(QString(), moviePath),
        TextAttachment::fileAtPath(QStringLiteral("Gone.pdf"), folder.filePath(QStringLiteral("missing.pdf"))),
        TextAttachment::link(QUuid::createUuid()),
    };
    for (const TextAttachment &attachment : attachments)
        text.append(attachmentText(attachment));

    const QString package = folder.filePath(QStringLiteral("Biology.rtfd"));
    const Result<RtfdPackageWriter::Summary> written = RtfdPackageWriter(helveticaOptions()).write(text, package);
    ASSERT_TRUE(written) << written.error().localizedDescription.toStdString();

    const QStringList expectedFiles{
        QStringLiteral("_x.png"),     QStringLiteral("a_b.png"),   QStringLiteral("Attachment.png"),
        QStringLiteral("Attachment"), QStringLiteral("dup.txt"),   QStringLiteral("dup 2.txt"),
        QStringLiteral("DUP 3.TXT"),  QStringLiteral("TXT 2.rtf"), QStringLiteral("Lecture.mov")};
    // The nameless image gets an extension that fits its data, the nameless contents get none, and
    // the nameless film takes its name from its path.
    EXPECT_EQ(written->attachmentFileNames, expectedFiles);
    // An attachment that cannot be read does not fail the write; it is reported here and has no
    // file in the package.
    EXPECT_EQ(written->unreadableAttachments, QStringList{QStringLiteral("Gone.pdf")});
    QStringList onDisk = expectedFiles;
    onDisk.append(QStringLiteral("TXT.rtf"));
    onDisk.sort();
    EXPECT_EQ(entriesOf(package), onDisk);
    EXPECT_EQ(contentsOf(package + QStringLiteral("/dup 2.txt")), QByteArray("second"));
    EXPECT_EQ(contentsOf(package + QStringLiteral("/Lecture.mov")), QByteArray("movie bytes"));
    // The image is stored under its cleaned name with its bytes unchanged, besides being embedded
    // in the text.
    EXPECT_EQ(contentsOf(package + QStringLiteral("/_x.png")), png);
    // Nothing but the package is left beside it.
    EXPECT_EQ(entriesOf(folder.path()), (QStringList{QStringLiteral("Biology.rtfd"), QStringLiteral("Lecture.mov")}));

    // The pictures are embedded, the other files linked by their names in the package.
    const QByteArray rtf = contentsOf(package + QStringLiteral("/TXT.rtf"));
    // Three, because the file attachment "a/b.png" holds PNG data and is embedded like the two
    // images.
    EXPECT_EQ(rtf.count("{\\pict\\pngblip"), 3);
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"dup%202.txt\"}}{\\fldrslt{\\f0\\fs24 dup 2.txt}}}"))
        << rtf.constData();
    EXPECT_TRUE(rtf.contains("HYPERLINK \"Lecture.mov\""));
    // An unreadable file stays linked to where it was.
    const QByteArray goneUrl =
        QUrl::fromLocalFile(folder.filePath(QStringLiteral("missing.pdf"))).toString(QUrl::FullyEncoded).toUtf8();
    // The folder's path differs from run to run and may need encoding itself, so the expected
    // address is built from it.
    EXPECT_TRUE(rtf.contains("HYPERLINK \"" + goneUrl + "\"}}{\\fldrslt{\\f0\\fs24 Gone.pdf}}}")) << rtf.constData();
}

TEST(RtfdPackageWriter, ReplacesAnExistingPackage)
{
    TemporaryFolder folder;
    const QString package = folder.filePath(QStringLiteral("Notes.rtfd"));
    ASSERT_TRUE(QDir().mkpath(package));
    // A file that the new package does not have shows whether the old folder is replaced or merely
    // written into.
    writeFile(package + QStringLiteral("/old.png"), "old");

    ASSERT_TRUE(RtfdPackageWriter(helveticaOptions()).write(AttributedString(QStringLiteral("new")), package));
    EXPECT_EQ(entriesOf(package), QStringList{QStringLiteral("TXT.rtf")});
    EXPECT_TRUE(contentsOf(package + QStringLiteral("/TXT.rtf")).contains("{\\f0\\fs24 new}"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("Notes.rtfd")});

    // A plain file in the way is replaced as well.
    const QString file = folder.filePath(QStringLiteral("File.rtfd"));
    // This time the target is a file where a folder has to go.
    writeFile(file, "a file");
    ASSERT_TRUE(RtfdPackageWriter(helveticaOptions()).write(AttributedString(QStringLiteral("x")), file));
    EXPECT_EQ(entriesOf(file), QStringList{QStringLiteral("TXT.rtf")});
}

TEST(RtfdPackageWriter, AFailedWriteLeavesTheOldPackageAndNoLeftovers)
{
    TemporaryFolder folder;
    const QString package = folder.filePath(QStringLiteral("Notes.rtfd"));
    ASSERT_TRUE(QDir().mkpath(package));
    writeFile(package + QStringLiteral("/TXT.rtf"), "old text");

    // The attachment is four times the limit of 64 KiB, so writing it fails while the short text
    // alone would fit.
    const QByteArray large(256 * 1024, 'x');
    const AttributedString text = attachmentText(TextAttachment::fileWithContents(QStringLiteral("large.bin"), large));
    // It starts as a success, so the failure checked below can only come from the write.
    Result<RtfdPackageWriter::Summary> written = RtfdPackageWriter::Summary{};
    {
        // The block confines the limit to the write, so that the checks after it run without one.
        const FileSizeLimit limit(64 * 1024);
        written = RtfdPackageWriter(helveticaOptions()).write(text, package);
    }
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain, quirewrightErrorDomain);
    // The message names the package first and then the file inside it that failed.
    EXPECT_TRUE(written.error().localizedDescription.startsWith(QStringLiteral(
        "The rich-text package “Notes.rtfd” could not be written. The file “large.bin” could not be written")))
        << written.error().localizedDescription.toStdString();
    EXPECT_EQ(entriesOf(package), QStringList{QStringLiteral("TXT.rtf")});
    EXPECT_EQ(contentsOf(package + QStringLiteral("/TXT.rtf")), QByteArray("old text"));
    // Whatever the failed write had begun beside the package must be gone as well.
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("Notes.rtfd")});
}

TEST(RtfdPackageWriter, APieceThatFailsEndsTheWriteAndLeavesTheOldPackage)
{
    TemporaryFolder folder;
    const QString package = folder.filePath(QStringLiteral("Notes.rtfd"));
    ASSERT_TRUE(QDir().mkpath(package));
    writeFile(package + QStringLiteral("/TXT.rtf"), "old text");
    // One piece is a paragraph of a little over 30 KiB: two stay below the limit of 64 KiB, a
    // third goes beyond it.
    const AttributedString line(QString(30 * 1024, u'x') + u'\r');
    const Error stop = customErrorWithDomain(quirewrightErrorDomain, 7, QStringLiteral("The source gave up."));

    const struct
    {
        const char *name;
        RtfdPackageWriter::TextSource source;
        QString reason;
    } cases[] = {
        {"the source fails after a piece",
         [&](const RtfdPackageWriter::TextSink &sink) -> Status {
             // A refused piece is passed on at once, so a failing sink is not mistaken for the
             // source's own error, which follows only after a piece was taken.
             if (const Status written = sink(line); !written)
                 return written;
             return stop;
         },
         QStringLiteral("The source gave up.")},
        {"the body outgrows the disk",
         [&](const RtfdPackageWriter::TextSink &sink) -> Status {
             // Eight pieces come to about 240 KiB, well past the limit. The expected reason is the
             // same whichever piece meets it.
             for (int piece = 0; piece < 8; ++piece) {
                 if (const Status written = sink(line); !written)
                     return written;
             }
             return {};
         },
         QStringLiteral("The rich text could not be written: ") + systemMessage(EFBIG)},
    };
    for (const auto &[name, source, reason] : cases) {
        Result<RtfdPackageWriter::Summary> written = RtfdPackageWriter::Summary{};
        {
            // The limit holds for both cases, but the single piece of the first stays under it, so
            // there the source's error is the one reported.
            const FileSizeLimit limit(64 * 1024);
            written = RtfdPackageWriter(helveticaOptions()).writePieces(source, package);
        }
        ASSERT_FALSE(written) << name;
        EXPECT_TRUE(written.error().localizedDescription.startsWith(
            QStringLiteral("The rich-text package “Notes.rtfd” could not be written. ") + reason))
            << name << ": " << written.error().localizedDescription.toStdString();
        // The old text survives although pieces had already been accepted.
        EXPECT_EQ(contentsOf(package + QStringLiteral("/TXT.rtf")), QByteArray("old text")) << name;
        EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("Notes.rtfd")}) << name;
    }
}

// A disk with room for the body but not for the whole text file takes only part of TXT.rtf's last write.
TEST(RtfdPackageWriter, ATextFileTheDiskCutsShortIsAnErrorThatNamesTheCause)
{
    TemporaryFolder folder;
    const QString package = folder.filePath(QStringLiteral("Notes.rtfd"));
    const AttributedString text(QString(3000, u'x') + u'\r');
    ASSERT_TRUE(RtfdPackageWriter(helveticaOptions()).write(text, package));
    // The size is measured on a real write of the same text, so the limit below follows any change
    // to the header or the control words.
    const qint64 wholeSize = QFileInfo(package + QStringLiteral("/TXT.rtf")).size();
    // The new text is overwritten with a known one, which shows later whether the second write
    // touched the package.
    writeFile(package + QStringLiteral("/TXT.rtf"), "old text");

    Result<RtfdPackageWriter::Summary> written = RtfdPackageWriter::Summary{};
    {
        // One byte less than the file needs: everything fits but its very end.
        const FileSizeLimit limit(rlim_t(wholeSize - 1));
        written = RtfdPackageWriter(helveticaOptions()).write(text, package);
    }
    ASSERT_FALSE(written) << "The package was written with a cut text file.";
    // The end of the message is compared, since it is the part that names TXT.rtf and the system's
    // reason.
    EXPECT_TRUE(written.error().localizedDescription.endsWith(
        QStringLiteral("The file “TXT.rtf” could not be written: ") + systemMessage(EFBIG) + u'.'))
        << written.error().localizedDescription.toStdString();
    EXPECT_EQ(contentsOf(package + QStringLiteral("/TXT.rtf")), QByteArray("old text"));
    EXPECT_EQ(entriesOf(folder.path()), QStringList{QStringLiteral("Notes.rtfd")});
}

TEST(RtfdPackageWriter, AMissingFolderIsAnError)
{
    TemporaryFolder folder;
    // The parent folder "nowhere" is not there and is not created for the package; the write
    // reports it.
    const Result<RtfdPackageWriter::Summary> written = RtfdPackageWriter().write(
        AttributedString(QStringLiteral("x")), folder.filePath(QStringLiteral("nowhere/Notes.rtfd")));
    ASSERT_FALSE(written);
    EXPECT_TRUE(written.error().localizedDescription.contains(QStringLiteral("does not exist")));
}
