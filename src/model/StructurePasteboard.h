#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <memory>

namespace qw {

class ManagedObject;
class ObjectContext;

// Sections, chapters, pages and paragraphs on the clipboard and in drag and drop. They travel by reference,
// not by copy: the data is the URI of the object's identifier (ObjectID::uriRepresentation, as its encoded
// bytes) under the MIME type of its class (Section::typeIdentifier(), ... Paragraph::typeIdentifier()). The
// receiving side turns the URI back into the very same object of the receiving document's store, which the
// drop handler then moves.
//
// A URI names the store opening it came from (a random token), so it resolves only in the document it was
// written in: data naming another document's object, an object since deleted, an object of another class
// or anything malformed is refused. Nothing is created, copied or saved by a read.
//
//     std::unique_ptr<QMimeData> data = StructurePasteboard::mimeData(*page);     // drag source
//     ItemProviderContext receiving(document);                                   // drop target
//     Result<Page *> dropped = StructurePasteboard::read<Page>(*data);
class StructurePasteboard
{
public:
    // The types of the four structure classes, section first.
    static QStringList typeIdentifiers();

    // The object's representation: its URI. Store identifiers are permanent from insertion on, so the data
    // of a new, unsaved object already names it for good; writing never fails.
    static QByteArray itemProviderData(const ManagedObject &object);

    template<typename T>
    static void write(const T &object, QMimeData &mimeData)
    {
        mimeData.setData(T::typeIdentifier(), itemProviderData(object));
    }
    template<typename T>
    static std::unique_ptr<QMimeData> mimeData(const T &object)
    {
        auto data = std::make_unique<QMimeData>();
        write(object, *data);
        return data;
    }

    template<typename T>
    static bool canRead(const QMimeData &mimeData)
    {
        return mimeData.hasFormat(T::typeIdentifier());
    }

    // The existing object of class T that the data names in the document of the current
    // ItemProviderContext. Errors (domain "Quirewright_Error"): 14 without a context, 15 when
    // `typeIdentifier` is not T's, 16 when the document has no object context, 17 when the data names no
    // live object of class T in that document's store.
    template<typename T>
    static Result<T *> objectWithItemProviderData(const QByteArray &data, const QString &typeIdentifier)
    {
        Result<ManagedObject *> object = readObject(data, typeIdentifier, T::typeIdentifier(), T::entityName());
        if (!object)
            return object.error();
        if (T *typed = dynamic_cast<T *>(*object))
            return typed;
        return objectNotFoundError();
    }

    // The same for the data the clipboard or drop holds under T's type.
    template<typename T>
    static Result<T *> read(const QMimeData &mimeData)
    {
        return objectWithItemProviderData<T>(mimeData.data(T::typeIdentifier()), T::typeIdentifier());
    }

    // Whether the data is the URI of an object of another store opening than `receiving`'s: an object of
    // another document (or of an earlier opening of this one), which no read here can resolve.
    static bool namesObjectOfAnotherStore(const QByteArray &data, const ObjectContext &receiving);

    // The longest data a reader looks at; URIs are far shorter.
    static constexpr qsizetype maxDataSize = 4096;

private:
    static Error objectNotFoundError();
    // The object named by the data, checked to be of `entityName` (whose class is the caller's T).
    static Result<ManagedObject *> readObject(const QByteArray &data, const QString &typeIdentifier,
                                              const QString &expectedTypeIdentifier, const QString &entityName);
};

} // namespace qw
