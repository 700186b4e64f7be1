#pragma once

#include <QString>

// The ids under which the menu commands are registered (CommandRegistry::action, ::trigger).
namespace qw::commandIds {

// File menu.
inline const QString newDocument = QStringLiteral("file.new");
inline const QString openDocument = QStringLiteral("file.open");
inline const QString clearRecentDocuments = QStringLiteral("file.openRecent.clear");
inline const QString closeDocument = QStringLiteral("file.close");
inline const QString saveDocument = QStringLiteral("file.save");
inline const QString duplicateDocument = QStringLiteral("file.duplicate");
inline const QString moveDocument = QStringLiteral("file.moveTo");
inline const QString exportAsPDF = QStringLiteral("file.export.pdf");
inline const QString exportAsRichText = QStringLiteral("file.export.richText");
inline const QString printPageToPDF = QStringLiteral("file.printPage");
inline const QString printDocumentToPDF = QStringLiteral("file.printDocument");
inline const QString quit = QStringLiteral("file.quit");

// Edit menu.
inline const QString undo = QStringLiteral("edit.undo");
inline const QString redo = QStringLiteral("edit.redo");
inline const QString applicationPreferences = QStringLiteral("edit.applicationPreferences");
inline const QString documentPreferences = QStringLiteral("edit.documentPreferences");

// Help menu.
inline const QString introduction = QStringLiteral("help.introduction");

} // namespace qw::commandIds
