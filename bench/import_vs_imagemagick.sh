#!/usr/bin/env bash
# The import beside ImageMagick on the same pictures: the import benchmark's
# plasma TGAs are kept in a scratch folder, and ImageMagick reduces them to
# one shared palette of 256 colours without dithering, as
# `convert *.tga +dither -colors 256 +map` does, on one thread as the import
# runs (MAGICK_THREAD_LIMIT set beforehand changes that). Prints milliseconds
# per picture for both, and their ratio.
#
# Usage: bench/import_vs_imagemagick.sh [build folder] [pictures] [side]
# The cases are those of bench_import_run: 10, 100 or 1000 pictures of 256,
# or 10 or 1000 of 64 (default: build/normal, 100, 256).
set -euo pipefail
build=${1:-build/normal}
count=${2:-100}
side=${3:-256}
bench="$build/bench/bench_import_run"
[[ -x "$bench" ]] || { echo "no $bench: build with -DVORLET_BUILD_BENCH=ON" >&2; exit 1; }
command -v convert >/dev/null || { echo "ImageMagick's convert is missing" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "load: $(uptime | sed 's/.*load average: //')"

result=$(VORLET_BENCH_KEEP="$work" QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$bench" \
    --benchmark_filter="BM_ImportRun/pictures:$count/side:$side/" 2>/dev/null | grep '^BM_ImportRun')
import_ms=$(sed -E 's/.*ms_per_picture=([0-9.]+).*/\1/' <<<"$result")
echo "import:      $import_ms ms per picture ($(sed -E 's/.*(sprite_fnv=[0-9a-f]+).*/\1/' <<<"$result"))"

cd "$work/pictures-$count-$side"
start=$(date +%s.%N)
MAGICK_THREAD_LIMIT=${MAGICK_THREAD_LIMIT:-1} convert ./*.tga +dither -colors 256 +map null:
end=$(date +%s.%N)
awk -v s="$start" -v e="$end" -v n="$count" -v i="$import_ms" 'BEGIN {
    m = (e - s) * 1000 / n
    printf "ImageMagick: %.3f ms per picture\nratio:       %.3f of ImageMagick'"'"'s time\n", m, i / m
}'
