#!/usr/bin/env bash
# Installs what the project needs, builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DVELMORAN_WERROR=ON -DVELMORAN_BENCH=ON  # benchmarks are built (not run) so they keep compiling
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
# The same suite again under the address and undefined-behaviour sanitizers; it includes the replay of
# every fuzz corpus, so the inputs the fuzzers found keep running without clang.
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVELMORAN_SANITIZE=ON -DVELMORAN_WERROR=ON >/dev/null
cmake --build build-asan --parallel "$(nproc)"
ctest --test-dir build-asan --output-on-failure --parallel "$(nproc)" --timeout 300
