// Sections, chapters, pages and paragraphs dropped from the clipboard: any bytes, read as the data of each
// structure class and as the rest of a URI of the very store they are read in, give the object they name or
// a clean error, and never an object of another class.

#include "model/Chapter.h"
#include "model/DocumentModel.h"
#include "model/ItemProviderContext.h"
#include "model/OwningDocument.h"
#include "model/Page.h"
#include "model/Paragraph.h"
#include "model/Section.h"
#include "model/StructurePasteboard.h"
#include "platform/store/ObjectContext.h"

#include <cstddef>
#include <cstdint>

namespace {

// A document in memory with one object of each structure class (keys 1 to 4 of their entities).
struct Document
{
    Document()
    {
        document.setObjectContext(&context);
        auto *section = context.insert<qw::Section>(qw::EntityName::section);
        auto *chapter = context.insert<qw::Chapter>(qw::EntityName::chapter);
        chapter->setSection(section);
        auto *page = context.insert<qw::Page>(qw::EntityName::page);
        page->setChapter(chapter);
        context.insert<qw::Paragraph>(qw::EntityName::paragraph)->setPage(page);
    }

    qw::ObjectContext context{qw::DocumentModel::shared()};
    qw::OwningDocument document;
};

template<typename T>
void readAs(const QByteArray &data)
{
    qw::Result<T *> read = qw::StructurePasteboard::objectWithItemProviderData<T>(data, T::typeIdentifier());
    if (read && (*read == nullptr || (*read)->entityName() != T::entityName()))
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    static Document document;
    const qw::ItemProviderContext receiving(&document.document);
    const QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
    const QByteArray inThisStore = QByteArrayLiteral("x-quirewright://") + document.context.storeToken().toUtf8() + '/' + bytes;
    for (const QByteArray &candidate : {bytes, inThisStore}) {
        readAs<qw::Section>(candidate);
        readAs<qw::Chapter>(candidate);
        readAs<qw::Page>(candidate);
        readAs<qw::Paragraph>(candidate);
    }
    return 0;
}
