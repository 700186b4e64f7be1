#include "media/ItemDrag.h"

#include "media/ItemViewShell.h"
#include "window/ParagraphItemViewState.h"

namespace qw {

void ItemDrag::beginIfResting()
{
    if (offset_.isNull())
        state_->setBeingMoved(true);
}

void ItemDrag::moveChanged(QSizeF translation)
{
    beginIfResting();
    const QRectF frame = state_->itemFrame();
    const QPointF step(translation.width() - offset_.width(), translation.height() - offset_.height());
    // Places the view through the host and stores the origin; without a host it only marks the
    // exclusion paths stale.
    state_->setItemFrame(frame.translated(step));
    if (repositionItemAnchor && state_->host() && state_->paragraphItem())
        repositionItemAnchor();
    offset_ = translation;
}

void ItemDrag::moveEnded()
{
    end();
}

void ItemDrag::resizeChanged(QSizeF translation)
{
    const QSizeF size = offset_.isNull() ? state_->shownSize() : state_->objectSize();
    beginIfResting();
    state_->setObjectSize(ItemViewShell::boundedSize(QSizeF(size.width() + translation.width() - offset_.width(),
                                                            size.height() + translation.height() - offset_.height())));
    offset_ = translation;
}

void ItemDrag::resizeEnded()
{
    end();
}

void ItemDrag::end()
{
    state_->setBeingMoved(false);
    offset_ = QSizeF(0, 0);
    state_->requestExclusionPathUpdate();
}

} // namespace qw
