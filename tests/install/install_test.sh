#!/usr/bin/env bash
# Installs the build into a temporary DESTDIR (never into the machine) and
# checks what a desktop would find there: the programs and the launcher,
# desktop entries and the autostart entry (desktop-file-validate), AppStream
# metadata (appstreamcli), icons at their sizes, man pages, the systemd unit;
# then that the launcher enters the user's data folder, and that the
# installed agent starts the installed client through it.
# Usage: install_test.sh BUILD_DIR PREFIX AUTOSTART_DIR
set -u
build=$1 prefix=$2 autostart=$3
for tool in desktop-file-validate appstreamcli; do
  command -v "$tool" >/dev/null || { echo "SKIP: $tool is not installed"; exit 77; }
done
work=$(mktemp -d)
agent_pid=
cleanup() { [ -n "$agent_pid" ] && kill "$agent_pid" 2>/dev/null; rm -rf "$work"; }
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

root="$work/root"
DESTDIR="$root" cmake --install "$build" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "cmake --install"; }
p="$root$prefix"

# Layout: programs, launcher, the client's own folder.
for f in bin/quillo bin/ParloAgent bin/parlo-server libexec/quillo/quillo libexec/quillo/VoiceHost; do
  [ -x "$p/$f" ] || fail "$prefix/$f is missing or not executable"
done
head -c2 "$p/bin/quillo" | grep -q '#!' || fail "bin/quillo is not the launcher script"
for f in share/applications/org.parlo.Quillo.desktop share/applications/org.parlo.ParloAgent.desktop \
         share/metainfo/org.parlo.Quillo.metainfo.xml lib/systemd/system/parlo-server.service \
         share/man/man1/quillo.1 share/man/man1/ParloAgent.1 share/man/man1/parlo-server.1 share/man/man1/VoiceHost.1; do
  [ -f "$p/$f" ] || fail "$prefix/$f is missing"
done
auto="$root$autostart/org.parlo.ParloAgent.desktop"
[ -f "$auto" ] || fail "no autostart entry in $autostart"

# The validators.
desktop-file-validate "$p"/share/applications/*.desktop "$auto" || fail "desktop-file-validate"
grep -qx 'Exec=ParloAgent' "$auto" || fail "the autostart entry does not start the agent"
appstreamcli validate --no-net "$p/share/metainfo/org.parlo.Quillo.metainfo.xml" || fail "appstreamcli validate"

# Icons: PNGs of the size their folder names, for both programs.
png_size() { od -An -tu1 -j16 -N8 "$1" | awk '{print $3*256+$4 "x" $7*256+$8}'; }
for size in 16 22 24 32 48 64 128 256; do
  for name in org.parlo.Quillo org.parlo.ParloAgent; do
    icon="$p/share/icons/hicolor/${size}x${size}/apps/$name.png"
    [ -f "$icon" ] || fail "no $size px icon for $name"
    [ "$(png_size "$icon")" = "${size}x${size}" ] || fail "$icon is $(png_size "$icon")"
  done
done
grep -qx 'Icon=org.parlo.Quillo' "$p/share/applications/org.parlo.Quillo.desktop" || fail "desktop entry names another icon"

# Man pages format without warnings; every program answers --help or has one.
if command -v groff >/dev/null; then
  for m in "$p"/share/man/man1/*.1; do
    out=$(LC_ALL=C.UTF-8 groff -man -Tutf8 -ww -z "$m" 2>&1)
    [ -z "$out" ] || fail "$m: $out"
  done
fi
"$p/bin/ParloAgent" --help | grep -q -- '--probe HOST:PORT' || fail "ParloAgent --help"
"$p/bin/parlo-server" --help >/dev/null 2>&1 || fail "parlo-server --help"

# The service: installed, runs the installed server, keeps data in /var/lib.
unit="$p/lib/systemd/system/parlo-server.service"
grep -qx "ExecStart=$prefix/bin/parlo-server --data /var/lib/parlo-server" "$unit" || fail "unit's ExecStart"
grep -qx 'StateDirectory=parlo-server' "$unit" || fail "unit's state directory"
[ ! -e "$root/etc/systemd/system/multi-user.target.wants/parlo-server.service" ] || fail "the unit is enabled"

# The launcher: the client runs in the user's data folder, whatever folder
# it is started from. A stand-in client reports where it ran.
cat >"$p/libexec/quillo/quillo" <<'STUB'
#!/bin/sh
echo "$PWD|$*" >>"$QUILLO_STUB_LOG"
STUB
export QUILLO_STUB_LOG="$work/stub.log"
home="$work/home"; mkdir -p "$home" "$work/elsewhere"
run_launcher() { (cd "$work/elsewhere" && env -u XDG_DATA_HOME HOME="$home" "$@" "$p/bin/quillo" -min); }
run_launcher || fail "launcher failed"
run_launcher env XDG_DATA_HOME="$work/xdg" || fail "launcher failed with XDG_DATA_HOME"
run_launcher env XDG_DATA_HOME="relative/data" || fail "launcher failed with a relative XDG_DATA_HOME"
expected="$home/.local/share/quillo|-min
$work/xdg/quillo|-min
$home/.local/share/quillo|-min"
[ "$(cat "$QUILLO_STUB_LOG")" = "$expected" ] || { cat "$QUILLO_STUB_LOG"; fail "launcher ran the client elsewhere"; }

# The installed agent finds the launcher beside itself and, with the probe
# refused, starts the client through it, hidden, in the data folder.
: >"$QUILLO_STUB_LOG"
mkdir -p "$work/endpoints"
octet=$(( ($$ % 200) + 20 ))
(cd "$work/elsewhere" && exec env HOME="$home" XDG_DATA_HOME="$work/xdg2" QT_QPA_PLATFORM=offscreen \
  QUILLO_ENDPOINT_DIR="$work/endpoints" "$p/bin/ParloAgent" --probe "127.62.$octet.1:2") >"$work/agent.log" 2>&1 &
agent_pid=$!
for _ in $(seq 200); do [ -s "$QUILLO_STUB_LOG" ] && break; sleep 0.1; done
[ "$(head -n1 "$QUILLO_STUB_LOG")" = "$work/xdg2/quillo|-min" ] || { cat "$work/agent.log" "$QUILLO_STUB_LOG"; fail "the agent did not start the client"; }
echo "PASS: install layout, validators, launcher and agent"
