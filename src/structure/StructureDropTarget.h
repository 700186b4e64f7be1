#pragma once

#include "structure/StructureDropDelegate.h"

#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>

namespace qw {

// The widget side of structure drops: makes a title-line widget accept drags of one level and hands
// their events to a drop delegate, with the pointer's y measured from the line's top. The delegate is
// asked for on every event, so it always carries the line's current title height.
//
//     StructureDropTarget::attach<Page>(titleRow, [this] {
//         return PageViewDropDelegate(page_, titleRow->height(), dropPositionBinding());
//     });
class StructureDropTarget : public QObject
{
    Q_OBJECT

public:
    // What the target needs of a delegate, whatever its level.
    struct Handlers
    {
        std::function<bool(const QMimeData &)> validateDrop;
        std::function<void(double y)> dropUpdated;
        std::function<void()> dropExited;
        std::function<bool(const QMimeData &)> performDrop;
    };

    // Owned by `line`; sets the line to accept drops.
    StructureDropTarget(QWidget *line, Handlers handlers);

    template<typename Level>
    static StructureDropTarget *attach(QWidget *line, std::function<StructureDropDelegate<Level>()> delegate)
    {
        Handlers handlers;
        handlers.validateDrop = [delegate](const QMimeData &data) { return delegate().validateDrop(data); };
        handlers.dropUpdated = [delegate](double y) { delegate().dropUpdated(y); };
        handlers.dropExited = [delegate] { delegate().dropExited(); };
        handlers.performDrop = [delegate](const QMimeData &data) { return delegate().performDrop(data); };
        return new StructureDropTarget(line, std::move(handlers));
    }

    // Handles a drag event (enter, move, leave or drop) as if it came to the line: how a line that
    // stands for the target hands on a drag, past the application's own delivery, which sends drops and
    // leaves only to the widget that took the drag last.
    bool handleDragEvent(QEvent *event);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    Handlers handlers_;
};

// The widget side of dragging: once the pointer pressed on `handle` has moved by the platform's drag
// distance, starts a move drag carrying what `mimeData` makes (the object's URI under its type).
// Lines attach it to the arrow, leader and margins; their title fields have a TitleDragSource.
class StructureDragSource : public QObject
{
    Q_OBJECT

public:
    using MimeDataMaker = std::function<std::unique_ptr<QMimeData>()>;

    StructureDragSource(QWidget *handle, MimeDataMaker mimeData);

    // The drag data of a section, chapter, page or paragraph.
    template<typename T>
    static StructureDragSource *attach(QWidget *handle, T *object)
    {
        return new StructureDragSource(handle, [object] { return StructurePasteboard::mimeData(*object); });
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MimeDataMaker mimeData_;
    std::optional<QPoint> pressedAt_;
};

} // namespace qw
