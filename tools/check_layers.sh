#!/usr/bin/env bash
# Checks that every include of src/ runs down the layers and that no two
# modules (a .h/.cpp pair) include each other, directly or round a cycle.
# Usage: tools/check_layers.sh [SRC_DIR]; prints each fault, exits 1 on any.
set -u
src="${1:-$(cd "$(dirname "$0")/.." && pwd)/src}"
cd "$src" || exit 2

# The folders each layer may include, itself first.
allowed() {
  case "$1" in
    platform) echo "platform" ;;
    ui) echo "ui platform" ;;
    contest) echo "contest platform" ;;
    rules) echo "rules contest ui platform" ;;
    cw) echo "cw contest ui platform" ;;
    export) echo "export rules contest ui platform" ;;
    app) echo "app export rules cw contest ui platform" ;;
    *) echo "" ;;
  esac
}

faults=0
edges=""
while IFS= read -r file; do
  layer="${file%%/*}"
  [ "$layer" = "$file" ] && continue  # main.cpp may include any layer
  module="${file%.*}"
  module="${module%_test}"
  ok=" $(allowed "$layer") "
  if [ "$ok" = "  " ]; then
    echo "$file: folder $layer is no layer"
    faults=1
    continue
  fi
  while IFS= read -r inc; do
    target_layer="${inc%%/*}"
    if [ "$target_layer" = "testing" ] && [[ "$file" == *_test.cpp ]]; then
      continue
    fi
    case "$ok" in
      *" $target_layer "*) ;;
      *)
        echo "$file: includes $inc, a layer above $layer"
        faults=1
        ;;
    esac
    target="${inc%.h}"
    [ "$target" != "$module" ] && [[ "$file" != *_test.cpp ]] &&
      edges+="$module $target"$'\n'
  done < <(sed -n 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"\([^"]*\)".*/\1/p' "$file")
done < <(find . -name '*.h' -o -name '*.cpp' | sed 's#^\./##' | sort)

# A depth-first search over the module graph finds every cycle's back edge.
cycles=$(printf '%s' "$edges" | sort -u | awk '
  { out[$1] = out[$1] " " $2; nodes[$1] = 1; nodes[$2] = 1 }
  function visit(n,   i, k, parts, m) {
    state[n] = 1; stack[++depth] = n
    k = split(out[n], parts, " ")
    for (i = 1; i <= k; i++) {
      m = parts[i]
      if (state[m] == 1) {
        path = m
        for (j = depth; j >= 1 && stack[j] != m; j--) path = stack[j] " -> " path
        print "cycle: " m " -> " path
      } else if (state[m] == 0) visit(m)
    }
    depth--; state[n] = 2
  }
  END { for (n in nodes) if (state[n] == 0) visit(n) }')
if [ -n "$cycles" ]; then
  printf '%s\n' "$cycles"
  faults=1
fi
exit $faults
