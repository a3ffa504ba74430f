#!/usr/bin/env bash
# Installs what is missing, builds with warnings as errors and runs every test, then builds again
# under AddressSanitizer and UndefinedBehaviorSanitizer and runs every test once more, and last
# runs every fuzz target for a few seconds (RUNNER_FUZZ_SECONDS, 0 skips them).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/tools/install-deps.sh"
if [ -x "$root/tools/test-services.sh" ]; then
  # Starts the services that some tests talk to (a local PostgreSQL server) and exports where they are.
  source "$root/tools/test-services.sh"
fi
jobs=$(nproc)
export ALSOFT_DRIVERS=null SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=offscreen
# The software GL driver starts a thread per core; with many tests at once, LeakSanitizer's exit-time
# scan of that many threads has crashed on a busy machine. Two are plenty for the test pictures.
export LP_NUM_THREADS=2

bash "$root/tools/build.sh" "$root/build/ci" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRUNNER_WERROR=ON
(cd "$root/build/ci" && ctest --output-on-failure --parallel "$jobs" --timeout 600)

if [ "${RUNNER_SKIP_SANITIZERS:-0}" != "1" ]; then
  bash "$root/tools/build.sh" "$root/build/asan" -DCMAKE_BUILD_TYPE=Debug -DRUNNER_WERROR=ON -DRUNNER_SANITIZE=ON -DRUNNER_BUILD_BENCH=OFF
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS="suppressions=$root/tools/lsan.supp:print_suppressions=0"
  (cd "$root/build/asan" && ctest --output-on-failure --parallel "$jobs" --timeout 900)
fi

fuzz_seconds=${RUNNER_FUZZ_SECONDS:-5}
if [ "$fuzz_seconds" != "0" ]; then
  bash "$root/tools/fuzz.sh" "$fuzz_seconds"
fi
