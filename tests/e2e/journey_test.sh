#!/usr/bin/env bash
# The first full user journey, two real clients against the real server,
# driven only by mouse and keyboard on a virtual display:
# both register, A invites B, B accepts, both pick avatars, A asks for the
# floor, gets the green light, holds the space bar (the server relays the
# talk to B), releases; B writes a room chat line that reaches A; A goes back
# to the lobby; both exit. Each step leaves a screenshot.
# Usage: journey_test.sh QUILLO PARLO_SERVER [SHOTS_DIR]
set -u
QUILLO=$1
PARLO_SERVER=$2
E2E_SHOTS=${3:-}
source "$(dirname "$0")/e2e_lib.sh"

two_users_in_lobby
shot lobby

# ---- A invites B into a new room ----
invite_ben Lounge "come and talk"

# ---- B accepts ----
shot invitation
click "$popupB" 50 95                 # ACCEPT
wait_for 50 sent lobby "$idB" "32^$idB^" || fail "B's acceptance did not reach the server"

# ---- both pick avatars ----
avatarsA=$(window A '^Select Avatar$'); avatarsB=$(window B '^Select Avatar$')
[ -n "$avatarsA" ] && [ -n "$avatarsB" ] || fail "the avatar choice did not show on both sides"
shot avatars
click "$avatarsA" 32 43; click "$avatarsA" 56 73       # seat 1, confirm
wait_for 50 sent room "$idA" "4^5^$idA^ann^" || fail "A's avatar did not reach the room"
click "$avatarsB" 78 43; click "$avatarsB" 56 73       # seat 3, confirm
wait_for 50 sent room "$idB" "4^7^$idB^ben^" || fail "B's avatar did not reach the room"
sleep 1
shot room

# ---- A asks for the floor, gets the green light, talks ----
at "$mainA" 300 250
xdotool key space
wait_for 50 sent room "$idA" "7^1^" || fail "A's turn request did not reach the room"
sleep 0.5
shot green-light
# On a loaded machine the green light may come a moment later: a press
# before it only asks again, so press again until the talk starts.
at "$mainA" 300 250
for attempt in 1 2 3; do
  xdotool keydown space
  wait_for 30 sent room "$idA" "8^5^" && break
  xdotool keyup space
  sleep 1
done
sent room "$idA" "8^5^" || fail "A's talk did not start"
sleep 0.4
shot speaking
xdotool keyup space
wait_for 50 sent room "$idA" "9^5^" || fail "A's talk did not stop"

# ---- B writes a room chat line that A sees ----
click "$mainB" 200 437                # the text-chat strip
chatB=$(window B '^Room chat$')
[ -n "$chatB" ] || fail "B: the room chat did not open"
eval "$(xdotool getwindowgeometry --shell "$chatB")"
xdotool mousemove --sync $((X + WIDTH / 2)) $((Y + HEIGHT - 25)) click 1
xdotool type --delay 15 "hello ann"
xdotool key Return
wait_for 50 sent room "$idB" "13^ben : hello ann^" || fail "B's chat line did not reach the room"
chatA=$(window A '^Room chat$')
[ -n "$chatA" ] || fail "A: the chat line did not open A's room chat"
sleep 0.5
shot chat

# ---- A goes back to the lobby ----
click "$mainA" 409 413
answer_yes
wait_for 50 sent room "$idA" "36^" || fail "A did not leave the room"
shot back-in-lobby

# ---- both exit ----
both_exit
shot exited
echo "PASS: the whole journey, screenshots in $shots"
