#!/usr/bin/env bash
# Load test of the web server: the same client against a static file on nginx (this machine's
# ceiling), then runner-server on SQLite, then on PostgreSQL, all on loopback.
#   bash bench/server/run.sh BUILD_DIR [SECONDS] [CONNECTIONS] [SERVERS]
# SERVERS picks what to run, as a comma list of nginx, sqlite, postgres (all three by default) and
# endpoints (each endpoint alone, on SQLite).
# Needs nginx and PostgreSQL installed (nginx only for this measurement; it is not a dependency).
# Everything it starts lives in a temporary folder and is stopped at the end. RUNNER_LOADTEST names
# another client binary, to measure an older server with this client.
set -euo pipefail
build=$(cd "$1" && pwd)
seconds=${2:-10}
connections=${3:-64}
servers=",${4:-nginx,sqlite,postgres},"
server="$build/server/runner-server"
client=${RUNNER_LOADTEST:-$build/bench/server/runner-loadtest}
work=$(mktemp -d /tmp/runner-loadtest.XXXXXX)
chmod 755 "$work"
pids=()
pg_bin=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | tail -1)
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  [ -f "$work/nginx.pid" ] && kill "$(cat "$work/nginx.pid")" 2>/dev/null || true
  [ -d "$work/pg" ] && runuser -u postgres -- "$pg_bin/pg_ctl" -D "$work/pg" -m fast stop >/dev/null 2>&1 || true
  sleep 0.5
  rm -rf "$work"
}
trap cleanup EXIT
free_port() { echo $((20000 + RANDOM % 20000)); }
# Each server is measured alone: the one before is stopped, and what it wrote is on disk, so that its
# checkpoints and the kernel's write-back do not fall into the next measurement.
stop_servers() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  pids=()
  if [ -f "$work/nginx.pid" ]; then kill "$(cat "$work/nginx.pid")" 2>/dev/null || true; sleep 0.3; rm -f "$work/nginx.pid"; fi
  sync
}
wait_ready() { for _ in $(seq 1 100); do grep -q "ready on" "$1" 2>/dev/null && return 0; sleep 0.1; done; cat "$1"; return 1; }

if [[ $servers == *,nginx,* ]]; then
echo "== nginx, one small static file (GET), $connections connections, ${seconds}s"
if command -v nginx >/dev/null; then
  nginx_port=$(free_port)
  mkdir -p "$work/www" && printf '1' > "$work/www/ok.txt"
  cat > "$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 4096; }
http {
  access_log off;
  keepalive_requests 1000000;
  client_body_temp_path $work/tmp; proxy_temp_path $work/tmp; fastcgi_temp_path $work/tmp;
  uwsgi_temp_path $work/tmp; scgi_temp_path $work/tmp;
  server { listen 127.0.0.1:$nginx_port; root $work/www; }
}
CONF
  nginx -c "$work/nginx.conf" -p "$work"
  sleep 0.3
  "$client" --port "$nginx_port" --get /ok.txt --connections "$connections" --seconds "$seconds" || true
  stop_servers
else
  echo "nginx is not installed: no ceiling measured"
fi
fi

export RUNNER_SERVER_PASSWORD=loadtest
if [[ $servers == *,sqlite,* ]]; then
echo "== runner-server on SQLite (write-ahead log), game mix"
port=$(free_port)
"$server" --listen "127.0.0.1:$port" --db "sqlite:$work/runner.db" > "$work/sqlite.log" 2>&1 &
pids+=($!)
wait_ready "$work/sqlite.log"
"$client" --port "$port" --password loadtest --connections "$connections" --seconds "$seconds" || true
echo "-- leaderboard posts only"
"$client" --port "$port" --password loadtest --connections "$connections" --seconds "$seconds" --only MejoresPuntajes.php || true
stop_servers
fi

if [[ $servers == *,endpoints,* ]]; then
echo "== runner-server on SQLite, each endpoint alone"
port=$(free_port)
"$server" --listen "127.0.0.1:$port" --db "sqlite:$work/endpoints.db" > "$work/endpoints.log" 2>&1 &
pids+=($!)
wait_ready "$work/endpoints.log"
for endpoint in InicioDeSesion.php RegistrarNivel.php RegistrarDatos.php MejoresPuntajes.php \
                TiempoParaRecompensa.php NuevoTiempoRecompensa.php; do
  echo "-- $endpoint"
  "$client" --port "$port" --password loadtest --connections "$connections" --seconds "$seconds" --only "$endpoint" || true
done
stop_servers
fi

if [[ $servers == *,postgres,* ]] && [ -n "$pg_bin" ]; then
  echo "== runner-server on PostgreSQL (default durability: fsync, synchronous commit), game mix"
  mkdir -p "$work/pg" "$work/pgrun" && chown postgres: "$work/pg" "$work/pgrun"
  runuser -u postgres -- "$pg_bin/initdb" -D "$work/pg" -U postgres --auth=trust >/dev/null
  # A database that has run a while reuses its old log files. A new one makes each 16 MB file while a
  # commit waits, which stalls every request for about 30 ms about once a second. So the files this run
  # needs (about 16 MB a second of posts) are made first, and a checkpoint keeps them for reuse.
  wal_files=$((2 * seconds + 4))
  # A port drawn at random may be taken: draw again.
  for _ in 1 2 3 4 5; do
    pg_port=$(free_port)
    runuser -u postgres -- "$pg_bin/pg_ctl" -D "$work/pg" -l "$work/pgrun/pg.log" -w \
      -o "-p $pg_port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$work/pgrun -c max_connections=200 \
          -c min_wal_size=$((16 * wal_files))MB -c max_wal_size=$((32 * wal_files + 1024))MB" \
      start >/dev/null && break
  done
  pg_sql() { psql -h 127.0.0.1 -p "$pg_port" -U postgres -qAt -v ON_ERROR_STOP=1 "$@" >/dev/null; }
  pg_sql -c "CREATE TABLE log_files_ahead (x int)"
  for _ in $(seq 1 "$wal_files"); do pg_sql -c "INSERT INTO log_files_ahead VALUES (1)" -c "SELECT pg_switch_wal()"; done
  pg_sql -c "DROP TABLE log_files_ahead" -c "CHECKPOINT"
  port=$(free_port)
  RUNNER_SERVER_DB_CONNECTIONS=${RUNNER_SERVER_DB_CONNECTIONS:-64} "$server" --listen "127.0.0.1:$port" --db "postgresql://postgres@127.0.0.1:$pg_port/postgres" > "$work/pg-server.log" 2>&1 &
  pids+=($!)
  wait_ready "$work/pg-server.log"
  "$client" --port "$port" --password loadtest --connections "$connections" --seconds "$seconds" || true
  echo "-- leaderboard posts only"
  "$client" --port "$port" --password loadtest --connections "$connections" --seconds "$seconds" --only MejoresPuntajes.php || true
fi
