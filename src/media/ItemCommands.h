#pragma once

#include "model/ParagraphItem.h"
#include "platform/Result.h"

#include <QString>

#include <functional>
#include <optional>

namespace qw {

class ParagraphItemViewState;

// The command menu of a figure, movie or PDF item, without widgets: its entry titles and what they do to
// the item and its view state ("Block/Continuous Text Flow", "Position", "Hide/Show Legend",
// "Small/Standard Size", "Export"; a movie also has "Open").
class ItemCommands
{
public:
    static constexpr double standardWidth = 150.0;

    ItemCommands(ParagraphItem *item, ParagraphItemViewState *state, double smallWidthThreshold)
        : item_(item), state_(state), threshold_(smallWidthThreshold)
    {
    }

    QString textFlowTitle() const;
    QString legendTitle() const;
    QString sizeTitle() const;

    // False for an item of a read-only document: the toggles then change nothing.
    bool isEditable() const;
    // Inverts the text flow; an item that now flows is placed again at its current rectangle.
    void toggleTextFlow();
    void toggleLegend();
    // A large item becomes the threshold wide and hides its legend; a small one 150 wide with its legend.
    // The shown proportions are kept; a shown width of 0 keeps the height.
    void toggleObjectSize();

    // The export panel's texts and file type, per kind.
    struct ExportTexts
    {
        QString title;
        QString failureMessage;
        // "PDF Files (*.pdf)" and the like.
        QString nameFilter;
        // The name proposed in the panel (the PDF's file name without extension), else empty.
        QString proposedName;
    };
    static std::optional<ExportTexts> exportTexts(const ParagraphItem *item);

    // Copies `source` to `destination`, replacing a file there only once the copy is complete: the copy goes
    // to a temporary file beside the destination first, so a failure leaves the old file as it was. The
    // panel has already asked the user whether to replace it.
    static Status copyExportedFile(const QString &source, const QString &destination);
    // The informative text of a failed export: "An error occurred when saving the data. Reason: " and the
    // error's description.
    static QString exportFailureInformation(const Error &error);

private:
    ParagraphItem *item_;
    ParagraphItemViewState *state_;
    double threshold_;
};

} // namespace qw
