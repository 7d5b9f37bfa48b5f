#!/usr/bin/env bash
# Sets up, builds and runs SpinTallies.
set -euo pipefail
cd "$(dirname "$0")/.."

bash scripts/setup.sh
cmake --preset native >/dev/null
cmake --build --preset native --target spintallies-cli

bash scripts/demo-cli.sh
