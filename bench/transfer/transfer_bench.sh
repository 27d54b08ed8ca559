#!/usr/bin/env bash
# 1 GiB from one process to another over loopback: the client's file
# transfer (TransferPeer send/receive) against a plain socket copy of the
# same bytes in the same run, with the peak memory of both sides.
# Usage: transfer_bench.sh BUILD_DIR [SIZE_BYTES]
set -eu
bin=$1/bin
size=${2:-1073741824}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
host=127.12.$(( $$ % 250 )).200
port=42905
head -c "$size" /dev/urandom >"$work/source.bin"
mkdir -p "$work/in"

run() {  # MODE-RECEIVE MODE-SEND OUT
  /usr/bin/time -f "%M" -o "$work/rx.mem" "$bin/TransferPeer" "$1" "$host" "$port" "$3" >"$work/rx.out" &
  local rx=$!
  for _ in $(seq 100); do grep -q ready "$work/rx.out" 2>/dev/null && break; sleep 0.05; done
  local start end
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/tx.mem" "$bin/TransferPeer" "$2" "$host" "$port" "$work/source.bin" >/dev/null
  wait "$rx"
  end=$(date +%s.%N)
  echo "$(echo "$end - $start" | bc) $(cat "$work/tx.mem") $(cat "$work/rx.mem")"
}

sync
# Two rounds, alternating, so that neither gains from the order; the faster
# of each counts.
plain_s=999999; xfer_s=999999
for round in 1 2; do
  read -r s tx rx < <(run plain-receive plain-send "$work/plain.bin")
  cmp -s "$work/source.bin" "$work/plain.bin" || { echo "plain copy differs"; exit 1; }
  rm -f "$work/plain.bin"; sync
  echo "round $round plain: $s s" >&2
  if (( $(echo "$s < $plain_s" | bc) )); then plain_s=$s; plain_tx=$tx; plain_rx=$rx; fi
  read -r s tx rx < <(run receive send "$work/in")
  cmp -s "$work/source.bin" "$work/in/source.bin" || { echo "transfer differs"; exit 1; }
  rm -f "$work/in/source.bin"; sync
  echo "round $round transfer: $s s" >&2
  if (( $(echo "$s < $xfer_s" | bc) )); then xfer_s=$s; xfer_tx=$tx; xfer_rx=$rx; fi
done

mib=$(echo "$size / 1048576" | bc -l)
printf 'bytes %d\n' "$size"
printf 'plain socket copy: %.2f s (%.0f MiB/s), peak memory sender %d KiB, receiver %d KiB\n' \
  "$plain_s" "$(echo "$mib / $plain_s" | bc -l)" "$plain_tx" "$plain_rx"
printf 'file transfer:     %.2f s (%.0f MiB/s), peak memory sender %d KiB, receiver %d KiB\n' \
  "$xfer_s" "$(echo "$mib / $xfer_s" | bc -l)" "$xfer_tx" "$xfer_rx"
printf 'ratio (transfer speed / plain speed): %.2f\n' "$(echo "$plain_s / $xfer_s" | bc -l)"
