/*
 * Lets the user rename an anchor in a small window while the document stays usable. Text typed
 * into the field goes through rename() to the typing burst, which runs the change of name, and the
 * end of editing closes the burst. anchor() guards each access to the target: it yields null once
 * the store or the anchor is gone, and the window then closes.
 */
#include "text/AnchorNameEditor.h"

#include "model/LinkTarget.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/TypingBurst.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace qw {

namespace {

constexpr int nameEditorFontSize = 11;
constexpr int nameEditorScreenMargin = 20;

} // namespace

AnchorNameEditor::AnchorNameEditor(LinkTarget *anchor, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      anchor_(anchor),
      context_(anchor ? anchor->context() : nullptr),
      nameField_(new QLineEdit(this)),
      typing_(new TypingBurst(this))
{
    // Closing deletes the window, so it has to be created with new, and a pointer to it must not
    // be used after that.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Name Editor"));
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, QColor::fromRgbF(0.95f, 0.95f, 0.95f));
    setPalette(shade);

    auto *label = new QLabel(tr("Anchor Name:  "), this);
    QFont bold = label->font();
    bold.setPixelSize(nameEditorFontSize);
    bold.setBold(true);
    label->setFont(bold);
    QFont plain = nameField_->font();
    plain.setPixelSize(nameEditorFontSize);
    nameField_->setFont(plain);
    nameField_->setPlaceholderText(tr("Name"));
    if (const LinkTarget *named = this->anchor())
        nameField_->setText(named->name());
    // Qt emits textEdited for the user's typing but not for setText, so filling the field in from
    // code writes nothing back.
    connect(nameField_, &QLineEdit::textEdited, this, &AnchorNameEditor::rename);
    // Return or the loss of focus ends the burst, so later typing starts a new undo step.
    connect(nameField_, &QLineEdit::editingFinished, typing_, &TypingBurst::end);

    auto *ok = new QPushButton(tr("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::close);

    auto *nameRow = new QHBoxLayout;
    nameRow->setSpacing(0);
    nameRow->addWidget(label);
    nameRow->addWidget(nameField_);
    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(ok);
    auto *column = new QVBoxLayout(this);
    column->addLayout(nameRow);
    column->addLayout(buttonRow);
    setMinimumSize(250, 60);

    // Gone anchor, gone window.
    if (context_)
        connect(context_, &QObject::destroyed, this, &QDialog::close);
    // `this->` is needed here because the constructor's parameter hides the method of the same
    // name.
    if (LinkTarget *named = this->anchor())
        connect(named->changeNotifier(), &ObjectChangeNotifier::objectDidChange, this, [this] {
            // The notice also comes for changes such as a rename, so the window closes only if the
            // anchor is really gone.
            if (!this->anchor())
                close();
        });
}

LinkTarget *AnchorNameEditor::anchor() const
{
    // The order matters: anchor_ is a plain pointer, and isDeleted() may be called on it only
    // while the guarded context_ shows that the store still exists.
    return context_ && anchor_ && !anchor_->isDeleted() ? anchor_ : nullptr;
}

void AnchorNameEditor::rename(const QString &name)
{
    if (LinkTarget *named = anchor())
        typing_->edit(named, [&] { named->setName(name); });
    else
        close();
}

AnchorNameEditor *AnchorNameEditor::open(LinkTarget *anchor, const QPoint &markOnScreen)
{
    if (!anchor)
        return nullptr;
    // Without a parent nothing else owns the window; it lives until it is closed.
    auto *editor = new AnchorNameEditor(anchor);
    editor->adjustSize();
    // 125 is half the minimum width of 250, which centres a window of that width on the mark. A
    // mark at (400, 300) puts it at (275, 320); one at (100, 300) would give x = -25, which is
    // raised to 20.
    editor->move(std::max(nameEditorScreenMargin, markOnScreen.x() - 125),
                 std::max(nameEditorScreenMargin, markOnScreen.y() + 20));
    editor->show();
    editor->raise();
    editor->activateWindow();
    return editor;
}

} // namespace qw

#include "moc_AnchorNameEditor.cpp"
