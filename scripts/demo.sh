#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo plant database (once) and runs the module on
# it through r14-host, as the plant's host program does. Without a display, r14-host says so and
# the report of the demo plant's first slaughter day is written as PDF instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R14_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target r14-plantgen r14 r14-host
cd "$root"
settings=scripts/demo/plant.settings
value() { grep -i "^$1=" "$2" | head -n1 | cut -d= -f2-; }
db=$(value "SERVER NAME" $settings)
if [ ! -f "$db" ]; then
  mkdir -p "$(dirname "$db")"
  "$build/plant_db/r14-plantgen" --seed 14 --heads-per-day 60 --days 5 --first-day 2026-12-01 \
    --user "$(value "USER NAME" $settings)" --password "$(value PASSWORD $settings)" \
    --role-password "$(value "ROLE PASSWORD" scripts/demo/module.settings)" --out "$db"
fi
host_output=$("$build/tools/r14-host/r14-host" --settings $settings --library "$build/lib/libr14.so" "$@")
echo "$host_output"
case "$host_output" in *"no display"*) ;; *) exit 0 ;; esac
# No screen: the same run, headless, writes the report of the first slaughter day as PDF.
pdf=out/demo-r14.pdf
"$build/tools/r14-host/r14-host" --settings $settings --library "$build/lib/libr14.so" --pdf $pdf \
  --slaughter 01/12/2026 --observation "Relatório de demonstração."
echo "The report of 01/12/2026 is in $root/$pdf"
