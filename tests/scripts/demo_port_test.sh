#!/usr/bin/env bash
# The demo's server after it died: a rerun takes the same port again (the
# dead server's connections still in TIME_WAIT do not count as the port being
# taken), and a lock file left behind, whose process number now belongs to
# another process, is cleared. A port that stays taken moves the server to a
# new one instead of ending the demo. A run that ends while another run's
# program is still open leaves the shared server running.
set -euo pipefail

ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
T=$(mktemp -d "${TMPDIR:-/tmp}/vdz-demo-test.XXXXXX")
chmod 755 "$T"
pids=()
cleanup() {
  local p
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  if [[ -f ${PGDATA:-/nonexistent}/postmaster.pid ]] && server_process_alive; then
    (cd "$PG" && as_pg "$PGBIN/pg_ctl" -D "$PGDATA" -m immediate -w -t 30 stop >/dev/null 2>&1) || true
  fi
  rm -rf "$T"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

export XDG_DATA_HOME=$T/data
mkdir -p "$XDG_DATA_HOME"
# shellcheck source=/dev/null
source "$ROOT/scripts/demo"
mkdir -m 700 "$DEMO"
STARTED=0

create_cluster
start_server
first=$PORT
echo "first run: port $first"

# A client is connected when the server dies (killed, every process of it).
# It asks for TLS and waits for the answer, so that a server process holds
# its connection before the kill.
python3 - "$first" "$T/connected" >"$T/client.out" 2>&1 <<'PY' &
import socket, struct, sys
s = socket.create_connection(("127.0.0.1", int(sys.argv[1])))
s.settimeout(60)
s.sendall(struct.pack("!ii", 8, 80877103))  # SSLRequest
if s.recv(1) == b"S":
    open(sys.argv[2], "w").close()
try:
    s.recv(1)
except OSError:
    pass
s.close()
PY
pids+=($!)
for _ in $(seq 100); do
  [[ -e $T/connected ]] && break
  sleep 0.1
done
[[ -e $T/connected ]] || fail "the client did not get the server's answer: $(cat "$T/client.out")"
master=$(head -n 1 "$PGDATA/postmaster.pid")
children=$(pgrep -P "$master" || true)
# shellcheck disable=SC2086
kill -9 "$master" $children
wait "${pids[0]}" || true
for _ in $(seq 100); do
  kill -0 "$master" 2>/dev/null || break
  sleep 0.1
done
STARTED=0

# The situation the demo met: the port is "in use" to a plain bind, though
# no server listens on it.
[[ -n $(ss -Htan state time-wait "( sport = :$first )") ]] || fail "no connection of the dead server in TIME_WAIT"
if python3 -c 'import socket,sys; socket.socket().bind(("127.0.0.1", int(sys.argv[1])))' "$first" 2>/dev/null; then
  fail "the port binds without SO_REUSEADDR: the test does not show the case"
fi

# The lock file stays, and its process number now belongs to another process.
sleep 300 &
pids+=($!)
as_pg sed -i "1s/.*/$!/" "$PGDATA/postmaster.pid"
server_process_alive && fail "a sleeping process taken for the server"

clear_stale_lock 2>"$T/clear.err"
grep -q "removing the lock file" "$T/clear.err" || fail "the stale lock file was not cleared: $(cat "$T/clear.err")"
[[ ! -e $PGDATA/postmaster.pid ]] || fail "postmaster.pid still there"
start_server 2>"$T/start.err" || fail "the server did not start again: $(cat "$T/start.err")"
[[ $PORT == "$first" ]] || fail "the rerun moved from port $first to $PORT: $(cat "$T/start.err")"
echo "rerun after the server died: port $PORT"

# The earlier run's program stayed open and shares the restarted server:
# the run that ends first leaves it running; the last one stops it. The
# file of a run whose number now belongs to another process counts for
# nothing.
(exec -a "$ROOT/scripts/demo" sleep 300) &
other=$!
pids+=("$other")
sleep 300 &
reused=$!
pids+=("$reused")
mkdir -p "$RUNS"
: >"$RUNS/$other"
stop_server 2>"$T/stop.err"
server_process_alive || fail "the server was stopped under another run's open program"
grep -q "keeps running" "$T/stop.err" || fail "no word why the server keeps running: $(cat "$T/stop.err")"
kill "$other"
wait "$other" 2>/dev/null || true
STARTED=1
echo "a run ending while another run's program is open leaves the server running"

# A running server's lock file stays, also when the demo's folder is spelt
# with a trailing slash (XDG_DATA_HOME=/data/ makes /data//vOdoDodizo-demo).
clear_stale_lock 2>"$T/clear2.err"
[[ -f $PGDATA/postmaster.pid ]] || fail "the lock file of the running server was removed"
clean_pgdata=$PGDATA
PGDATA=${PGDATA/\/vOdoDodizo-demo\//\/\/vOdoDodizo-demo\/}/
[[ $PGDATA == *//vOdoDodizo-demo/* ]] || fail "the test did not spell the folder with a doubled slash: $PGDATA"
clear_stale_lock 2>"$T/clear3.err"
[[ -f $PGDATA/postmaster.pid ]] || fail "the lock file of the running server was removed (folder spelt $PGDATA)"
PGDATA=$clean_pgdata
: >"$RUNS/$reused"
stop_server 2>/dev/null
server_process_alive && fail "the last run did not stop the server"
[[ ! -e $RUNS/$other ]] || fail "the file of a run that ended stays"
[[ ! -e $RUNS/$reused ]] || fail "the file of a run whose number another process took stays"

# A port that stays taken by another program: after the wait, a new port.
python3 - "$first" <<'PY' &
import socket, sys, time
s = socket.socket()
s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
s.bind(("127.0.0.1", int(sys.argv[1])))
s.listen()
time.sleep(300)
PY
pids+=($!)
for _ in $(seq 50); do
  port_free "$first" || break
  sleep 0.1
done
VDZ_DEMO_PORT_WAIT=1 start_server 2>"$T/start2.err" || fail "no start with the port taken: $(cat "$T/start2.err")"
[[ $PORT != "$first" ]] || fail "started on a port another program holds"
grep -q "stays taken" "$T/start2.err" || fail "no word about the move: $(cat "$T/start2.err")"
echo "port held by another program: moved to $PORT"
stop_server 2>/dev/null
echo "PASS"
