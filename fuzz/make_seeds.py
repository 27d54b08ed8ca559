#!/usr/bin/env python3
"""Writes the seed corpora of the protocol fuzz targets into fuzz/corpus/.
Each seed is one input file named after what it shows. Run it again after a
change of the wire form; findings are added by hand beside the seeds."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))


def put(target, name, data):
    d = os.path.join(here, "corpus", target)
    os.makedirs(d, exist_ok=True)
    with open(os.path.join(d, name), "wb") as f:
        f.write(data)


def string(text, wide=False):
    b = text.encode("latin-1")
    if wide:
        n = len(text)
        return b"\xff\xfe\xff" + (bytes([n]) if n < 255 else b"\xff" + struct.pack("<H", n)) + text.encode("utf-16-le")
    n = len(b)
    if n < 255:
        return bytes([n]) + b
    if n < 0xFFFE:
        return b"\xff" + struct.pack("<H", n) + b
    return b"\xff\xff\xff" + struct.pack("<I", n) + b


def cmsg(texts, text="", code=0, long_count=False):
    out = struct.pack("<H", code) + string(text)
    if long_count or len(texts) >= 0xFFFF:
        out += b"\xff\xff" + struct.pack("<I", len(texts))
    else:
        out += struct.pack("<H", len(texts))
    for t in texts:
        out += t if isinstance(t, bytes) else string(t)
    return out


# --- the stream decoder: a first byte that sets the arrival size, then the stream
dec = "fuzz_msg_decoder"
put(dec, "request_36", b"\x03" + cmsg([], "36^5^"))
put(dec, "two_texts", b"\x01" + cmsg(["61^12^Ann^ann^a@b.c^20-25^1^123^CA^0^1.2.3.4^NULL^", "66^12^"], "x", 7))
put(dec, "two_messages", b"\x05" + cmsg(["14^"]) + cmsg(["13^hello^", "6^1^0^0^0^"]))
put(dec, "text_300", b"\x10" + cmsg(["76^" + "n" * 296 + "^"]))
put(dec, "wide_item", b"\x02" + cmsg([string("77^Zoe^hi^5^", wide=True)]))
put(dec, "long_count_form", b"\x07" + cmsg(["39^"], long_count=True))
put(dec, "long_length_form", b"\x04" + struct.pack("<H", 0) + b"\x00" + struct.pack("<H", 1) + b"\xff\xff\xff" + struct.pack("<I", 4) + b"14^x")
put(dec, "empty_items", b"\x0b" + cmsg([""] * 40))
put(dec, "huge_count", b"\x01" + struct.pack("<H", 0) + b"\x00" + b"\xff\xff" + struct.pack("<I", 0xFFFFFFF0) + b"\x00" * 8)
put(dec, "huge_length", b"\x01" + struct.pack("<H", 0) + b"\xff\xff\xff" + struct.pack("<I", 0x7FFFFFFF) + b"ab")
put(dec, "wide_marker_twice", b"\x01" + struct.pack("<H", 0) + b"\xff\xfe\xff\xff\xfe\xff" + b"\x00" * 4)
put(dec, "cut_short", b"\x02" + cmsg(["61^12^Ann^"])[:-3])

# --- message texts: a first byte of window flags, then texts one per line
txt = "fuzz_message_texts"
texts = {
    "avatars_taken": "2^1^6^0^0^",
    "avatar_taken": "5^",
    "talk_queue": "6^1^2^0^3^",
    "talk_on_off": "8^3^\n9^3^",
    "seat_map": "11^1^2^0^7^Ann^Bob^NULL^Eve^1.2.3.4^5.6.7.8^NULL^9.9.9.9^",
    "room_chat": "13^Ann: hello there^",
    "room_entered": "14^",
    "start_voice": "15^voice-arg^",
    "busy": "39^",
    "registered": "60^1234^",
    "user_info": "61^12^Ann Smith^ann^ann@example.com^20-25^1^12345^Canada^0^127.0.0.2^NULL^",
    "user_in_room": "61^13^Bob^bob^b@x^30-35^0^1^US^1^127.0.0.3^Blue room^",
    "invitation": "62^7^Ann^come and talk^",
    "room_assigned": "63^127.0.0.1^3^voice^",
    "no_free_rooms": "64^",
    "user_moves": "65^12^Blue room^\n66^12^\n69^12^",
    "join_request": "67^9^Bob^may I join?^",
    "join_accepted": "68^127.0.0.1^4^v^",
    "invitation_declined": "70^NULL^4^",
    "conference_full": "71^",
    "request_answered": "72^x^",
    "join_declined": "74^not now^9^",
    "redirect": "75^10.0.0.7^",
    "redirect_busy": "75^0.0.0.0^",
    "redirect_unterminated": "75^1.2.3.4",
    "notice": "76^Server restarts at noon^",
    "private_message": "77^Zoe^hello <b>you</b>^5^",
    "empty_fields": "5^^x^\n^61^\n62^^^^",
    "numbers": "60^-2147483649^\n60^  +99999999999^\n8^300^",
    "long_fields": "61^" + "9" * 30 + "^" + "N" * 80 + "^" + "n" * 40 + "^" + "e" * 90 + "^1^0^z^c^0^" + "a" * 60 + "^" + "r" * 60 + "^",
}
for i, (name, t) in enumerate(sorted(texts.items())):
    put(txt, name, bytes([i % 8]) + t.encode("latin-1"))

# --- user.dat
ud = "fuzz_user_data"


def user_dat(talk_id, name, nick, email, age, gender, zipc, country, address=b""):
    def slot(s, w):
        b = s.encode("latin-1")[: w - 1]
        return b + b"\0" * (w - len(b))
    out = struct.pack("<i", talk_id) + slot(name, 32) + slot(nick, 15) + slot(email, 64) + slot(age, 7)
    out += b"\0\0" + struct.pack("<i", gender) + slot(zipc, 10) + slot(country, 64)
    out += (address + b"\0" * 26)[:26]
    assert len(out) == 228
    return out


full = user_dat(1234, "Ann Smith", "ann", "ann@example.com", "20-25", 1, "12345", "Canada", b"127.0.0.2")
put(ud, "registered", full)
put(ud, "empty", b"")
put(ud, "three_bytes", b"\x01\x02\x03")
put(ud, "id_only", struct.pack("<i", 77))
put(ud, "half", full[:120])
put(ud, "no_terminators", b"\xff" * 228)
put(ud, "longer", full + b"trailing bytes")

# --- friends.dat
fr = "fuzz_friends_file"
put(fr, "two", struct.pack("<iii", 2, 5, -6))
put(fr, "empty", b"")
put(fr, "short_count", b"\x02\x00\x00")
put(fr, "negative_count", struct.pack("<iiii", -3, 5, 6, 7))
put(fr, "huge_count", struct.pack("<ii", 0x7FFFFFFF, 9))
put(fr, "torn_last", struct.pack("<iii", 3, 5, 6) + b"\x07\x00")
put(fr, "extra_bytes", struct.pack("<iiii", 1, 5, 6, 7))
