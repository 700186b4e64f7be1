/*
 * Drives the anchor list panel over a document's object context: the tests create link targets in
 * one paragraph, open the panel, then type, click, delete or undo, and compare what the panel
 * shows with what the store holds. The fixture records two side effects, the number of link target
 * notices and the anchors handed to the panel's callback. A change reaches the panel through
 * pending context changes, queued tasks and Qt events, so the helpers settle all three before a
 * test looks. Place text, grid height and text contrast are checked too.
 */
#include "window/WindowTestSupport.h"

#include "lists/views/AnchorListPanel.h"
#include "model/Chapter.h"
#include "model/LinkTarget.h"
#include "model/DocumentChanges.h"
#include "model/DocumentRegistry.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectContext.h"
#include "window/ColorSchemePalette.h"
#include "window/PagePalette.h"
#include "support/ReadOnlyDocumentStandIn.h"

#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QScrollArea>
#include <QTest>

using namespace qw;

namespace {

class AnchorListPanelTest : public WindowDocumentTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, since page() and document are used right after it.
        WindowDocumentTest::SetUp();
        paragraph = page()->sortedParagraphs().value(0);
        // value(0) gives null for a page without paragraphs, and a fatal failure here keeps the
        // test body from running with it.
        ASSERT_NE(paragraph, nullptr);
        // Counts every notice, those caused by addAnchor included, so a test that cares about the
        // count sets it back to 0 first. With receiver as the context object, the connection ends
        // when the fixture goes.
        QObject::connect(DocumentChanges::of(document->objectContext()), &DocumentChanges::linkTargetsChanged, &receiver,
                         [this] { ++noticeCount; });
    }

    LinkTarget *addAnchor(const QString &name)
    {
        // Anchors differ in nothing but their names, so an order seen in the panel can come from
        // the names or from the order of creation, and tests create them out of name order to tell
        // these apart.
        LinkTarget *anchor = createLinkTarget(paragraph, 0, name);
        settle();
        return anchor;
    }

    void settle()
    {
        // The three steps run in this order so that work queued by one is picked up by the next:
        // context changes first, then the main queue, then Qt's own events.
        document->objectContext()->processPendingChanges();
        test::drainMainQueue();
        QCoreApplication::processEvents();
    }

    std::unique_ptr<AnchorListPanel> openPanel()
    {
        // The callback writes into the fixture, so a panel must not outlive it. Tests keep the
        // panel in a local, which goes first.
        auto panel = std::make_unique<AnchorListPanel>(document->objectContext(), [this](LinkTarget *anchor) {
            chosen.append(anchor);
        });
        // The returned pointer owns the panel. If closing also deleted it, the checks made after
        // Select or Cancel would read a dead object and the pointer would delete it again.
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        panel->show();
        settle();
        return panel;
    }

    Paragraph *paragraph = nullptr;
    QObject receiver;
    int noticeCount = 0;
    QList<LinkTarget *> chosen;
};

// A document whose package cannot be written.
// A read-only document's anchor names are shown, never typed into.
TEST_F(AnchorListPanelTest, AReadOnlyDocumentsAnchorNamesAreNotTypedInto)
{
    LinkTarget *alpha = addAnchor(QStringLiteral("alpha"));
    const qw::test::ReadOnlyDocumentStandIn readOnly(document);
    auto panel = openPanel();
    QLineEdit *name = panel->nameField(alpha);
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isReadOnly());
    // The keys go straight to the field, so this checks the effect of the flag on the stored name
    // and not just the flag.
    QTest::keyClicks(name, QStringLiteral("beta"));
    settle();
    EXPECT_EQ(alpha->name(), QStringLiteral("alpha"));
}

TEST_F(AnchorListPanelTest, ListsAnchorsByNameAndFollowsRenames)
{
    // Created in reverse, so a list in creation order would fail the first comparison.
    LinkTarget *gamma = addAnchor(QStringLiteral("gamma"));
    LinkTarget *alpha = addAnchor(QStringLiteral("alpha"));
    auto panel = openPanel();
    EXPECT_EQ(panel->windowTitle(), QStringLiteral("Anchor List"));
    ASSERT_EQ(panel->state().anchors(), (QList<LinkTarget *>{alpha, gamma}));
    EXPECT_EQ(panel->nameField(alpha)->placeholderText(), QStringLiteral("Anchor Name"));

    QLineEdit *field = panel->nameField(gamma);
    field->setFocus();
    // With the old name selected, typing replaces it: "gamma" becomes "a", then "aa". Even the
    // first key sorts the row before "alpha", so the row can move between the two keys, and the
    // second key still goes to the same field object.
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("aa"));
    settle();
    EXPECT_EQ(gamma->name(), QStringLiteral("aa")) << "Every edit writes the name.";
    EXPECT_EQ(panel->state().anchors(), (QList<LinkTarget *>{gamma, alpha})) << "The row moves to its sorted place.";
    EXPECT_EQ(panel->nameField(gamma), field) << "The field being typed in survives the move.";

    // "zeta" sorts after both other names, so its row belongs at the end.
    LinkTarget *later = addAnchor(QStringLiteral("zeta"));
    EXPECT_EQ(panel->state().anchors().constLast(), later) << "New anchors show at once.";
}

// The target is the clicked row, else the focused name field; no target dims both buttons.
TEST_F(AnchorListPanelTest, TheClickedRowWinsOverTheFocusedField)
{
    auto empty = openPanel();
    EXPECT_FALSE(empty->deleteButton()->isEnabled());
    EXPECT_FALSE(empty->selectButton()->isEnabled());
    EXPECT_TRUE(empty->cancelButton()->isEnabled());
    EXPECT_EQ(empty->gridAreaHeight(), AnchorListPanel::minimumGridHeight);
    // The first panel goes before the next one opens, so that it can't hold the active window or
    // the focus.
    empty.reset();

    LinkTarget *alpha = addAnchor(QStringLiteral("alpha"));
    LinkTarget *beta = addAnchor(QStringLiteral("beta"));
    auto panel = openPanel();
    // A field gets the keyboard focus only in the active window, and the focus is what decides the
    // target until a row is clicked.
    panel->activateWindow();
    panel->nameField(beta)->setFocus();
    settle();
    EXPECT_EQ(panel->state().target(), beta);
    EXPECT_TRUE(panel->isOutlined(beta));
    EXPECT_TRUE(panel->selectButton()->isEnabled());

    // The click lands in the name field of the other row and selects that row. Moving the focus
    // back to beta afterwards sets the two rules against each other, and the row must win.
    QTest::mouseClick(panel->nameField(alpha), Qt::LeftButton);
    settle();
    EXPECT_EQ(panel->state().target(), alpha);
    panel->nameField(beta)->setFocus();
    settle();
    EXPECT_EQ(panel->state().target(), alpha) << "A selected row takes precedence over a focused field.";
    EXPECT_FALSE(panel->isOutlined(beta));

    // No settling is needed here: the click runs the callback and hides the panel before it
    // returns.
    panel->selectButton()->click();
    EXPECT_EQ(chosen, QList<LinkTarget *>{alpha});
    EXPECT_FALSE(panel->isVisible());
}

TEST_F(AnchorListPanelTest, CancelClosesWithoutChoosing)
{
    LinkTarget *alpha = addAnchor(QStringLiteral("alpha"));
    auto panel = openPanel();
    // A target is selected first, so an empty list of choices proves that Cancel held the choice
    // back and not that there was nothing to choose.
    panel->state().select(alpha);
    panel->cancelButton()->click();
    EXPECT_TRUE(chosen.isEmpty());
    EXPECT_FALSE(panel->isVisible());
}

// One named step; undo and redo both change the store and post the notice after the change; the
// selection is let go and never names the deleted anchor.
TEST_F(AnchorListPanelTest, DeletingAnAnchorIsOneUndoStepThatNotifiesBothWays)
{
    LinkTarget *alpha = addAnchor(QStringLiteral("alpha"));
    LinkTarget *beta = addAnchor(QStringLiteral("beta"));
    // Making the anchors may have left undo steps. With those cleared, an undo stack that is empty
    // after one undo proves that the deletion was a single step.
    undoManager.removeAllActions();
    auto panel = openPanel();
    panel->state().select(alpha);

    // A count of anchors can't be -1, so this value shows that no notice has arrived.
    int anchorsAtLastNotice = -1;
    QObject::connect(DocumentChanges::of(document->objectContext()), &DocumentChanges::linkTargetsChanged, &receiver, [&] {
        // Fetching inside the notice records what the store held at that moment. The deletion must
        // give 1, undo 2 and redo 1 again; a last notice sent before the change would give the old
        // count instead.
        anchorsAtLastNotice = int(document->objectContext()->fetch<LinkTarget>(linkTargetsByNameFetchRequest())->size());
    });

    noticeCount = 0;
    panel->deleteButton()->click();
    settle();
    // The same pointer is read again after undo and redo, so the test counts on a deleted anchor
    // staying in memory and on undo bringing back that very object.
    EXPECT_TRUE(alpha->isDeleted());
    EXPECT_EQ(panel->state().anchors(), QList<LinkTarget *>{beta});
    EXPECT_EQ(panel->state().target(), nullptr);
    EXPECT_FALSE(panel->selectButton()->isEnabled());
    EXPECT_EQ(undoManager.undoActionName(), AnchorListPanelState::deleteActionName);
    // The number of notices is left open; what matters is that one came and what the last one saw.
    EXPECT_GE(noticeCount, 1);
    EXPECT_EQ(anchorsAtLastNotice, 1);

    noticeCount = 0;
    ASSERT_TRUE(undoManager.undo());
    settle();
    EXPECT_FALSE(alpha->isDeleted());
    EXPECT_GE(noticeCount, 1);
    EXPECT_EQ(anchorsAtLastNotice, 2) << "The notice comes after the anchor is back.";
    EXPECT_EQ(panel->state().anchors(), (QList<LinkTarget *>{alpha, beta}));
    EXPECT_FALSE(undoManager.canUndo()) << "Undo takes back exactly the deletion.";

    noticeCount = 0;
    ASSERT_TRUE(undoManager.redo());
    settle();
    EXPECT_TRUE(alpha->isDeleted());
    EXPECT_GE(noticeCount, 1);
    EXPECT_EQ(anchorsAtLastNotice, 1) << "The notice comes after the anchor is gone again.";
    EXPECT_EQ(panel->state().anchors(), QList<LinkTarget *>{beta});
}

TEST_F(AnchorListPanelTest, PlaceTextStopsAtTheFirstMissingLink)
{
    LinkTarget *anchor = addAnchor(QStringLiteral("alpha"));
    const QString pageNumber = QString::number(page()->pageNumber());
    // With section 1, chapter 1 and page 3, for example, the text is "1.1 - 3".
    EXPECT_EQ(AnchorListPanelState::placeText(*anchor),
              QStringLiteral("%1.%2 - %3").arg(section()->number()).arg(chapter()->number()).arg(pageNumber));

    Paragraph *child = createSubParagraph(paragraph);
    ASSERT_NE(child, nullptr);
    LinkTarget *nested = createLinkTarget(child, 0, QStringLiteral("nested"));
    EXPECT_EQ(AnchorListPanelState::placeText(*nested), AnchorListPanelState::placeText(*anchor))
        << "A sub-paragraph's anchor shows its outermost paragraph's page.";

    Page *loose = page();
    // Page and chapter are held in locals before the links are cut, from the section inwards. Each
    // cut drops one piece of the text: "1.1 - 3" becomes "1 - 3", then "3", then nothing.
    Chapter *owner = loose->chapter();
    owner->setSection(nullptr);
    EXPECT_EQ(AnchorListPanelState::placeText(*anchor), QStringLiteral("1 - %1").arg(loose->pageNumber()));
    loose->setChapter(nullptr);
    EXPECT_EQ(AnchorListPanelState::placeText(*anchor), QString::number(loose->pageNumber()));
    paragraph->setPage(nullptr);
    EXPECT_TRUE(AnchorListPanelState::placeText(*anchor).isEmpty());
}

// A row that comes while the panel is shown (a new anchor, or one brought back by Undo) makes the grid
// as tall as a panel opened with it already there.
TEST_F(AnchorListPanelTest, TheGridGrowsWithARowAddedWhileShown)
{
    for (const QString &name : {QStringLiteral("alpha"), QStringLiteral("beta"), QStringLiteral("gamma")})
        addAnchor(name);
    auto panel = openPanel();
    const int threeRows = panel->gridAreaHeight();
    addAnchor(QStringLiteral("delta"));
    ASSERT_EQ(panel->state().anchors().size(), 4);
    auto fresh = openPanel();
    // Without this check the equality below would also hold if the grid had stopped growing at
    // three rows.
    EXPECT_GT(fresh->gridAreaHeight(), threeRows);
    EXPECT_EQ(panel->gridAreaHeight(), fresh->gridAreaHeight());
}

TEST_F(AnchorListPanelTest, ManyAnchorsScrollInsideAFixedHeight)
{
    // The number is padded to two digits, giving "anchor 00" to "anchor 39", so that sorting by
    // name and by number agree.
    for (int index = 0; index < 40; ++index)
        addAnchor(QStringLiteral("anchor %1").arg(index, 2, 10, QLatin1Char('0')));
    auto panel = openPanel();
    EXPECT_EQ(panel->gridAreaHeight(), AnchorListPanel::maximumGridHeight);
    // The widget inside the scroll area is taller than the area, so the rows that don't fit are
    // there to scroll to, although no scroll bar is drawn.
    EXPECT_GT(panel->gridArea()->widget()->height(), AnchorListPanel::maximumGridHeight);
    EXPECT_EQ(panel->gridArea()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
}

// The strongest contrast between the panel's background and a pixel drawn inside the cell's border.
double strongestContrastInside(QWidget &cell, const QColor &background)
{
    const QImage image = cell.grab().toImage();
    // Two pixels are left out on each side, so that a dark frame can't pass for readable text.
    const QRect inside = image.rect().adjusted(2, 2, -2, -2);
    // 1 is the ratio of a colour to itself and the lowest there is, so a cell that shows nothing
    // but background stays near it.
    double strongest = 1;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x)
            strongest = std::max(strongest, PagePalette::contrastRatio(image.pixelColor(x, y), background));
    return strongest;
}

// The panel's background is light in either appearance, and so its text is dark in either: in a panel
// opened in the dark appearance and in one opened before the appearance turned dark.
TEST_F(AnchorListPanelTest, TextReadsOnTheLightPanelInEitherAppearance)
{
    // Gives the title cell some text; an empty cell is passed over below.
    paragraph->setTitle(QStringLiteral("Membranes"));
    addAnchor(QStringLiteral("alpha"));
    const QPalette applicationPalette = QApplication::palette();
    // The palette belongs to the whole application and would leak into other tests. The guard also
    // runs when an assertion leaves early, and after the panels are destroyed, as they are
    // declared later.
    const auto restorePalette = qScopeGuard([&] { QApplication::setPalette(applicationPalette); });
    QApplication::setPalette(*paletteForColorScheme(1));
    // This panel stays open while the palette changes under it, which covers the second of the two
    // cases.
    auto openedInLight = openPanel();
    QApplication::setPalette(*paletteForColorScheme(2));
    auto openedInDark = openPanel();
    settle();

    const QColor panelBackground = QColor::fromRgbF(0.95f, 0.95f, 0.95f);
    for (AnchorListPanel *panel : {openedInLight.get(), openedInDark.get()}) {
        const QList<QWidget *> cells = panel->gridArea()->widget()->findChildren<QWidget *>();
        ASSERT_EQ(cells.size(), 4) << "the name field, place, title and excerpt of the one anchor";
        for (QWidget *cell : cells) {
            // The name is an editable field and the other cells are labels, so the text is read
            // through whichever type fits.
            const QString shown = qobject_cast<QLineEdit *>(cell) ? qobject_cast<QLineEdit *>(cell)->text()
                                                                  : qobject_cast<QLabel *>(cell)->text();
            if (shown.isEmpty())
                continue;
            // The strongest pixel is compared because the smoothed edges of letters are paler than
            // their strokes.
            EXPECT_GE(strongestContrastInside(*cell, panelBackground), 4.5)
                << "\"" << shown.toStdString() << "\" in the panel opened "
                << (panel == openedInLight.get() ? "in light" : "in dark");
        }
    }
}

} // namespace
