#!/usr/bin/env bash
# Times the generation of a month of the demo plant (30 slaughter days of 1000 head, about 180,000
# shipped quarter pieces) with an optimized build of r14-plantgen, and prints the file's size.
#   bash bench/plantgen_bench.sh [BUILD_DIR] [HEADS_PER_DAY] [DAYS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-plant}
heads=${2:-1000}
days=${3:-30}
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" -G "Unix Makefiles" -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
fi
cmake --build "$build" --target r14-plantgen -j2 > /dev/null
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
/usr/bin/time -f "wall %e s, user %U s, system %S s, peak memory %M KB" \
  "$build/plant_db/r14-plantgen" --seed 1 --heads-per-day "$heads" --days "$days" --out "$out/plant.db"
echo "file: $(du -h "$out/plant.db" | cut -f1) ($(stat -c %s "$out/plant.db") bytes)"
