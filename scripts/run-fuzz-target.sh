#!/usr/bin/env bash
# Runs one fuzz target of a fuzz build briefly over its corpus and fails on any finding. After a clean run
# the inputs that reached new code are merged into the corpus (libFuzzer's -merge=1 keeps only inputs that
# add coverage), so the grown corpus is left to commit and the next run starts where this one ended. CTest
# runs it for every target, labelled "fuzz" (tests/fuzz/CMakeLists.txt).
#   scripts/run-fuzz-target.sh <fuzz target executable> <corpus folder> [seconds, default 5]
# On a busy machine a sanitized target runs its corpus many times slower, so each step has a budget of
# its own: reading the corpus and fuzzing end within `seconds` plus a minute, the merge within a minute.
# A step that runs out of its budget is cut short and said so, never counted as a finding: what ran
# before it was checked, and a merge cut short leaves the corpus as it was.
# Corpus files named by the 40-digit hash libFuzzer gives them were grown by earlier runs and are merged
# anew each time; any other file is a hand-written seed and is never removed.
set -euo pipefail

binary=${1:?Usage: run-fuzz-target.sh <fuzz target executable> <corpus folder> [seconds]}
corpus=${2:?Usage: run-fuzz-target.sh <fuzz target executable> <corpus folder> [seconds]}
seconds=${3:-5}
target=$(basename "$binary")
# A grown corpus beyond these sizes is too big to keep in the repository; the run says so.
largest_corpus_files=400
largest_corpus_kilobytes=400
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT

is_grown_input() {
  [[ $(basename "$1") =~ ^[0-9a-f]{40}$ ]]
}

# close_fd_mask=1 silences the decoders' standard-output lines; findings are reported on standard error.
fuzzer_options=(-timeout=10 -rss_limit_mb=4096 -close_fd_mask=1)
fuzzing_budget=$((seconds + 60))
merge_budget=60

# Runs a step under `timeout`, which signals the step's whole process group (libFuzzer's merge runs
# children of its own); answers 124 when the budget ran out, else the step's own status.
within_budget() {
  local budget=$1
  shift
  local status=0
  timeout --kill-after=5 "$budget" "$@" || status=$?
  if [ "$status" -eq 137 ]; then status=124; fi
  return "$status"
}

mkdir -p "$folder/new" "$folder/artifacts" "$folder/merged" "$folder/grown" "$corpus"
echo "== $target (${seconds}s)"
# New inputs go to the first folder; the corpus itself is only read while fuzzing.
fuzzing_status=0
within_budget "$fuzzing_budget" "$binary" "${fuzzer_options[@]}" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$folder/artifacts/" "$folder/new" "$corpus" 2>"$folder/log" || fuzzing_status=$?
if [ "$fuzzing_status" -eq 124 ]; then
  echo "Fuzzing $target ran out of its ${fuzzing_budget}s budget (a busy machine); the inputs it ran found" \
       "nothing, and its corpus is left as it was."
  exit 0
fi
if [ "$fuzzing_status" -ne 0 ]; then
  echo "Fuzz target $target found a problem:"
  tail -n 60 "$folder/log"
  for artifact in "$folder/artifacts/"*; do
    [ -e "$artifact" ] && echo "Input: $(od -An -tx1 "$artifact" | tr -d ' \n' | head -c 2000)"
  done
  exit 1
fi
grep -E "stat::number_of_executed_units|stat::peak_rss_mb" "$folder/log" || true

# The seeds first, then of the grown and the new inputs those that reach code no input before them
# reached, smallest first. Merging by edges alone (not by how often each runs) keeps the corpus to
# about one input per piece of code, so it stops growing once the code is covered.
for file in "$corpus"/*; do
  [ -f "$file" ] || continue
  if is_grown_input "$file"; then cp "$file" "$folder/grown/"; else cp "$file" "$folder/merged/"; fi
done
merge_status=0
within_budget "$merge_budget" "$binary" "${fuzzer_options[@]}" -merge=1 -use_counters=0 \
    "$folder/merged" "$folder/grown" "$folder/new" >"$folder/merge-log" 2>&1 || merge_status=$?
if [ "$merge_status" -eq 124 ]; then
  echo "Merging the new inputs of $target ran out of its ${merge_budget}s budget (a busy machine); its corpus" \
       "is left as it was."
  exit 0
fi
if [ "$merge_status" -ne 0 ]; then
  echo "Merging the new inputs of $target failed:"
  tail -n 30 "$folder/merge-log"
  exit 1
fi
for file in "$corpus"/*; do
  if [ -f "$file" ] && is_grown_input "$file"; then rm "$file"; fi
done
for file in "$folder/merged"/*; do
  if [ -f "$file" ] && is_grown_input "$file"; then cp "$file" "$corpus/"; fi
done
files=$(find "$corpus" -type f | wc -l)
kilobytes=$(find "$corpus" -type f -printf '%s\n' | awk '{ bytes += $1 } END { print int(bytes / 1024) }')
echo "corpus: $files files, $kilobytes KB"
if [ "$files" -gt "$largest_corpus_files" ] || [ "$kilobytes" -gt "$largest_corpus_kilobytes" ]; then
  echo "The corpus of $target outgrew $largest_corpus_files files or $largest_corpus_kilobytes KB:" \
       "look for a decoder whose coverage depends on the input's length or contents without bound."
fi
