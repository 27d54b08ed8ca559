#!/usr/bin/env bash
# Pictures of the private messenger on an X display of its own (for the
# README and for people to look at); not a test.
#   messenger_screenshots.sh BUILD_BIN_DIR OUT_DIR
set -eu
bin=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 800x500x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
exec 3>&-
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
export DISPLAY=":$(head -n1 "$work/display")"
for scene in all partner unread keyboard; do
  QT_QPA_PLATFORM=xcb "$bin/MessengerShots" "$scene" >"$work/shots.out" 2>/dev/null &
  pid=$!
  for _ in $(seq 100); do grep -q SHOWN "$work/shots.out" && break; sleep 0.1; done
  wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Private Messenger$' | head -n1)
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  import -window root -crop "${WIDTH}x${HEIGHT}+${X}+${Y}" +repage "$out/messenger-$scene.png"
  echo "$out/messenger-$scene.png"
  kill "$pid"; wait "$pid" 2>/dev/null || true
done
