#!/usr/bin/env bash
# The game's mix against runner-server on SQLite while hostile clients attack it, all on loopback:
# 2,000 connections that send nothing, 200 clients that send a request one byte a second, and 4
# connections that each send a head of 2 million lines, over and over. Players come and go: each of
# the mix's connections closes after 100 requests and a new one takes its place.
#   bash bench/server/hostile.sh BUILD_DIR [SECONDS] [CONNECTIONS] [IDLE] [SLOW] [FLOODS]
# Prints the mix's figures during the attack, what became of the attackers, and the server's memory
# before, at the peak and after. Everything it starts lives in a temporary folder and is stopped at
# the end. RUNNER_LOADTEST names another client binary, to attack an older server with this client.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
connections=${3:-64}
idle=${4:-2000}
slow=${5:-200}
floods=${6:-4}
server="$build/server/runner-server"
client=${RUNNER_LOADTEST:-$build/bench/server/runner-loadtest}
work=$(mktemp -d /tmp/runner-hostile.XXXXXX)
pid=""
cleanup() {
  if [ -n "$pid" ]; then kill "$pid" 2>/dev/null || true; wait "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT
# The client holds every attacking connection itself.
ulimit -n "$(ulimit -Hn)"
port=$((20000 + RANDOM % 20000))
RUNNER_SERVER_PASSWORD=loadtest "$server" --listen "127.0.0.1:$port" --db "sqlite:$work/runner.db" > "$work/server.log" 2>&1 &
pid=$!
for _ in $(seq 1 100); do grep -q "ready on" "$work/server.log" 2>/dev/null && break; sleep 0.1; done
grep -q "ready on" "$work/server.log" || { cat "$work/server.log"; exit 1; }
echo "== runner-server on SQLite, game mix at $connections connections for ${seconds}s under attack"
"$client" --port "$port" --password loadtest --connections "$connections" --seconds "$seconds" \
  --idle "$idle" --slow "$slow" --floods "$floods" --server-pid "$pid" --requests-per-connection 100 || true
