/*
 * Builds the sample document that the export tests render, together with a plain folder for its
 * resource files. SetUp connects the folder to the document before it adds content, because
 * storing the figure's image needs a place for the file. It then makes the paragraphs and attaches
 * a figure, a table and a file reference at the end of their texts. TearDown disconnects the
 * folder again while it still exists.
 */
#pragma once

#include "ExportFixture.h"

#include "items/DataTableContent.h"
#include "items/FigureImage.h"
#include "items/FileReferenceFile.h"
#include "model/DataTable.h"
#include "model/DataTableRow.h"
#include "model/DocumentResources.h"
#include "model/Figure.h"
#include "model/FileReference.h"
#include "model/TableCell.h"
#include "model/TableHeaderCell.h"
#include "support/PictureBytes.h"

#include <QDir>
#include <QFile>

namespace qw::test {

// The resource files of a test document: one "Resources" folder serving as package and working copy.
class FolderResources : public DocumentResources
{
public:
    explicit FolderResources(const QString &packagePath) : packagePath_(packagePath)
    {
        // mkpath makes the missing parents too, so the package folder comes into being with it.
        QDir().mkpath(resourcesFolderPath());
    }

    QString packageFolderPath() const override { return packagePath_; }
    QString resourcesFolderPath() const override { return packagePath_ + QStringLiteral("/Resources"); }

    Result<FilePair> newResourceURLs(const QString &fileName) const override
    {
        const QString path = resourcesFolderPath() + u'/' + fileName;
        // Both paths are the same file, so no link is made. The name is used as given, without a
        // search for a free one: a second copy under the same name fails, as QFile::copy does not
        // overwrite.
        return FilePair{path, path};
    }

    Status copyFileIntoResources(const QString &sourcePath, const FilePair &pair) override
    {
        return QFile::copy(sourcePath, pair.packagePath) ? Status() : failure();
    }

    Status writeDataIntoResources(const QByteArray &data, const FilePair &pair) override
    {
        QFile file(pair.packagePath);
        // The write runs only if the file opened, and a short write counts as a failure.
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size() ? Status() : failure();
    }

    // Deleting and restoring report an error, so a caller that tries either sees it fail.
    Result<QString> deleteResource(const QString &) override { return failure(); }
    Result<QString> restoreResource(const QString &, const std::optional<QString> &) override { return failure(); }

private:
    static Error failure() { return customErrorWithDomain(quirewrightErrorDomain, 1, QStringLiteral("The test resources cannot do this.")); }

    QString packagePath_;
};

// A document with one of everything the export renders:
//   Section 1 "Biology" > Chapter 1 "Cells" > page "Membranes" with the paragraphs
//     "Überblick": text with characters RTF must escape, a figure (an 8 by 6 PNG, frame 80 wide) and an
//                  anchor "Start";
//     "Data":      a table with the header "Name", "Value" and the rows "alpha" 1 and "beta" 2;
//     "Sources":   a file reference to "field notes.txt" outside the package.
class DocumentExportFixture : public ExportFixture
{
protected:
    // The four bytes are one character outside the BMP, which UTF-16 holds as two units; the
    // export has to write both.
    static inline const QString escapedLine = QStringLiteral("Grüße {braces} \\ back ") + QString::fromUtf8("\xF0\x9F\x98\x80");

    void SetUp() override
    {
        // The base goes first, as the document and its helpers are used from here on.
        ExportFixture::SetUp();
        resources = std::make_unique<FolderResources>(folder.filePath(QStringLiteral("Course.qwr")));
        document->setResources(resources.get());

        Section *biology = makeSection(1.0, QStringLiteral("Biology"));
        Page *membranes = makePage(makeChapter(biology, 1.0, QStringLiteral("Cells")), 1.0, QStringLiteral("Membranes"));
        overview = makeParagraph(membranes, 1.0, escapedLine + QStringLiteral("\rFigure: "), QStringLiteral("Überblick"));
        data = makeParagraph(membranes, 2.0, QStringLiteral("Values:"), QStringLiteral("Data"));
        sources = makeParagraph(membranes, 3.0, QStringLiteral("See "), QStringLiteral("Sources"));

        // The text's length as position puts the figure after the last character, behind "Figure:
        // ".
        figure = TextHolder(overview).attachFigure(nullptr, overview->text()->length());
        ASSERT_TRUE(FigureImage::storeImageData(figure, pictureBytes(8, 6, Qt::red), QStringLiteral("cell")).ok());
        // Ten times the image's 8 by 6 pixels in each direction, so scaled and unscaled exports
        // can be told apart.
        figure->setSize(QSizeF(80, 60));
        figure->setLegend(QStringLiteral("A cell"));
        makeAnchor(overview, 0)->setName(QStringLiteral("Start"));

        // The table is made empty and filled here, because attachTable with null would bring five
        // columns and five rows of its own.
        table = context->insert<DataTable>(EntityName::dataTable);
        DataTableContent::insertColumn(table, 2);
        const QList<DataTableRow *> rows = DataTableContent::insertRow(table, 2);
        setTexts(table->headerCells(), {QStringLiteral("Name"), QStringLiteral("Value")});
        setTexts(rows[0]->cells(), {QStringLiteral("alpha"), QStringLiteral("1")});
        setTexts(rows[1]->cells(), {QStringLiteral("beta"), QStringLiteral("2")});
        // A width of 240 points gives each of the two columns 120, which the RTF tests expect as
        // 2400 twips.
        table->setSize(QSizeF(240, 80));
        table->setLegend(QStringLiteral("Values"));
        TextHolder(data).attachTable(table, data->text()->length());

        const QString notes = folder.filePath(QStringLiteral("field notes.txt"));
        // The file lies beside the package, not in it, so the reference points outside the
        // document.
        QFile notesFile(notes);
        ASSERT_TRUE(notesFile.open(QIODevice::WriteOnly));
        notesFile.write("notes");
        notesFile.close();
        reference = TextHolder(sources).attachFileReference(nullptr, sources->text()->length());
        FileReferenceFile::setFile(reference, notes);
        reference->setLegend(QStringLiteral("Reading"));
    }

    void TearDown() override
    {
        // The document holds a plain pointer to the resources, and these are destroyed before the
        // members of the base class.
        document->setResources(nullptr);
        ExportFixture::TearDown();
    }

    template<typename Cell>
    static void setTexts(const QList<Cell *> &cells, const QStringList &texts)
    {
        // Stops at the shorter list, so surplus cells keep their text and surplus texts are
        // dropped.
        for (qsizetype index = 0; index < cells.size() && index < texts.size(); ++index)
            cells[index]->setText(texts[index]);
    }

    std::unique_ptr<FolderResources> resources;
    Paragraph *overview = nullptr;
    Paragraph *data = nullptr;
    Paragraph *sources = nullptr;
    Figure *figure = nullptr;
    DataTable *table = nullptr;
    FileReference *reference = nullptr;
};

} // namespace qw::test
