#!/usr/bin/env bash
# Installs what is missing, builds Quirewright and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
# Let ccache share results between clones of the repository on one machine (paths are made relative).
export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=true
# Precompiled headers are cacheable only with these relaxations.
export CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQW_BENCH=OFF >/dev/null
cmake --build build --target quirewright
exec build/src/app/quirewright "$@"
