/*
 * Checks how values set on one object reach the objects below it. EnvironmentValues::of looks from
 * the given object outwards through its parents and takes each key from the nearest one that set
 * it, so the tests build short parent chains, set values at different levels and read them further
 * in. For widgets the search ends at the enclosing window; plain QObjects are followed up to the
 * root. The last test covers the publisher that a print environment can carry.
 */
#include "app/EnvironmentValues.h"

#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

using qw::EnvironmentValues;
using qw::PrintEnvironment;

namespace {

// Only the address is handed down, so a made-up one stands in for a document.
qw::QuirewrightDocument *standInDocument(int &storage)
{
    // The pointer may be compared but not dereferenced, since no document lives at that address.
    return reinterpret_cast<qw::QuirewrightDocument *>(&storage);
}

TEST(EnvironmentValues, AViewThatNoSetterReachesSeesTheDefaults)
{
    QWidget window;
    auto *view = new QWidget(&window);

    const EnvironmentValues values = EnvironmentValues::of(view);
    EXPECT_FALSE(values.printEnvironment.printing);
    EXPECT_EQ(values.printEnvironment.contentScaleFactor, 1.0);
    EXPECT_EQ(values.printEnvironment.designPublisher, nullptr);
    EXPECT_FALSE(values.printEnvironment.windowViewsStates.has_value());
    EXPECT_EQ(values.document, nullptr);
    EXPECT_FALSE(values.fonts.has_value());
    EXPECT_FALSE(values.dataTableGeometry.has_value());
    EXPECT_FALSE(values.defaultFont.has_value());
    // A null object is accepted and also yields the defaults.
    EXPECT_EQ(EnvironmentValues::of(nullptr).document, nullptr);
}

TEST(EnvironmentValues, EachKeyComesFromTheNearestContainerThatSetIt)
{
    int storage[2] = {};
    // Two elements of one array have different addresses, so mixing up the two documents would
    // show in the comparisons below.
    qw::QuirewrightDocument *document = standInDocument(storage[0]);
    qw::QuirewrightDocument *otherDocument = standInDocument(storage[1]);
    QWidget window;
    auto *table = new QWidget(&window);
    auto *row = new QWidget(table);
    auto *cell = new QWidget(row);

    EnvironmentValues::setDocument(&window, document);
    PrintEnvironment printing;
    // True and 0.5 differ from the defaults false and 1.0, so finding them at the cell proves that
    // they came from the window.
    printing.printing = true;
    printing.contentScaleFactor = 0.5;
    printing.designPublisher = std::make_shared<qw::DatePublisher>();
    EnvironmentValues::setPrintEnvironment(&window, printing);
    EnvironmentValues::setFonts(table, QHash<QString, QFont>{{QStringLiteral("cell"), QFont(QStringLiteral("DejaVu Sans"))}});
    EnvironmentValues::setDataTableGeometry(table, QRectF(0, 0, 400, 300));
    // The row overrides the document alone. The cell therefore combines three levels: the document
    // from the row, fonts and geometry from the table, and the print environment from the window.
    EnvironmentValues::setDocument(row, otherDocument);

    const EnvironmentValues atCell = EnvironmentValues::of(cell);
    EXPECT_EQ(atCell.document, otherDocument);
    EXPECT_TRUE(atCell.printEnvironment.printing);
    EXPECT_EQ(atCell.printEnvironment.contentScaleFactor, 0.5);
    EXPECT_EQ(atCell.printEnvironment.designPublisher, printing.designPublisher);
    ASSERT_TRUE(atCell.fonts.has_value());
    EXPECT_EQ(atCell.fonts->value(QStringLiteral("cell")).family(), QStringLiteral("DejaVu Sans"));
    // Comparing the optional with a plain rectangle also fails when it is empty, so no separate
    // has_value check is needed.
    EXPECT_EQ(atCell.dataTableGeometry, QRectF(0, 0, 400, 300));

    // Outside the table, its values are not seen; the window's still are.
    auto *sidePane = new QWidget(&window);
    const EnvironmentValues atSidePane = EnvironmentValues::of(sidePane);
    EXPECT_EQ(atSidePane.document, document);
    EXPECT_FALSE(atSidePane.fonts.has_value());
    EXPECT_FALSE(atSidePane.dataTableGeometry.has_value());

    // A container may hand "none" down, hiding what is set further out.
    EnvironmentValues::setDocument(row, nullptr);
    // Setting nullopt counts as setting the key, so the table's fonts are hidden. The geometry was
    // not set on the row and still comes through from the table.
    EnvironmentValues::setFonts(row, std::nullopt);
    EXPECT_EQ(EnvironmentValues::of(cell).document, nullptr);
    EXPECT_FALSE(EnvironmentValues::of(cell).fonts.has_value());
    EXPECT_TRUE(EnvironmentValues::of(cell).dataTableGeometry.has_value());

    // Clearing drops the row's own entries, the "none" ones included, so the search goes on
    // outwards again and finds the window's document and the table's fonts.
    EnvironmentValues::clear(row);
    EXPECT_EQ(EnvironmentValues::of(cell).document, document);
    EXPECT_TRUE(EnvironmentValues::of(cell).fonts.has_value());
}

TEST(EnvironmentValues, StopsAtTheEnclosingWindow)
{
    int storage = 0;
    qw::QuirewrightDocument *document = standInDocument(storage);
    QWidget documentWindow;
    EnvironmentValues::setDocument(&documentWindow, document);
    EnvironmentValues::setDefaultFont(&documentWindow, QFont(QStringLiteral("DejaVu Serif")));

    // A dialog parented to the document window is a window of its own.
    auto *dialog = new QWidget(&documentWindow, Qt::Dialog);
    // From the field the search reaches the dialog and ends there, although the dialog's parent is
    // the document window.
    auto *field = new QWidget(dialog);
    EXPECT_EQ(EnvironmentValues::of(field).document, nullptr);
    EXPECT_FALSE(EnvironmentValues::of(field).defaultFont.has_value());

    // Headless scopes follow the QObject parent chain all the way.
    QObject root;
    auto *child = new QObject(&root);
    EnvironmentValues::setDocument(&root, document);
    EXPECT_EQ(EnvironmentValues::of(child).document, document);
}

TEST(EnvironmentValues, TheDatePublisherReachesItsListeners)
{
    qw::DatePublisher publisher;
    QDateTime received;
    // A lambda connected without a receiver object is called directly during send, so the date is
    // there without running an event loop.
    QObject::connect(&publisher, &qw::DatePublisher::published, [&](const QDateTime &date) { received = date; });
    const QDateTime now = QDateTime::currentDateTimeUtc();
    publisher.send(now);
    EXPECT_EQ(received, now);
}

} // namespace
