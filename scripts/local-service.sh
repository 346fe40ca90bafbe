# Shared by the scripts of the local stand-in services that run as one server process in a data
# folder and print "<name> listening on <root>" when they are ready (scripts/sheets,
# scripts/tiles). Sourced after setting:
#   root     the project folder
#   dir      the service's data folder
#   service  the server binary's name, e.g. trabbet-sheets-server
#   tag      the prefix of the script's messages

log() { echo "$tag: $*" >&2; }

# The server binary: the one the variable named by $1 holds, else one built under
# build/<preset>/$2.
server_bin() {
    local given=${!1:-} preset
    if [[ -n $given ]]; then
        echo "$given"
        return
    fi
    for preset in release debug ci; do
        if [[ -x $root/build/$preset/$2/$service ]]; then
            echo "$root/build/$preset/$2/$service"
            return
        fi
    done
    log "$service is not built: cmake --build --preset release --target $service"
    exit 1
}

# A process that has ended but is not reaped yet (its parent gone, it waits for init) counts
# as ended.
alive() {
    local state
    state=$(sed -n 's/^State:\s*\(.\).*/\1/p' "/proc/$1/status" 2>/dev/null)
    [[ -n $state && $state != Z ]]
}

server_running() {
    [[ -f $dir/server.pid ]] || return 1
    local pid
    pid=$(cat "$dir/server.pid")
    [[ -n $pid ]] && alive "$pid" \
        && tr '\0' ' ' <"/proc/$pid/cmdline" 2>/dev/null | grep -q "$service"
}

# Starts the server (the binary and its arguments) and keeps the root it listens on in
# $dir/url.
start_server() {
    rm -f "$dir/server.out"
    nohup "$@" >"$dir/server.out" 2>>"$dir/server.log" </dev/null &
    echo $! >"$dir/server.pid"
    local attempt
    # Up to 30 s: a machine busy building and testing may take that long to start a process.
    for attempt in $(seq 1 300); do
        if grep -q 'listening on ' "$dir/server.out" 2>/dev/null; then
            sed -n 's/.*listening on //p' "$dir/server.out" | head -n1 >"$dir/url"
            return
        fi
        server_running || break
        sleep 0.1
    done
    log "$service did not start; see $dir/server.log"
    tail -n 20 "$dir/server.log" >&2 || true
    exit 1
}

stop_server() {
    if server_running; then
        local pid attempt
        pid=$(cat "$dir/server.pid")
        kill "$pid"
        for attempt in $(seq 1 50); do
            alive "$pid" || break
            sleep 0.1
        done
    fi
    rm -f "$dir/server.pid"
}
