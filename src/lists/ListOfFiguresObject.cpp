/*
 * Narrows the kind's items to figures by cast, keeping their order.
 */
#include "lists/ListOfFiguresObject.h"

#include "model/Figure.h"

namespace qw {

QList<Figure *> ListOfFiguresObject::figures() const
{
    return typedItems<Figure>();
}

} // namespace qw
