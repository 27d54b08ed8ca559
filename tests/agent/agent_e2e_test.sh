#!/usr/bin/env bash
# The real agent in a real notification area (trayer) on a virtual display:
# with its probe at a local port that refuses, it starts the real client
# beside it with -min in the user's data folder and hides its icon; the
# icon comes back when the client exits; its menu and Info box work; a
# double click starts the client with its window; a second agent ends at
# once; Exit asks and ends the agent.
# Usage: agent_e2e_test.sh PARLO_AGENT QUILLO [SHOTS_DIR]
set -u
AGENT=$1
QUILLO=$2
E2E_SHOTS=${3:-}
command -v trayer >/dev/null || { echo "SKIP: trayer is not installed"; exit 77; }
command -v xwininfo >/dev/null || { echo "SKIP: xwininfo is not installed"; exit 77; }
source "$(dirname "$0")/../e2e/e2e_lib.sh"

start_display
# has CMD: CMD prints something (checked anew each time wait_for tries).
has() { [ -n "$("$@")" ]; }
panel() { xwininfo -root -tree 2>/dev/null | awk '/"panel": \("panel" "trayer"\)/ {print $1; exit}'; }

export QUILLO_ENDPOINT_DIR="$work/endpoints" XDG_DATA_HOME="$work/xdg" QUILLO_NO_SOUND=1 QT_QPA_PLATFORM=xcb
mkdir -p "$QUILLO_ENDPOINT_DIR"
probe="127.$((64 + $$ % 128)).15.3:2"   # nothing listens there: refused, so online

# The agent's icon window inside the notification area.
tray_icon() { xwininfo -tree -id "$(panel)" 2>/dev/null | awk '/"ParloAgent": \("ParloAgent"/ {print $1; exit}'; }
icon_shown() { [ -n "$(tray_icon)" ]; }
icon_hidden() { [ -z "$(tray_icon)" ]; }
# Clients of this test: the program, run in this test's data folder.
clients() {
  local pid
  for pid in $(pgrep -f -- "$QUILLO" 2>/dev/null); do
    [ "$(readlink "/proc/$pid/cwd" 2>/dev/null)" = "$XDG_DATA_HOME/quillo" ] && echo "$pid"
  done
}
client_args() { tr '\0' ' ' <"/proc/$1/cmdline" | sed 's/ $//'; }
client_running() { [ -n "$(clients)" ]; }
stop_clients() {
  local pid
  for pid in $(clients); do kill "$pid"; done
  wait_for 100 eval '! client_running' || fail "the client did not end"
}

"$AGENT" --probe "$probe" >"$work/agent.log" 2>&1 &
agent=$!
pids+=($agent)

# The notification area comes up after the agent, as it may in a session's
# autostart; the agent's icon turns up there when it is due.
trayer --edge top --align right --widthtype request --height 32 --SetDockType true --transparent false \
  --tint 0x3c3c3c >"$work/trayer.log" 2>&1 &
pids+=($!)
wait_for 300 has panel || { echo "SKIP: trayer did not start"; exit 77; }

# Online at once: the client comes up hidden, in the data folder.
wait_for 300 client_running || fail "the agent did not start the client"
pid=$(clients | head -n1)
pids+=($pid)
[ "$(client_args "$pid")" = "$QUILLO -min" ] || fail "client started as '$(client_args "$pid")'"
wait_for 150 icon_hidden || fail "the agent's icon stayed while the client runs"
shot client-running
# Once per online period: the client is not started twice.
sleep 6
[ "$(clients | wc -l)" -eq 1 ] || fail "the client was started again"

stop_clients
wait_for 150 icon_shown || fail "the agent's icon did not come back after the client ended"
sleep 6
client_running && fail "the client was started again in the same online period"
shot icon-back

# The menu, at the icon; then Info.
eval "$(xdotool getwindowgeometry --shell "$(tray_icon)")"
ix=$((X + WIDTH / 2)) iy=$((Y + HEIGHT / 2))
xdotool mousemove --sync "$ix" "$iy" click 3
menu_window() { xdotool search --all --onlyvisible --pid "$agent" --class ParloAgent 2>/dev/null | while read -r w; do
  eval "$(xdotool getwindowgeometry --shell "$w")"; [ "$WIDTH" -gt 60 ] && echo "$w"; done | head -n1; }
wait_for 50 has menu_window || fail "no menu on a right click"
sleep 0.5
shot menu
menu=$(menu_window)
eval "$(xdotool getwindowgeometry --shell "$menu")"
# Launch Quillo, Enable / Disable, Info, separator, Exit: Info is the third row.
row=$(( (HEIGHT - 10) / 4 ))
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 4 + row * 2 + row / 2)) click 1
# Keys go to the window under the pointer (there is no window manager).
press_in_box() {
  eval "$(xdotool getwindowgeometry --shell "$(info_box)")"
  xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + 10)) key "$1"
}
info_box() { xdotool search --all --onlyvisible --pid "$agent" --name '^Parlo Agent$' 2>/dev/null | head -n1; }
wait_for 50 has info_box || fail "Info did not open its box"
sleep 0.5
shot info
press_in_box Return
wait_for 50 eval '! has info_box' || fail "the Info box did not close"

# A double click starts the client with its window.
xdotool mousemove --sync "$ix" "$iy" click --repeat 2 --delay 80 1
wait_for 150 client_running || fail "a double click did not start the client"
pid=$(clients | head -n1)
pids+=($pid)
[ "$(client_args "$pid")" = "$QUILLO" ] || fail "double click started '$(client_args "$pid")'"
wait_for 150 icon_hidden || fail "the icon stayed after the double click"
stop_clients
wait_for 150 icon_shown || fail "the icon did not come back"

# A second agent ends at once, without a word or an icon.
timeout 20 "$AGENT" --probe "$probe" >"$work/agent2.log" 2>&1
[ $? -eq 0 ] || fail "the second agent did not end by itself"
[ -z "$(xdotool search --all --onlyvisible --name '^Parlo Agent$' 2>/dev/null)" ] || fail "the second agent said something"
[ "$(xwininfo -tree -id "$(panel)" | grep -c '"ParloAgent": ("ParloAgent"')" -eq 1 ] || fail "two agent icons"

# Exit asks first; Yes ends the agent.
eval "$(xdotool getwindowgeometry --shell "$(tray_icon)")"
xdotool mousemove --sync "$ix" "$iy" click 3
wait_for 50 has menu_window || fail "no menu for Exit (clients: $(for p in $(clients); do client_args "$p"; done))"
menu=$(menu_window)
eval "$(xdotool getwindowgeometry --shell "$menu")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 12)) click 1
wait_for 50 has info_box || fail "Exit did not ask"
shot exit-question
press_in_box alt+y
wait_for 100 bash -c "! kill -0 $agent 2>/dev/null" || fail "the agent did not end after Exit"
echo "PASS: agent started the client, hid and showed its icon; screenshots in $shots"
