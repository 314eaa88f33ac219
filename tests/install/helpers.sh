# shellcheck shell=bash
# Sourced by the install tests: how they end, how they learn the port a
# started velmora-reactions listens on, and how they clear away a root.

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

# Removes folder $2 unless something is still mounted under it: a root whose
# mounts outlived its namespace is left in place, and $1 names the test that
# says so.
remove_unless_mounted() {
    if awk -v w="$2/" 'index($5, w) == 1 { found = 1 } END { exit !found }' /proc/self/mountinfo; then
        echo "$1: something is still mounted under $2; left in place" >&2
    else
        rm -rf --one-file-system "$2"
    fi
}
