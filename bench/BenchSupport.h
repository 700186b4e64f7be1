#pragma once

// What every benchmark executable shares: the sizes a smoke run shrinks, and the shared fixtures that
// must be destroyed while the application object still exists.

#include <QtGlobal>

#include <benchmark/benchmark.h>

#include <functional>
#include <utility>
#include <vector>

namespace qw::bench {

// A smoke run (QW_BENCH_SMOKE set, as scripts/run-benchmark-once.sh sets it for the tests) runs every benchmark once on
// small data, to catch crashes and sanitizer reports; its figures mean nothing.
inline bool isSmokeRun()
{
    static const bool smoke = qEnvironmentVariableIsSet("QW_BENCH_SMOKE");
    return smoke;
}

// The measured size, or the small one in a smoke run.
inline int benchSize(int measured, int smoke)
{
    return isSmokeRun() ? smoke : measured;
}

inline std::vector<std::function<void()>> &fixtureReleases()
{
    static std::vector<std::function<void()>> releases;
    return releases;
}

// Shared fixtures live in function-local statics, which are destroyed after main returns and so after the
// application object and after statics made later (the document registry's, for one). A fixture that
// holds documents, stores or widgets hands its release here; runBenchmarks calls it, the latest first,
// once the benchmarks have run.
inline void releaseAtEnd(std::function<void()> release)
{
    fixtureReleases().push_back(std::move(release));
}

inline void releaseSharedFixtures()
{
    while (!fixtureReleases().empty()) {
        const std::function<void()> release = std::move(fixtureReleases().back());
        fixtureReleases().pop_back();
        release();
    }
}

// The benchmark part of a main: runs the benchmarks the command line selects, then releases the shared
// fixtures. Call it while the application object exists.
inline int runBenchmarks(int &argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    releaseSharedFixtures();
    benchmark::Shutdown();
    return 0;
}

} // namespace qw::bench
