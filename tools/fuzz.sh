#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each for the given time, all
# at once, from the seeds and regression cases in fuzz/corpus/. What a run
# adds to the corpus goes to a temporary folder that is removed at the end,
# so each run starts from the checked-in cases only and its result depends
# on the commit, not on what earlier runs of other commits found. Fails when
# any target finds a crash, a hang or a sanitizer report; the input that
# did it is left in build/fuzz/findings/ (emptied at each run): copy it into
# fuzz/corpus/NAME/ to keep it as a regression case.
# Usage: tools/fuzz.sh [SECONDS] [TARGET...]   (default 60 s, every target)
set -e
here="$(cd "$(dirname "$0")/.." && pwd)"
seconds="${1:-60}"
shift || true
dir="$here/build/fuzz"
cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_CXX_COMPILER=clang++ -DZELMONT_FUZZ=ON -DZELMONT_TESTS=OFF \
      >/dev/null
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in "$here"/fuzz/*_fuzz.cpp; do
    targets+=("$(basename "$src" .cpp)")
  done
fi
cmake --build "$dir" -j"$(nproc)" --target "${targets[@]}" >"$dir/build.log" 2>&1 ||
  { cat "$dir/build.log"; exit 1; }
findings="$dir/findings"
rm -rf "$findings" "$dir/corpus"  # (build/fuzz/corpus: where runs grew it before)
mkdir -p "$findings"
work="$(mktemp -d "${TMPDIR:-/tmp}/zelmont-fuzz.XXXXXX")"
trap 'rm -rf "$work"' EXIT
pids=()
for t in "${targets[@]}"; do
  name="${t%_fuzz}"
  mkdir "$work/$name"
  # libFuzzer writes new inputs only to the first folder.
  "$dir/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
    -max_len=8192 -print_final_stats=1 -artifact_prefix="$findings/$name-" \
    "$work/$name" "$here/fuzz/corpus/$name" >"$dir/$t.out" 2>&1 &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  t="${targets[$i]}"
  if wait "${pids[$i]}"; then
    echo "fuzz $t: $(grep -m1 'stat::number_of_executed_units' "$dir/$t.out" | awk '{print $2}') runs, nothing found"
  else
    echo "fuzz $t: FOUND A FAULT (see $dir/$t.out)"
    tail -40 "$dir/$t.out"
    failed=1
  fi
done
exit $failed
