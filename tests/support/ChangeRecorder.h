#pragma once

#include "model/DocumentChanges.h"

#include <QObject>

#include <vector>

namespace qw::test {

// Records every emission of one signal of a context's change feed: the object it names, or the context
// for a signal that names none.
class ChangeRecorder
{
public:
    template<typename... Args>
    ChangeRecorder(ObjectContext *context, void (DocumentChanges::*signal)(Args...))
        : context_(context)
    {
        connection_ = QObject::connect(DocumentChanges::of(context), signal, [this](Args... args) {
            if constexpr (sizeof...(Args) == 0)
                objects.push_back(context_);
            else
                objects.push_back(static_cast<const void *>(args)...);
        });
    }
    ~ChangeRecorder() { QObject::disconnect(connection_); }
    ChangeRecorder(const ChangeRecorder &) = delete;
    ChangeRecorder &operator=(const ChangeRecorder &) = delete;

    qsizetype count() const { return qsizetype(objects.size()); }

    std::vector<const void *> objects;

private:
    const ObjectContext *context_;
    QMetaObject::Connection connection_;
};

} // namespace qw::test
