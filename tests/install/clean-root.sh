#!/usr/bin/env bash
# The Debian packages on a machine that has only what they declare: a minbase
# Debian root (scripts/debian-root) into which apt installs the two .debs and
# their Depends, nothing else. In that root, with none of the build machine's
# libraries in reach, the packaged velmora-reactions serves votes, and the
# packaged velmora (which loads libcurl at run time) fetches their counts from it.
# Usage: clean-root.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped, with the reason) where no root can be built: not root, or no
# mmdebstrap.
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
# shellcheck source=tests/install/helpers.sh
. "$source/tests/install/helpers.sh"
[ "$(id -u)" -eq 0 ] || skip "building a clean Debian root and chrooting into it needs root"
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed (scripts/setup installs it)"

work=$(mktemp -d "${VELMORA_CLEAN_ROOT_DIR:-/var/tmp}/velmora-clean-root.XXXXXX")
service=
cleanup() {
    if [ -n "$service" ]; then
        # SIGKILL: the root's first process is its pid namespace's init, which
        # a plain SIGTERM passed on by unshare does not end; unshare's own death
        # kills it, and with it every process of the namespace.
        kill -KILL "$service" 2>/dev/null || true
        wait "$service" 2>/dev/null || true
    fi
    # The service's namespace took its mounts with it; remove nothing while one is left.
    remove_unless_mounted clean-root "$work"
}
trap cleanup EXIT

VELMORA_BUILD_DIR=$build "$source/scripts/package" --out "$work/out" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; fail "scripts/package"; }
app_deb=$(ls "$work"/out/velmora_*.deb)
service_deb=$(ls "$work"/out/velmora-reactions_*.deb)
root=$work/root
"$source/scripts/debian-root" build "$root" "$app_deb,$service_deb" || fail "the packages did not install"
in_root() { "$source/scripts/debian-root" run "$root" env -i PATH=/usr/bin:/bin HOME=/var/tmp "$@"; }

# Every face the content links to is there, from the font packages.
for face in "$root"/usr/share/velmora/content/fonts/*.ttf; do
    in_root test -f "${face#"$root"}" || fail "${face#"$root"} leads nowhere in the clean root"
done

# Started without the function: the background pid must be debian-root's own,
# which becomes unshare, so that killing it ends the root's whole pid namespace
# (a subshell's pid would leave the service running after the test).
"$source/scripts/debian-root" run "$root" env -i PATH=/usr/bin:/bin HOME=/var/tmp \
    /usr/bin/velmora-reactions --listen 127.0.0.1:0 --db /var/tmp/reactions.sqlite3 \
    --content /usr/share/velmora/content >"$work/service.out" 2>&1 &
service=$!
wait_for_port "$service" "$work/service.out"
[ -n "$port" ] || { cat "$work/service.out" >&2; fail "the packaged velmora-reactions did not start"; }
url=http://127.0.0.1:$port
# Three votes for one line of the first story, sent from outside the root.
for _ in 1 2 3; do
    curl -fsS -m 10 -H 'Content-Type: application/json' \
        -d '{"story":"lantern_path","lineValue":12,"emoji":3}' "$url/increment" >/dev/null ||
        fail "the packaged service took no vote"
done

# The app opens the first story, which fetches its counts; settle waits for the
# answer, and the next frame writes them to the save folder.
printf 'set string reactionServiceUrl %s\nwait 4.5\nsettle\nwait 0.1\nquit\n' "$url" \
    >"$root/var/tmp/read.velmora"
in_root /usr/bin/velmora --headless --data /var/tmp/data --log /var/tmp/log.jsonl \
    --script /var/tmp/read.velmora >"$work/app.out" 2>&1 ||
    { cat "$work/app.out" >&2; fail "the packaged velmora did not run in the clean root"; }
if grep -q "cannot load" "$work/app.out"; then
    cat "$work/app.out" >&2
    fail "the packaged velmora misses a library it loads at run time"
fi
grep -q "\"url\":\"$url/current\",\"status\":200" "$root/var/tmp/log.jsonl" ||
    { grep '"http"' "$root/var/tmp/log.jsonl" >&2; fail "the packaged velmora fetched no counts"; }
counts=$root/var/tmp/data/save/lantern_path_downloaded_likes.json
grep -q '"12"' "$counts" 2>/dev/null || fail "the fetched counts hold no line 12: $(cat "$counts" 2>&1)"
echo "clean root: the packages and their Depends alone read a story and fetch its counts"
