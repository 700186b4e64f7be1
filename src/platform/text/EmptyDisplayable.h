#pragma once

#include "platform/text/Displayable.h"

#include <QObject>

namespace qw {

// Stands for "nothing shown", for example in a view that has not yet been given its object: a fresh UUID of
// kind none, number and page number 0, no neighbours.
class EmptyDisplayable : public QObject, public Displayable
{
    Q_OBJECT
    Q_INTERFACES(qw::Displayable)

public:
    explicit EmptyDisplayable(QObject *parent = nullptr);

    QMetaObject::Connection onObjectDidChange(const QObject *context, std::function<void()> receiver) override;
    Displayable *nextDisplayable(PageController *pageController) override;
    Displayable *previousDisplayable(PageController *pageController) override;
    DisplayableID id() const override { return id_; }
    qint64 number() const override { return number_; }
    qint64 pageNumber() const override { return pageNumber_; }

    void setId(const DisplayableID &id) { id_ = id; }
    void setPageNumber(qint64 pageNumber) { pageNumber_ = pageNumber; }

signals:
    void objectDidChange();

private:
    DisplayableID id_;
    qint64 number_ = 0;
    qint64 pageNumber_ = 0;
};

} // namespace qw
