/*
 * Keeps transformers as name and pointer pairs in a vector and looks a name up by scanning it, so
 * registration order is kept without a second list. The shared registry is filled on the first
 * call of standard() and handed out as const, so add() works only on a registry that a caller has
 * made for itself.
 */
#include "platform/text/ValueTransformerRegistry.h"

#include "platform/text/AttributedStringValueTransformer.h"
#include "platform/text/ColorValueTransformer.h"
#include "platform/text/DisplayableIDTransformer.h"
#include "platform/text/FontValueTransformer.h"
#include "platform/text/GeometryValueTransformer.h"
#include "platform/text/ParagraphStyleValueTransformer.h"
#include "platform/text/StringAttributesValueTransformer.h"

#include <algorithm>

namespace qw {

namespace {

ValueTransformerRegistry makeStandardRegistry()
{
    ValueTransformerRegistry registry;
    registry.add(FontValueTransformer::name, std::make_shared<FontValueTransformer>());
    registry.add(ParagraphStyleValueTransformer::name, std::make_shared<ParagraphStyleValueTransformer>());
    registry.add(ColorValueTransformer::name, std::make_shared<ColorValueTransformer>());
    registry.add(AttributedStringValueTransformer::name, std::make_shared<AttributedStringValueTransformer>());
    registry.add(GeometryValueTransformer::name, std::make_shared<GeometryValueTransformer>());
    registry.add(StringAttributesValueTransformer::name, std::make_shared<StringAttributesValueTransformer>());
    registry.add(DisplayableIDTransformer::name, std::make_shared<DisplayableIDTransformer>());
    return registry;
}

} // namespace

const ValueTransformerRegistry &ValueTransformerRegistry::standard()
{
    // C++ initialises a local static once, even when several threads make the first call together;
    // the later calls only return the reference.
    static const ValueTransformerRegistry registry = makeStandardRegistry();
    return registry;
}

// A replaced entry keeps its place: adding A, B and then A again leaves names() as A, B. The old
// transformer loses this owner, so a pointer that find() gave for it lasts only while somebody
// else shares it.
void ValueTransformerRegistry::add(const QString &name, std::shared_ptr<const ValueTransformer> transformer)
{
    const auto existing = std::find_if(entries_.begin(), entries_.end(),
                                       [&](const auto &entry) { return entry.first == name; });
    if (existing != entries_.end())
        existing->second = std::move(transformer);
    else
        entries_.emplace_back(name, std::move(transformer));
}

// The pointer is borrowed, since the entry keeps the ownership. Names are compared exactly, case
// included.
const ValueTransformer *ValueTransformerRegistry::find(QStringView name) const
{
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto &entry) { return entry.first == name; });
    return found == entries_.end() ? nullptr : found->second.get();
}

QStringList ValueTransformerRegistry::names() const
{
    QStringList names;
    for (const auto &entry : entries_)
        names.append(entry.first);
    return names;
}

} // namespace qw
