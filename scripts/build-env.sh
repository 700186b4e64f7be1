# Sourced by run.sh and test.sh from the repository's top folder.
# Let ccache share results between clones of the repository on one machine (paths are made relative).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# Precompiled headers (used only when unity builds are off) are cacheable only with these relaxations.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

# The configuration of build/, which run.sh and test.sh share: both pass all of it, so neither leaves an
# option in the CMake cache that changes what the other builds. Debug information is line tables only
# (-g1): backtraces keep their files and lines, and the build takes a quarter less time; configure a
# Debug folder of your own to inspect variables in a debugger.
QW_BUILD_OPTIONS=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG"
  -DCMAKE_C_COMPILER=gcc -DCMAKE_CXX_COMPILER=g++
  -DQW_WERROR=ON -DQW_HEADLESS_ONLY=OFF -DQW_BENCH=ON
  -DQW_SANITIZE=OFF -DQW_FUZZ=OFF
  -DQW_UNITY=ON -DQW_UNITY_BATCH_SIZE=16 -DQW_PCH=OFF
)

# The configuration of build-asan/: the libraries, the tests and the fuzz targets built by clang with
# AddressSanitizer and UndefinedBehaviorSanitizer, the headless libraries also with the fuzzer's coverage
# instrumentation, so the same libraries serve the tests and the fuzz targets (the libraries at -O1, see
# cmake/Quirewright.cmake). Line tables are all the sanitizers' reports need, and they keep the objects
# small and the links quick. The benchmarks are left to build/, whose tests run each of them once: under
# the sanitizers they took an eighth of this build's time and a fifth of its tests' time, on the small
# data the tests already cover.
QW_SANITIZER_BUILD_OPTIONS=(
  -G Ninja
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g1" -DCMAKE_CXX_FLAGS_DEBUG="-g1"
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  -DQW_WERROR=ON -DQW_HEADLESS_ONLY=OFF -DQW_BENCH=OFF
  -DQW_SANITIZE=ON -DQW_FUZZ=ON
  -DQW_UNITY=ON -DQW_UNITY_BATCH_SIZE=0 -DQW_PCH=OFF
)
