#pragma once

#include <QList>

#include <optional>

namespace qw {

// A stack that keeps at most `maxNumberOfObjects` entries: pushing beyond that drops the oldest ones.
template<typename T>
class ObjectStack
{
public:
    explicit ObjectStack(qsizetype maxNumberOfObjects) : maxNumberOfObjects_(maxNumberOfObjects) {}

    void push(const T &object)
    {
        objects_.append(object);
        if (objects_.size() > maxNumberOfObjects_)
            objects_.remove(0, objects_.size() - maxNumberOfObjects_);
    }

    // The newest entry, removed; nothing on an empty stack.
    std::optional<T> pop()
    {
        if (objects_.isEmpty())
            return std::nullopt;
        return objects_.takeLast();
    }

    bool isEmpty() const { return objects_.isEmpty(); }
    qsizetype size() const { return objects_.size(); }
    qsizetype maxNumberOfObjects() const { return maxNumberOfObjects_; }
    // Oldest first, newest last.
    const QList<T> &objects() const { return objects_; }

private:
    QList<T> objects_;
    qsizetype maxNumberOfObjects_;
};

} // namespace qw
