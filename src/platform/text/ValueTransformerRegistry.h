#pragma once

#include "platform/text/ValueTransformer.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

namespace qw {

// Value transformers by name. The standard registry holds the seven transformers of the application and is
// read-only, so it may be used from any thread.
class ValueTransformerRegistry
{
public:
    ValueTransformerRegistry() = default;

    // Font, paragraph style, colour, attributed string, geometry value, string attributes, DisplayableID.
    static const ValueTransformerRegistry &standard();

    // Registers a transformer; a later one under the same name replaces the earlier.
    void add(const QString &name, std::shared_ptr<const ValueTransformer> transformer);
    // The transformer registered under name, or nullptr.
    const ValueTransformer *find(QStringView name) const;
    // Names in registration order.
    QStringList names() const;

private:
    std::vector<std::pair<QString, std::shared_ptr<const ValueTransformer>>> entries_;
};

} // namespace qw
