/*
 * Drives the menu commands as a user would, by item, key press or menu, and checks which are
 * enabled, how they are titled and what they do. An item's enabled state is a copy that a registry
 * refresh recomputes from the command's rule, so several tests first make that copy stale and then
 * check that the right event renews it. Most tests launch, script the answer to the file panel,
 * create a document and take it from frontmost(). The panel's answer must be set before the
 * command that asks for it, and settle() must follow any change whose effects are posted to the
 * event loop.
 */
#include "CommandTestSupport.h"

#include "app/FocusedValueRegistry.h"
#include "commands/ApplicationCommands.h"
#include "commands/FocusTracker.h"
#include "model/Section.h"
#include "platform/UndoManager.h"
#include "preferences/PreferenceView.h"

#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QTest>

using namespace qw;
using commandtest::text;

namespace {

// Compares the whole command set at once: expected() gives the table, enabledStates() reads the
// real state, and differences() turns each mismatch into a readable line, so a failure names the
// commands concerned.
class CommandEnablingTest : public commandtest::CommandTest
{
protected:
    // The enabled state of each command, by id.
    QMap<QString, bool> enabledStates()
    {
        QMap<QString, bool> states;
        // The actions hold the result of the last refresh. Without this call the map would show
        // whatever an earlier step left behind.
        commands.registry().refresh();
        for (const QString &id : commands.registry().ids())
            states.insert(id, action(id)->isEnabled());
        return states;
    }

    // Holds only while no handler is installed and nothing can be undone. Just four commands vary
    // with the document: close, save, duplicate and move. Tests that install a handler or edit a
    // document check single items instead.
    static QMap<QString, bool> expected(bool withDocument)
    {
        return {
            {commandIds::newDocument, true},           {commandIds::openDocument, true},
            {commandIds::clearRecentDocuments, true},  {commandIds::closeDocument, withDocument},
            {commandIds::saveDocument, withDocument},  {commandIds::duplicateDocument, withDocument},
            {commandIds::moveDocument, withDocument},  {commandIds::exportAsPDF, false},
            {commandIds::exportAsRichText, false},     {commandIds::printPageToPDF, false},
            {commandIds::printDocumentToPDF, false},   {commandIds::quit, true},
            {commandIds::undo, false},                 {commandIds::redo, false},
            {commandIds::applicationPreferences, false}, {commandIds::introduction, true},
        };
    }

    static QStringList differences(const QMap<QString, bool> &actual, const QMap<QString, bool> &wanted)
    {
        QStringList lines;
        for (auto entry = wanted.cbegin(); entry != wanted.cend(); ++entry) {
            // The default for a missing id is the opposite of the wanted state, so an unregistered
            // command counts as a mismatch. If quit were absent, value() would return false
            // against the wanted true and report "should be enabled". Ids outside the table are
            // not checked, which lets a new command be registered without failing here.
            if (actual.value(entry.key(), !entry.value()) != entry.value())
                lines.append(entry.key() + (entry.value() ? QStringLiteral(" should be enabled") : QStringLiteral(" should be disabled")));
        }
        return lines;
    }
};

TEST_F(CommandEnablingTest, DocumentCommandsNeedAFrontmostDocumentAfterLaunching)
{
    // A document opened before launching has finished is not yet a target.
    const QString package = makeDocument(app.delegate(), QStringLiteral("Early"));
    ASSERT_NE(app.delegate().openDocument(package), nullptr);
    // Runs all posted work first, so the null frontmost document below is a settled state and not
    // merely one that has yet to change.
    settle();
    EXPECT_EQ(frontmost(), nullptr);
    EXPECT_EQ(differences(enabledStates(), expected(false)), QStringList());
    // With nothing to undo, the titles carry no action name.
    EXPECT_EQ(action(commandIds::undo)->text(), QStringLiteral("Undo"));
    EXPECT_EQ(action(commandIds::redo)->text(), QStringLiteral("Redo"));

    // Launching is what makes the document opened earlier frontmost; no file is passed and nothing
    // is opened again.
    launch();
    ASSERT_NE(frontmost(), nullptr);
    EXPECT_EQ(differences(enabledStates(), expected(true)), QStringList());

    EXPECT_TRUE(trigger(commandIds::closeDocument));
    EXPECT_EQ(frontmost(), nullptr);
    // Closing the only document must bring back exactly the table from before launching.
    EXPECT_EQ(differences(enabledStates(), expected(false)), QStringList());
    // An item chosen while it is disabled does nothing.
    EXPECT_FALSE(trigger(commandIds::saveDocument));
}

TEST_F(CommandEnablingTest, InstalledHandlersEnableTheirItems)
{
    launch();
    int preferenceWindows = 0;
    commands.setApplicationPreferencesOpener([&preferenceWindows] { ++preferenceWindows; });
    // isEnabled() refreshes before it looks, so the newly installed opener is taken into account.
    EXPECT_TRUE(isEnabled(commandIds::applicationPreferences));
    EXPECT_TRUE(trigger(commandIds::applicationPreferences));
    EXPECT_EQ(preferenceWindows, 1);

    // Rich text needs its handler and a document; a stale enabled state does not let it run.
    int exports = 0;
    commands.setExportDocumentAsRichText([&exports](QuirewrightDocument &, QWidget *) { ++exports; });
    // The handler is there, but launching without files has opened no document, so one of the two
    // conditions still fails.
    EXPECT_FALSE(isEnabled(commandIds::exportAsRichText));
    action(commandIds::exportAsRichText)->setEnabled(true);
    // Triggers the QAction directly, as a click would, with the enabled flag forced on. The count
    // stays 0 only if the rule is asked again at the moment of running.
    action(commandIds::exportAsRichText)->trigger();
    EXPECT_EQ(exports, 0);

    EXPECT_TRUE(trigger(commandIds::introduction));
    ASSERT_EQ(user.openedUrls.size(), 1u);
    EXPECT_EQ(user.openedUrls[0].path(), QStringLiteral("/Quirewright/"));
    EXPECT_TRUE(alerts.alerts().empty());
    // Without a browser the user learns where the pages are.
    user.browserAvailable = false;
    // The result tells that the command ran, not that the browser opened, so it is true here as
    // well.
    EXPECT_TRUE(trigger(commandIds::introduction));
    ASSERT_EQ(alerts.alerts().size(), 1u);
    EXPECT_TRUE(alertTexts().constFirst().contains(ApplicationCommands::helpSite.toString())) << text(alertTexts().join(u'\n'));
}

TEST_F(CommandEnablingTest, UndoAndRedoFollowTheFrontmostDocument)
{
    launch();
    user.answerPanel(place(QStringLiteral("Steps")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    QuirewrightDocument *document = frontmost();
    ASSERT_NE(document, nullptr);
    // Creating a document leaves no undo step, so what undo offers later can come only from the
    // edit below.
    EXPECT_FALSE(isEnabled(commandIds::undo));

    Section *section = firstSection(*document);
    // The title change and its name belong to one group: a single undo then takes back the edit,
    // and the item can show "Rename".
    document->undoManager()->beginUndoGrouping();
    section->setTitle(QStringLiteral("Changed"));
    document->undoManager()->setActionName(QStringLiteral("Rename"));
    document->undoManager()->endUndoGrouping();
    settle();
    // The undo observer's notice refreshes the items without a menu being opened.
    EXPECT_TRUE(action(commandIds::undo)->isEnabled());
    // Reads the action itself. isEnabled() would refresh first and so hide a notice that never
    // came.
    EXPECT_EQ(action(commandIds::undo)->text(), QStringLiteral("Undo Rename"));

    EXPECT_TRUE(trigger(commandIds::undo));
    // "Title" is what a new section is called, the value before the edit.
    EXPECT_EQ(section->title(), QStringLiteral("Title"));
    EXPECT_TRUE(action(commandIds::redo)->isEnabled());
    EXPECT_EQ(action(commandIds::redo)->text(), QStringLiteral("Redo Rename"));
    EXPECT_TRUE(trigger(commandIds::redo));
    EXPECT_EQ(section->title(), QStringLiteral("Changed"));
}

TEST_F(CommandEnablingTest, TheFrontmostWindowIsTheLastActivatedOne)
{
    launch();
    user.answerPanel(place(QStringLiteral("First")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    QuirewrightDocument *first = frontmost();
    user.answerPanel(place(QStringLiteral("Second")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    QuirewrightDocument *second = frontmost();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, first);

    // The second document is frontmost because it was created last. Activating the first one's
    // window must reverse that, so the order of creation alone cannot pass this test.
    QApplication::setActiveWindow(app.windowForDocument(first));
    settle();
    EXPECT_EQ(frontmost(), first);

    // "Close" closes only the frontmost of the two.
    EXPECT_TRUE(trigger(commandIds::closeDocument));
    ASSERT_EQ(app.delegate().documents().size(), 1);
    EXPECT_EQ(app.delegate().documents().constFirst(), second);
    // No window is activated by hand here: closing the first document must itself hand the front
    // place to the one left.
    EXPECT_EQ(frontmost(), second);
}

TEST_F(CommandEnablingTest, FocusedValuesComeFromTheFocusedWidgetOfTheFrontmostDocumentWindow)
{
    launch();
    user.answerPanel(place(QStringLiteral("Focus")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    QuirewrightDocument *document = frontmost();
    ASSERT_NE(document, nullptr);
    DocumentWindow *window = app.windowForDocument(document);
    Section *section = firstSection(*document);

    // The values are published for the holder while the focus goes to its child, so the lookup has
    // to climb from the focused widget to a parent that has published.
    auto *holder = new QWidget(window->content());
    auto *field = new QLineEdit(holder);
    FocusedValues published;
    published.focusedSection = section;
    // An empty set is not the same as no value: it says that pages can be selected and none is.
    // Both halves are checked below.
    published.selectedPages = QSet<Page *>{};
    FocusedValueRegistry::shared().publish(holder, published);
    // Activation comes before setFocus(), since Qt gives the keyboard focus only within the active
    // window.
    QApplication::setActiveWindow(window);
    field->setFocus();
    settle();

    const FocusedValues seen = commands.tracker().focusedValues();
    EXPECT_EQ(seen.focusedSection, section);
    ASSERT_TRUE(seen.selectedPages.has_value());
    EXPECT_TRUE(seen.selectedPages->isEmpty());
    EXPECT_EQ(commands.tracker().firstResponder(), field);
    EXPECT_EQ(commands.tracker().documentOf(section), document);

    // A panel over the window does not hide the window's focused values, nor does it add its own.
    QWidget panel;
    auto *panelField = new QLineEdit(&panel);
    FocusedValues panelValues;
    // The panel publishes a field that the window left unset. If its values were merged in, the
    // chapter would appear; if they replaced the window's, the section would vanish.
    panelValues.focusedChapter = section->lastChapter();
    FocusedValueRegistry::shared().publish(&panel, panelValues);
    panel.show();
    QApplication::setActiveWindow(&panel);
    panelField->setFocus();
    settle();
    EXPECT_EQ(commands.tracker().focusedValues().focusedSection, section);
    EXPECT_EQ(commands.tracker().focusedValues().focusedChapter, nullptr);
}

// A key press refreshes the commands before the shortcuts see it, so a shortcut never acts on an
// enabled state that nobody announced.
TEST_F(CommandEnablingTest, ShortcutsSeeTheCurrentState)
{
    launch();
    user.answerPanel(place(QStringLiteral("Keys")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    QuirewrightDocument *document = frontmost();
    ASSERT_NE(document, nullptr);
    DocumentWindow *window = app.windowForDocument(document);
    QApplication::setActiveWindow(window);
    settle();

    firstSection(*document)->setTitle(QStringLiteral("By key"));
    settle();
    ASSERT_TRUE(window->isWindowModified());
    // Makes the item stale on purpose. Qt runs no shortcut of a disabled action, so Ctrl+S can
    // save only if the key press refreshes the state first.
    action(commandIds::saveDocument)->setEnabled(false);
    QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
    settle();
    EXPECT_FALSE(window->isWindowModified());
    // Reads the title back from the package, which proves the file was written and not just the
    // modified mark cleared.
    EXPECT_EQ(storedSectionTitles(document->packagePath()), QStringList{QStringLiteral("By key")});

    // Ctrl+W closes the document; the start window takes its place.
    QTest::keyClick(window, Qt::Key_W, Qt::ControlModifier);
    settle();
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    EXPECT_NE(app.startWindow(), nullptr);
}

// The preferences window has no menu bar of its own: Ctrl+W there closes that window alone, and Ctrl+Q
// quits the program as from a document window, writing its documents as it closes them.
TEST_F(CommandEnablingTest, CtrlQQuitsFromThePreferencesWindowWhereCtrlWClosesOnlyThatWindow)
{
    launch();
    app.state().setPreferenceViewFactory([] { return new PreferenceView(); });
    commands.setApplicationPreferencesOpener([this] { app.state().openApplicationPreferences(); });
    user.answerPanel(place(QStringLiteral("Quitting")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    QuirewrightDocument *document = frontmost();
    ASSERT_NE(document, nullptr);
    // Copied now because quitting closes the document, after which its pointer must not be used.
    const QString package = document->packagePath();
    firstSection(*document)->setTitle(QStringLiteral("Unsaved"));
    settle();

    // Opens the window anew on each call, since the first key closes it. A failed ASSERT inside
    // leaves only this lambda, not the test, and needs it to return void.
    const auto pressInPreferences = [this](Qt::Key key) {
        ASSERT_TRUE(trigger(commandIds::applicationPreferences));
        QWidget *window = app.state().preferenceWindow();
        ASSERT_NE(window, nullptr);
        QApplication::setActiveWindow(window);
        settle();
        ASSERT_TRUE(window->isVisible());
        // Keys reach the focused widget first in real use; the window itself stands in when
        // nothing in it has the focus.
        QTest::keyClick(window->focusWidget() ? window->focusWidget() : window, key, Qt::ControlModifier);
        settle();
    };
    pressInPreferences(Qt::Key_W);
    // The closed window is hidden but still known to the application state, so it can be asked
    // here.
    EXPECT_FALSE(app.state().preferenceWindow()->isVisible());
    EXPECT_EQ(app.delegate().documents().size(), 1) << "Ctrl+W in the preferences closed the document.";
    EXPECT_FALSE(app.isQuitting());

    pressInPreferences(Qt::Key_Q);
    EXPECT_TRUE(app.isQuitting()) << "Ctrl+Q in the preferences did not quit.";
    EXPECT_TRUE(app.delegate().documents().isEmpty());
    // No save command ran after the title changed, so quitting must have written it.
    EXPECT_EQ(storedSectionTitles(package), QStringList{QStringLiteral("Unsaved")});
}

// Typed text can trigger no shortcut, so it asks no rule: a key costs only its edit. A key that may be a
// shortcut asks every rule once before the shortcuts see it, though Qt offers it to each parent of the
// focus widget in turn when none takes it; so does a change of the focus.
TEST_F(CommandEnablingTest, TypedTextAsksNoRuleAndAShortcutKeyAsksEachRuleOnce)
{
    launch();
    user.answerPanel(place(QStringLiteral("Typing")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    DocumentWindow *window = app.windowForDocument(frontmost());
    ASSERT_NE(window, nullptr);
    int asked = 0;
    // This command does nothing but count how often its rule is asked. It has no shortcut, so it
    // cannot take one of the keys pressed below.
    commands.registry().add(QStringLiteral("test.counted"), QStringLiteral("Counted"), QKeySequence(),
                            [&asked] {
                                ++asked;
                                return CommandState{};
                            },
                            [] {});
    auto *field = new QLineEdit(window->centralWidget());
    // A child added to a window already on screen stays hidden until shown, and a hidden widget
    // gets no focus.
    field->show();
    QApplication::setActiveWindow(window);
    field->setFocus();
    settle();
    ASSERT_TRUE(field->hasFocus());

    // Drops the counts from the activation and focus change above.
    asked = 0;
    QTest::keyClicks(field, QStringLiteral("Osmosis"));
    QTest::keyClick(field, Qt::Key_Backspace);
    QTest::keyClick(field, Qt::Key_Left, Qt::ShiftModifier);
    // Backspace removes the final "s"; Shift+Left only selects, so the text stays "Osmosi".
    EXPECT_EQ(field->text(), QStringLiteral("Osmosi"));
    EXPECT_EQ(asked, 0) << "typing asked the rules";

    // No widget takes Ctrl+B: it passes the field and each of its parents.
    QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier);
    EXPECT_EQ(asked, 1);
    QTest::keyClick(field, Qt::Key_B, Qt::ControlModifier);
    // The second press counts again: one pass serves a single key press and is not kept for the
    // next.
    EXPECT_EQ(asked, 2);

    // A focus change moves the application's focus and the focused values: the rules are asked once.
    auto *other = new QLineEdit(window->centralWidget());
    other->show();
    FocusedValues values;
    values.focusedSection = firstSection(*frontmost());
    FocusedValueRegistry::shared().publish(other, values);
    // Reset after showing and publishing, so that only the focus change is counted. settle() then
    // runs any posted refresh before the count is read.
    asked = 0;
    other->setFocus();
    settle();
    ASSERT_TRUE(other->hasFocus());
    EXPECT_EQ(commands.tracker().focusedValues().focusedSection, values.focusedSection);
    EXPECT_EQ(asked, 1);
    delete other;
    delete field;
}

TEST_F(CommandEnablingTest, MenusRefreshWhenTheyAreAboutToShow)
{
    launch();
    user.answerPanel(place(QStringLiteral("Menus")));
    ASSERT_TRUE(trigger(commandIds::newDocument));
    DocumentWindow *window = app.windowForDocument(frontmost());
    ASSERT_NE(window, nullptr);

    QStringList menuTitles;
    QMenu *file = nullptr;
    for (QAction *menuAction : window->menuBar()->actions()) {
        menuTitles.append(menuAction->text());
        if (menuAction->text() == QStringLiteral("&File"))
            file = menuAction->menu();
    }
    EXPECT_EQ(menuTitles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("F&ormat"),
                                       QStringLiteral("&Document"),
                                       QStringLiteral("&Paragraph"), QStringLiteral("&View"), QStringLiteral("&Help")}));
    ASSERT_NE(file, nullptr);
    QStringList items;
    // Writes each entry as its text, a space and its shortcut, so an entry without a shortcut,
    // such as "Open Recent ", ends in a space.
    for (QAction *item : file->actions())
        items.append(item->isSeparator() ? QStringLiteral("-") : item->text() + QLatin1Char(' ') + item->shortcut().toString());
    EXPECT_EQ(items, (QStringList{
                         QStringLiteral("New... Ctrl+N"), QStringLiteral("Open... Ctrl+O"), QStringLiteral("Open Recent "),
                         QStringLiteral("-"), QStringLiteral("Close Ctrl+W"), QStringLiteral("Save... Ctrl+S"),
                         QStringLiteral("Duplicate Ctrl+Shift+S"), QStringLiteral("Move To... Ctrl+Alt+Shift+S"),
                         QStringLiteral("-"), QStringLiteral("Export "), QStringLiteral("-"),
                         QStringLiteral("Print Page to PDF... Ctrl+P"), QStringLiteral("Print Document to PDF... Ctrl+Shift+P"),
                         QStringLiteral("-"), QStringLiteral("Quit Ctrl+Q")}));

    action(commandIds::closeDocument)->setEnabled(false);
    // Emitting the signal stands for opening the menu, without a popup that would wait for input.
    emit file->aboutToShow();
    EXPECT_TRUE(action(commandIds::closeDocument)->isEnabled());
}

TEST_F(CommandEnablingTest, OtherMenusGoBetweenEditAndHelp)
{
    int built = 0;
    commands.registry().add(QStringLiteral("table.newRow"), QStringLiteral("New Row"), {},
                            CommandRegistry::enabledWhen([this] { return commands.tracker().frontmostDocument() != nullptr; }),
                            [] {});
    // Added before launch(), because the start window already builds a menu bar then; a later
    // builder would miss it and the count of 2 would not be reached.
    commands.addMenuBuilder([&built](QMenuBar &menuBar, CommandRegistry &registry) {
        QMenu *menu = menuBar.addMenu(QStringLiteral("Table"));
        registry.watchMenu(menu);
        menu->addAction(registry.action(QStringLiteral("table.newRow")));
        ++built;
    });
    launch();
    user.answerPanel(place(QStringLiteral("Menus")));
    ASSERT_TRUE(trigger(commandIds::newDocument));

    QStringList menuTitles;
    for (QAction *menuAction : app.windowForDocument(frontmost())->menuBar()->actions())
        menuTitles.append(menuAction->text());
    // The builder only appends its menu, so "Table" before "&Help" shows that builders run after
    // View is added and before Help.
    EXPECT_EQ(menuTitles, (QStringList{QStringLiteral("&File"), QStringLiteral("&Edit"), QStringLiteral("F&ormat"),
                                       QStringLiteral("&Document"),
                                       QStringLiteral("&Paragraph"), QStringLiteral("&View"), QStringLiteral("Table"),
                                       QStringLiteral("&Help")}));
    EXPECT_EQ(built, 2) << "The start window and the document window have a menu bar each.";
    EXPECT_TRUE(isEnabled(QStringLiteral("table.newRow")));
}

} // namespace
