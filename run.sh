#!/usr/bin/env bash
# Installs what is missing, builds Quirewright and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/build-env.sh

bash scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQW_BENCH=OFF >/dev/null
cmake --build build --target quirewright
exec build/src/app/quirewright "$@"
