#include "tables/TableCellTyping.h"

#include "model/ModelObject.h"
#include "platform/UndoManager.h"
#include "platform/store/ObjectChangeNotifier.h"
#include "platform/store/ObjectContext.h"
#include "platform/store/TypingBurst.h"

namespace qw {

namespace {

// The stored text of a table cell and of a header cell alike.
const QString kCellTextKey = QStringLiteral("value");

// One direction of a cell's typing step: the text it brings back.
struct CellTypingStep
{
    QPointer<TableCellTyping> typing;
    QPointer<ObjectContext> context;
    ModelObject *cell = nullptr;
    QString text;
};

void registerCellTypingStep(UndoManager *manager, const CellTypingStep &step);

// Brings the step's text back into the cell (its field, while open, follows the stored text) and registers
// the opposite step, which brings back what was there.
void runCellTypingStep(const QPointer<UndoManager> &manager, const CellTypingStep &step)
{
    if (!manager || !step.context)
        return;
    // What was typed and not stored yet belongs to the step being undone.
    if (step.typing && step.typing->cell() == step.cell)
        step.typing->flush();
    CellTypingStep opposite = step;
    opposite.text = step.cell->value(kCellTextKey).toString();
    {
        const UndoRegistrationDisabler modelWriteIsPartOfThisStep(manager);
        step.cell->setValue(kCellTextKey, step.text);
    }
    registerCellTypingStep(manager, opposite);
}

void registerCellTypingStep(UndoManager *manager, const CellTypingStep &step)
{
    manager->registerUndo(step.cell, [guarded = QPointer<UndoManager>(manager), step] { runCellTypingStep(guarded, step); });
}

} // namespace

TableCellTyping::TableCellTyping(WriteBackThrottle::Clock clock, QObject *parent)
    : QObject(parent), throttle_(writeBackInterval, [this] { writeBack(); }, std::move(clock))
{
}

TableCellTyping::~TableCellTyping()
{
    // The grid goes with its field open: what was typed stays in the cell.
    end();
}

void TableCellTyping::begin(ModelObject *cell, std::function<void(const QString &)> showText)
{
    end();
    if (!cell || !cell->context())
        return;
    cell_ = cell;
    context_ = cell->context();
    showText_ = std::move(showText);
    committed_ = typed_ = cell->value(kCellTextKey).toString();
    cellChanges_ = connect(cell->changeNotifier(), &ObjectChangeNotifier::valueDidChange, this, [this](const QString &key) {
        if (key == kCellTextKey)
            storedTextChanged();
    });
}

void TableCellTyping::textEdited(const QString &text)
{
    if (!cell_)
        return;
    typed_ = text;
    if (!burstOpen_)
        openBurst();
    throttle_.request();
}

void TableCellTyping::flush()
{
    throttle_.flush();
}

void TableCellTyping::end()
{
    endBurst();
    flush();
    disconnect(cellChanges_);
    cell_ = nullptr;
    context_ = nullptr;
    showText_ = nullptr;
}

UndoManager *TableCellTyping::undoManager() const
{
    return context_ ? context_->undoManager() : nullptr;
}

void TableCellTyping::openBurst()
{
    burstOpen_ = true;
    UndoManager *manager = undoManager();
    if (!manager || !manager->isUndoRegistrationEnabled())
        return;
    {
        // Registered at the first key, before anything is stored: an undo from now on takes this cell's typing.
        const NamedUndoStep step(manager, TypingBurst::actionName);
        registerCellTypingStep(manager, CellTypingStep{this, context_, cell_, committed_});
    }
    checkpoint_ = connect(manager, &UndoManager::checkpoint, this, &TableCellTyping::endBurst);
    otherStep_ = connect(manager, &UndoManager::didCloseUndoGroup, this, &TableCellTyping::endBurst);
}

void TableCellTyping::endBurst()
{
    disconnect(checkpoint_);
    disconnect(otherStep_);
    burstOpen_ = false;
    flush();
}

void TableCellTyping::writeBack()
{
    // A cell goes with its store, and a deleted one takes no more text.
    if (!cell_ || !context_ || cell_->isDeleted() || typed_ == committed_)
        return;
    committed_ = typed_;
    writing_ = true;
    {
        // The typing step brings the text back itself; the store must not record a second step.
        const UndoRegistrationDisabler notAStepOfItsOwn(undoManager());
        cell_->setValue(kCellTextKey, typed_);
    }
    writing_ = false;
}

void TableCellTyping::storedTextChanged()
{
    if (writing_ || !cell_)
        return;
    const QString stored = cell_->value(kCellTextKey).toString();
    if (stored == committed_)
        return;
    // Changed elsewhere (an undo or redo, a paste): the field shows it, and typing on is a step of its own.
    throttle_.cancel();
    committed_ = typed_ = stored;
    endBurst();
    if (showText_)
        showText_(stored);
}

} // namespace qw

#include "moc_TableCellTyping.cpp"
