#!/usr/bin/env bash
# Installs what is missing, builds, creates the demo plant database (once) and runs the module on
# it through r14-host, as the plant's host program does. Without a display, r14-host says so and
# the report query's rows for the demo plant are printed instead.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${R14_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
bash "$root/scripts/build.sh" --target r14-plantgen r14-sql r14 r14-host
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
sql=src/reports/quarter_shipment/sql/report.sql
"$build/tools/r14-sql/r14-sql" --db "$db" --settings $settings -f $sql \
  ID_LINHA_PRODUCAO=1 REFERENCIA_RASTREABILIDADE=0 ID_DESTINO_ABATE=0 ORDEM=0 codigo_sif:text=0 \
  listarConformePara=1 SEQUENCIAL_PEDIDO=0 QUEBRA_PEDIDO=1 PESO_FINAL_EXPEDICAO=0 DATA_ABATE=
