/*
 * Puts new figures, tables, movies and PDF files into the text that a paragraph view state shows.
 * Each insertion finds its target through textHolder() and wraps the change in an ItemInsertion,
 * which is told of the item once it is attached. Movies and PDFs share insertFile(), which asks
 * for a path first and reports a failure afterwards. The chooser and the alert are replaceable
 * functions shared by all instances.
 */
#include "commands/InsertionAtSelection.h"

#include "items/ItemInsertion.h"
#include "model/DataTable.h"
#include "model/Figure.h"
#include "model/Movie.h"
#include "model/PDFObject.h"
#include "window/ParagraphViewState.h"

#include <QFileDialog>
#include <QMessageBox>

namespace qw {

namespace {

QString chooseFileInDialog(const InsertionAtSelection::FileChoice &choice)
{
    QFileDialog dialog(nullptr, choice.title);
    // Set before the other properties, as Qt asks for this option. It also keeps the dialog a Qt
    // widget, on which the tool tip below can show.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setLabelText(QFileDialog::FileName, choice.nameFieldLabel);
    dialog.setMimeTypeFilters(choice.mimeTypes);
    dialog.setToolTip(choice.message);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().constFirst();
}

void showFailureAlert(const QString &message, const QString &information)
{
    QMessageBox alert(QMessageBox::Warning, QString(), message);
    alert.setInformativeText(information);
    alert.exec();
}

// Returns a reference to a function-local static, made on first use with the dialog as its value.
// The setter assigns through the same reference, so a replacement holds for the whole program
// until it is set again.
std::function<QString(const InsertionAtSelection::FileChoice &)> &fileChooser()
{
    static std::function<QString(const InsertionAtSelection::FileChoice &)> chooser = chooseFileInDialog;
    return chooser;
}

std::function<void(const QString &, const QString &)> &failureAlert()
{
    static std::function<void(const QString &, const QString &)> alert = showFailureAlert;
    return alert;
}

// This and addPDF() wrap two differently named member functions in one signature, so that
// insertFile() can take either as a plain function pointer.
Result<Movie *> addMovie(const TextHolder &holder, const QString &path, qint64 location)
{
    return holder.addMovieFromFile(path, location);
}

Result<PDFObject *> addPDF(const TextHolder &holder, const QString &path, qint64 location)
{
    return holder.addPDFFromFile(path, location);
}

} // namespace

void InsertionAtSelection::setFileChooser(std::function<QString(const FileChoice &)> chooser)
{
    // An empty function brings the default dialog back, so the stored chooser can be called
    // without a test.
    fileChooser() = chooser ? std::move(chooser) : chooseFileInDialog;
}

void InsertionAtSelection::setFailureAlert(std::function<void(const QString &, const QString &)> alert)
{
    failureAlert() = alert ? std::move(alert) : showFailureAlert;
}

// Looked up anew on each call, since the state may show something else by then. A paragraph wins
// over a note.
std::optional<TextHolder> InsertionAtSelection::textHolder() const
{
    if (Paragraph *shown = state_.paragraph())
        return TextHolder(shown);
    if (Note *shownNote = state_.note())
        return TextHolder(shownNote);
    return std::nullopt;
}

void InsertionAtSelection::insertFigure()
{
    const std::optional<TextHolder> holder = textHolder();
    if (!holder)
        return;
    // Made before the figure is attached, so the change happens while the step exists;
    // insertTable() keeps the same order.
    ItemInsertion step(holder->context());
    step.inserted(holder->attachFigure(nullptr, state_.selectionLocation()));
}

void InsertionAtSelection::insertTable()
{
    const std::optional<TextHolder> holder = textHolder();
    if (!holder)
        return;
    ItemInsertion step(holder->context());
    step.inserted(holder->attachTable(nullptr, state_.selectionLocation()));
}

template<typename Item>
void InsertionAtSelection::insertFile(const FileChoice &choice,
                                      Result<Item *> (*add)(const TextHolder &, const QString &, qint64),
                                      const QString &failure, const QString &information)
{
    // Read before the chooser runs, so a selection that moves while the dialog is open does not
    // shift the place. The holder is looked up only after the choice.
    const qint64 location = state_.selectionLocation();
    const QString path = fileChooser()(choice);
    if (path.isEmpty())
        return;
    QString reason;
    if (const std::optional<TextHolder> holder = textHolder()) {
        ItemInsertion step(holder->context());
        const Result<Item *> added = add(*holder, path, location);
        // Success needs both a result and a non-null item. An error supplies the reason; a null
        // item or a missing holder leaves it empty, and the alert then shows the general sentence
        // alone. The step ends with this block, before the alert opens.
        if (added && *added) {
            step.inserted(*added);
            return;
        }
        if (!added)
            reason = added.error().localizedDescription;
    }
    // The file's own fault (it cannot be read as its kind, or copied) follows the general sentence.
    failureAlert()(failure, reason.isEmpty() ? information : information + u'\n' + reason);
}

void InsertionAtSelection::insertMovie()
{
    insertFile<Movie>({QStringLiteral("Movie Selection"), QStringLiteral("Select a movie file"), QStringLiteral("Movie file"),
                       {QStringLiteral("video/mp4"), QStringLiteral("video/quicktime"), QStringLiteral("video/x-m4v"),
                        QStringLiteral("video/webm"), QStringLiteral("video/x-matroska"), QStringLiteral("video/mpeg")}},
                      addMovie, QStringLiteral("Failure to create a new movie."),
                      QStringLiteral("The movie could not be inserted."));
}

void InsertionAtSelection::insertPDF()
{
    insertFile<PDFObject>({QStringLiteral("PDF Document Selection"), QStringLiteral("Select a pdf file"),
                           QStringLiteral("PDF Document"), {QStringLiteral("application/pdf")}},
                          addPDF, QStringLiteral("Failure to create a new pdf document."),
                          QStringLiteral("The pdf document could not be inserted."));
}

} // namespace qw
