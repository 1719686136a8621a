#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo plant database and runs the module on it
# through r14-host, as the plant's host program does. Without a display, r14-host says so and the
# report of today's slaughter is written as PDF instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R14_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target r14-plantgen r14 r14-host r14-sql r14plantext
cd "$root"
settings=scripts/demo/plant.settings
value() { grep -i "^$1=" "$2" | head -n1 | cut -d= -f2-; }
db=$(value "SERVER NAME" $settings)
# The demo plant's slaughter days end today, the report window's default slaughter date: the plant
# is made again when the day has changed (same day, same file).
made_with="--seed 14 --heads-per-day 60 --days 5 --last-day $(date +%F)"
stamp="$db.made-with"
if [ ! -f "$db" ] || [ "$(cat "$stamp" 2>/dev/null)" != "$made_with" ]; then
  mkdir -p "$(dirname "$db")"
  # The passwords go through the environment, out of the process list.
  R14_PLANTGEN_PASSWORD=$(value PASSWORD $settings) \
  R14_PLANTGEN_ROLE_PASSWORD=$(value "ROLE PASSWORD" scripts/demo/module.settings) \
    "$build/plant_db/r14-plantgen" $made_with --user "$(value "USER NAME" $settings)" --out "$db"
  echo "$made_with" > "$stamp"
fi
today=$(date +%d/%m/%Y)
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "In the report window, untick the Carregamento filter and click Visualiza: the report of today's slaughter ($today)."
fi
host_output=$("$build/tools/r14-host/r14-host" --settings $settings --library "$build/lib/libr14.so" "$@")
echo "$host_output"
case "$host_output" in *"no display"*) ;; *) exit 0 ;; esac
# No screen: the same run, headless, writes the report of today's slaughter as PDF.
pdf=out/demo-r14.pdf
"$build/tools/r14-host/r14-host" --settings $settings --library "$build/lib/libr14.so" --pdf $pdf \
  --observation "Relatório de demonstração."
echo "The report of $today is in $root/$pdf"
