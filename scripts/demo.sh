#!/usr/bin/env bash
# Installs what the project needs, builds the tool, and lists the project versions of a local test server
# (serving tests/server/sample_data.json) with their vulnerabilities, components and analyses; then saves
# their analyses into a temporary store and shows what applying that store to one project would do.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/build.sh
build/velmoran_analysis --version

# The server picks a free port and names it on its first line; it is stopped however this script ends.
exec {server_out}< <(exec build/velmoran_test_server --data tests/server/sample_data.json)
server_pid=$!
store=$(mktemp -d)
trap 'kill "$server_pid" 2>/dev/null || true; rm -rf "$store"' EXIT
if ! read -r -t 30 line <&"$server_out" || [[ "$line" != "listening on "* ]]; then
  echo "the test server did not start" >&2
  exit 1
fi

export velmoran_frontend_url="http://localhost:8080"
export velmoran_api_url="${line#listening on }"
export velmoran_api_key="demo-key"
build/velmoran_analysis list --include-vulnerabilities
build/velmoran_analysis save --analysis-store "$store/analysis"
build/velmoran_analysis --velmoran-project-name "Payments Service" apply --dry-run --analysis-store "$store/analysis"
