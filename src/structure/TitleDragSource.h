#pragma once

#include "model/StructurePasteboard.h"

#include <QMimeData>
#include <QObject>
#include <QPoint>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace qw {

// Lets an outline line or paragraph be dragged by its title field as well as by the rest of its title
// line. A press on a field that is not being edited waits: moving by the platform's drag distance drags
// the object, and releasing in place hands the press and the release to the field, which then starts
// editing at that place. A field being edited (it had the focus before the press) keeps its presses, so
// the mouse selects text in it as usual.
//
// Fields that make an editor of their own on a press (OutlineTitleField) never see a press while
// editing: the editor takes it. Such a field that has the focus without its editor waits as well.
class TitleDragSource : public QObject
{
    Q_OBJECT

public:
    using MimeDataMaker = std::function<std::unique_ptr<QMimeData>()>;
    // Runs a drag of `data` from `source` and returns when it has ended.
    using DragRunner = std::function<void(QWidget *source, std::unique_ptr<QMimeData> data)>;

    // Owned by `field`.
    TitleDragSource(QWidget *field, MimeDataMaker mimeData);

    // The drag data of a section, chapter, page or paragraph.
    template<typename T>
    static TitleDragSource *attach(QWidget *field, T *object)
    {
        return new TitleDragSource(field, [object] { return StructurePasteboard::mimeData(*object); });
    }

    // The platform's move drag unless replaced (a test records the drag instead of running it).
    void setDragRunner(DragRunner runner) { runDrag_ = std::move(runner); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool pressed(QMouseEvent *press);
    bool moved(QMouseEvent *move);
    void released(QMouseEvent *release);

    QWidget *field_;
    MimeDataMaker mimeData_;
    DragRunner runDrag_;
    // Where the waiting press was, in the field's coordinates, and its modifiers.
    std::optional<QPoint> pressedAt_;
    Qt::KeyboardModifiers pressModifiers_;
    // The press that gave the field its focus is not a press inside a field being edited.
    bool focusCameWithPress_ = false;
    bool leaveFocusAfterDrag_ = false;
    bool handingPressOver_ = false;
};

} // namespace qw
