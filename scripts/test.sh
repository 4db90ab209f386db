#!/usr/bin/env bash
# Installs what is missing, builds the sanitized test build with clang and runs every test.
# Set VANDRELIS_EXTRA_TESTS to a folder of .cpp files to build and run them as well.
set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/common.sh"

bash "$root/scripts/install-deps.sh"
build="$root/build/test"
cmake -S "$root" -B "$build" -G Ninja \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_FLAGS_DEBUG="-g -O1" -DCMAKE_CXX_FLAGS_DEBUG="-g -O1" \
  -DVANDRELIS_TESTS=ON -DVANDRELIS_SANITIZE=ON -DVANDRELIS_WERROR=ON \
  -DVANDRELIS_EXTRA_TESTS="${VANDRELIS_EXTRA_TESTS:-}" -DVANDRELIS_FUZZ_WORKERS=$(( jobs / 8 > 1 ? jobs / 8 : 1 ))
cmake --build "$build" -j "$jobs"

log="$build/ctest.log"
status=0
with_display ctest --test-dir "$build" --output-on-failure -j "$jobs" 2>&1 | tee "$log" || status=$?
summary=$(grep -E 'tests passed|tests failed' "$log" | tail -n 1 || true)
[[ -n "$summary" ]] || status=1
echo "Vandrelis tests: ${summary:-no test ran}"
exit "$status"
