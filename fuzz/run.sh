#!/bin/sh
# Runs every fuzz target for a bounded time and fails if any of them finds
# a fault. Usage: fuzz/run.sh BUILD SECONDS TARGET...
#
# BUILD/seeds is written afresh by make_seeds from the editor's own saves;
# BUILD/corpus/TARGET keeps what the fuzzer found interesting between runs;
# a failing input is left as BUILD/crashes/TARGET-crash-... and is replayed
# by running BUILD/fuzz/fuzz_TARGET on that file.
set -u
build=$(cd "$1" && pwd)
seconds=$2
shift 2

# The editor syncs every file it saves; on a RAM disk that costs nothing.
if [ -z "${TMPDIR:-}" ] && [ -d /dev/shm ] && [ -w /dev/shm ]; then
    export TMPDIR=/dev/shm
fi
export ASAN_OPTIONS="${ASAN_OPTIONS:-abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1}"

rm -rf "$build/seeds"
"$build/fuzz/make_seeds" "$build/seeds" || exit 1
mkdir -p "$build/crashes"

here=$(cd "$(dirname "$0")" && pwd)
failed=""
summary=""
for target in "$@"; do
    corpus="$build/corpus/$target"
    log="$build/fuzz-$target.log"
    mkdir -p "$corpus"
    dict=""
    [ -f "$here/$target.dict" ] && dict="-dict=$here/$target.dict"
    # Long enough for the largest structures of a page: a holes list longer
    # than any board holds, or a thousand pieces. Such inputs take a hundred
    # times longer to run, so each input's share of the time is scaled by its
    # speed; without that the long ones took most of it.
    max_len=""
    case $target in load|field_reader) max_len="-max_len=400000" ;; esac
    echo "== fuzz_$target for ${seconds}s"
    # shellcheck disable=SC2086
    "$build/fuzz/fuzz_$target" -max_total_time="$seconds" -timeout=20 -print_final_stats=1 \
        -entropic_scale_per_exec_time=1 -artifact_prefix="$build/crashes/$target-" \
        $dict $max_len "$corpus" "$build/seeds/$target" >"$log" 2>&1
    status=$?
    runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    cov=$(grep -E '^#[0-9]+.*(DONE|cov:)' "$log" | tail -1 | sed -n 's/.*\(cov: [0-9]*\).*\(ft: [0-9]*\).*/\1 \2/p')
    line="fuzz_$target: ${runs:-?} executions, ${cov:-no coverage line}"
    if [ $status -ne 0 ]; then
        failed="$failed $target"
        line="$line, FAILED (exit $status, see $log)"
        grep -E 'ERROR|check failed|runtime error|escaped|SUMMARY|Test unit written' "$log" | head -20
    fi
    echo "$line"
    summary="$summary$line
"
done
echo
printf '%s' "$summary"
if [ -n "$failed" ]; then
    echo "fuzzing found faults in:$failed"
    exit 1
fi
