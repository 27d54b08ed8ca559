#!/usr/bin/env bash
# Peer file transfer end to end, two real clients and the real server on a
# virtual display, driven by mouse and keyboard: A sends a 5 MB file to B
# from the online-users window; B accepts and saves it; the bytes are
# identical. Then A sends a large file, B accepts, and A cancels midway
# (B is held still meanwhile, as a slow receiver would be): B ends with
# neither the file nor a ".part" file. Last, hostile offers straight to B's
# listener: a header that never ends, a name that climbs out of the folder.
# Usage: transfer_test.sh QUILLO PARLO_SERVER [SHOTS_DIR]
set -u
QUILLO=$1
PARLO_SERVER=$2
E2E_SHOTS=${3:-}
source "$(dirname "$0")/e2e_lib.sh"
command -v sha256sum >/dev/null || { echo "SKIP: sha256sum is not installed"; exit 77; }

two_users_in_lobby
mkdir -p "$work/outbox" "$work/inbox"

# type_path WINDOW PATH: types PATH into the file dialog WINDOW and confirms.
type_path() {
  xdotool windowfocus --sync "$1"
  at "$1" 200 20
  sleep 0.5
  xdotool key ctrl+a
  xdotool type --delay 10 "$2"
  xdotool key Return
}

# send_to_ben PATH: A picks ben in the online-users window and sends PATH.
send_to_ben() {
  click "$usersA" 60 68                     # ben
  rclick "$usersA" 60 68
  xdotool key f                             # Send File
  local open
  open=$(window A '^Open$')
  [ -n "$open" ] || fail "A: no file dialog"
  type_path "$open" "$1"
}

# save_as PATH SHOT: B answers yes to the offer and saves it as PATH.
save_as() {
  sleep 2
  shot "$2-question"
  answer_yes                                # "A file: ... Would you like to accept it?"
  local save
  save=$(window B '^Save As$')
  [ -n "$save" ] || fail "B: no save dialog"
  shot "$2-save-dialog"
  type_path "$save" "$1"
}

# ---- 1. a 5 MB file arrives whole ----
head -c 5000000 /dev/urandom >"$work/outbox/holiday.bin"
send_to_ben "$work/outbox/holiday.bin"
save_as "$work/inbox/holiday.bin" first
wait_for 300 test -f "$work/inbox/holiday.bin" || fail "B did not save the file"
sleep 1
shot completed
[ "$(sha256sum <"$work/outbox/holiday.bin")" = "$(sha256sum <"$work/inbox/holiday.bin")" ] \
  || fail "the received bytes differ"
[ ! -e "$work/inbox/holiday.bin.part" ] || fail "a .part file stayed"
answer_yes; answer_yes                      # both completion boxes
sleep 0.5

# ---- 2. A cancels a large transfer midway ----
truncate -s 1900000000 "$work/outbox/large.bin"
send_to_ben "$work/outbox/large.bin"
save_as "$work/inbox/large.bin" second
# B is held still once it has started writing, so the transfer stays midway.
wait_for 300 test -e "$work/inbox/large.bin.part" || fail "B did not start receiving"
kill -STOP "${client_pid[B]}"
progressA=$(window A '^File sending operation$')
[ -n "$progressA" ] || { kill -CONT "${client_pid[B]}"; fail "A shows no progress dialog"; }
# Both clients show their progress at the same place: A's moves aside.
xdotool windowmove --sync "$progressA" 200 520
xdotool windowraise "$progressA"
sleep 1.5
shot progress
click "$progressA" 178 10                   # Cancel
sleep 1
shot cancel-question
answer_yes                                  # "Cancel file transfer?"
sleep 0.5
kill -CONT "${client_pid[B]}"
wait_for 300 test ! -e "$work/inbox/large.bin.part" || fail "the .part file stayed after the cancel"
sleep 1
shot cancelled
[ ! -e "$work/inbox/large.bin" ] || fail "a cancelled transfer left a file"
answer_yes                                  # B: the sender was lost

# ---- 3. hostile offers straight to B's listener ----
peer="127.63.$octet.3"
# A header that never ends is dropped at once, without a question.
# B may close with our bytes still unread, which resets the connection: a
# reset counts as closed as much as an end of file; only a timeout fails.
( exec 5<>"/dev/tcp/$peer/1905"
  { printf '_bTag_'; head -c 60000 /dev/zero | tr '\0' 'z'; } >&5 || true
  rc=0; timeout 20 cat <&5 >/dev/null || rc=$?
  [ "$rc" -ne 124 ] ) 2>/dev/null || fail "B kept a header that never ends"
# A name that climbs out of the folder is only a suggestion, cleaned.
( exec 5<>"/dev/tcp/$peer/1905"
  printf '_bTag_\x05\x00\x00\x00../../../evil.bin\x00Mallory\x00_eTag_' >&5
  timeout 60 head -c 6 <&5 >"$work/answer"
  printf 'hello' >&5
  sleep 2 ) 2>/dev/null &
save_as "$work/inbox/evil.bin" hostile
wait_for 100 test -f "$work/inbox/evil.bin" || fail "B did not save the offered file"
[ "$(cat "$work/answer")" = "_Acpt_" ] || fail "B's answer was not _Acpt_"
[ "$(cat "$work/inbox/evil.bin")" = "hello" ] || fail "B saved other bytes"
[ -z "$(find "$work" -name 'evil.bin' -not -path "$work/inbox/*")" ] || fail "a file landed outside the chosen path"
sleep 1
shot hostile-done
kill -0 "${client_pid[A]}" && kill -0 "${client_pid[B]}" || fail "a client ended"
echo "PASS"
