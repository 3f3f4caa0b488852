#!/usr/bin/env bash
# Installs every Debian package the project needs (safe to run again) and builds it.
set -euo pipefail
cd "$(dirname "$0")/.."

faltan=()
for p in $(grep -v '^#' scripts/paquetes.txt); do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || faltan+=("$p")
done
if [ ${#faltan[@]} -gt 0 ]; then
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${faltan[@]}"
fi

tipo=${PARLANZA_BUILD_TYPE:-RelWithDebInfo}
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="$tipo" >/dev/null
cmake --build build
