#!/usr/bin/env bash
# Times a CI run as CI makes it: clones a commit (HEAD by default) into a
# temporary folder and runs .ci/run there with CI=true, pinned to two cores,
# then prints how long each stage took (install, configure, builds, tests).
# The stages are the "[stage] ..." lines the build and test scripts print.
#   ci-time.sh [rev]        TARVEX_CI_CPUS=0,1 by default; the full output goes
#                           to ci-time.log in the temporary folder, kept at the end
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
rev="${1:-HEAD}"
cpus="${TARVEX_CI_CPUS:-0,1}"

work="$(mktemp -d "${TMPDIR:-/tmp}/tarvex-ci-time.XXXXXX")"
git -C "$root" rev-parse --verify -q "$rev^{commit}" >/dev/null || { echo "ci-time.sh: no commit '$rev'" >&2; exit 2; }
commit="$(git -C "$root" rev-parse --short "$rev")"
git clone -q --no-local "$root" "$work/tarvex"
git -C "$work/tarvex" checkout -q --detach "$commit"
log="$work/ci-time.log"

echo "Timing .ci/run of $commit on cores $cpus in $work/tarvex (log: $log)"
# Whole seconds from one $EPOCHREALTIME reading to another.
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.0f", b - a }'; }
start=$EPOCHREALTIME
# Each line of output is stamped on arrival; stage lines split the run.
( cd "$work/tarvex" && { CI=true taskset -c "$cpus" bash .ci/run </dev/null 2>&1; echo $? >"$work/status"; } ) | {
    stage="setup"
    stage_start=$start
    names=()
    times=()
    while IFS= read -r line; do
        printf '%s\n' "$line" >>"$log"
        if [[ "$line" == "[stage] "* ]]; then
            now=$EPOCHREALTIME
            names+=("$stage")
            times+=("$(seconds_between "$stage_start" "$now")")
            stage="${line#\[stage\] }"
            stage_start=$now
        fi
    done
    now=$EPOCHREALTIME
    names+=("$stage")
    times+=("$(seconds_between "$stage_start" "$now")")
    printf '%-34s %8s\n' "stage" "seconds"
    for i in "${!names[@]}"; do
        # The time before the first stage line is the clone's shell start-up.
        [ "${names[$i]}" = "setup" ] && [ "${times[$i]}" = "0" ] && continue
        printf '%-34s %8s\n' "${names[$i]}" "${times[$i]}"
    done
}
status="$(cat "$work/status" 2>/dev/null || echo 1)"
end=$EPOCHREALTIME
total="$(seconds_between "$start" "$end")"
printf '%-34s %8s  (%d min %d s)\n' "total" "$total" $((total / 60)) $((total % 60))
grep -E "tests passed|tests failed" "$log" | sed 's/^/  /' || true
echo ".ci/run exit status: $status"
exit "$status"
