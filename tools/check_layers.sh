#!/usr/bin/env bash
# Checks that every include of src/ runs down the layers and that no two
# modules (a .h/.cpp pair) include each other, directly or round a cycle;
# that contest/, rules/ and cw/ include nothing of ui/, the screen or the
# keyboard, so that they compute and draw nothing (contest/ and rules/ with
# their tests; cw/'s tests may read the clock and Caps Lock that the
# application connects to the tick); and that no code of contest/, rules/
# or cw/ reads a key.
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
    rules) echo "rules contest platform" ;;
    cw) echo "cw contest platform" ;;
    export) echo "export rules contest ui platform" ;;
    app) echo "app export rules cw contest ui platform" ;;
    *) echo "" ;;
  esac
}

# What of platform/ is the screen and the keyboard.
screen_header() {
  case "$1" in
    platform/console.h | platform/console_*.h | platform/*curses*.h | \
      platform/terminal*.h | platform/keys.h | platform/key_decoder.h | \
      platform/caps_lock*.h) return 0 ;;
  esac
  return 1
}
# The calls that wait for or take a key.
key_reading='\b(ReadKeyCode|ReadKeyChar|KeyWaiting|ReadLine|ReadLineUnlessEsc|WaitForKey|SimpleLineEditor|EditKey)[[:space:]]*\('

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
    if { [ "$layer" = rules ] || [ "$layer" = contest ] ||
      { [ "$layer" = cw ] && [[ "$file" != *_test.cpp ]]; }; } &&
      screen_header "$inc"; then
      echo "$file: includes $inc: $layer computes and draws nothing"
      faults=1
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

while IFS= read -r hit; do
  echo "$hit: reads a key; only app/ and ui/ read keys"
  faults=1
done < <(find contest rules cw \( -name '*.h' -o -name '*.cpp' \) \
  ! -name '*_test.cpp' -print0 2>/dev/null | sort -z |
  xargs -0 grep -nE "$key_reading" /dev/null 2>/dev/null | cut -d: -f1,2)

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
