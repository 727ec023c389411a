#!/usr/bin/env bash
# Runs every libFuzzer target built in a fuzz build directory for a set time.
# Each works on a copy of its committed corpus (fuzz/corpus/<name>), so the
# inputs it finds stay in the build directory. A crash leaves its input under
# <build>/artifacts/<name>/; commit it to fuzz/corpus/<name>/ as a regression.
set -uo pipefail
build=${1:?build directory}
seconds=${2:-60}
root=$(cd "$(dirname "$0")/.." && pwd)

status=0
summary=()
for bin in "$build"/fuzz/fuzz_*; do
  [ -x "$bin" ] || continue
  name=${bin##*/fuzz_}
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name"
  mkdir -p "$work" "$artifacts"
  args=(-max_total_time="$seconds" -timeout=10 -print_final_stats=1 -artifact_prefix="$artifacts/")
  [ -f "$root/fuzz/$name.dict" ] && args+=(-dict="$root/fuzz/$name.dict")
  echo "== fuzz $name for ${seconds}s"
  log="$build/fuzz-$name.log"
  "$bin" "${args[@]}" "$work" "$root/fuzz/corpus/$name" >"$log" 2>&1
  rc=$?
  execs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
  if [ $rc -ne 0 ]; then
    status=1
    tail -40 "$log"
    summary+=("$name: FAILED after ${execs:-?} executions (inputs in $artifacts)")
  else
    summary+=("$name: ${execs:-?} executions, no failure")
  fi
done
if [ ${#summary[@]} -eq 0 ]; then
  echo "no fuzz targets in $build/fuzz" >&2
  exit 1
fi
printf '%s\n' "${summary[@]}"
exit $status
