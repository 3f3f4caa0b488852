#!/usr/bin/env bash
# Installs, builds and runs every test; then the same suite under the sanitizers, with each
# fuzzer for a short while (scripts/probar-san.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/instalar.sh
(cd build && ctest --output-on-failure -j2)
scripts/probar-san.sh
