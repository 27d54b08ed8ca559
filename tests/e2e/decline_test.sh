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

two_users_in_lobby
invite_ben Lounge "come and talk"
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
