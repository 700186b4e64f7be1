/*
 * Checks which places a document package may be written to, and when the file panel takes a folder
 * as a package rather than entering it. Each chosen path goes through PackageDestination::examine,
 * which answers with a kind, a normalized path and, for a refusal, a message. The tests build real
 * folders, packages and links in the fixture's root, so the answers depend on what is on disk as
 * well as on the names. The last test puts the same kind of paths to PackageFileDialog.
 */
#include "app/PackageTestSupport.h"
#include "commands/PackageDestination.h"
#include "commands/PackageFileDialog.h"

#include <QDir>
#include <QFile>

using namespace qw;
using packagetest::text;

namespace {

// Examines places beside the fixture's package "Doc.qwr", which stands for an open document.
class PackageDestinationTest : public packagetest::PackageTest
{
protected:
    // The fixture's package is passed as the only open document. With `own` left empty, a refusal
    // of that package comes from its being open, not from its being the document's own.
    PackageDestination examine(const QString &chosen, const QString &own = QString())
    {
        return PackageDestination::examine(chosen, {package}, own, base);
    }
};

TEST_F(PackageDestinationTest, OnlyFreePlacesAndClosedPackagesMayBeUsed)
{
    // Three places with the same ending but different content: a real package, a plain folder that
    // only bears the ending, and a link to the real package.
    ASSERT_TRUE(createDocumentPackage(root.filePath(QStringLiteral("Closed.qwr"))).ok());
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Shelf.qwr"))));
    ASSERT_TRUE(QFile::link(root.filePath(QStringLiteral("Closed.qwr")), root.filePath(QStringLiteral("ToClosed.qwr"))));
    ASSERT_TRUE(QDir().mkpath(root.filePath(QStringLiteral("Holder"))));
    const QString held = root.filePath(QStringLiteral("Holder/Held.qwr"));

    using Kind = PackageDestination::Kind;
    struct Case
    {
        // `path` is expected for refused places too, so normalizing must not depend on the
        // outcome.
        QString chosen;
        Kind kind;
        QString path;
    };
    // The ending is added only where it is missing: "New" and "New.qwr" both give "New.qwr". A
    // trailing slash is dropped, and "outside/../Doc.qwr" is resolved to the open package before
    // it is compared. The link keeps its own path in the answer and is refused, although its
    // target "Closed.qwr" may be used.
    const std::vector<Case> cases = {
        {root.filePath(QStringLiteral("New")), Kind::Free, root.filePath(QStringLiteral("New.qwr"))},
        {root.filePath(QStringLiteral("New.qwr")), Kind::Free, root.filePath(QStringLiteral("New.qwr"))},
        {root.filePath(QStringLiteral("Closed.qwr/")), Kind::ClosedPackage, root.filePath(QStringLiteral("Closed.qwr"))},
        {root.filePath(QStringLiteral("Closed")), Kind::ClosedPackage, root.filePath(QStringLiteral("Closed.qwr"))},
        {root.filePath(QStringLiteral("ToClosed.qwr")), Kind::Refused, root.filePath(QStringLiteral("ToClosed.qwr"))},
        {root.filePath(QStringLiteral("Shelf.qwr")), Kind::Refused, root.filePath(QStringLiteral("Shelf.qwr"))},
        {root.filePath(QStringLiteral("Shelf.qwr/Inner")), Kind::Refused, root.filePath(QStringLiteral("Shelf.qwr/Inner.qwr"))},
        {package, Kind::Refused, package},
        {root.filePath(QStringLiteral("outside/../Doc.qwr")), Kind::Refused, package},
        {base + QStringLiteral("/X"), Kind::Refused, base + QStringLiteral("/X.qwr")},
    };
    for (const Case &example : cases) {
        const PackageDestination destination = examine(example.chosen);
        EXPECT_EQ(destination.kind, example.kind) << text(example.chosen) << ": " << text(destination.refusal);
        EXPECT_EQ(destination.path, example.path) << text(example.chosen);
        // A message is present exactly when the place is refused, so callers can show it without a
        // fallback text.
        EXPECT_EQ(destination.refusal.isEmpty(), example.kind != Kind::Refused) << text(example.chosen);
    }

    // A folder that holds an open document's package is not replaced either.
    ASSERT_TRUE(createDocumentPackage(held).ok());
    // The rename gives the holding folder the package ending. `held` names nothing from here on,
    // so the open document is passed by its new path below.
    ASSERT_TRUE(QDir().rename(root.filePath(QStringLiteral("Holder")), root.filePath(QStringLiteral("Holder.qwr"))));
    const QString holder = root.filePath(QStringLiteral("Holder.qwr"));
    const PackageDestination holding = PackageDestination::examine(holder, {holder + QStringLiteral("/Held.qwr")}, {}, base);
    EXPECT_EQ(holding.kind, Kind::Refused);
    // "Shelf.qwr" above shows that a plain folder with the ending is refused anyway. Only the
    // message proves that the open document inside was noticed.
    EXPECT_TRUE(holding.refusal.contains(QStringLiteral("holds the open document"))) << text(holding.refusal);
}

TEST_F(PackageDestinationTest, TheDocumentsOwnPackageIsRefusedUnderAnyName)
{
    // The link leads back to the root itself, so "Via/Doc.qwr" is the fixture's package under a
    // path that differs as text.
    ASSERT_TRUE(QFile::link(root.path(), root.filePath(QStringLiteral("Via"))));
    for (const QString &chosen : {package, package + QStringLiteral("/"), root.filePath(QStringLiteral("Via/Doc")),
                                  root.filePath(QStringLiteral("Via/Doc.qwr/"))}) {
        // The list of open documents is empty here, so the refusal can only come from the `own`
        // argument.
        const PackageDestination destination = PackageDestination::examine(chosen, {}, package, base);
        EXPECT_EQ(destination.kind, PackageDestination::Kind::Refused) << text(chosen);
        EXPECT_TRUE(destination.refusal.contains(QStringLiteral("this document itself"))) << text(destination.refusal);
    }
}

TEST_F(PackageDestinationTest, PanelsChooseAPackageFolderInsteadOfEnteringIt)
{
    using Mode = PackagePanelRequest::Mode;
    EXPECT_TRUE(PackageFileDialog::choosesPackage(Mode::Open, package));
    EXPECT_TRUE(PackageFileDialog::choosesPackage(Mode::Save, package));
    // In an open panel a file inside the package stands for the package; in a save panel it does
    // not. A plain folder and a file in it never count in open mode.
    EXPECT_TRUE(PackageFileDialog::choosesPackage(Mode::Open, inPackage(QStringLiteral("contents.qwrsq"))));
    EXPECT_FALSE(PackageFileDialog::choosesPackage(Mode::Save, inPackage(QStringLiteral("contents.qwrsq"))));
    EXPECT_FALSE(PackageFileDialog::choosesPackage(Mode::Open, outside));
    EXPECT_FALSE(PackageFileDialog::choosesPackage(Mode::Open, outside + QStringLiteral("/secret.txt")));

    PackageFileDialog dialog({Mode::Save, QStringLiteral("Save duplicated document"), QStringLiteral("Duplicate Document"),
                              QStringLiteral("File Name:"), QStringLiteral("Doc copy"), root.path()});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Save duplicated document"));
    EXPECT_EQ(dialog.labelText(QFileDialog::Accept), QStringLiteral("Duplicate Document"));
    EXPECT_EQ(dialog.labelText(QFileDialog::FileName), QStringLiteral("File Name:"));
    EXPECT_TRUE(dialog.testOption(QFileDialog::DontUseNativeDialog));
    // Before anything is accepted, the chosen path is already the suggested name in the request's
    // folder, with the ending added.
    EXPECT_EQ(dialog.chosenPath(), root.filePath(QStringLiteral("Doc copy.qwr")));

    // Accepting an existing package chooses it.
    dialog.selectFile(package);
    // A package is a folder on disk, and a QFileDialog normally enters a folder on accept and
    // stays open. The result below shows that the package ends the dialog instead.
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.chosenPath(), package);
}

} // namespace
