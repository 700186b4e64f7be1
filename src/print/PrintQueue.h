#pragma once

#include <QObject>

#include <deque>
#include <memory>

namespace qw {

class PrintRun;

// Runs print runs one after another, for the whole application: a run starts when the one before it
// has ended, so no two runs lay out or write at the same time. Each run keeps its own document, views
// and output, so a run that ends never touches the next one. A run is deleted (later) once it has
// finished. When the application quits, the shared queue drops what is still going or waiting. GUI
// thread only.
class PrintQueue : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    ~PrintQueue() override;

    static PrintQueue &shared();

    // Takes the run and starts it now when no other run is going, else after those queued before it.
    void enqueue(std::unique_ptr<PrintRun> run);

    bool isIdle() const { return !current_ && waiting_.empty(); }
    // Ends every run without output: what a run was writing never reaches its destination.
    void clear();

private:
    void startNext();

    PrintRun *current_ = nullptr;
    std::deque<std::unique_ptr<PrintRun>> waiting_;
};

} // namespace qw
