/*
 * Builds the dialog from a container and lets the container carry the answer. Texts, sizes and the
 * choice of a text field are read once in the constructor, so later changes to them do not show;
 * only the typed text stays bound, in both directions. A button calls the container's answer,
 * whose signal closes the window before the action is queued.
 */
#include "app/DataView.h"

#include "app/DataContainer.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qw {

namespace {

QFont dataViewFont(int pixelSize, bool bold)
{
    QFont font = QGuiApplication::font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// A minimum length in whole pixels; a length that is not a sensible size counts as none.
int minimumLength(double points)
{
    constexpr double largest = 10000;
    // 300.2 gives 301, -5 gives 0 and 20000 gives 10000. The finite test is needed because NaN
    // passes through the clamp, and the clamp keeps the conversion to int in range.
    return std::isfinite(points) ? static_cast<int>(std::ceil(std::clamp(points, 0.0, largest))) : 0;
}

// CustomizeWindowHint turns off the default title bar buttons, so no close button is requested
// beside the title and minimize hints.
constexpr Qt::WindowFlags dataRequestWindowFlags =
    Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowMinimizeButtonHint;

} // namespace

DataView::DataView(DataContainer *container, QWidget *parent)
    : QDialog(parent, dataRequestWindowFlags), container_(container)
{
    // From here the window owns the container, and a caller's pointer to it ends with the window.
    container_->setParent(this);

    auto *content = new QWidget(this);
    auto *windowLayout = new QVBoxLayout(this);
    windowLayout->addWidget(content);

    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(0);
    label_ = new QLabel(container_->firstRowText(), content);
    // Without this, a question that looks like markup would be rendered as rich text.
    label_->setTextFormat(Qt::PlainText);
    label_->setFont(dataViewFont(13, true));
    label_->setContentsMargins(8, 8, 8, 8);
    firstRow->addWidget(label_);
    if (container_->showStringValue1) {
        textField_ = new QLineEdit(container_->stringValue1(), content);
        textField_->setPlaceholderText(container_->stringValue1Default);
        textField_->setFont(dataViewFont(13, false));
        firstRow->addWidget(textField_, 1);
        connect(textField_, &QLineEdit::textChanged, container_, &DataContainer::setStringValue1);
        connect(container_, &DataContainer::stringValue1Changed, textField_, [this](const QString &value) {
            // Typed text comes back through this signal. Setting it again would move the cursor to
            // the end, so equal text is left alone.
            if (textField_->text() != value)
                textField_->setText(value);
        });
    }

    auto *buttonRow = new QHBoxLayout;
    buttonRow->addStretch(1);
    rejectButton_ = new QPushButton(container_->rejectInputLabel, content);
    // In a QDialog an auto-default button becomes the default when it has focus, and Return would
    // then press reject.
    rejectButton_->setAutoDefault(false);
    buttonRow->addWidget(rejectButton_);
    acceptButton_ = new QPushButton(container_->acceptInputLabel, content);
    acceptButton_->setDefault(true);
    buttonRow->addWidget(acceptButton_);

    auto *rows = new QVBoxLayout;
    rows->setSpacing(0);
    rows->addSpacing(5);
    auto *centredRows = new QVBoxLayout;
    centredRows->addLayout(firstRow);
    centredRows->addLayout(buttonRow);
    rows->addLayout(centredRows);

    // The content is at least the container's minimum size, and more when its rows need it; the rows
    // sit in the middle of its height and the window grows freely.
    auto *contentLayout = new QGridLayout(content);
    contentLayout->setContentsMargins(0, 0, 0, 0);
    contentLayout->setColumnMinimumWidth(0, minimumLength(container_->minViewWidth));
    contentLayout->setRowMinimumHeight(0, minimumLength(container_->minViewHeight));
    contentLayout->addLayout(rows, 0, 0, Qt::AlignVCenter);

    connect(acceptButton_, &QPushButton::clicked, container_, [this] { container_->answer(DataContainer::Answer::Accept); });
    connect(rejectButton_, &QPushButton::clicked, container_, [this] { container_->answer(DataContainer::Answer::Reject); });
    // The signal arrives while answer is still running, so the window is hidden before the action
    // is posted. done only hides it; the holder of the window still has to delete it.
    connect(container_, &DataContainer::answered, this, [this](DataContainer::Answer answer) {
        done(answer == DataContainer::Answer::Accept ? QDialog::Accepted : QDialog::Rejected);
    });
}

DataView::~DataView() = default;

std::unique_ptr<DataView> DataView::open(DataContainer *container)
{
    auto view = std::make_unique<DataView>(container);
    view->setWindowTitle(QStringLiteral("Data Request"));
    // The size is raised to 200 by 100 in each direction separately: a hint of 316 by 90 gives 316
    // by 100.
    view->resize(view->minimumSizeHint().expandedTo(QSize(200, 100)));
    // The available area leaves out space reserved by the desktop, such as a task bar. With no
    // screen the position is left to the window system.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect frame(QPoint(), view->size());
        frame.moveCenter(screen->availableGeometry().center());
        view->move(frame.topLeft());
    }
    view->show();
    view->raise();
    view->activateWindow();
    return view;
}

void DataView::keyPressEvent(QKeyEvent *event)
{
    // QDialog would reject on Escape and hide the window with neither action run. Accepting the
    // event also keeps it from passing to a parent widget.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace qw

#include "moc_DataView.cpp"
