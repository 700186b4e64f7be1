/*
 * Runs the rich text export command from its save dialog to its closing alert with no user
 * present. The fixture hands the command callbacks in place of the dialog, the replace question,
 * the alert and the writer, and collects what they receive in its own fields. A test sets the
 * writer's result first, runs the export with a scripted dialog, and then reads which writes and
 * which alert came out.
 */
#include "LifecycleTestSupport.h"

#include "app/DataInputController.h"
#include "app/DataInputObject.h"
#include "app/DocumentRichTextExport.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QRadioButton>

#include <optional>

using namespace qw;

namespace {

// A document "Course.qwr" in the test root, exported through dialogs that the tests script.
class DocumentRichTextExportTest : public lifecycletest::LifecycleTest
{
protected:
    // What the command asked of the writer in one call.
    struct Write
    {
        bool scaleFigures = false;
        QString path;
    };

    void SetUp() override
    {
        document = delegate.newDocument(place(QStringLiteral("Course.qwr")));
        ASSERT_NE(document, nullptr);
        // Lets work queued by opening the document finish before a test starts.
        test::drainMainQueue();
    }

    void TearDown() override
    {
        // The pointer is null when SetUp failed, and TearDown runs even then.
        if (document)
            delegate.closeDocument(document);
        test::drainMainQueue();
    }

    // Runs the command with `dialog` standing in for the user; the writer records what it was asked and
    // answers `writeResult`.
    void runExport(std::function<bool(QFileDialog &)> dialog, std::function<bool(const QString &, QWidget *)> confirm = {})
    {
        // A confirm callback left out stays an empty function, which suits the tests that do not
        // get as far as the replace question.
        DocumentRichTextExport::Interaction interaction;
        interaction.runDialog = std::move(dialog);
        interaction.confirmReplace = std::move(confirm);
        // Keeps the last alert only. Any icon other than Critical is recorded as Informational.
        interaction.runAlert = [this](QMessageBox &box) {
            alert = Alert{box.icon() == QMessageBox::Critical ? Alert::Style::Critical : Alert::Style::Informational,
                          box.text(), box.informativeText()};
        };
        const DocumentRichTextExport command(
            [this](QuirewrightDocument &, bool scaleFigures, const QString &path) {
                // Recorded before the result is returned, so a write that fails is counted too.
                writes.push_back({scaleFigures, path});
                return writeResult;
            },
            interaction);
        command.run(*document, nullptr);
    }

    // A dialog answer: the name typed, optionally the first option chosen.
    static std::function<bool(QFileDialog &)> choose(const QString &name, bool scaleFigures = false)
    {
        // The values are copied because the returned function outlives this call.
        return [name, scaleFigures](QFileDialog &dialog) {
            auto *accessory = dialog.findChild<DataInputController *>();
            EXPECT_NE(accessory, nullptr);
            // ASSERT_NE cannot be used in a function that returns a value, so the null check is
            // repeated here to keep a missing accessory from crashing the test.
            if (accessory && scaleFigures)
                accessory->firstOption()->click();
            dialog.selectFile(name);
            return true;
        };
    }

    AppDelegate delegate{settings()};
    QuirewrightDocument *document = nullptr;
    std::vector<Write> writes;
    // Three outcomes fit in here: an empty list is full success, a list with names means those
    // files were left out, and an error means that the export failed.
    Result<QStringList> writeResult = QStringList();
    std::optional<Alert> alert;
};

TEST_F(DocumentRichTextExportTest, TheDialogProposesThePackagesFolderAndNameWithTheFigureOptionOff)
{
    bool shown = false;
    runExport([&](QFileDialog &dialog) {
        shown = true;
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Export Document"));
        EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("Export"));
        EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QStringLiteral("File Name:"));
        EXPECT_EQ(dialog.acceptMode(), QFileDialog::AcceptSave);
        // Qt can place extra widgets only in its own dialog, so the option buttons depend on this
        // setting.
        EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
        EXPECT_EQ(dialog.nameFilters(), QStringList{QStringLiteral("Rich Text with Attachments (*.rtfd)")});
        EXPECT_EQ(dialog.directory().absolutePath(), QDir(root.path()).absolutePath());
        EXPECT_EQ(dialog.selectedFiles(), QStringList{QDir(root.path()).absoluteFilePath(QStringLiteral("Course.rtfd"))});
        auto *accessory = dialog.findChild<DataInputController *>();
        EXPECT_NE(accessory, nullptr);
        if (accessory) {
            EXPECT_FALSE(accessory->firstOption()->isChecked());
            EXPECT_TRUE(accessory->secondOption()->isChecked());
        }
        // Stands for the user cancelling.
        return false;
    });
    EXPECT_TRUE(shown);
    // Cancelled: nothing is written and nothing is said.
    EXPECT_TRUE(writes.empty());
    EXPECT_FALSE(alert);
}

TEST_F(DocumentRichTextExportTest, TheChosenPlaceAndOptionGoToTheWriter)
{
    runExport(choose(QStringLiteral("Notes"), true));
    // "Plain.rtfd" already has the extension and keeps it, while "Notes" above gains one. The
    // option falls back to false, so the first run's choice does not carry over.
    runExport(choose(QStringLiteral("Plain.rtfd")));

    ASSERT_EQ(writes.size(), 2u);
    EXPECT_TRUE(writes[0].scaleFigures);
    EXPECT_EQ(writes[0].path, QDir(root.path()).absoluteFilePath(QStringLiteral("Notes.rtfd")));
    EXPECT_FALSE(writes[1].scaleFigures);
    EXPECT_EQ(writes[1].path, QDir(root.path()).absoluteFilePath(QStringLiteral("Plain.rtfd")));
    EXPECT_FALSE(alert);
}

TEST_F(DocumentRichTextExportTest, AFailedWriteShowsACriticalAlertWithTheReason)
{
    writeResult = customErrorWithDomain(quirewrightErrorDomain, 5, QStringLiteral("The disk is full."));
    runExport(choose(QStringLiteral("Course.rtfd")));

    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert, (Alert{Alert::Style::Critical, QStringLiteral("The document could not be exported."),
                             QStringLiteral("Reason: The disk is full.")}));
}

TEST_F(DocumentRichTextExportTest, AttachedFilesLeftOutAreNamedInAnAlert)
{
    writeResult = QStringList{QStringLiteral("lost.png"), QStringLiteral("gone.pdf")};
    runExport(choose(QStringLiteral("Course.rtfd")));

    // The write itself went through, which is why the alert only informs.
    ASSERT_EQ(writes.size(), 1u);
    ASSERT_TRUE(alert);
    EXPECT_EQ(*alert, (Alert{Alert::Style::Informational,
                             QStringLiteral("The document was exported without some of its attached files."),
                             QStringLiteral("These files could not be read: lost.png, gone.pdf.")}));
}

TEST_F(DocumentRichTextExportTest, AnExistingPackageIsReplacedOnlyWhenTheUserAgrees)
{
    // The folder already standing at the target path is what brings up the replace question.
    ASSERT_TRUE(QDir().mkpath(place(QStringLiteral("Course.rtfd"))));
    // The dialog's own accept decides, as when the user presses "Export".
    const auto pressExport = [](QFileDialog &dialog) {
        dialog.selectFile(QStringLiteral("Course.rtfd"));
        // accept() is protected in QFileDialog but public in QDialog, hence the cast. The call is
        // virtual, so the file dialog's own version still runs.
        static_cast<QDialog &>(dialog).accept();
        // A refused replacement leaves the dialog unaccepted, so the command sees the same false
        // as after a cancel.
        return dialog.result() == QDialog::Accepted;
    };
    QStringList asked;
    const auto answer = [&asked](bool agree) {
        return [&asked, agree](const QString &path, QWidget *) {
            asked.append(path);
            return agree;
        };
    };

    runExport(pressExport, answer(false));
    EXPECT_TRUE(writes.empty());
    runExport(pressExport, answer(true));
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].path, QDir(root.path()).absoluteFilePath(QStringLiteral("Course.rtfd")));
    // Asked once in each run, the refused one included, and with the same full path that the
    // writer gets.
    EXPECT_EQ(asked, QStringList(2, writes[0].path));
}

TEST(DocumentRichTextExportPath, ThePackageExtensionIsAddedWhenMissing)
{
    EXPECT_EQ(DocumentRichTextExport::packagePath(QStringLiteral("/a/Notes")), QStringLiteral("/a/Notes.rtfd"));
    // A different extension is kept and the new one added after it, so "Notes.txt" becomes
    // "Notes.txt.rtfd".
    EXPECT_EQ(DocumentRichTextExport::packagePath(QStringLiteral("/a/Notes.txt")), QStringLiteral("/a/Notes.txt.rtfd"));
    // Case is ignored here, so the name is not given a second extension.
    EXPECT_EQ(DocumentRichTextExport::packagePath(QStringLiteral("/a/Notes.RTFD")), QStringLiteral("/a/Notes.RTFD"));
    // An empty path stays empty and does not turn into a bare ".rtfd".
    EXPECT_EQ(DocumentRichTextExport::packagePath(QString()), QString());
}

} // namespace
