#include "app/DocumentPackage.h"
#include "app/DocumentRichTextExport.h"
#include "app/DocumentWindow.h"
#include "app/QuirewrightApp.h"
#include "app/QuirewrightDocument.h"
#include "app/TerminationSignals.h"
#include "commands/MenuCommands.h"
#include "items/CopiedItemFiles.h"
#include "lists/DocumentExportText.h"
#include "lists/DynamicPages.h"
#include "lists/views/AnchorListViews.h"
#include "lists/views/ListViews.h"
#include "platform/text/Displayable.h"
#include "preferences/ApplicationAppearance.h"
#include "media/MediaViews.h"
#include "preferences/PreferenceView.h"
#include "print/DocumentPdfOutput.h"
#include "structure/PageViewRegistration.h"
#include "structure/StructureOutlineViews.h"
#include "toc/views/TOCViews.h"
#include "tables/TableViews.h"
#include "window/ContentView.h"
#include "window/ContentViewState.h"
#include "window/WindowContentViewState.h"

#include <QApplication>
#include <QStringList>

// quirewright [DOCUMENT...]: each document is a package folder "*.qwr" or its "contents.qwrsq".
int main(int argc, char *argv[])
{
    // A widget under a style sheet keeps following its window's palette, so it changes with the
    // appearance; without this the style sheet fixes the application's palette of the moment on it.
    QApplication::setAttribute(Qt::AA_UseStyleSheetPropagationInWidgetStyles);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Quirewright"));
    QApplication::setOrganizationName(QStringLiteral("Quirewright"));

    qw::QuirewrightDocument::setDynamicPagesMaker(qw::makeDynamicPages);
    qw::DocumentWindow::setContentMaker(qw::ContentView::make);
    qw::registerPageViews();
    qw::registerListViews();
    qw::registerMediaViews();
    qw::registerTOCViews();
    qw::registerAnchorListViews();
    qw::registerTableViews();
    qw::registerStructureOutlineViews();
    qw::QuirewrightApp app;
    // An item copied stays pasteable until the program ends, whatever becomes of its document meanwhile.
    qw::CopiedItemFiles copiedItemFiles(app.delegate().workingCopyBaseFolder() + QLatin1Char('/') + qw::kTemporaryFolderName);
    qw::MenuCommands commands(app);
    qw::DocumentRichTextExport::setDefaultWriter(
        [](qw::QuirewrightDocument &document, bool scaleFigures, const QString &packagePath) {
            // The export draws each table at the column widths its window shows, at the window's zoom: both
            // are written into the document first.
            if (qw::ContentViewState *window = qw::contentViewStateOf(&document))
                window->storeViewState();
            return qw::DocumentExportText::writePackage(document, scaleFigures, packagePath);
        });
    commands.setExportDocumentAsRichText(qw::exportDocumentAsRichText);
    commands.setPdfOutput(qw::exportDocumentAsPDF, qw::printPageToPDF, qw::printDocumentToPDF);
    // The stored appearance applies from the start, and every later choice applies at once.
    qw::ApplicationAppearance appearance(app.delegate().userDefaults());
    app.state().setPreferenceViewFactory([] { return new qw::PreferenceView(); });
    commands.setApplicationPreferencesOpener([&app] { app.state().openApplicationPreferences(); });
    commands.setDocumentPreferencesOpener(qw::openDocumentPreferences);
    qw::installTableMenu(commands);
    commands.install();
    // Ending the session, Ctrl+C or "kill" ends the program without a question: every document is written
    // back, and one whose folder is gone is kept in its working copy for the next start.
    qw::TerminationSignals termination([&app] { app.endWithoutAsking(); });
    app.launch(application.arguments().mid(1));
    return application.exec();
}
