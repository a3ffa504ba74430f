#!/usr/bin/env bash
# Sourced by tools/test.sh: starts a throw-away PostgreSQL server for the web server's tests and
# exports RUNNER_TEST_POSTGRES_URL. It installs nothing (the postgresql package comes from
# tools/deps/server.txt) and removes the server and its files when the test run ends.
# Can also be run on its own: `source tools/test-services.sh` in a shell, and the server lives as
# long as that shell.

runner_pg_bin=""
for candidate in /usr/lib/postgresql/*/bin; do
  if [ -x "$candidate/initdb" ] && [ -x "$candidate/pg_ctl" ]; then runner_pg_bin=$candidate; fi
done
if [ -z "$runner_pg_bin" ]; then
  echo "test-services: no PostgreSQL server found; the PostgreSQL tests will be skipped" >&2
else
  runner_pg_dir=$(mktemp -d /tmp/runner-test-pg.XXXXXX)
  runner_pg_as=()
  if [ "$(id -u)" -eq 0 ]; then
    # PostgreSQL refuses to run as root.
    chown postgres: "$runner_pg_dir"
    runner_pg_as=(runuser -u postgres --)
  fi
  runner_pg_user=$(if [ "$(id -u)" -eq 0 ]; then echo postgres; else id -un; fi)
  if "${runner_pg_as[@]}" "$runner_pg_bin/initdb" -D "$runner_pg_dir/data" -U "$runner_pg_user" --auth=trust \
       --no-sync -E UTF8 >"$runner_pg_dir/initdb.log" 2>&1; then
    runner_pg_port=""
    for _ in $(seq 1 20); do
      port=$((20000 + RANDOM % 20000))
      # Loopback only, sockets in the temporary folder, and no fsync: the data is thrown away.
      if "${runner_pg_as[@]}" "$runner_pg_bin/pg_ctl" -D "$runner_pg_dir/data" -l "$runner_pg_dir/server.log" -w \
           -o "-p $port -c listen_addresses=127.0.0.1 -c unix_socket_directories=$runner_pg_dir -c fsync=off -c max_connections=300" \
           start >/dev/null 2>&1; then
        runner_pg_port=$port
        break
      fi
    done
    if [ -n "$runner_pg_port" ]; then
      export RUNNER_TEST_POSTGRES_URL="postgresql://$runner_pg_user@127.0.0.1:$runner_pg_port/postgres"
      runner_stop_test_services() {
        "${runner_pg_as[@]}" "$runner_pg_bin/pg_ctl" -D "$runner_pg_dir/data" -m immediate stop >/dev/null 2>&1 || true
        rm -rf "$runner_pg_dir"
      }
      trap runner_stop_test_services EXIT
      echo "test-services: PostgreSQL on 127.0.0.1:$runner_pg_port for the tests"
    else
      echo "test-services: PostgreSQL did not start (see $runner_pg_dir/server.log)" >&2
    fi
  else
    echo "test-services: initdb failed (see $runner_pg_dir/initdb.log)" >&2
  fi
fi
