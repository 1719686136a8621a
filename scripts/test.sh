#!/usr/bin/env bash
# Installs what is missing, builds everything and runs every test.
#
# With --sanitize: builds the adapter's tests and its fuzz corpus replay, and the database, session,
# host and desktop tests, with AddressSanitizer and UndefinedBehaviorSanitizer (R14_SANITIZE) into
# build-asan/ (or $R14_SANITIZE_BUILD_DIR) and runs them there.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/install-deps.sh"
export QT_QPA_PLATFORM=offscreen

if [ "${1:-}" = "--sanitize" ]; then
  build=${R14_SANITIZE_BUILD_DIR:-$root/build-asan}
  programs=(oracle_dialect_tests adapter_corpus_replay db_tests plant_db_tests db_contract_tests session_tests host_tests desktop_tests)
  # Unoptimised: the sanitizers' checks make optimising several times slower to compile than the
  # tests are slower to run without it.
  cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=Debug -DR14_SANITIZE=ON >/dev/null
  cmake --build "$build" -j"$(nproc)" --target "${programs[@]}"
  # Dynamic thread-local blocks are not tracked: GCC 12's leak checker now and then crashes
  # ("Tracer caught signal 11") reading those of an r14-host that has unloaded the module, and the
  # run then ends with exit code 1. Children the host tests start read these options too.
  export LSAN_OPTIONS="suppressions=$root/tests/sanitizer/lsan.supp:intercept_tls_get_addr=0"
  export UBSAN_OPTIONS="print_stacktrace=1"
  cd "$build"
  # Only these programs are built here: the other programs' tests (and the placeholders that
  # discovery leaves for a program not built) are the plain build's.
  ctest --output-on-failure -j"$(nproc)" -E '_NOT_BUILT$|^quarter_layout_tests$'
  exit
fi

bash "$root/scripts/build.sh"
cd "${R14_BUILD_DIR:-$root/build}"
ctest --output-on-failure -j"$(nproc)"
