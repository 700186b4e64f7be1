/*
 * Carries out the menu commands of an item on its stored model and its shown view state, and does
 * the file work of an export. Titles are worked out from the current state, so a toggle reads its
 * title before changing anything: the undo step must bear the name of what the command was about
 * to do. Exporting needs no instance: the panel's texts come first, then the copy, and its status
 * supplies the reason for the failure text.
 */
#include "media/ItemCommands.h"

#include "model/ItemResourceFile.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "window/ParagraphItemViewState.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cstdio>

namespace qw {

namespace {

// Null for a null item, and for an item whose context is gone or has no manager.
UndoManager *itemCommandUndoManager(const ParagraphItem *item)
{
    ObjectContext *context = item ? item->context() : nullptr;
    return context ? context->undoManager() : nullptr;
}

} // namespace

QString ItemCommands::textFlowTitle() const
{
    return state_->textFlow() ? QStringLiteral("Block Text Flow") : QStringLiteral("Continuous Text Flow");
}

QString ItemCommands::legendTitle() const
{
    return item_->showLegend() ? QStringLiteral("Hide Legend") : QStringLiteral("Show Legend");
}

QString ItemCommands::sizeTitle() const
{
    // The comparison is strict, so an item exactly as wide as the threshold counts as small. With
    // a threshold of 100, an item just shrunk to 100 is offered "Standard Size" next.
    return state_->objectSize().width() > threshold_ ? QStringLiteral("Small Size") : QStringLiteral("Standard Size");
}

bool ItemCommands::isEditable() const
{
    return item_ && item_->isEditable();
}

// Each command is one undo step named as its menu item was.
void ItemCommands::toggleTextFlow()
{
    if (!isEditable())
        return;
    // The step stays open until the function returns, so the writes below fall inside it.
    const NamedUndoStep step(itemCommandUndoManager(item_), textFlowTitle());
    const bool flowed = state_->textFlow();
    state_->setTextFlow(!flowed);
    if (!flowed)
        state_->setItemFrame(state_->itemFrame());
}

void ItemCommands::toggleLegend()
{
    if (!isEditable())
        return;
    const NamedUndoStep step(itemCommandUndoManager(item_), legendTitle());
    item_->setShowLegend(!item_->showLegend());
    // The surrounding text was laid out for the item as it was before its legend appeared or went.
    state_->requestExclusionPathUpdate();
}

void ItemCommands::toggleObjectSize()
{
    if (!isEditable())
        return;
    const NamedUndoStep step(itemCommandUndoManager(item_), sizeTitle());
    const QSizeF shown = state_->objectSize();
    // Decided once from the size before the change, as the legend, the width and the height must
    // all follow the same answer.
    const bool large = shown.width() > threshold_;
    item_->setShowLegend(!large);
    const double width = large ? threshold_ : standardWidth;
    // With a threshold of 100, 300 by 200 shrinks to 100 by about 66.7, and 60 by 40 grows to 150
    // by 100. The test keeps a width of 0 out of the division.
    const double height = shown.width() > 0 ? shown.height() * width / shown.width() : shown.height();
    state_->setObjectSize(QSizeF(width, height));
    state_->requestExclusionPathUpdate();
}

std::optional<ItemCommands::ExportTexts> ItemCommands::exportTexts(const ParagraphItem *item)
{
    const QString fileName = ItemResourceFile::fileName(item);
    // Without a file name there is nothing to export. This return also comes before the item is
    // dereferenced for its kind.
    if (fileName.isEmpty())
        return std::nullopt;
    switch (item->kind()) {
    case ParagraphItemKind::pdfObject:
        // Only the last extension is dropped: "report.v2.pdf" proposes "report.v2".
        return ExportTexts{QStringLiteral("Export PDF QuirewrightDocument"), QStringLiteral("The pdf document could not be exported."),
                           QStringLiteral("PDF Files (*.pdf)"), QFileInfo(fileName).completeBaseName()};
    case ParagraphItemKind::movie:
        return ExportTexts{QStringLiteral("Export Movie"), QStringLiteral("The movie could not be exported."),
                           QStringLiteral("Movies (*.") + QFileInfo(fileName).suffix() + QLatin1Char(')'), QString()};
    case ParagraphItemKind::figure: {
        const QString suffix = QFileInfo(fileName).suffix();
        // The suffix is compared with case, so "scan.png" gets the PNG filter, while "scan.PNG"
        // gets "Images (*.PNG)".
        const QString filter = suffix == QStringLiteral("pdf")   ? QStringLiteral("PDF Files (*.pdf)")
                               : suffix == QStringLiteral("png") ? QStringLiteral("PNG Images (*.png)")
                                                                 : QStringLiteral("Images (*.") + suffix + QLatin1Char(')');
        return ExportTexts{QStringLiteral("Export Image"), QStringLiteral("The image could not be exported."), filter, QString()};
    }
    default:
        return std::nullopt;
    }
}

Status ItemCommands::copyExportedFile(const QString &source, const QString &destination)
{
    const auto failed = [](const QString &reason) { return customErrorWithDomain(quirewrightErrorDomain, 0, reason); };
    QFile input(source);
    if (!input.open(QIODevice::ReadOnly))
        return failed(QStringLiteral("The file to export could not be read."));
    // It has to be in the destination's own folder because a rename cannot cross file systems.
    // Until automatic removal is turned off, each early return deletes the partial copy.
    QTemporaryFile output(QFileInfo(destination).absolutePath() + QStringLiteral("/.export-XXXXXX"));
    if (!output.open())
        return failed(QStringLiteral("The folder chosen cannot be written to."));
    // Chunks of 1 MiB keep memory use level for large movies. An empty chunk alone is no failure;
    // it counts as one only when the file also reports an error.
    while (!input.atEnd()) {
        const QByteArray chunk = input.read(1 << 20);
        if (chunk.isEmpty() && input.error() != QFile::NoError)
            return failed(QStringLiteral("The file to export could not be read."));
        if (output.write(chunk) != chunk.size())
            return failed(QStringLiteral("The exported file could not be written."));
    }
    // Written bytes may still sit in the file's buffer, so a full disk can show up only here. This
    // must succeed before the old file is replaced.
    if (!output.flush())
        return failed(QStringLiteral("The exported file could not be written."));
    // A temporary file is created for its owner alone; the export should be readable by others as
    // ordinary files are.
    output.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther);
    // rename(2) replaces the destination in one step.
    if (std::rename(QFile::encodeName(output.fileName()).constData(), QFile::encodeName(destination).constData()) != 0)
        return failed(QStringLiteral("The exported file could not be put in place."));
    // The file now lives under the destination's name, so the temporary object has nothing left to
    // clean up.
    output.setAutoRemove(false);
    return {};
}

QString ItemCommands::exportFailureInformation(const Error &error)
{
    return QStringLiteral("An error occurred when saving the data. Reason: ") + error.localizedDescription;
}

} // namespace qw
