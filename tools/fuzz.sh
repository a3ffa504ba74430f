#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer (build/fuzz, a build of its own) and runs each for SECONDS:
#   tools/fuzz.sh SECONDS [TARGET...]
# Each target starts from its seeds in tests/fuzz/corpus/<target>, the seeds made here (save files
# written by the game, the runner's scripts in tools/scripts, the asset manifest) and what earlier
# runs found (build/fuzz/corpus/<target>, where new inputs are kept). An input that crashes or trips
# a sanitizer is written to build/fuzz/hallazgos/ and the script fails.
# FUZZ_JOBS=N runs each target in N processes at once; FUZZ_RUNS=N stops a target after N
# executions over all its processes, when that comes before SECONDS; FUZZ_BUILD=DIR builds elsewhere.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ $# -lt 1 ] || ! [[ $1 =~ ^[0-9]+$ ]]; then
  echo "usage: tools/fuzz.sh SECONDS [TARGET...]" >&2
  exit 2
fi
seconds=$1; shift
build=${FUZZ_BUILD:-$root/build/fuzz}
jobs=${FUZZ_JOBS:-1}
runs_wanted=${FUZZ_RUNS:-}

CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DRUNNER_FUZZ=ON -DRUNNER_BUILD_TESTS=OFF -DRUNNER_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" --target runner_fuzz --parallel "$(nproc)"

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  mapfile -t targets < <(sed -n 's/^runner_fuzz_target(\([a-z0-9_]*\) .*/\1/p' "$root/tests/fuzz/CMakeLists.txt")
fi

# The seeds that are made, not stored.
mkdir -p "$build/tmp"
made=$(mktemp -d "$build/tmp/semillas.XXXXXX")
trap 'rm -rf "$made"' EXIT
mkdir -p "$made/datos_guardados" "$made/script" "$made/manifest"
"$build/tests/fuzz/fuzz_semillas" "$made/datos_guardados"
cp "$root"/tools/scripts/*.txt "$made/script/"
cp "$root/assets/manifest.txt" "$made/manifest/"

# The save file's seeds are whole records; the others are a line or a few.
declare -A max_len=([datos_guardados]=24000 [manifest]=65536 [script]=8192)

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/tools/lsan.supp:print_suppressions=0}
mkdir -p "$build/hallazgos" "$build/registros"
failed=()
for t in "${targets[@]}"; do
  corpus=$build/corpus/$t
  mkdir -p "$corpus"
  seeds=()
  for d in "$root/tests/fuzz/corpus/$t" "$made/$t"; do
    if [ -d "$d" ]; then seeds+=("$d"); fi
  done
  args=(-max_total_time="$seconds" -print_final_stats=1 -artifact_prefix="$build/hallazgos/$t-"
        -max_len="${max_len[$t]:-4096}" -timeout=30 -rss_limit_mb=4096)
  if [ -f "$root/tests/fuzz/$t.dict" ]; then args+=(-dict="$root/tests/fuzz/$t.dict"); fi
  if [ -n "$runs_wanted" ]; then args+=(-runs=$(((runs_wanted + jobs - 1) / jobs))); fi
  log=$build/registros/$t
  echo "fuzz: $t for ${seconds}s in $jobs process(es), logs in $log.*.log"
  # The processes share the corpus folder and take up what the others add to it as they go.
  rm -f "$log".*.log
  pids=()
  for i in $(seq 1 "$jobs"); do
    (cd "$build" && exec "$build/tests/fuzz/fuzz_$t" "${args[@]}" "$corpus" "${seeds[@]}") \
      >"$log.$i.log" 2>&1 &
    pids+=($!)
  done
  ok=1
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      ok=0
      tail -n 40 "$log.$((i + 1)).log" >&2
    fi
  done
  # A process killed from outside (the out-of-memory killer of a busy machine) prints no final
  # figures: its last status line counts then.
  runs=0 rate=0
  for f in "$log".*.log; do
    read -r n r < <(awk '/^#[0-9]+\t/ { s = substr($1, 2); for (i = 1; i < NF; i++) if ($i == "exec/s:") q = $(i + 1) }
      /^stat::number_of_executed_units:/ { n = $2 } /^stat::average_exec_per_sec:/ { r = $2 }
      END { if (n == "") { n = s; r = q } print n + 0, r + 0 }' "$f")
    runs=$((runs + n)) rate=$((rate + r))
  done
  echo "fuzz: $t: $runs executions, $rate exec/s"
  if [ "$ok" -eq 0 ]; then failed+=("$t"); fi
done
echo "fuzz: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz: failures in ${failed[*]} (inputs in $build/hallazgos)" >&2
  exit 1
fi
