/*
 * Narrows the kind's items to movies by cast, keeping their order.
 */
#include "lists/ListOfMoviesObject.h"

#include "model/Movie.h"

namespace qw {

QList<Movie *> ListOfMoviesObject::movies() const
{
    return typedItems<Movie>();
}

} // namespace qw
