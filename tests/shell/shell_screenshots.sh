#!/usr/bin/env bash
# Pictures of the shell's windows on an X display (for the README and for
# people to look at); not a test. Uses the display in $DISPLAY (start one
# with "Xvfb :61 -screen 0 1280x900x24 &"), the built programs and a server
# of its own.
#   shell_screenshots.sh BUILD_BIN_DIR OUT_DIR
set -eu
bin=$1
out=$2
mkdir -p "$out"
work=$(mktemp -d)
pids=()
cleanup() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; rm -rf "$work"; }
trap cleanup EXIT

# Crops a root-window picture to a window (found by title, or by class for
# a window without one) with a margin; optionally to a given visible size.
shoot() {  # title file [width height]
  local wid
  if [ -n "$1" ]; then
    wid=$(timeout 20 xdotool search --sync --onlyvisible --name "$1" | head -n1)
  else
    wid=$(timeout 20 xdotool search --sync --onlyvisible --class ShellShots | head -n1)
  fi
  eval "$(xdotool getwindowgeometry --shell "$wid")"
  if [ $# -ge 4 ]; then WIDTH=$3; HEIGHT=$4; fi
  sleep 0.4
  import -window root "$work/root.png"
  convert "$work/root.png" -crop "$((WIDTH + 40))x$((HEIGHT + 40))+$((X - 20))+$((Y - 20))" +repage "$out/$2"
  echo "$out/$2"
}

for which in registration profile waiting thankyou about; do
  "$bin/ShellShots" "$which" >"$work/shots.out" 2>/dev/null &
  pid=$!
  for _ in $(seq 100); do grep -q SHOWN "$work/shots.out" && break; sleep 0.1; done
  case $which in
    registration) shoot '^Quillo registration$' shell-registration.png ;;
    profile) shoot '^Parloer profile$' shell-profile.png ;;
    waiting) shoot '^Quillo$' shell-thankyou-waiting.png ;;
    thankyou) shoot '^Quillo$' shell-thankyou.png ;;
    about) shoot '' shell-about.png ;;
  esac
  kill "$pid"; wait "$pid" 2>/dev/null || true
done

# The main window in a room, led through a visit by ShellShots with the
# servers' messages (seats, queue, speakers, chat lines) and the space bar.
mkdir -p "$work/room"
"$bin/ShellShots" main-room "$work/room" 1500 2>/dev/null | while read -r word scene; do
  [ "$word" = showing ] || continue
  shoot '^Quillo$' "main-room-$scene.png" 574 540
done

# The lobby: the real client logged in to a server of its own.
"$bin/parlo-server" --bind 127.63.0.1 --data "$work/srv" --notify-ready >"$work/srv.out" 2>/dev/null &
pids+=($!)
for _ in $(seq 100); do grep -q READY "$work/srv.out" && break; sleep 0.1; done
mkdir -p "$work/cli" "$work/ep"
( cd "$work/cli" && QUILLO_ENDPOINT_DIR="$work/ep" QUILLO_NO_SOUND=1 exec "$bin/quillo" --server 127.63.0.1 ) >/dev/null 2>&1 &
pids+=($!)
wid=$(timeout 20 xdotool search --sync --onlyvisible --name '^Quillo registration$' | head -n1)
eval "$(xdotool getwindowgeometry --shell "$wid")"
click() { xdotool mousemove "$1" "$2" click 1; sleep 0.2; }
click $((X + 100)) $((Y + 370)); xdotool key Down Down Down Down
click $((X + 262)) $((Y + 140)); xdotool type --delay 10 "Ada Lovelace"
click $((X + 262)) $((Y + 170)); xdotool type --delay 10 "ada"
click $((X + 262)) $((Y + 200)); xdotool type --delay 10 "ada@example.org"
click $((X + 300)) $((Y + 266))
click $((X + 255)) $((Y + 298)); xdotool type --delay 10 "12345"
click $((X + 230)) $((Y + 328)); xdotool key Down Down Down
click $((X + 355)) $((Y + 348))
sleep 3
shoot '^Quillo$' shell-lobby.png 574 450   # what the window outline shows
