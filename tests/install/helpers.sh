# shellcheck shell=bash
# Sourced by the install tests: how they end, and how they learn the port a
# started velmora-reactions listens on.

# Exit 77, which CTest counts as skipped, with the reason.
skip() {
    echo "SKIPPED: $*"
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# Sets `port` from the "listening on" line that the service of pid $1 writes
# to file $2, waiting up to 30 s; empty when the service ended or never said.
wait_for_port() {
    port=
    for _ in $(seq 300); do
        port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$2")
        [ -n "$port" ] && break
        kill -0 "$1" 2>/dev/null || break
        sleep 0.1
    done
}
