#pragma once

// What the benchmarks of long pages share: scrolling a page to its end and reading the process's size.

#include "GeneratedDocument.h"

#include <QAbstractScrollArea>
#include <QScrollBar>
#include <QWidget>

#include <cstdio>
#include <unistd.h>

namespace qw::bench {

// The coalesced refreshes of a page and of its lines run in later turns of the event loop.
inline void settleViews()
{
    for (int round = 0; round < 4; ++round)
        drainEvents();
}

// Scrolls to the end as a reader holding End would: until the end stays where it is, since a page that
// makes its lines as they come into view learns its true height on the way.
inline void scrollToTheEnd(QAbstractScrollArea &area)
{
    QScrollBar *scrollBar = area.verticalScrollBar();
    for (int round = 0; round < 100; ++round) {
        const int end = scrollBar->maximum();
        scrollBar->setValue(end);
        settleViews();
        if (scrollBar->maximum() == end && scrollBar->value() == end)
            break;
    }
}

// The widgets alive under `page`, itself included.
inline qsizetype widgetsUnder(const QWidget &page)
{
    return page.findChildren<QWidget *>().size() + 1;
}

// The process's resident size.
inline double residentMegabytes()
{
    long pages = 0;
    long resident = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2)
            resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

} // namespace qw::bench
