/*
 * Exports the sample document as an RTFD package and checks the result at three levels: the
 * attributed string, the RTF bytes and attached files, and what LibreOffice reads from them. The
 * tests share one package path, which lies in the test's folder, and exportedRtf writes there and
 * reads the RTF back. Expected measures are in twips, twenty to a point, and font sizes in half
 * points. The LibreOffice checks are skipped where it is not installed; the other checks do not
 * need it.
 */
#include "DocumentExportFixture.h"

#include "lists/DocumentExportText.h"
#include "model/TableViewStateRecord.h"
#include "support/OfficeConversion.h"

#include <QDir>
#include <QUrl>

namespace qw::test {
namespace {

using Options = DocumentExportText::Options;

class DocumentExportTextTest : public DocumentExportFixture
{
protected:
    // Exports into "Course.rtfd" and gives its TXT.rtf.
    QByteArray exportedRtf(const Options &options = {})
    {
        const Result<RtfdPackageWriter::Summary> written = DocumentExportText::writeRichText(*document, options, package);
        // The message after << is evaluated only on failure, so error() is not called on a
        // successful result.
        EXPECT_TRUE(written) << written.error().localizedDescription.toStdString();
        QFile rtf(package + QStringLiteral("/TXT.rtf"));
        EXPECT_TRUE(rtf.open(QIODevice::ReadOnly));
        return rtf.readAll();
    }

    // Hidden entries are listed too, so a leftover temporary file would show. The order is
    // case-sensitive, which puts "TXT.rtf" before "cell.png".
    QStringList packageEntries() const { return QDir(package).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name); }

    QString notesUrl() const
    {
        // Full encoding turns the space in the name into %20, the form a link in RTF needs.
        return QUrl::fromLocalFile(folder.filePath(QStringLiteral("field notes.txt"))).toString(QUrl::FullyEncoded);
    }

    const QString package = folder.filePath(QStringLiteral("Course.rtfd"));
};

// Paragraph lines of RTF written with the desktop's default tab stops.
const QByteArray defaultTabs = "\\tx560\\tx1120\\tx1680\\tx2240\\tx2800\\tx3360\\tx3920\\tx4480\\tx5040\\tx5600\\tx6160\\tx6720";

QByteArray withoutLineBreaks(QByteArray rtf)
{
    // The argument is a copy, so the caller's bytes keep their line breaks.
    return rtf.replace('\n', QByteArray());
}

TEST_F(DocumentExportTextTest, ThePackageHoldsTheTextAndOneFilePerAttachment)
{
    const Result<RtfdPackageWriter::Summary> written = DocumentExportText::writeRichText(*document, {}, package);
    ASSERT_TRUE(written) << written.error().localizedDescription.toStdString();

    EXPECT_EQ(packageEntries(), (QStringList{QStringLiteral("TXT.rtf"), QStringLiteral("cell.png"), QStringLiteral("icon.png")}));
    // The figure's image and the file reference's icon are the two attachments.
    EXPECT_EQ(written->attachmentFileNames, (QStringList{QStringLiteral("cell.png"), QStringLiteral("icon.png")}));
    EXPECT_TRUE(written->unreadableAttachments.isEmpty());
    // Unscaled, the figure's stored image file goes in unchanged.
    QFile stored(resources->resourcesFolderPath() + QStringLiteral("/cell.png"));
    // A byte-for-byte comparison, which an image decoded and saved again would be likely to fail.
    QFile exported(package + QStringLiteral("/cell.png"));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly) && exported.open(QIODevice::ReadOnly));
    EXPECT_EQ(exported.readAll(), stored.readAll());
}

TEST_F(DocumentExportTextTest, TheRtfCarriesEscapesUnicodeTablesPicturesAndFileLinks)
{
    const QByteArray rtf = exportedRtf();

    // The empty first line in the shared style, then the table of contents.
    EXPECT_TRUE(rtf.contains("\\deftab560\n\\pard\\sl288\\slmult1" + defaultTabs + "{\\f0\\fs24\\par}\n"
                             "\\pard\\sl288\\slmult1" + defaultTabs + "{\\f0\\fs30\\b Table of Contents \\par}\n"))
        << rtf.toStdString();
    // RTF's special characters escaped, everything beyond ASCII as \uN? (a character beyond the BMP as its
    // two surrogates).
    EXPECT_TRUE(rtf.contains("{\\f0\\fs24 Gr\\u252?\\u223?e \\{braces\\} \\\\ back \\u-10179?\\u-8704?\\par}"));
    EXPECT_TRUE(rtf.contains("{\\f1\\fs22\\u220?berblick\\par}"));
    // The table: bordered, padded cells, the header row shaded, one \cell per value.
    EXPECT_TRUE(rtf.contains("{\\colortbl;\\red230\\green230\\blue230;}"));
    const QByteArray borderedCell = "\\clbrdrt\\brdrs\\brdrw20\\clbrdrl\\brdrs\\brdrw20\\clbrdrb\\brdrs\\brdrw20\\clbrdrr\\brdrs\\brdrw20";
    // 40 twips are two points of padding on each side; the 3 says that the number is in twips.
    const QByteArray padding = "\\clpadl40\\clpadfl3\\clpadt40\\clpadft3\\clpadb40\\clpadfb3\\clpadr40\\clpadfr3";
    // \clcbpat1 shades the cell with the first entry of the colour table. \cellx gives the right
    // edge of a cell, counted from the left of the row and not from the cell before: 120 points
    // are 2400, and the second column ends at 4800.
    EXPECT_TRUE(rtf.contains("\\trowd\\trgaph40" + borderedCell + "\\clcbpat1" + padding + "\\cellx2400" + borderedCell +
                             "\\clcbpat1" + padding + "\\cellx4800\n"
                             "\\pard\\intbl" + defaultTabs + "{\\f0\\fs18\\b Name\\cell}\n"
                             "\\pard\\intbl" + defaultTabs + "{\\f0\\fs18\\b Value\\cell}\n\\row\n"))
        << rtf.toStdString();
    // The rows below the header have the same borders, padding and edges, but neither shading nor
    // bold type.
    EXPECT_TRUE(rtf.contains("\\trowd\\trgaph40" + borderedCell + padding + "\\cellx2400" + borderedCell + padding +
                             "\\cellx4800\n"
                             "\\pard\\intbl" + defaultTabs + "{\\f0\\fs18 alpha\\cell}\n"
                             "\\pard\\intbl" + defaultTabs + "{\\f0\\fs18 1\\cell}\n\\row\n"));
    EXPECT_TRUE(rtf.contains("{\\f0\\fs18\\b Table 1: }{\\f0\\fs18 Values}"));
    // The figure embedded as the very bytes of its file, at its size in the document (80 by 60 points).
    QFile image(package + QStringLiteral("/cell.png"));
    ASSERT_TRUE(image.open(QIODevice::ReadOnly));
    // The picture keeps its 8 by 6 pixels, and the goal size gives its frame: 80 * 20 = 1600 and
    // 60 * 20 = 1200 twips. The hex digits are broken into lines in the file, so the breaks are
    // taken out before comparing.
    EXPECT_TRUE(withoutLineBreaks(rtf).contains("{\\pict\\pngblip\\picw8\\pich6\\picwgoal1600\\pichgoal1200" +
                                                image.readAll().toHex() + "}"));
    EXPECT_TRUE(rtf.contains("{\\f0\\fs18\\b Figure 1: }{\\f0\\fs18 A cell}"));
    // The referenced file's name linked as a proper, percent-encoded file URL, in the text and the list.
    EXPECT_TRUE(rtf.contains("{\\field{\\*\\fldinst{HYPERLINK \"" + notesUrl().toUtf8() +
                             "\"}}{\\fldrslt{\\f0\\fs18 field notes.txt}}}"));
    EXPECT_TRUE(notesUrl().endsWith(QStringLiteral("/field%20notes.txt")));
    EXPECT_TRUE(rtf.contains("{\\f0\\fs22 1.1.1 - }{\\field{\\*\\fldinst{HYPERLINK \"" + notesUrl().toUtf8() +
                             "\"}}{\\fldrslt{\\f0\\fs22 field notes.txt}}}{\\f0\\fs22 : }{\\f0\\fs18 Reading}"));
    // The text ends with an empty paragraph, and the last brace closes the group that holds the
    // whole RTF document.
    EXPECT_TRUE(rtf.endsWith("{\\f0\\fs24\\par}\n}"));
}

TEST_F(DocumentExportTextTest, ScaledFiguresAreImagesOfTheirSizeInTheDocument)
{
    const QByteArray rtf = exportedRtf({.scaleFigures = true});
    // The pixel size is now 80 by 60 while the goal size is the same as without scaling, so the
    // figure takes the same room on the page.
    EXPECT_TRUE(rtf.contains("{\\pict\\pngblip\\picw80\\pich60\\picwgoal1600\\pichgoal1200\n"));
    EXPECT_EQ(QImage(package + QStringLiteral("/cell.png")).size(), QSize(80, 60));
}

TEST_F(DocumentExportTextTest, TheTextRunsFromTheContentsThroughTheSectionsToTheListsWithEntries)
{
    const QString text = DocumentExportText::attributedString(*document, {}).string();

    // Each piece is searched from where the one before it was found. "List of Anchors" occurs
    // twice, first as an entry in the table of contents and at the end as the heading of its list;
    // the characters around it tell the two apart.
    QStringList order{QStringLiteral("\rTable of Contents \r"), QStringLiteral("List of Anchors  ...  \t"),
                      QStringLiteral("Section 1 - Biology\r"), QStringLiteral("Page - Membranes"),
                      QStringLiteral("\rList of Tables\r"), QStringLiteral("\rList of Figures\r"),
                      QStringLiteral("\rList of File References\r"), QStringLiteral("\rList of Anchors\r")};
    qsizetype from = 0;
    for (const QString &piece : order) {
        const qsizetype at = text.indexOf(piece, from);
        EXPECT_GE(at, from) << piece.toStdString() << " is missing or out of order in:\n" << text.toStdString();
        // A missing piece gives -1; the maximum keeps the last good position, so the pieces after
        // it are still checked in order. The position is not moved past the piece, as two
        // neighbours may share a \r.
        from = std::max(from, at);
    }
    EXPECT_TRUE(text.startsWith(u'\r'));
    // The sample document has no movie and no PDF, and a list without entries gets no heading.
    EXPECT_FALSE(text.contains(QStringLiteral("List of Movies")));
    EXPECT_FALSE(text.contains(QStringLiteral("List of PDFs")));
    EXPECT_TRUE(text.endsWith(QStringLiteral("\r\r")));
    // One paragraph style for every part that does not bring its own.
    const DocumentExportText::Options none;
    // The first character is the empty first line, which brings no style of its own and so shows
    // the shared one.
    EXPECT_EQ(DocumentExportText::attributedString(*document, none).attributesAt(0).paragraphStyle(),
              DocumentExportText::sharedParagraphStyle());
    EXPECT_EQ(DocumentExportText::sharedParagraphStyle().lineHeightMultiple, 1.2);
}

TEST_F(DocumentExportTextTest, ThePackageWrittenPageByPageEqualsTheOneOfTheWholeText)
{
    // A second section with two chapters, a note and a sub-paragraph, so pieces end in every place.
    Section *physics = makeSection(2.0, QStringLiteral("Physics"));
    for (const double chapterNumber : {1.0, 2.0}) {
        Page *page = makePage(makeChapter(physics, chapterNumber, QStringLiteral("Forces")), 1.0, QStringLiteral("Gravity"));
        // The text has a break in its middle and another at its end, so a piece can also end right
        // after a break.
        Paragraph *paragraph = makeParagraph(page, 1.0, QStringLiteral("Mass\rattracts\r"), QStringLiteral("Law"));
        makeNote(paragraph, QStringLiteral("Newton"));
        makeSubParagraph(paragraph, 1.0, QStringLiteral("Orbits"));
    }
    int pieces = 0;
    // The callback just counts; the empty Status it returns means success and lets the export go
    // on.
    ASSERT_TRUE(DocumentExportText::writePieces(*document, {}, [&pieces](const AttributedString &) {
        ++pieces;
        return Status();
    }));
    // Guards the comparison below: with the whole text handed over as one piece, it would prove
    // nothing about joining pieces.
    EXPECT_GT(pieces, 8);

    // The bytes and the entries are kept in memory before the second export, because that one
    // writes to the same path.
    const QByteArray streamed = exportedRtf();
    const QStringList streamedEntries = packageEntries();
    const Result<RtfdPackageWriter::Summary> whole =
        RtfdPackageWriter().write(DocumentExportText::attributedString(*document, {}), package);
    ASSERT_TRUE(whole);
    QFile rtf(package + QStringLiteral("/TXT.rtf"));
    ASSERT_TRUE(rtf.open(QIODevice::ReadOnly));
    // Equal bytes mean that fonts, colours and attachments come out the same whether the writer
    // sees the text in pieces or at once.
    EXPECT_EQ(streamed, rtf.readAll());
    EXPECT_EQ(streamedEntries, packageEntries());
}

TEST_F(DocumentExportTextTest, AnExistingPackageIsReplacedWhole)
{
    ASSERT_TRUE(QDir().mkpath(package));
    // A file that the export does not write itself: it would survive if the new files were merely
    // put into the old folder.
    QFile stale(package + QStringLiteral("/stale.png"));
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();

    ASSERT_TRUE(DocumentExportText::writePackage(*document, false, package));
    EXPECT_EQ(packageEntries(), (QStringList{QStringLiteral("TXT.rtf"), QStringLiteral("cell.png"), QStringLiteral("icon.png")}));
}

TEST_F(DocumentExportTextTest, AFigureWhoseFileIsGoneIsLeftOutAndNamed)
{
    // The figure still exists in the document, but the image that SetUp stored for it is gone.
    ASSERT_TRUE(QFile::remove(resources->resourcesFolderPath() + QStringLiteral("/cell.png")));

    const Result<QStringList> written = DocumentExportText::writePackage(*document, false, package);
    ASSERT_TRUE(written) << written.error().localizedDescription.toStdString();
    // The export succeeds all the same and returns the names of the attachments it could not read.
    EXPECT_EQ(*written, QStringList{QStringLiteral("cell.png")});
    EXPECT_EQ(packageEntries(), (QStringList{QStringLiteral("TXT.rtf"), QStringLiteral("icon.png")}));
}

TEST_F(DocumentExportTextTest, AWriteThatCannotBeDoneSaysWhy)
{
    // A plain file stands where the package's parent folder would have to be, so nothing can be
    // created below it, whatever rights the user has.
    const QString blocker = folder.filePath(QStringLiteral("not a folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();

    const Result<QStringList> written = DocumentExportText::writePackage(*document, false, blocker + QStringLiteral("/Course.rtfd"));
    ASSERT_FALSE(written);
    EXPECT_EQ(written.error().domain, quirewrightErrorDomain);
    // The message has to be a whole sentence; only its full stop is checked, as the wording may
    // differ.
    EXPECT_TRUE(written.error().localizedDescription.endsWith(u'.')) << written.error().localizedDescription.toStdString();
}

TEST_F(DocumentExportTextTest, LibreOfficeReadsTheTextTableCellsAndPictures)
{
    const QString office = officeconversion::officeExecutable();
    if (office.isEmpty())
        GTEST_SKIP() << officeconversion::missingOfficeMessage().toStdString();
    // Called for the file it leaves in the package; the returned bytes are not needed.
    exportedRtf();
    const QString rtfPath = package + QStringLiteral("/TXT.rtf");
    const QString profile = folder.filePath(QStringLiteral("office-profile"));
    const QString output = folder.filePath(QStringLiteral("converted"));

    const QStringList lines = officeconversion::plainTextLines(officeconversion::convert(
        office, profile, rtfPath, QStringLiteral("txt:Text (encoded):UTF8"), output, QStringLiteral("TXT.txt")));
    // Each text must be a line by itself, so the label, the legend and the linked file name have
    // to be joined without a break.
    for (const QString &expected : {QStringLiteral("Table of Contents "), QStringLiteral("Section 1 - Biology"),
                                    QStringLiteral("Überblick"), escapedLine, QStringLiteral("Figure 1: A cell"),
                                    QStringLiteral("Table 1: Values"), QStringLiteral("See field notes.txt : Reading"),
                                    QStringLiteral("List of Anchors")})
        EXPECT_TRUE(lines.contains(expected)) << expected.toStdString() << " not in:\n" << lines.join(u'\n').toStdString();

    // The flat format is a single XML file, in which tables, images and links can be found by
    // searching the text.
    const QString flat = QString::fromUtf8(officeconversion::convert(office, profile, rtfPath, QStringLiteral("fodt"),
                                                                     output, QStringLiteral("TXT.fodt")));
    // The cells come row by row, the header first.
    EXPECT_EQ(officeconversion::tableCellTexts(flat),
              (QStringList{QStringLiteral("Name"), QStringLiteral("Value"), QStringLiteral("alpha"), QStringLiteral("1"),
                           QStringLiteral("beta"), QStringLiteral("2")}));
    // The figure and the file reference's icon.
    EXPECT_EQ(flat.count(QStringLiteral("<draw:image")), 2);
    // LibreOffice writes the link relative to the converted file.
    EXPECT_EQ(flat.count(QStringLiteral("field%20notes.txt\"")), 2) << flat.toStdString();
}

// A table's columns come out as wide as the window showed them (a narrow one and one twice as wide), not
// as shares of its scrolling frame: a word processor lays the cells out at those widths.
TEST_F(DocumentExportTextTest, TableColumnsComeOutAtTheWidthsTheWindowShowedThem)
{
    TableViewStateRecord shown;
    shown.rowHeights = {25, 25, 25};
    // The row-number column, then the table's two columns at the window's zoom of 1.33: 100 and 200 points.
    shown.columnWidths = {20, 133, 266};
    table->setViewState(*shown.encode());
    const QByteArray rtf = exportedRtf();
    // The right edges add up: 100 * 20 = 2000 for the first column and (100 + 200) * 20 = 6000 for
    // the second.
    EXPECT_TRUE(rtf.contains("\\cellx2000") && rtf.contains("\\cellx6000")) << rtf.toStdString();
    // 2400 would be half of the frame's 240 points, the edge expected where no widths were stored.
    EXPECT_FALSE(rtf.contains("\\cellx2400")) << "the frame's width shared";

    const QString office = officeconversion::officeExecutable();
    // The RTF has been checked by now, so a skip leaves out just the widths as LibreOffice lays
    // them out.
    if (office.isEmpty())
        GTEST_SKIP() << officeconversion::missingOfficeMessage().toStdString();
    const QString flat = QString::fromUtf8(officeconversion::convert(office, folder.filePath(QStringLiteral("office-profile")),
                                                                     package + QStringLiteral("/TXT.rtf"), QStringLiteral("fodt"),
                                                                     folder.filePath(QStringLiteral("converted")),
                                                                     QStringLiteral("TXT.fodt")));
    static const QRegularExpression columnWidth(QStringLiteral("style:column-width=\"([0-9.]+)(in|cm)\""));
    QList<double> points;
    // An inch has 72 points and a centimetre 72 / 2.54, so 100 points may be read as about 1.389in
    // or 3.528cm.
    for (const QRegularExpressionMatch &match : columnWidth.globalMatch(flat))
        points.append(match.captured(1).toDouble() * (match.captured(2) == QLatin1String("in") ? 72.0 : 72.0 / 2.54));
    // Stops the test on another count, because at() below needs both entries.
    ASSERT_EQ(points.size(), 2) << flat.toStdString();
    // One point of tolerance takes up the rounding in the conversion between units.
    EXPECT_NEAR(points.at(0), 100.0, 1.0);
    EXPECT_NEAR(points.at(1), 200.0, 1.0);
}

} // namespace

// Without sections or items the export is the empty first line and the table of contents.
TEST_F(ExportFixture, AnEmptyDocumentExportsTheTableOfContentsOnly)
{
    // This test runs on the base fixture, so none of the sample content is there.
    EXPECT_EQ(DocumentExportText::attributedString(*document, {}).string(), QStringLiteral("\rTable of Contents \r\r\r\r"));

    // Without a page controller: the sections only.
    makeSection(1.0, QStringLiteral("Alone"));
    // Without the controller the table of contents is missing too, and the section follows
    // directly on the first line break.
    document->setPageController(nullptr);
    const QString sectionsOnly = DocumentExportText::attributedString(*document, {}).string();
    EXPECT_TRUE(sectionsOnly.startsWith(QStringLiteral("\rSection 1 - Alone\r"))) << sectionsOnly.toStdString();
    // The controller is put back before the fixture takes the document down.
    document->setPageController(pageController.get());
}

} // namespace qw::test
