#!/usr/bin/env bash
# Installs the Debian packages the project builds, tests and benchmarks with. Idempotent: apt-get runs
# only when a package is missing.
set -euo pipefail
packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  libexpected-dev libasio-dev libcurl4-openssl-dev libssl-dev libcli11-dev libfmt-dev
  libicu-dev libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
  rapidjson-dev libsimdjson-dev wrk openssl curl
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
