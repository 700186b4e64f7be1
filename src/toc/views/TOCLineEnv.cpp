#include "toc/views/TOCLineEnv.h"

#include "model/settings/DocumentDefaults.h"
#include "structure/OutlineLine.h"

namespace qw {

double TOCLineEnv::paragraphIndent() const
{
    return outline->defaults().paragraphIndent();
}

TOCLineFonts TOCLineFonts::forLevel(const Font &levelFont, double scaleFactor)
{
    const Font scaled = scaledTitleFont(levelFont, scaleFactor);
    return {scaled.lighter(), scaled.unbold()};
}

void attachTOCContextMenu(OutlineLine *line, std::function<QMenu *(QWidget *parent)> makeMenu)
{
    QWidget *titleRow = line->row()->headerWidget();
    titleRow->setContextMenuPolicy(Qt::CustomContextMenu);
    QObject::connect(titleRow, &QWidget::customContextMenuRequested, line,
                     [titleRow, makeMenu = std::move(makeMenu)](const QPoint &position) {
                         QMenu *menu = makeMenu(titleRow);
                         menu->setAttribute(Qt::WA_DeleteOnClose);
                         menu->popup(titleRow->mapToGlobal(position));
                     });
}

} // namespace qw
