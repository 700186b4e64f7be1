#pragma once

#include "model/LinkTarget.h"

#include <QObject>
#include <QSet>

namespace qw {

// The state of a generated list page: the anchors selected on the anchor list.
class ListViewState : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const QSet<LinkTarget *> &selectedLinkTargets() const { return selectedLinkTargets_; }
    void setSelectedLinkTargets(QSet<LinkTarget *> targets)
    {
        selectedLinkTargets_ = std::move(targets);
        emit objectDidChange();
    }

signals:
    void objectDidChange();

private:
    QSet<LinkTarget *> selectedLinkTargets_;
};

} // namespace qw
