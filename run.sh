#!/usr/bin/env bash
# Installs what is missing, builds Quirewright and starts it with the given arguments.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/build-env.sh

bash scripts/install-deps.sh
cmake -S . -B build "${QW_BUILD_OPTIONS[@]}" >/dev/null
cmake --build build --target quirewright
exec build/src/app/quirewright "$@"
