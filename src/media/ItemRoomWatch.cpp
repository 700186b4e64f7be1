#include "media/ItemRoomWatch.h"

#include <QEvent>
#include <QHash>
#include <QWidget>

#include <map>

namespace qw {

// One event filter on a text for the watches of all its item views: a filter for each view would see every
// event of the text, of which each new view brings several. The watches are told in the order Qt calls
// filters, the latest first.
class ItemRoomWatch::TextWatches : public QObject
{
public:
    static TextWatches &of(QWidget &text)
    {
        if (TextWatches *existing = byText().value(&text))
            return *existing;
        return *new TextWatches(text);
    }

    ~TextWatches() override { byText().remove(text_); }

    // Answers the key that takes the watch out again.
    quint64 add(ItemRoomWatch *watch)
    {
        watches_.emplace(++added_, watch);
        return added_;
    }
    void remove(quint64 key) { watches_.erase(key); }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize) {
            const std::map<quint64, ItemRoomWatch *> told = watches_;
            for (auto watch = told.rbegin(); watch != told.rend(); ++watch)
                watch->second->textResized();
        }
        return false;
    }

private:
    explicit TextWatches(QWidget &text) : QObject(&text), text_(&text)
    {
        byText().insert(&text, this);
        text.installEventFilter(this);
    }

    static QHash<const QWidget *, TextWatches *> &byText()
    {
        static QHash<const QWidget *, TextWatches *> watches;
        return watches;
    }

    const QWidget *text_;
    quint64 added_ = 0;
    std::map<quint64, ItemRoomWatch *> watches_;
};

ItemRoomWatch::ItemRoomWatch(QWidget *view, std::function<void()> changed)
    : QObject(view), view_(view), text_(view->parentWidget()), changed_(std::move(changed))
{
    view_->installEventFilter(this);
    if (text_) {
        textWatches_ = &TextWatches::of(*text_);
        textWatchKey_ = textWatches_->add(this);
    }
}

ItemRoomWatch::~ItemRoomWatch()
{
    if (textWatches_)
        textWatches_->remove(textWatchKey_);
}

int ItemRoomWatch::textWidth() const
{
    return text_ ? text_->width() : -1;
}

void ItemRoomWatch::fitted(bool roomKnown)
{
    fittedLeft_ = roomKnown ? view_->x() : -1;
    fittedTextWidth_ = roomKnown ? textWidth() : -1;
}

bool ItemRoomWatch::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == view_ && event->type() == QEvent::Move && view_->x() != fittedLeft_)
        changed_();
    return false;
}

void ItemRoomWatch::textResized()
{
    if (textWidth() != fittedTextWidth_)
        changed_();
}

} // namespace qw
