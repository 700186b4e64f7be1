#pragma once

#include "model/DocumentModel.h"
#include "model/ModelObject.h"

namespace qw {

// The one settings row of a document: fonts, paragraph style, measures, item options, background, text
// lines, date and time formats, the font scale factor and the object to show first. Any attribute may be
// absent; DocumentDefaults says what stands in for it. The row has no identifier.
class DocumentProperties : public ModelObject
{
public:
    static constexpr double defaultFontScaleFactor = 1.33;
    static constexpr double minimumFontScaleFactor = 0.33;
    static constexpr double maximumFontScaleFactor = 3.0;

    DocumentProperties() : ModelObject(QString()) {}

    static QString entityName() { return EntityName::documentProperties; }
    static FetchRequest fetchRequest() { return FetchRequest(entityName()); }

    // 1.33 when absent or not a positive number; a stored value outside 0.33 … 3.0 reads clamped.
    double fontScaleFactor() const;
    // Clamped to 0.33 … 3.0; a value that is not a number stores the default.
    void setFontScaleFactor(double factor);
};

} // namespace qw
