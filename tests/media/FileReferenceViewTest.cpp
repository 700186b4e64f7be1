#include "MediaTestSupport.h"

#include "items/FileReferenceFile.h"
#include "media/FileReferenceLegend.h"
#include "media/FileReferenceView.h"
#include "media/ItemViewDialogs.h"
#include "model/FileReference.h"
#include "support/MainQueueDrain.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

using namespace qw;
using namespace mediatest;

namespace {

class FileReferenceViewTest : public MediaDocumentTest
{
protected:
    void SetUp() override
    {
        MediaDocumentTest::SetUp();
        reference = insertItem<FileReference>(EntityName::fileReference);
        host.frame = QRectF(reference->origin(), reference->size());
        ItemViewDialogs::hooks().showAlert = [this](const Alert &alert, QWidget *) { alerts.push_back(alert); };
        ItemViewDialogs::hooks().openUrl = [this](const QUrl &url) { opened.push_back(url); return true; };
        ItemViewDialogs::hooks().confirmOpening = [this](const QString &, QWidget *) { ++questions; return false; };
    }
    void TearDown() override
    {
        ItemViewDialogs::hooks() = ItemViewDialogs::desktopHooks();
        MediaDocumentTest::TearDown();
    }

    FileReferenceView *makeView(QWidget *parent)
    {
        auto *view = new FileReferenceView(reference, &host, ViewEnv{document, &window, {}}, parent);
        host.view = view;
        return view;
    }

    FileReference *reference = nullptr;
    std::vector<Alert> alerts;
    std::vector<QUrl> opened;
    int questions = 0;
};

// The icon follows the scale; the help text names the file; the frame fits the legend (32 more than the
// legend wide, at least 32 high) shortly after the view shows, at its current origin.
TEST_F(FileReferenceViewTest, IconHelpAndFrameFit)
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("report.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(pdfWithPages(1));
    file.close();
    FileReferenceFile::setFile(reference, path);

    window.setScaleFactor(1.5);
    QWidget page;
    FileReferenceView *view = makeView(&page);
    EXPECT_EQ(view->icon()->size(), QSize(35, 35)); // 34.5 points
    EXPECT_EQ(view->helpText(), QStringLiteral("Drag to move - Double Click to open\nFile Name: \"report.pdf\""));
    EXPECT_FALSE(view->iconImage().isNull());

    view->viewState()->legendSize = QSizeF(140, 14);
    page.show();
    EXPECT_TRUE(eventually([&] { return host.frame.size() == QSizeF(172, 32); }));
    EXPECT_EQ(host.frame.topLeft(), QPointF(50, 50));
    FileReferenceLegend::fitItemFrame(view->viewState(), QSizeF(60, 45));
    EXPECT_EQ(host.frame.size(), QSizeF(92, 45));

    // Typing stores the legend with every keystroke, the empty text as empty.
    QTest::keyClicks(view->legend()->field(), QStringLiteral("Q3"));
    EXPECT_EQ(reference->legend(), QStringLiteral("Q3"));

    // A double click on the icon opens the file; the hover alone takes no focus.
    QTest::mouseMove(view->icon());
    EXPECT_FALSE(view->icon()->hasFocus());
    QTest::mouseDClick(view->icon(), Qt::LeftButton);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl::fromLocalFile(path));
}

// Files that run code are opened only after asking; a file that is gone gives the alert.
TEST_F(FileReferenceViewTest, OpeningRefusesProgramsUnasked)
{
    QTemporaryDir folder;
    const QString script = folder.filePath(QStringLiteral("setup.sh"));
    QFile file(script);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("#!/bin/sh\necho hello\n");
    file.close();
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
    FileReferenceFile::setFile(reference, script);
    QWidget page;
    FileReferenceView *view = makeView(&page);
    view->openFile();
    EXPECT_EQ(questions, 1);
    EXPECT_TRUE(opened.empty());

    QFile::remove(script);
    FileReferenceFile::setFile(reference, script);
    view->openFile();
    test::drainMainQueue();
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts.front().messageText, QStringLiteral("The file could not be opened."));
}

// Delete reaches the reference only once a click gave the icon the focus; it is one undo step
// ("Delete File Reference") that brings the reference back.
TEST_F(FileReferenceViewTest, DeleteNeedsTheFocusAndUndoes)
{
    QWidget page;
    FileReferenceView *view = makeView(&page);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::keyClick(&page, Qt::Key_Delete);
    EXPECT_FALSE(reference->isDeleted());

    QTest::mouseClick(view->icon(), Qt::LeftButton);
    ASSERT_TRUE(view->icon()->hasFocus());
    QTest::keyClick(view->icon(), Qt::Key_Delete);
    EXPECT_TRUE(reference->isDeleted());
    EXPECT_EQ(undoManager.undoActionName(), QStringLiteral("Delete File Reference"));
    undoManager.undo();
    EXPECT_FALSE(reference->isDeleted());
}

} // namespace
