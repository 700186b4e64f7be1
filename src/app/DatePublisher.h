#pragma once

#include <QDateTime>
#include <QObject>

namespace qw {

// Hands dates to whoever listens, e.g. a drawing pass telling the views it renders which moment they
// show. Publishing never fails; with no listener the date is dropped.
class DatePublisher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    void send(const QDateTime &date) { emit published(date); }

signals:
    void published(const QDateTime &date);
};

} // namespace qw
