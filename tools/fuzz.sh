#!/usr/bin/env bash
# Builds the fuzz targets with clang and runs each on its seed corpus for
# the given time, all at once. Fails when any target finds a crash, a hang
# or a sanitizer report; what it found is left in build/fuzz/findings/.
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
mkdir -p "$dir/findings"
pids=()
for t in "${targets[@]}"; do
  name="${t%_fuzz}"
  work="$dir/corpus/$name"
  mkdir -p "$work"
  cp -n "$here/fuzz/corpus/$name/"* "$work/" 2>/dev/null || true
  (cd "$dir/findings" &&
   "$dir/$t" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=1024 \
     -max_len=8192 -print_final_stats=1 "$work" >"$dir/$t.out" 2>&1) &
  pids+=($!)
done
failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    echo "fuzz ${targets[$i]}: $(grep -m1 'stat::number_of_executed_units' "$dir/${targets[$i]}.out" | awk '{print $2}') runs, nothing found"
  else
    echo "fuzz ${targets[$i]}: FOUND A FAULT (see $dir/${targets[$i]}.out)"
    tail -40 "$dir/${targets[$i]}.out"
    failed=1
  fi
done
exit $failed
