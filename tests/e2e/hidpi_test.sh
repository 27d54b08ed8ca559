#!/usr/bin/env bash
# The client on a screen with more device pixels per logical pixel (run
# with QT_SCALE_FACTOR, as on a HiDPI desktop): two real clients against the
# real server reach the lobby, a room and a message box. The skin must be
# the drawing made for that ratio, pixel for pixel (not a 1x picture blown
# up), and the windows must keep their logical sizes. Keeps a screenshot of
# the lobby with the online users, the room and a message box.
# Usage: hidpi_test.sh SCALE QUILLO PARLO_SERVER SKIN_DIR [SHOTS_DIR]
set -u
E2E_SCALE=$1
QUILLO=$2
PARLO_SERVER=$3
SKIN_DIR=$4
E2E_SHOTS=${5:-}
source "$(dirname "$0")/e2e_lib.sh"
percent=$(px 100)
[ -f "$SKIN_DIR/$percent/426.png" ] || fail "no skin drawn at $percent %"

# region NAME X Y W H: a screenshot of part of the screen (screen pixels).
region() {
  import -display "$DISPLAY" -window root -crop "${4}x${5}+${2}+${3}" +repage "$shots/hidpi-$percent-$1.png" 2>/dev/null
}

two_users_in_lobby

# ---- the main window keeps its logical size, in device pixels ----
eval "$(xdotool getwindowgeometry --shell "$mainA")"
mx=$X my=$Y
[ "$WIDTH" -eq "$(px 712)" ] && [ "$HEIGHT" -eq "$(px 488)" ] ||
  fail "the main window is ${WIDTH}x${HEIGHT} at $E2E_SCALE, not $(px 712)x$(px 488)"

# ---- the lobby picture on screen is the drawing for this ratio ----
# The title row (logical 40,3 to 330,20) has nothing over the picture.
cx=$(px 40) cy=$(px 3) cw=$(( $(px 330) - $(px 40) )) ch=$(( $(px 20) - $(px 3) ))
import -display "$DISPLAY" -window root -crop "${cw}x${ch}+$((mx + cx))+$((my + cy))" +repage "$work/title-screen.png"
convert "$SKIN_DIR/$percent/426.png" -crop "${cw}x${ch}+${cx}+${cy}" +repage "$work/title-skin.png"
differ=$(compare -metric AE -fuzz 2% "$work/title-screen.png" "$work/title-skin.png" null: 2>&1)
[ "${differ%%.*}" -le 4 ] 2>/dev/null || fail "the title row differs from the $percent % drawing in $differ pixels"

eval "$(xdotool getwindowgeometry --shell "$usersA")"
ux=$X
region lobby "$ux" "$my" $((mx + $(px 712) - ux)) "$(px 560)"

# window_shot NAME WINDOW: a screenshot of one window with a margin.
window_shot() {
  eval "$(xdotool getwindowgeometry --shell "$2")"
  region "$1" $((X - 10)) $((Y - 10)) $((WIDTH + 20)) $((HEIGHT + 20))
}

# ---- a room ----
invite_ben Lounge "come and talk"
window_shot invitation "$popupB"
click "$popupB" 50 95                 # ACCEPT
wait_for 50 sent lobby "$idB" "32^$idB^" || fail "B's acceptance did not reach the server"
avatarsA=$(window A '^Select Avatar$'); avatarsB=$(window B '^Select Avatar$')
[ -n "$avatarsA" ] && [ -n "$avatarsB" ] || fail "the avatar choice did not show on both sides"
window_shot avatars "$avatarsA"
click "$avatarsA" 32 43; click "$avatarsA" 56 73       # seat 1, confirm
wait_for 50 sent room "$idA" "4^5^$idA^ann^" || fail "A's avatar did not reach the room"
click "$avatarsB" 78 43; click "$avatarsB" 56 73       # seat 3, confirm
wait_for 50 sent room "$idB" "4^7^$idB^ben^" || fail "B's avatar did not reach the room"
sleep 1
region room "$mx" "$my" "$(px 712)" "$(px 488)"

# ---- the room chat and the sound panel, for the eye ----
click "$mainA" 200 437                # the text-chat strip
chatA=$(window A '^Room chat$')
[ -n "$chatA" ] || fail "A: the room chat did not open"
window_shot chat "$chatA"
click "$mainA" 200 437
xdotool key --window "$mainA" ctrl+d
sleep 1
region sound "$((mx + $(px 500)))" "$my" "$(px 260)" "$(px 300)"
xdotool key --window "$mainA" ctrl+d

# ---- a message box: going back to the lobby asks first ----
click "$mainA" 409 413
sleep 1
box=$(window A '^Quillo$')
eval "$(xdotool getwindowgeometry --shell "$box")"
[ "$WIDTH" -lt "$(px 500)" ] || fail "A: no question before going back to the lobby"
window_shot box "$box"
answer_yes
wait_for 50 sent room "$idA" "36^" || fail "A did not leave the room"

# ---- both exit ----
both_exit
echo "PASS: lobby, room and message box at $E2E_SCALE, screenshots in $shots"
