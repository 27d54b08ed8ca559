#!/usr/bin/env bash
# Two real clients against the real server: A sees B in the lobby and
# invites B; B declines with a reply, which reaches A's popup; nobody enters
# a room. Driven only by mouse and keyboard on a virtual display.
# Usage: decline_test.sh QUILLO PARLO_SERVER [SHOTS_DIR]
set -u
QUILLO=$1
PARLO_SERVER=$2
E2E_SHOTS=${3:-}
source "$(dirname "$0")/e2e_lib.sh"

start_display
start_server

start_client A 1
register A ann "Ann Walker"
usersA=$(window A '^Online Users$')
[ -n "$usersA" ] || fail "A: the online-users window did not come up"
start_client B 2
register B ben "Ben Stone"
[ -n "$(window B '^Online Users$')" ] || fail "B: the online-users window did not come up"
idA=$(vore_id ann); idB=$(vore_id ben)
mainA=$(main_window A); mainB=$(main_window B)
[ -n "$mainA" ] && [ -n "$mainB" ] || fail "a main window did not come up"
xdotool windowmove --sync "$mainA" 150 60
xdotool windowmove --sync "$mainB" 1010 60
sleep 1

click "$usersA" 60 68                 # ben
click "$usersA" 60 215                # Invite
popupA=$(window A '^Invite/Join$')
[ -n "$popupA" ] || fail "A: no invitation popup"
click "$popupA" 95 42; xdotool type --window "$popupA" --delay 15 "Lounge"
click "$popupA" 95 72; xdotool type --window "$popupA" --delay 15 "come and talk"
click "$popupA" 50 95                 # SEND
wait_for 50 sent lobby "$idA" "31^$idA^ann^come and talk^$idB^Lounge^" || fail "the invitation did not reach the server"

popupB=$(window B '^Invite/Join$')
[ -n "$popupB" ] || fail "B: the invitation did not show"
click "$popupB" 95 72; xdotool type --window "$popupB" --delay 15 "not now"
shot reply
click "$popupB" 140 95                # DECLINE
wait_for 50 sent lobby "$idB" "37^$idB^not now^$idA^" || fail "B's refusal did not reach the server"

# A's popup now says who declined and why.
wait_for 50 bash -c "[ -n \"\$(xdotool search --all --onlyvisible --pid ${client_pid[A]} --name '^Invite/Join$')\" ]" ||
  fail "A: the refusal did not show"
sleep 0.5
shot declined
popupA=$(window A '^Invite/Join$')
click "$popupA" 97 95                 # OK
wait_for 50 bash -c "[ -z \"\$(xdotool search --all --onlyvisible --pid ${client_pid[A]} --name '^Invite/Join$')\" ]" ||
  fail "A: the refusal did not close"
server_saw "room .* opened" && fail "a room was opened after a refusal"
[ -z "$(xdotool search --all --onlyvisible --pid "${client_pid[B]}" --name '^Select Avatar$' 2>/dev/null)" ] || fail "B got an avatar choice after declining"
echo "PASS: the refusal reached A, screenshots in $shots"
