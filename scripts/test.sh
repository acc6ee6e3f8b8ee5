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
export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"

jobs=$(nproc)
# Tracking variable locations through -O1 code costs more time than the rest of the
# compile; the sanitizers' reports need only the line tables.
cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug -DAMPELORA_SANITIZE=ON \
  -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g -fno-var-tracking-assignments" -DAMPELORA_BENCH=ON >/dev/null
cmake --build build-test -j "$jobs"
ctest --test-dir build-test --output-on-failure -j "$jobs"

# The fuzz harnesses, a few seconds each and side by side: a clang build of their own.
cmake -S . -B build-fuzz -G Ninja -DAMPELORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g" >/dev/null
cmake --build build-fuzz -j "$jobs"
ctest --test-dir build-fuzz --output-on-failure -j "$jobs"
