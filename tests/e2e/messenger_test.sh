#!/usr/bin/env bash
# Private messages between two real clients through the real server, with a
# real notification area (trayer) on the virtual display, driven only by
# mouse and keyboard: A opens the messenger on ben from the online users'
# menu and sends; B's message tray icon blinks; B opens the message from the
# tray and answers; A saves the conversation, and the file holds both lines.
# Usage: messenger_test.sh QUILLO PARLO_SERVER [SHOTS_DIR]
set -u
QUILLO=$1
PARLO_SERVER=$2
E2E_SHOTS=${3:-}
source "$(dirname "$0")/e2e_lib.sh"
command -v trayer >/dev/null || { echo "SKIP: trayer is not installed"; exit 77; }
command -v compare >/dev/null || { echo "SKIP: ImageMagick's compare is not installed"; exit 77; }

# The display comes with a notification area at its bottom right, before
# any client starts, so that the clients find it.
eval "lib_$(declare -f start_display)"
start_display() {
  lib_start_display
  trayer --edge bottom --align right --widthtype pixel --width 160 --height 40 --SetDockType false \
    --transparent false --tint 0x335577 >"$work/trayer.log" 2>&1 &
  pids+=($!)
  wait_for 100 xdotool search --name '^panel$' >/dev/null || { echo "SKIP: trayer did not start"; exit 77; }
}

# tray_icon NAME: the notification-area icon of that client (a small window
# of its own, embedded in the tray).
tray_icon() {
  local w
  for w in $(xdotool search --all --onlyvisible --pid "${client_pid[$1]}" '' 2>/dev/null); do
    eval "$(xdotool getwindowgeometry --shell "$w" 2>/dev/null)"
    [ "${WIDTH:-999}" -le 64 ] && [ "${HEIGHT:-999}" -le 64 ] && [ "${Y:-0}" -ge 900 ] && { echo "$w"; return 0; }
  done
  return 1
}

two_users_in_lobby
shot lobby

# ---- A opens the messenger on ben from the online users' menu ----
click "$usersA" 60 68                 # ben
rclick "$usersA" 60 68
sleep 0.5
xdotool key v                         # Pri&vate messenger
msgA=$(window A '^Private Messenger$')
[ -n "$msgA" ] || fail "A: the messenger did not open"
xdotool windowmove --sync "$msgA" 150 560
sleep 0.5
click "$msgA" 150 250                 # the input
xdotool type --delay 15 "hello ben, are you there?"
shot A-writes
click "$msgA" 412 268                 # Send
wait_for 50 sent lobby "$idA" "77^ann^$idB^hello ben, are you there?^$idA^" || fail "A's message did not reach the server"

# ---- B's message tray icon blinks ----
wait_for 100 tray_icon B >/dev/null || fail "B: no message tray icon"
iconB=$(tray_icon B)
eval "$(xdotool getwindowgeometry --shell "$iconB")"
ix=$X iy=$Y iw=$WIDTH ih=$HEIGHT
blinked=
for i in $(seq 8); do
  import -display "$DISPLAY" -window root -crop "${iw}x${ih}+${ix}+${iy}" +repage "$work/icon-$i.png" 2>/dev/null
  if [ "$i" -gt 1 ]; then
    diff=$(compare -metric AE "$work/icon-1.png" "$work/icon-$i.png" null: 2>&1 || true)
    [ "${diff%% *}" != "0" ] && { blinked=yes; break; }
  fi
  sleep 0.4
done
[ -n "$blinked" ] || fail "B: the message tray icon did not blink"
shot B-icon-blinks
[ -z "$(xdotool search --all --onlyvisible --pid "${client_pid[B]}" --name '^Private Messenger$' 2>/dev/null)" ] ||
  fail "B: the messenger opened before the icon was clicked"

# ---- B opens it from the tray and answers ----
xdotool mousemove --sync $((ix + iw / 2)) $((iy + ih / 2)) click 1
msgB=$(window B '^Private Messenger$')
[ -n "$msgB" ] || fail "B: the tray icon did not open the messenger"
xdotool windowmove --sync "$msgB" 1010 560
sleep 0.8
shot B-reads
wait_for 30 bash -c "! xdotool search --all --onlyvisible --pid ${client_pid[B]} '' 2>/dev/null | while read w; do eval \"\$(xdotool getwindowgeometry --shell \$w)\"; [ \$Y -ge 900 ] && [ \$WIDTH -le 64 ] && echo \$w; done | grep -q ." ||
  fail "B: the message tray icon stayed after the message was opened"
click "$msgB" 150 250
xdotool type --delay 15 "yes, hi ann"
click "$msgB" 412 268
wait_for 50 sent lobby "$idB" "77^ben^$idA^yes, hi ann^$idB^" || fail "B's answer did not reach the server"
sleep 0.5
shot B-answered

# ---- A saves the conversation ----
click "$msgA" 412 19                  # Save
dialog=$(window A 'Save conversation')
[ -n "$dialog" ] || fail "A: no save dialog"
sleep 0.8
xdotool type --delay 10 "$work/talk"
xdotool key Return
wait_for 50 test -s "$work/talk.txt" || fail "A: the conversation was not saved"
shot A-saved
grep -q $'^To ben: hello ben, are you there?\r$' "$work/talk.txt" || { cat -A "$work/talk.txt"; fail "A's line is not in the saved file"; }
grep -q $'^From ben: yes, hi ann\r$' "$work/talk.txt" || { cat -A "$work/talk.txt"; fail "B's answer is not in the saved file"; }
head -n1 "$work/talk.txt" | grep -q $'^\t\tDate/Time: ' || fail "the saved file has no date line"
echo "PASS: private messages both ways, the blinking icon, saving; screenshots in $shots"
