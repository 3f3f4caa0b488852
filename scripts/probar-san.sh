#!/usr/bin/env bash
# The second build, build-san: every program and test under AddressSanitizer and
# UndefinedBehaviorSanitizer, built by clang, and the fuzzers of fuzz/, which run as the
# tests labelled "fuzz" (PARLANZA_FUZZ_SEGUNDOS each). The suite is clean when no test
# fails and no sanitized program, the ones the tests start included, left a report in
# build-san/informes. Expects the packages of scripts/instalar.sh.
set -euo pipefail
cd "$(dirname "$0")/.."

CC=clang-14 CXX=clang++-14 cmake -S . -B build-san -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DPARLANZA_SANITIZAR=ON >/dev/null
cmake --build build-san

informes=$PWD/build-san/informes
rm -rf "$informes"
mkdir -p "$informes"
# Each process writes its report, if any, to a file of its own there.
export ASAN_OPTIONS="log_path=$informes/informe" UBSAN_OPTIONS="log_path=$informes/informe"

estado=0
(cd build-san && ctest --output-on-failure -j2) || estado=$?
if compgen -G "$informes/*" >/dev/null; then
    echo "Informes de los sanitizadores:"
    for f in "$informes"/*; do
        echo "== $f"
        cat "$f"
    done
    estado=1
fi
exit $estado
