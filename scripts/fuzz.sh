#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ (clang, libFuzzer, AddressSanitizer, UndefinedBehaviorSanitizer)
# in build/fuzz and runs each one for the given number of seconds (default 60), side by side.
# Prints one line of figures per target and fails when any target found a crash, a leak, a hang
# or ran out of memory; what it found is kept under build/fuzz/findings/<target>/.
#
#   scripts/fuzz.sh [seconds] [target...]
#
# PAIRORA_JOBS sets the build's jobs, PAIRORA_FUZZ_JOBS how many targets run at once (default:
# all of them, up to the number of cores). Each target starts from its seeds in
# fuzz/corpus/<target>/ plus what earlier runs found (build/fuzz/corpus/<target>/).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

seconds=${1:-60}
shift || true
if ! [[ $seconds =~ ^[0-9]+$ ]] || ((seconds < 1)); then
  echo "fuzz: usage: scripts/fuzz.sh [seconds] [target...]" >&2
  exit 2
fi

build=${PAIRORA_FUZZ_BUILD:-build/fuzz}
jobs=${PAIRORA_JOBS:-$(nproc)}
cc=${PAIRORA_FUZZ_CC:-clang-14}
cxx=${PAIRORA_FUZZ_CXX:-clang++-14}
for tool in "$cc" "$cxx"; do
  command -v "$tool" >/dev/null || { echo "fuzz: $tool is missing (scripts/setup.sh installs it)" >&2; exit 1; }
done

launcher=()
if command -v ccache >/dev/null; then
  launcher=(-DCMAKE_C_COMPILER_LAUNCHER=ccache -DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
fi
echo "fuzz: configuring $build ($cxx)"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER="$cc" \
  -DCMAKE_CXX_COMPILER="$cxx" "${launcher[@]}" -DPAIRORA_FUZZ=ON -DPAIRORA_TESTS=OFF \
  -DPAIRORA_BENCH=OFF >/dev/null
echo "fuzz: building the targets with $jobs jobs"
cmake --build "$build" -j "$jobs" --target fuzz_targets >"$build/build.log" 2>&1 || {
  tail -n 40 "$build/build.log" >&2
  echo "fuzz: the build failed ($build/build.log)" >&2
  exit 1
}

if (($#)); then
  targets=("$@")
else
  mapfile -t targets < <(cd fuzz && ls ./*Fuzz.cpp | sed 's|^\./||; s|\.cpp$||')
fi
parallel=${PAIRORA_FUZZ_JOBS:-$(nproc)}
((parallel > ${#targets[@]})) && parallel=${#targets[@]}

# Stack traces name functions and lines.
if [[ -z ${ASAN_SYMBOLIZER_PATH:-} && -x /usr/lib/llvm-14/bin/llvm-symbolizer ]]; then
  export ASAN_SYMBOLIZER_PATH=/usr/lib/llvm-14/bin/llvm-symbolizer
fi
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local target=$1
  local binary="$build/fuzz/$target" work="$build/corpus/$target" found="$build/findings/$target"
  [[ -x $binary ]] || { echo "fuzz: no such target $target" >"$build/logs/$target.log"; return 1; }
  rm -rf "$found"
  mkdir -p "$work" "$found"
  local dict=()
  [[ -f fuzz/dict/$target.dict ]] && dict=("-dict=fuzz/dict/$target.dict")
  # -timeout: one input running this long is a hang; -rss_limit_mb: this much memory, a fault.
  "$binary" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$found/" "${dict[@]}" "$work" "fuzz/corpus/$target" \
    >"$build/logs/$target.log" 2>&1
  echo $? >"$build/logs/$target.status"
}

mkdir -p "$build/logs"
echo "fuzz: running ${#targets[@]} targets for ${seconds} s each, $parallel at a time"
for target in "${targets[@]}"; do
  rm -f "$build/logs/$target.status"
  while (($(jobs -rp | wc -l) >= parallel)); do wait -n || true; done
  (set +e; run_one "$target") &
done
wait

final_stat() { grep -m1 "^stat::$2:" "$1" | awk '{print $2}' || true; }
failed=0

printf '%-20s %12s %9s %7s %7s %8s %7s  %s\n' target executions exec/s cov features corpus rss_mb result
for target in "${targets[@]}"; do
  log="$build/logs/$target.log"
  last=$(grep -E '^#[0-9]+' "$log" | tail -n 1 || true)
  runs=$(final_stat "$log" number_of_executed_units)
  [[ -z $runs ]] && runs=$(sed -nE 's/^#([0-9]+).*/\1/p' <<<"$last")
  cov=$(sed -nE 's/.* cov: ([0-9]+).*/\1/p' <<<"$last")
  ft=$(sed -nE 's/.* ft: ([0-9]+).*/\1/p' <<<"$last")
  corp=$(sed -nE 's/.* corp: ([0-9]+)\/.*/\1/p' <<<"$last")
  code=$(cat "$build/logs/$target.status" 2>/dev/null || echo "none")
  # Slow units are reported, not failures; crashes, leaks, hangs and memory blow-ups are.
  findings=$(find "$build/findings/$target" -type f \( -name 'crash-*' -o -name 'leak-*' \
    -o -name 'timeout-*' -o -name 'oom-*' \) 2>/dev/null | wc -l)
  result=ok
  if [[ $code != 0 ]] || ((findings > 0)); then
    failed=1
    result="FOUND: $(grep -m1 -E '^SUMMARY|ERROR: libFuzzer|runtime error|no such target' "$log" || echo "exit $code")"
  fi
  printf '%-20s %12s %9s %7s %7s %8s %7s  %s\n' "$target" "${runs:--}" \
    "$(final_stat "$log" average_exec_per_sec)" "${cov:--}" "${ft:--}" "${corp:--}" \
    "$(final_stat "$log" peak_rss_mb)" "$result"
done
if ((failed)); then
  echo "fuzz: faults found; the inputs are under $build/findings/, the logs under $build/logs/" >&2
  echo "fuzz: replay one with: $build/fuzz/<target> <input>" >&2
  exit 1
fi
echo "fuzz: no faults found"
