#pragma once

#include "platform/text/DisplayableID.h"

#include <QMetaObject>
#include <QObject>
#include <QtGlobal>

#include <functional>

namespace qw {

class PageController;

// What the page area of a window can show: sections, chapters, pages, paragraphs, the table of contents and
// the generated list pages. Conformers are QObjects (they declare Q_INTERFACES(qw::Displayable)); the objects
// are owned elsewhere (the object context, the page controller), so the neighbours are plain pointers.
class Displayable
{
public:
    virtual ~Displayable() = default;

    // Calls receiver whenever the object announces a change, once the new value can be read; the
    // connection ends with context.
    virtual QMetaObject::Connection onObjectDidChange(const QObject *context,
                                                       std::function<void()> receiver) = 0;
    // The next and the previous object in reading order, or nullptr at the end or start. The page controller
    // holds the generated list pages that lie around the document's pages.
    virtual Displayable *nextDisplayable(PageController *pageController) = 0;
    virtual Displayable *previousDisplayable(PageController *pageController) = 0;
    virtual DisplayableID id() const = 0;
    // The 1-based position among siblings for sections, chapters and pages.
    virtual qint64 number() const = 0;
    // The page number the object has when the document is read page by page.
    virtual qint64 pageNumber() const = 0;
};

} // namespace qw

#define QW_DISPLAYABLE_IID "org.quirewright.Displayable"
Q_DECLARE_INTERFACE(qw::Displayable, QW_DISPLAYABLE_IID)
