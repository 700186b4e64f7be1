#pragma once

#include <QString>
#include <QWidget>

#include <functional>

namespace qw {

class ErrorPresenter;
class FocusTracker;
class QuirewrightApp;
class QuirewrightDocument;
class UserInteraction;

// The parts of the application that the command groups work with. All are owned elsewhere and outlive
// the groups.
struct CommandEnvironment
{
    QuirewrightApp &app;
    FocusTracker &tracker;
    UserInteraction &interaction;
    ErrorPresenter &alerts;
};

// Work that other parts of the program install for a command; a command without its handler stays
// disabled.
struct CommandHandlers
{
    // Writes the document as rich text, asking for the file over `parent`.
    std::function<void(QuirewrightDocument &document, QWidget *parent)> exportDocumentAsRichText;
    // Write the whole document to a PDF file the user chooses, or print the page the window shows or
    // the whole document to PDF, asking over `parent`.
    std::function<void(QuirewrightDocument &document, QWidget *parent)> exportDocumentAsPDF;
    std::function<void(QuirewrightDocument &document, QWidget *parent)> printPageToPDF;
    std::function<void(QuirewrightDocument &document, QWidget *parent)> printDocumentToPDF;
    // Shows the application preferences.
    std::function<void()> openApplicationPreferences;
    // Shows the preferences of the document.
    std::function<void(QuirewrightDocument &document)> openDocumentPreferences;
};

} // namespace qw
