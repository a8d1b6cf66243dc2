#!/usr/bin/env bash
# Sets up, builds the tarvex program and runs the bundled example netlist in batch
# mode. The run happens in a scratch copy, so the repository stays clean.
#   run-example.sh [deck]   (default: examples/divider.cir)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
deck="${1:-$root/examples/divider.cir}"
jobs="$(nproc 2>/dev/null || echo 2)"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVEX_UNITY_BUILD=ON >/dev/null
cmake --build "$root/build" -j "$jobs" --target tarvex

scratch="$(mktemp -d "${TMPDIR:-/tmp}/tarvex-example.XXXXXX")"
cp -- "$deck" "$scratch/"
name="$(basename -- "$deck")"
base="${name%.*}"

status=0
"$root/build/app/batch/tarvex" -b "$scratch/$name" || status=$?

echo
echo "Deck:     $scratch/$name"
for kind in Waveform:raw Log:log; do
  file="$scratch/$base.${kind#*:}"
  note=""
  [ -f "$file" ] || note="  (not written)"
  printf '%-9s %s%s\n' "${kind%:*}:" "$file" "$note"
done
echo "Exit status: $status (0 success; 255 failure, the reason is in the log)"
echo
echo "The log is 16-bit little-endian text; read it with:"
echo "    iconv -f UTF-16LE -t UTF-8 '$scratch/$base.log'"
if [ -f "$scratch/$base.log" ]; then
  echo
  echo "--- $base.log ---"
  iconv -f UTF-16LE -t UTF-8 "$scratch/$base.log" || true
fi
exit "$status"
