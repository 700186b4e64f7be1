#pragma once

#include "model/Section.h"
#include "toc/TableOfContentObject.h"
#include "window/SectionViewState.h"

#include <QPointer>

#include <optional>

namespace qw {

// The state of the table-of-contents page: the section view's open flags of chapters and pages and its
// selections, plus the open flag of every section. Its record in the window, under the table of
// contents' fixed identifier, is
//     {"sectionViewStateStore":{"chapterDisplayStatus":[…],"pagesDisplayStatus":[…]},
//      "sectionDisplayStatus":[…]}
// and is read only when all four members are the exact form; anything else leaves the flags as they are.
class TOCViewState : public SectionViewState
{
    Q_OBJECT

public:
    explicit TOCViewState(QObject *parent = nullptr);

    TableOfContentObject *tocObject() const { return tocObject_; }

    const QHash<QUuid, bool> &sectionDisplayStatus() const { return sectionFlags_; }
    bool sectionDisplayStatus(const Section *section) const { return readFlag(sectionFlags_, section); }
    // Closing a section without an entry changes nothing; otherwise the flag is kept as an explicit entry
    // (false included) and the state announces one change.
    void setSectionDisplayStatus(bool open, Section *section) { writeFlag(sectionFlags_, section, open); }
    Binding<bool> sectionDisplayBinding(Section *section);

    // Set-up by the view that owns the state, once: takes the document and the table-of-contents object
    // (when the state has no document yet) and restores the window's record.
    void setUp(QuirewrightDocument *document, TableOfContentObject *tocObject);
    // Set-up of a printed table of contents: restores the record from the printing window's states and
    // never stores (it has no window of its own).
    void setUpForPrint(TableOfContentObject *tocObject, const QHash<QUuid, QByteArray> &windowViewsStates);

    void loadViewState() override;
    void storeViewState() override;

    struct Record
    {
        QHash<QUuid, bool> chapters;
        QHash<QUuid, bool> pages;
        QHash<QUuid, bool> sections;
    };
    static QByteArray encodeRecord(const Record &record);
    static std::optional<Record> decodeRecord(const QByteArray &bytes);

private:
    void loadFrom(const QHash<QUuid, QByteArray> &windowViewsStates);

    QHash<QUuid, bool> sectionFlags_;
    QPointer<TableOfContentObject> tocObject_;
};

} // namespace qw
