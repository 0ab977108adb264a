#!/usr/bin/env bash
# Installs what the project needs, builds everything with warnings as errors and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh -DVELMORAN_WERROR=ON
ctest --test-dir build --output-on-failure --parallel "$(nproc)" --timeout 300
