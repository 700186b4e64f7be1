// The entry point of bench_views: every view benchmark runs offscreen inside one QApplication. The
// benchmarks themselves live in the other files of this folder, one file per family of views.

#include "GeneratedDocument.h"

#include <optional>

int main(int argc, char **argv)
{
    return qw::benchmarkMain(argc, argv, [](const QStringList &) { return std::optional<int>(); });
}
