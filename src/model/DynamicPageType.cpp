/*
 * Maps the kinds of generated pages to fixed identifiers and back, both ways by the same offset:
 * tableOfContent has type 4, listOfSearchResults type 11.
 */
#include "model/DynamicPageType.h"

namespace qw {

DisplayableID dynamicPageID(DynamicPageType type)
{
    // Built once, on the first call. The UUIDs stand in enum order; swapping two would make
    // remembered identifiers name the wrong page.
    static const std::array<DisplayableID, 8> ids = [] {
        const std::array<const char *, 8> uuids = {
            "F14AE371-F304-4367-B0F6-D35DA63BB58A", "097F8231-C9B6-48BE-BE0A-4BDC988C6750",
            "3884C0B6-DD43-4844-98F5-F7A5C2C05BFD", "1CB39C9D-661A-4D80-BA51-C09004A970B5",
            "87C97023-BFF6-45A7-8FA5-C8DF34DEF997", "0EAAEC20-A375-4697-B757-62A39544C53F",
            "B65F96AB-0D06-4F26-BD8E-5C44B4710269", "68321DAE-4AE3-4DC8-B263-248103EA7878",
        };
        std::array<DisplayableID, 8> result;
        for (size_t position = 0; position < uuids.size(); ++position)
            result[position] = DisplayableID(QUuid::fromString(QLatin1String(uuids[position])),
                                             DisplayableType(int(position) + 4));
        return result;
    }();
    return ids[size_t(type)];
}

std::optional<DynamicPageType> dynamicPageType(DisplayableType type)
{
    const int position = int(type) - 4;
    // Checked before the cast: type 3 gives -1 and type 12 gives 8, and neither is a page.
    if (position < 0 || position > int(DynamicPageType::listOfSearchResults))
        return std::nullopt;
    return DynamicPageType(position);
}

} // namespace qw
