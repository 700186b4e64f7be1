#include "model/DocumentRegistry.h"
#include "model/OwningDocument.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace qw::test {
namespace {

// A document held by a static object, as a benchmark's shared fixture holds one: made before the
// registry's own storage and so destroyed after it, when the process exits.
struct StaticallyHeldDocument
{
    ~StaticallyHeldDocument()
    {
        if (document)
            DocumentRegistry::unregisterDocument(document.get());
    }
    std::unique_ptr<OwningDocument> document;
};

StaticallyHeldDocument staticallyHeldDocument;

TEST(DocumentRegistryTest, UnregisteringTwiceOrAnUnknownDocumentLeavesTheOthers)
{
    DocumentRegistry::reset();
    OwningDocument kept;
    OwningDocument dropped;
    OwningDocument neverRegistered;
    DocumentRegistry::registerDocument(&kept, QStringLiteral("/tmp/Kept.qwr"));
    DocumentRegistry::registerDocument(&dropped, QStringLiteral("/tmp/Dropped.qwr"));

    DocumentRegistry::unregisterDocument(&dropped);
    DocumentRegistry::unregisterDocument(&dropped);
    DocumentRegistry::unregisterDocument(&neverRegistered);
    DocumentRegistry::unregisterDocument(nullptr);

    EXPECT_EQ(DocumentRegistry::documents(), QList<OwningDocument *>{&kept});
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(QStringLiteral("/tmp/Kept.qwr")), &kept);
    EXPECT_EQ(DocumentRegistry::documentForPackagePath(QStringLiteral("/tmp/Dropped.qwr")), nullptr);
    DocumentRegistry::reset();
}

TEST(DocumentRegistryTest, ADocumentUnregisteringAfterMainHasReturnedIsHarmless)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            staticallyHeldDocument.document = std::make_unique<OwningDocument>();
            DocumentRegistry::registerDocument(staticallyHeldDocument.document.get(), QStringLiteral("/tmp/Held.qwr"));
            std::exit(0); // runs the static destructors, the registry's first
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
} // namespace qw::test
