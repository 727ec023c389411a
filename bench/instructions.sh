#!/usr/bin/env bash
# User-space instructions per file of `varnello-cli batch`, journal on and
# off, on untagged then tagged files: counted by `perf stat -e instructions:u`
# where the machine has hardware counters, else by valgrind's callgrind (a
# virtual machine often has none). Instruction counts, unlike times, do not
# move with the load of a shared machine.
#   bench/instructions.sh [CLI] [FILES] [BATCH OPTION...]   (e.g. --json)
set -euo pipefail

cli=${1:-build/src/cli/varnello-cli}
files=${2:-100000}
shift $(( $# < 2 ? $# : 2 ))
options=("$@")
root=$(mktemp -d "${TMPDIR_BENCH:-/dev/shm}/varnello-instr.XXXXXX")
trap 'rm -rf "$root"' EXIT

mkdir -p "$root/tree"
python3 - "$root/tree" "$files" <<'PY'
import sys
base, n = sys.argv[1], int(sys.argv[2])
frame = b"\xff\xfb\x90\x64" + bytes(196)  # one MPEG frame header, then silence
for i in range(n):
    with open(f"{base}/Artist {i:05d} - Title {i:05d}.mp3", "wb") as f:
        f.write(frame)
PY

count() {
  if perf stat -x, -e instructions:u -o "$root/perf" true 2>/dev/null && ! grep -q "not supported" "$root/perf"; then
    perf stat -x, -e instructions:u -o "$root/perf" "$@" >/dev/null
    grep instructions "$root/perf" | cut -d, -f1
  else
    valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" 2>"$root/vg" >/dev/null
    grep -o 'Collected : [0-9]*' "$root/vg" | grep -o '[0-9]*$'
  fi
}

echo "| journal | phase | files | instructions | per file | journal bytes per file |"
echo "|---|---|---:|---:|---:|---:|"
for journal in on off; do
  rm -rf "$root/work" "$root/state"
  cp -r "$root/tree" "$root/work"
  for phase in untagged tagged; do
    before=$(du -cb "$root"/state/*/journal/*.run 2>/dev/null | tail -1 | cut -f1 || true)
    n=$(VARNELLO_JOURNAL=$([ "$journal" = off ] && echo off || echo on) XDG_STATE_HOME="$root/state" \
        count "$cli" batch ${options[@]+"${options[@]}"} "$root/work")
    after=$(du -cb "$root"/state/*/journal/*.run 2>/dev/null | tail -1 | cut -f1 || true)
    bytes=$([ "$journal" = on ] && echo $(( (${after:-0} - ${before:-0}) / files )) || echo "")
    echo "| $journal | $phase | $files | $n | $((n / files)) | $bytes |"
  done
done
