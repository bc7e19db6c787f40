#!/usr/bin/env bash
# Sets everything up, builds the test configuration (AddressSanitizer and UndefinedBehaviorSanitizer),
# lints it, starts PostgreSQL and Parse Server on loopback, runs every test, and stops the servers
# again.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

./scripts/setup.sh
./scripts/check-format.sh

build=${PAIRORA_TEST_BUILD:-build/test}
jobs=${PAIRORA_JOBS:-$(nproc)}
echo "test: configuring $build"
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DPAIRORA_SANITIZE=ON -DPAIRORA_TESTS=ON -DPAIRORA_BENCH=OFF >/dev/null
echo "test: building with $jobs jobs"
cmake --build "$build" -j "$jobs"
echo "test: linting (clang-tidy, .clang-tidy)"
python3 scripts/lint.py --build "$build" --jobs "$jobs"

# The web page (scripts/web/build.sh): its libraries built once per versions into a cache outside
# the build tree (a clean clone reuses it), then the page with the package this build drew. A
# build that hangs fails the run instead of holding it.
web_build=${PAIRORA_WEB_BUILD:-build/web}
echo "test: building the web page in $web_build"
web_started=$(date +%s)
if ! web_root=$(PAIRORA_JOBS=$jobs timeout "${PAIRORA_WEB_BUILD_TIMEOUT:-2400}" scripts/web/build.sh --package "$build/package" --build "$web_build"); then
  echo "test: the web page did not build (the lines above say why)" >&2
  exit 1
fi
echo "test: web page built in $(($(date +%s) - web_started)) s"
# The stack serves it at /play/ (and prints PAIRORA_WEB_URL).
export PAIRORA_WEB_ROOT=$web_root

stack_dir=
stop_stack() {
  if [[ -n $stack_dir ]]; then
    echo "test: stopping the backend stack"
    "$root/backend/scripts/stop.sh" || true
    rm -rf "$stack_dir"
  fi
}
trap stop_stack EXIT

if [[ -x backend/scripts/start.sh ]]; then
  echo "test: starting the backend stack"
  # A folder of this run's own, so two test runs never stop each other's servers. Never the
  # PAIRORA_STACK_DIR of the environment: that names a developer's own stack, and this run
  # deletes its folder at the end.
  mkdir -p "$root/build"
  stack_dir=$(mktemp -d "$root/build/stack-test-XXXXXX")
  export PAIRORA_STACK_DIR=$stack_dir
  # start.sh prints the variables the backend tests read (endpoint and keys of this test stack);
  # a stack that does not come up fails the run instead of letting the backend tests skip.
  if ! stack_env=$(backend/scripts/start.sh --test) || [[ -z $stack_env ]]; then
    echo "test: the backend stack did not start" >&2
    exit 1
  fi
  eval "$stack_env"
  if [[ -z ${PAIRORA_WEB_URL:-} ]]; then
    echo "test: the backend stack does not serve the web page" >&2
    exit 1
  fi
fi

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
echo "test: running the tests"
ctest --test-dir "$build" --output-on-failure -j "$jobs" --timeout 600

# Every fuzz target for a short while (scripts/fuzz.sh; its own clang build in build/fuzz).
fuzz_seconds=${PAIRORA_FUZZ_SECONDS:-30}
if ((fuzz_seconds > 0)); then
  echo "test: fuzzing each target for $fuzz_seconds s"
  PAIRORA_JOBS=$jobs ./scripts/fuzz.sh "$fuzz_seconds"
fi
