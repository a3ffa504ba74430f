#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it in a window. Extra arguments go to the runner.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
bash "$root/tools/build.sh" "$root/build/release" -DCMAKE_BUILD_TYPE=Release -DRUNNER_BUILD_TESTS=OFF -DRUNNER_BUILD_BENCH=OFF
exec "$root/build/release/src/runner" "$@"
