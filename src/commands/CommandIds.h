/*
 * Gives the menu commands string constants, so that the code that registers a command and the code
 * that looks it up or triggers it share one spelling. CommandRegistry uses the value both as the
 * key of its table and as the object name of the QAction. It refuses a second command under a
 * value already taken, so the values have to stay distinct. The first part of each value names the
 * menu group it is listed under. Being inline, each constant is one object however many source
 * files include the header.
 */
#pragma once

#include <QString>

// The ids under which the menu commands are registered (CommandRegistry::action, ::trigger).
namespace qw::commandIds {

// File menu.
inline const QString newDocument = QStringLiteral("file.new");
inline const QString openDocument = QStringLiteral("file.open");
// The registry compares the whole string as one flat key, so the extra part adds no nesting:
// looking up "file.openRecent" would find nothing.
inline const QString clearRecentDocuments = QStringLiteral("file.openRecent.clear");
inline const QString closeDocument = QStringLiteral("file.close");
inline const QString saveDocument = QStringLiteral("file.save");
inline const QString duplicateDocument = QStringLiteral("file.duplicate");
inline const QString moveDocument = QStringLiteral("file.moveTo");
inline const QString exportAsPDF = QStringLiteral("file.export.pdf");
inline const QString exportAsRichText = QStringLiteral("file.export.richText");
// The value is shorter than the constant's name: "file.printPage", without "ToPDF". Code that
// finds the action by its object name needs the value.
inline const QString printPageToPDF = QStringLiteral("file.printPage");
inline const QString printDocumentToPDF = QStringLiteral("file.printDocument");
inline const QString quit = QStringLiteral("file.quit");

// Edit menu.
inline const QString undo = QStringLiteral("edit.undo");
// The titles of undo and redo change with the step at hand, so these items have to be found by id,
// not by their text.
inline const QString redo = QStringLiteral("edit.redo");
inline const QString cut = QStringLiteral("edit.cut");
inline const QString copy = QStringLiteral("edit.copy");
inline const QString paste = QStringLiteral("edit.paste");
inline const QString pasteAndMatchStyle = QStringLiteral("edit.pasteAndMatchStyle");
inline const QString selectAll = QStringLiteral("edit.selectAll");
// ApplicationCommands gives this one command two shortcuts; both lead to the same action and the
// same id.
inline const QString findInDocument = QStringLiteral("edit.findInDocument");
inline const QString applicationPreferences = QStringLiteral("edit.applicationPreferences");
// Kept apart from the application's preferences because the rules differ: this command needs an
// editable document as well as its handler.
inline const QString documentPreferences = QStringLiteral("edit.documentPreferences");

// Document menu.
inline const QString newSection = QStringLiteral("document.newSection");
inline const QString newChapter = QStringLiteral("document.newChapter");
inline const QString newPage = QStringLiteral("document.newPage");
inline const QString deleteSection = QStringLiteral("document.deleteSection");
// Plural, unlike the id for deleting a section. The exact spelling matters: for an unknown id,
// action() returns null and trigger() returns false, with no warning.
inline const QString deleteChapters = QStringLiteral("document.deleteChapters");
inline const QString deletePages = QStringLiteral("document.deletePages");
inline const QString deleteParagraphs = QStringLiteral("document.deleteParagraphs");
inline const QString hideLevel = QStringLiteral("document.hideLevel");
inline const QString showHigherLevel = QStringLiteral("document.showHigherLevel");

// Paragraph menu.
inline const QString newParagraph = QStringLiteral("paragraph.new");
// The value leaves out the word its prefix already gives: "paragraph.newSub", just as a new
// paragraph is "paragraph.new".
inline const QString newSubParagraph = QStringLiteral("paragraph.newSub");
inline const QString moveParagraphUp = QStringLiteral("paragraph.moveUp");
inline const QString moveParagraphDown = QStringLiteral("paragraph.moveDown");
inline const QString newFigure = QStringLiteral("paragraph.newFigure");
inline const QString newTable = QStringLiteral("paragraph.newTable");
inline const QString newMovie = QStringLiteral("paragraph.newMovie");
inline const QString newPDF = QStringLiteral("paragraph.newPDF");
inline const QString newAnchor = QStringLiteral("paragraph.newAnchor");
inline const QString newLink = QStringLiteral("paragraph.newLink");
inline const QString deleteFigure = QStringLiteral("paragraph.deleteFigure");
inline const QString deleteTable = QStringLiteral("paragraph.deleteTable");
inline const QString deleteMovie = QStringLiteral("paragraph.deleteMovie");
inline const QString deletePDF = QStringLiteral("paragraph.deletePDF");
inline const QString toggleSideColumn = QStringLiteral("paragraph.toggleSideColumn");
inline const QString deleteSideColumn = QStringLiteral("paragraph.deleteSideColumn");
inline const QString focusParagraph = QStringLiteral("paragraph.focus");

// View menu.
inline const QString nextPage = QStringLiteral("view.nextPage");
inline const QString previousPage = QStringLiteral("view.previousPage");
inline const QString goBack = QStringLiteral("view.goBack");
inline const QString goForward = QStringLiteral("view.goForward");
inline const QString tableOfContents = QStringLiteral("view.tableOfContents");
// One id covers both directions of the toggle. A rule can change the title shown through
// CommandState::title while the id stays the same.
inline const QString toggleSidePane = QStringLiteral("view.toggleSidePane");
inline const QString zoomIn = QStringLiteral("view.zoomIn");
inline const QString zoomOut = QStringLiteral("view.zoomOut");
inline const QString actualSize = QStringLiteral("view.actualSize");

// Format menu.
inline const QString showFonts = QStringLiteral("format.showFonts");
inline const QString bold = QStringLiteral("format.bold");
inline const QString italic = QStringLiteral("format.italic");
inline const QString underline = QStringLiteral("format.underline");
// The four alignments are separate commands to the registry. It sets just the enabled state and
// the text of an action, so it does not itself mark one of them as the current choice.
inline const QString alignLeft = QStringLiteral("format.alignLeft");
inline const QString alignCenter = QStringLiteral("format.alignCenter");
inline const QString alignJustified = QStringLiteral("format.alignJustified");
inline const QString alignRight = QStringLiteral("format.alignRight");
inline const QString toggleTextLines = QStringLiteral("format.toggleTextLines");
inline const QString insertDate = QStringLiteral("format.insertDate");

// Help menu.
inline const QString introduction = QStringLiteral("help.introduction");

} // namespace qw::commandIds
