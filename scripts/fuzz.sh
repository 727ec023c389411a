#!/usr/bin/env bash
# Runs every libFuzzer target built in a fuzz build directory for a set time,
# JOBS of them at once (each fuzzes on one core, so on two cores two run side
# by side for the same time each). Each works on a copy of its committed
# corpus (fuzz/corpus/<name>), so the inputs it finds stay in the build
# directory. A crash leaves its input under <build>/artifacts/<name>/; commit
# it to fuzz/corpus/<name>/ as a regression.
#   scripts/fuzz.sh BUILD [SECONDS [JOBS]]
set -uo pipefail
build=${1:?build directory}
seconds=${2:-60}
jobs=${3:-1}
root=$(cd "$(dirname "$0")/.." && pwd)

fuzz_one() {  # name binary: runs it, leaves its exit status in $build/fuzz-<name>.rc
  local name=$1 bin=$2
  local work="$build/corpus/$name" artifacts="$build/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  local args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "$root/fuzz/$name.dict" ] && args+=(-dict="$root/fuzz/$name.dict")
  "$bin" "${args[@]}" "$work" "$root/fuzz/corpus/$name" >"$build/fuzz-$name.log" 2>&1
  echo $? >"$build/fuzz-$name.rc"
}

names=()
running=0
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  names+=("$name")
  rm -f "$build/fuzz-$name.rc"
  if [ "$running" -ge "$jobs" ]; then
    wait -n
    running=$((running - 1))
  fi
  echo "== fuzz $name for ${seconds}s"
  fuzz_one "$name" "$bin" &
  running=$((running + 1))
done
wait
if [ ${#names[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi

status=0
summary=()
for name in "${names[@]}"; do
  log="$build/fuzz-$name.log"
  rc=$(cat "$build/fuzz-$name.rc" 2>/dev/null || echo "no status")
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ "$rc" != 0 ]; then
    status=1
    echo "== fuzz $name failed ($rc):"
    tail -40 "$log"
    summary+=("$name: FAILED after ${execs:-?} executions (inputs in $build/artifacts/$name)")
  else
    summary+=("$name: ${execs:-?} executions, no failure")
  fi
done
printf '%s\n' "${summary[@]}"
exit $status
