#!/usr/bin/env bash
# The committed artwork and window outline are what tools/artwork draws.
# needs:
set -euo pipefail
cd "$(dirname "$0")/../.."
exec bash scripts/artwork.sh --check
