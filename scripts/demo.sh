#!/usr/bin/env bash
# Installs what the project needs, builds the tool and shows what it is.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build/velmoran_analysis --version
build/velmoran_analysis --help
