#!/usr/bin/env bash
# The Windows build and its tests under Wine: makes the cross toolchain (scripts/windows/toolchain.sh,
# reused from its cache), cross-builds the module, its programs and its test programs, and runs them
# under Wine on an X server of their own (Xvfb), in a Wine prefix made in a temporary folder:
#   - every test program of the build, less what tests/wine/not-run.txt lists (printed with the
#     counts);
#   - whole host sessions: c_host.exe loads r14.dll from a folder that holds nothing else, with a
#     CP1252 CR LF settings text, and opens the report non-modal under its own message loop and
#     modal; a wrong password reaches it as the module's structured exception; r14-plantgen.exe
#     makes the same plant file as the Linux build, byte for byte; r14-host.exe --pdf prints the
#     same text as the Linux r14-host; r14-sql.exe reads the plant.
# The Linux programs compared against come from the Linux build (scripts/build.sh), made if missing.
#
#   bash scripts/windows/test.sh [i686-w64-mingw32|x86_64-w64-mingw32]
#
# Environment: R14_WINDOWS_BUILD_DIR (default build-windows/TARGET), R14_JOBS (default nproc),
# R14_WINDOWS_ONLY=PATTERN runs only the test programs whose name matches PATTERN (and the sessions).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
target=${1:-i686-w64-mingw32}
jobs=${R14_JOBS:-$(nproc)}
build=${R14_WINDOWS_BUILD_DIR:-$root/build-windows/$target}
linux_build=${R14_BUILD_DIR:-$root/build}
say() { echo "windows/test.sh: $*" >&2; }

started=$(date +%s)
toolchain=$(bash "$root/scripts/windows/toolchain.sh" "$target" | tail -n1)
say "toolchain ready in $(( $(date +%s) - started )) s: $toolchain"

# ---- What runs the Windows programs here ----
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO="sudo"
need=()
command -v wine >/dev/null || need+=(wine)
if [ "$target" = i686-w64-mingw32 ] && ! dpkg -s wine32 >/dev/null 2>&1; then need+=(wine32:i386); fi
if [ "$target" = x86_64-w64-mingw32 ] && ! dpkg -s wine64 >/dev/null 2>&1; then need+=(wine64); fi
command -v Xvfb >/dev/null || need+=(xvfb)
command -v pdftotext >/dev/null || need+=(poppler-utils)
if [ ${#need[@]} -gt 0 ]; then
  say "installing ${need[*]}"
  export DEBIAN_FRONTEND=noninteractive
  dpkg --print-foreign-architectures | grep -qx i386 || $SUDO dpkg --add-architecture i386
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null
fi

# ---- The build ----
step=$(date +%s)
cmake -G Ninja -S "$root" -B "$build" -DCMAKE_TOOLCHAIN_FILE="$toolchain/toolchain.cmake" \
  -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" -j "$jobs"
say "built in $(( $(date +%s) - step )) s"
if [ ! -x "$linux_build/plant_db/r14-plantgen" ] || [ ! -x "$linux_build/tools/r14-host/r14-host" ] ||
   [ ! -x "$linux_build/tools/r14-sql/r14-sql" ]; then
  bash "$root/scripts/build.sh" --target r14-plantgen r14-host r14-sql r14
fi

# ---- Wine, in a prefix and on a display of its own ----
work=$(mktemp -d /tmp/r14-wine.XXXXXX)
export WINEPREFIX=$work/prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
[ "$target" = i686-w64-mingw32 ] && export WINEARCH=win32 || export WINEARCH=win64
exec 3>"$work/display"
Xvfb -displayfd 3 -nolisten tcp -screen 0 1600x1000x24 >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=:$(cat "$work/display")
unset WAYLAND_DISPLAY
cleanup() {
  wineserver -k 2>/dev/null || true
  kill "$xvfb" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
wineboot -i >/dev/null 2>&1
# Arial resolves to Liberation Sans, the same metrics as Windows' own Arial. The windows live on a
# Wine desktop of their own, of the offscreen screen's size, as on a Windows machine: it activates
# a window at once, where an X server without a window manager keeps Qt waiting.
wine_setting() { wine reg add "$1" /v "$2" /t REG_SZ /d "$3" /f >/dev/null 2>&1; }
wine_setting 'HKCU\Software\Wine\Fonts\Replacements' Arial 'Liberation Sans'
wine_setting 'HKCU\Software\Wine\Explorer\Desktops' Default 800x600
wine_setting 'HKCU\Software\Wine\Explorer' Desktop Default
wineserver -w
wineserver -p 2>/dev/null || true
# The programs run from a folder of the Unix side (Wine's Z: drive), so absolute paths of the
# source tree and the build read as they are.
cd "$work"

passed=0; failed=0; not_run=0
failures=()
record() {  # NAME STATUS(0 passed) [DETAIL]
  if [ "$2" -eq 0 ]; then passed=$((passed + 1)); echo "  passed  $1"
  else failed=$((failed + 1)); failures+=("$1"); echo "  FAILED  $1 ${3:-}"; fi
}

# ---- The test programs ----
mapfile -t filters < <(sed -n 's/^filter \+\([^ ]\+\).*/\1/p' "$root/tests/wine/not-run.txt")
negative=$(IFS=:; echo "${filters[*]}")
step=$(date +%s)
echo "Test programs under Wine ($target):"
while read -r program; do
  [ -n "$program" ] || continue
  if [ -n "${R14_WINDOWS_ONLY:-}" ] && [[ ! "$program" =~ $R14_WINDOWS_ONLY ]]; then continue; fi
  exe=$(find "$build/tests" -name "$program.exe" | head -n1)
  xml=$work/$program.xml
  status=0
  timeout 1800 wine "$exe" --gtest_filter="-$negative" --gtest_output="xml:$(winepath -w "$xml")" >"$work/$program.log" 2>&1 || status=$?
  if [ ! -s "$xml" ]; then
    record "$program (the program ended without its results, exit $status)" 1
    tail -n 30 "$work/$program.log"
    continue
  fi
  summary=$(grep -m1 '<testsuites ' "$xml")
  count() { echo "$summary" | sed -n "s/.* $1=\"\([0-9]*\)\".*/\1/p"; }
  total=$(count tests); failing=$(( $(count failures) + $(count errors) )); disabled=$(count disabled)
  skipped=$(grep -c 'result="skipped"' "$xml" || true)
  ran=$(( total - disabled - skipped ))
  passed=$((passed + ran - failing)); failed=$((failed + failing)); not_run=$((not_run + disabled + skipped))
  printf '  %-28s %5d passed %4d failed %4d not run (exit %d)\n' "$program" $((ran - failing)) "$failing" \
    $((disabled + skipped)) "$status"
  grep -o '<testcase name="[^"]*"[^>]*result="skipped"[^>]*classname="[^"]*"' "$xml" |
    sed 's/<testcase name="\([^"]*\)".*classname="\([^"]*\)"/      skipped: \2.\1/' || true
  if [ "$failing" -gt 0 ] || [ "$status" -ne 0 ]; then
    [ "$failing" -gt 0 ] || { failed=$((failed + 1)); }
    grep -B1 -A6 '<failure' "$xml" | head -n 60 || true
    grep -n '^\[  FAILED  \]' "$work/$program.log" | head -n 20 || true
    failures+=("$program")
  fi
done < "$build/test-programs.txt"
say "test programs ran in $(( $(date +%s) - step )) s"

# ---- Whole sessions ----
echo "Host sessions under Wine:"
winpath() { winepath -w "$1" 2>/dev/null; }
module_settings=$root/scripts/demo/module.settings
role_password=$(grep -i '^ROLE PASSWORD=' "$module_settings" | head -n1 | cut -d= -f2-)
password='senha-ç'
plant=$work/plant.db
R14_PLANTGEN_PASSWORD=$password R14_PLANTGEN_ROLE_PASSWORD=$role_password \
  "$linux_build/plant_db/r14-plantgen" --seed 21 --heads-per-day 30 --days 2 --first-day 2026-11-02 \
  --user R14WINE --out "$plant" >/dev/null
# The settings text as a Brazilian Windows host hands it over: CP1252, CR LF.
settings_text() {  # PASSWORD
  printf 'SERVER NAME=%s\nUSER NAME=R14WINE\nPASSWORD=%s\nDEFAULT COMPANY=1\n' "$(winpath "$plant")" "$1" |
    sed 's/$/\r/' | iconv -f UTF-8 -t CP1252
}
settings_text "$password" > "$work/host.settings"
settings_text "errada" > "$work/wrong.settings"
mkdir "$work/plant-host"
cp "$build/lib/r14.dll" "$work/plant-host/"
cp "$module_settings" "$work/plant-host/r14.settings"
c_host=$build/tools/c-host/c_host.exe

status=0
wine "$c_host" "$(winpath "$work/plant-host/r14.dll")" "$(winpath "$work/host.settings")" 1 both --close-after 2500 \
  >"$work/c_host.log" 2>&1 || status=$?
expected=$'c_host: DBSyncXE\nc_host: SetEmpresa\nc_host: report (non-modal) shown\nc_host: report (non-modal) closed\nc_host: report (modal) returned\nc_host: LibExit\nc_host: FreeLibrary'
[ "$status" -eq 0 ] && [ "$(tr -d '\r' < "$work/c_host.log")" = "$expected" ] || { cat "$work/c_host.log"; status=1; }
record "c_host: r14.dll alone in its folder, CP1252 CR LF settings, report non-modal then modal, LibExit, FreeLibrary" $status

status=0
wine "$c_host" "$(winpath "$work/plant-host/r14.dll")" "$(winpath "$work/wrong.settings")" 1 report \
  >"$work/c_host-wrong.log" 2>&1 || status=$?
log=$(tr -d '\r' < "$work/c_host-wrong.log")
if [ "$status" -eq 1 ] && [[ "$log" == *"c_host: the module failed (0xE0523134): "?*"c_host: LibExit"*"c_host: FreeLibrary"* ]]; then
  status=0
else
  echo "$log"; status=1
fi
record "c_host: a wrong password reaches the C host as the module's structured exception, with its message" $status
grep 'the module failed' <<< "$log" | sed 's/^/    /' || true

status=0
R14_PLANTGEN_PASSWORD=$password R14_PLANTGEN_ROLE_PASSWORD=$role_password \
  wine "$build/plant_db/r14-plantgen.exe" --seed 21 --heads-per-day 30 --days 2 --first-day 2026-11-02 \
  --user R14WINE --out "$(winpath "$work/plant-windows.db")" >"$work/plantgen.log" 2>&1 || status=$?
[ "$status" -eq 0 ] && cmp -s "$plant" "$work/plant-windows.db" || { cat "$work/plantgen.log"; status=1; }
record "r14-plantgen.exe makes the Linux build's plant file, byte for byte" $status

# The same report from both builds; the print moment (the header's date and time) aside.
report_options=(--slaughter 02/11/2026,03/11/2026 --observation "Expedição conferida")
printf 'SERVER NAME=%s\nUSER NAME=R14WINE\nPASSWORD=%s\nDEFAULT COMPANY=1\n' "$plant" "$password" > "$work/linux.settings"
status=0
"$linux_build/tools/r14-host/r14-host" --settings "$work/linux.settings" --library "$linux_build/lib/libr14.so" \
  --pdf "$work/linux.pdf" "${report_options[@]}" >/dev/null 2>&1 || status=$?
wine "$build/tools/r14-host/r14-host.exe" --settings "$(winpath "$work/host.settings")" --pdf \
  "$(winpath "$work/windows.pdf")" "${report_options[@]}" >"$work/r14-host.log" 2>&1 || status=$?
moment='[0-9][0-9]/[0-9][0-9]/[0-9]\{4\} [0-9][0-9]:[0-9][0-9]\(:[0-9][0-9]\)\?'
if [ "$status" -eq 0 ]; then
  for side in linux windows; do pdftotext -layout "$work/$side.pdf" - | sed "s|$moment|<momento>|g" > "$work/$side.txt"; done
  diff "$work/linux.txt" "$work/windows.txt" >"$work/pdf.diff" || { head -n 40 "$work/pdf.diff"; status=1; }
  [ -s "$work/linux.txt" ] || status=1
else
  cat "$work/r14-host.log"
fi
record "r14-host.exe --pdf prints the Linux build's text ($(wc -l < "$work/linux.txt" 2>/dev/null || echo 0) lines)" $status

status=0
statement="select count(*), min(NUMERO_NOTA), max(NUMERO_NOTA) from TORVA_FIS.NOTA_FISCAL"
linux_rows=$("$linux_build/tools/r14-sql/r14-sql" --db "$plant" --settings "$work/linux.settings" \
  --module-settings "$module_settings" "$statement" 2>&1) || status=$?
# r14-sql reads its settings file as UTF-8 on every system (the host's text is the module's affair).
windows_rows=$(wine "$build/tools/r14-sql/r14-sql.exe" --db "$(winpath "$plant")" --settings "$(winpath "$work/linux.settings")" \
  --module-settings "$(winpath "$module_settings")" "$statement" 2>&1 | tr -d '\r') || status=$?
[ "$status" -eq 0 ] && [ "$linux_rows" = "$windows_rows" ] || { echo "$linux_rows"; echo "$windows_rows"; status=1; }
record "r14-sql.exe gives the Linux r14-sql's answer on the plant" $status

# ---- Counts ----
echo
echo "Not run under Wine (tests/wine/not-run.txt):"
sed -n '/^[a-z]/s/^/  /p; /^# Tests that skip/,$s/^#/ /p' "$root/tests/wine/not-run.txt"
echo
echo "Under Wine ($target): $passed passed, $failed failed, $not_run not run (disabled or skipped)," \
  "in $(( $(date +%s) - started )) s."
if [ "$failed" -gt 0 ]; then
  printf '  failed: %s\n' "${failures[@]}"
  exit 1
fi
