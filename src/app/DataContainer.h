#pragma once

#include <QObject>
#include <QString>

#include <functional>

namespace qw {

// The model of the "Data Request" dialog, which either asks for one line of text or asks a question
// with two answers. The caller sets the texts, sizes and actions before the dialog is shown; the
// dialog is not modal, so all later work happens in the actions. An accept action that wants the
// typed text reads stringValue1() of the same container; the text is passed on as typed (the action
// checks it).
class DataContainer : public QObject
{
    Q_OBJECT

public:
    using Action = std::function<void()>;
    enum class Answer { Accept, Reject };
    Q_ENUM(Answer)

    explicit DataContainer(QObject *parent = nullptr);

    // The question, or the label of the text field.
    QString stringValue1Label;
    // The placeholder of the text field.
    QString stringValue1Default;
    bool showStringValue1 = true;
    double minViewWidth = 300;
    double minViewHeight = 100;
    QString acceptInputLabel = QStringLiteral("OK");
    QString rejectInputLabel = QStringLiteral("Cancel");
    Action acceptInputBlock;
    Action rejectInputBlock;

    // The text the user types, bound both ways to the text field.
    QString stringValue1() const { return stringValue1_; }
    void setStringValue1(const QString &value);

    // The text of the first row: the label, followed by " : " when the text field is shown.
    QString firstRowText() const;

    // What the two buttons do: announce the answer (the dialog closes its window on it), then run the
    // matching action once, after control is back in the event loop. A missing action is skipped.
    void answer(Answer answer);

signals:
    void stringValue1Changed(const QString &value);
    void answered(qw::DataContainer::Answer answer);

private:
    QString stringValue1_;
};

} // namespace qw
