/*
 * Drives the open panel with clicks and selections and checks whether it finishes with a package
 * or moves into a folder. SetUp shows the panel without a nested event loop and waits until both
 * entries are listed. The helpers then turn a path into a list index, act on it, and the tests
 * read the dialog's result, chosen path and directory.
 */
#include "app/PackageTestSupport.h"
#include "commands/PackageFileDialog.h"

#include <QDialogButtonBox>
#include <QFileSystemModel>
#include <QListView>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace qw;
using packagetest::text;

namespace {

// The real open panel on the fixture's folder, which holds the package "Doc.qwr" and the plain folder
// "outside"; the panel's list shows the entries as the user sees them. The panel keeps its last folder in
// the user's Qt settings, which go into the fixture's folder instead.
class PackageFileDialogTest : public packagetest::PackageTest
{
protected:
    void SetUp() override
    {
        PackageTest::SetUp();
        // This must come before the dialog is made, because QFileDialog reads its saved state when
        // it is constructed.
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, root.filePath(QStringLiteral("config")));
        PackagePanelRequest request;
        request.mode = PackagePanelRequest::Mode::Open;
        request.title = QStringLiteral("Open");
        request.directory = root.path();
        dialog = std::make_unique<PackageFileDialog>(request);
        dialog->show();
        list = dialog->findChild<QListView *>(QStringLiteral("listView"));
        ASSERT_NE(list, nullptr);
        // The cast fails if a proxy model stands between the list and the file system; indexes
        // from entry() would then not belong to the list.
        model = qobject_cast<QFileSystemModel *>(list->model());
        ASSERT_NE(model, nullptr);
        // The file system model lists a folder in the background.
        ASSERT_TRUE(QTest::qWaitFor([&] { return entry(package).isValid() && entry(outside).isValid(); }));
    }

    void TearDown() override
    {
        // QFileDialog saves its state when destroyed, so it goes while the settings still point
        // into the fixture's folder. The settings path holds for the whole process and is set back
        // afterwards.
        dialog.reset();
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                           QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation));
        PackageTest::TearDown();
    }

    // Gives an index only for a direct child of the folder shown. The model can also know paths
    // elsewhere, which the list does not display.
    QModelIndex entry(const QString &path) const
    {
        const QModelIndex index = model->index(path);
        return index.isValid() && index.parent() == list->rootIndex() ? index : QModelIndex();
    }

    void doubleClick(const QString &path)
    {
        const QModelIndex index = entry(path);
        ASSERT_TRUE(index.isValid()) << text(path);
        list->scrollTo(index);
        const QPoint center = list->visualRect(index).center();
        // The plain click comes first, since an item view expects the item to be pressed before a
        // double click on it counts.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, center);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, center);
    }

    void select(const QString &path)
    {
        const QModelIndex index = entry(path);
        ASSERT_TRUE(index.isValid()) << text(path);
        // Selecting through the selection model activates nothing, so the dialog stays open for
        // the Open button.
        list->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }

    QPushButton *openButton() const
    {
        auto *buttons = dialog->findChild<QDialogButtonBox *>(QStringLiteral("buttonBox"));
        return buttons ? buttons->button(QDialogButtonBox::Open) : nullptr;
    }

    // The list and the model live inside the dialog, so both pointers are dead once it is reset.
    std::unique_ptr<PackageFileDialog> dialog;
    QListView *list = nullptr;
    QFileSystemModel *model = nullptr;
};

TEST_F(PackageFileDialogTest, DoubleClickingAPackageOpensIt)
{
    doubleClick(package);
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->chosenPath(), package);
}

TEST_F(PackageFileDialogTest, ThePackageChosenWithTheOpenButtonIsOpened)
{
    select(package);
    QPushButton *open = openButton();
    ASSERT_NE(open, nullptr);
    // click() does nothing on a disabled button, so this check tells that case apart from a
    // refused package.
    ASSERT_TRUE(open->isEnabled());
    open->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(dialog->chosenPath(), package);
}

TEST_F(PackageFileDialogTest, DoubleClickingAPlainFolderStillEntersIt)
{
    doubleClick(outside);
    // An unfinished dialog also has a result other than Accepted; that it is still visible shows
    // it was not rejected.
    EXPECT_NE(dialog->result(), QDialog::Accepted);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->directory().absolutePath(), outside);
}

} // namespace
