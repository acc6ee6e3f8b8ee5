#!/usr/bin/env bash
# Installs what is missing, builds everything with AddressSanitizer and
# UndefinedBehaviorSanitizer and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh

# The compiler cache lives in the home folder so it outlives a fresh clone.
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ampelora-ccache}"
export CCACHE_BASEDIR="$PWD"
export CCACHE_NOHASHDIR=1
# Qt is built without frame pointers, so the stacks kept for each allocation run on into
# noise and storing them is a fifth of a widget test's time; two frames still name the
# allocating call. Run a failing test again with malloc_context_size=30 for the whole stack.
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1:malloc_context_size=2}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

jobs=$(nproc)
# The sanitizers' reports and the crash log need only line tables and function names (-g1):
# full debug information doubles the objects and the link time and checks nothing more.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMPELORA_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" -DAMPELORA_BENCH=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The fuzz harnesses, a few seconds each and side by side: a clang build of their own.
cmake -S . -B build-fuzz -G Ninja -DAMPELORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
