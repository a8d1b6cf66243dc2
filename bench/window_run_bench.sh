#!/usr/bin/env bash
# Runs from a window against the same runs in batch: an RC low-pass with a plain
# transient, the same transient stepped over ten resistor values (both also with
# every point kept and streamed), an AC sweep of many points and one of a 300-section
# ladder, each started from the netlist window and from the schematic window of
# the same circuit. Prints a Markdown table of the best batch and window times (of N
# alternating runs in one process on the offscreen platform, see
# bench/viewer/window_run_bench.cpp) and their ratio, then the window run less what
# the engine waited at the start of its followed plots for the waveform window to
# open (the fixed waits around that opening) and that ratio. With --rounds R each case runs
# in R processes, one after the other, and the table gives the medians of their
# times and ratios with the range of the ratios: on a shared machine one process's
# ratio may be a third off. --case NAME runs only that case (plain_tran,
# stepped_tran, plain_tran_every_point, stepped_tran_every_point, ac_sweep,
# ac_ladder). It only reports.
#
#   bench/window_run_bench.sh [--repeat N] [--rounds R] [--case NAME] [--out DIR] [--bench PATH]
#
# Without --bench it builds build/bench/window_run_bench (JOBS sets the build's
# parallelism, 2 by default); CORES (a taskset list) pins the runs when set.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
repeat=3
rounds=1
out=""
bench=""
cases="plain_tran stepped_tran plain_tran_every_point stepped_tran_every_point ac_sweep ac_ladder"
while [ $# -gt 0 ]; do
  case "$1" in
    --repeat) repeat="$2"; shift 2 ;;
    --rounds) rounds="$2"; shift 2 ;;
    --case) cases="$2"; shift 2 ;;
    --out) out="$2"; shift 2 ;;
    --bench) bench="$2"; shift 2 ;;
    -h|--help) sed -n '2,20p' "$0"; exit 0 ;;
    *) echo "unknown argument: $1" >&2; exit 2 ;;
  esac
done
if [ -z "$bench" ]; then
  cmake --build "$root/build" -j "${JOBS:-2}" --target window_run_bench >&2
  bench="$root/build/bench/window_run_bench"
fi
[ -n "$out" ] || out="$(mktemp -d /tmp/window_run_bench.XXXXXX)"
mkdir -p "$out"
pin=()
[ -z "${CORES:-}" ] || pin=(taskset -c "$CORES")

# The one circuit: V1 into R1 into C1 to ground, "out" across C1.
# write_case NAME SOURCE RESISTOR DIRECTIVE... writes NAME.cir and NAME.asc.
write_case() {
  local name="$1" source="$2" resistor="$3"
  shift 3
  {
    printf 'RC low-pass\r\nV1 in 0 %s\r\nR1 in out %s\r\nC1 out 0 1u\r\n' "$source" "$resistor"
    for line in "$@"; do printf '%s\r\n' "$line"; done
    printf '.end\r\n'
  } > "$out/$name.cir"
  {
    printf 'Version 4\nSHEET 1 904 680\nWIRE 128 0 0 0\nFLAG 0 0 in\nFLAG 0 96 0\nFLAG 224 0 out\nFLAG 224 64 0\n'
    printf 'SYMBOL voltage 0 0 R0\nSYMATTR InstName V1\nSYMATTR Value %s\n' "$source"
    printf 'SYMBOL res 224 -16 R90\nSYMATTR InstName R1\nSYMATTR Value %s\n' "$resistor"
    printf 'SYMBOL cap 208 0 R0\nSYMATTR InstName C1\nSYMATTR Value 1u\n'
    local y=160
    for line in "$@"; do printf 'TEXT 0 %d Left 2 !%s\n' "$y" "$line"; y=$((y + 32)); done
  } > "$out/${name}_sch.asc"
}
write_case plain_tran 'PULSE(0 1 0 1u 1u 5m 10m)' 5k '.tran 0 40m 0 0.1u'
write_case stepped_tran 'PULSE(0 1 0 1u 1u 5m 10m)' '{R}' '.param R=1k' '.step param R 1k 10k 1k' '.tran 0 20m 0 0.5u'
# The same transients uncompressed: every point is streamed to the window.
write_case plain_tran_every_point 'PULSE(0 1 0 1u 1u 5m 10m)' 5k '.options plotwinsize=0' '.tran 0 40m 0 0.1u'
write_case stepped_tran_every_point 'PULSE(0 1 0 1u 1u 5m 10m)' '{R}' '.options plotwinsize=0' '.param R=1k' \
  '.step param R 1k 10k 1k' '.tran 0 20m 0 0.5u'
write_case ac_sweep 'AC 1' 1k '.ac dec 200000 1 1g'
# An AC sweep whose solves outweigh its points: 300 more RC sections after "out".
prev=out
for k in $(seq 1 300); do
  printf 'RL%d %s n%d 10\r\nCL%d n%d 0 1n\r\n' "$k" "$prev" "$k" "$k" "$k"
  prev="n$k"
done > "$out/ladder.inc"
write_case ac_ladder 'AC 1' 1k '.include ladder.inc' '.ac dec 2000 1 1g'

# The median of the numbers on stdin, one a line.
median() { sort -g | awk '{v[NR] = $1} END {printf "%.4g\n", (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'; }

echo "| Case | Window | Batch (s) | From the window (s) | Window / batch | Less the start wait (s) | Less wait / batch | Points |"
echo "|---|---|---:|---:|---:|---:|---:|---:|"
for name in $cases; do
  for circuit in "$out/$name.cir" "$out/${name}_sch.asc"; do
    batches="" windows="" ratios="" nets="" netRatios=""
    for _ in $(seq "$rounds"); do
      line="$("${pin[@]}" "$bench" --repeat "$repeat" "$out/$name.cir" "$circuit")"
      # "<file> <kind> batch B s window W s ratio R points P less-wait N s ratio Q"
      read -r _ kind _ batch _ _ window _ _ ratio _ points _ net _ _ netRatio <<< "$line"
      batches+="$batch"$'\n' windows+="$window"$'\n' ratios+="$ratio"$'\n'
      nets+="$net"$'\n' netRatios+="$netRatio"$'\n'
    done
    ratio="$(printf '%s' "$ratios" | median)" netRatio="$(printf '%s' "$netRatios" | median)"
    if [ "$rounds" -gt 1 ]; then
      range="$(printf '%s' "$ratios" | sort -g | sed -n '1p;$p' | paste -sd-)"
      ratio="$ratio ($range)"
      range="$(printf '%s' "$netRatios" | sort -g | sed -n '1p;$p' | paste -sd-)"
      netRatio="$netRatio ($range)"
      batch="$(printf '%s' "$batches" | median)" window="$(printf '%s' "$windows" | median)"
      net="$(printf '%s' "$nets" | median)"
    fi
    # A bench program from before the start wait was recorded prints no such figures.
    [ -n "$(printf '%s' "$nets" | tr -d '\n')" ] || net="-" netRatio="-"
    echo "| $name | $kind | $batch | $window | $ratio | $net | $netRatio | $points |"
  done
done
echo "Decks and schematics in $out" >&2
