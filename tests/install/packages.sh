#!/usr/bin/env bash
# The Debian packages as scripts/package makes them from this build tree: lintian
# reports no error on them; unpacked with dpkg-deb -x, velmora reads a story with
# the content of its own package, the checker passes that content, and the reaction
# service answers /health on a free loopback port with its database in a fresh folder.
# Usage: packages.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)

work=$(mktemp -d)
service=
cleanup() {
    if [ -n "$service" ]; then
        kill "$service" 2>/dev/null || true
        wait "$service" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

VELMORA_BUILD_DIR=$build "$source/scripts/package" --out "$work/out" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; fail "scripts/package"; }
app_deb=$(ls "$work"/out/velmora_*.deb)
service_deb=$(ls "$work"/out/velmora-reactions_*.deb)

# Both name what they need from Debian.
dpkg-deb -f "$app_deb" Depends | grep -q libsdl2-mixer || fail "velmora does not depend on SDL_mixer"
dpkg-deb -f "$service_deb" Depends | grep -q libsqlite3 || fail "velmora-reactions does not depend on SQLite"

lintian --tag-display-limit 0 "$app_deb" "$service_deb" >"$work/lintian.out" 2>&1 || true
if grep -E '^E: ' "$work/lintian.out"; then
    fail "lintian reports errors (above)"
fi

root=$work/root
dpkg-deb -x "$app_deb" "$root"
dpkg-deb -x "$service_deb" "$root"
for file in usr/bin/velmora usr/bin/velmora-storycheck usr/bin/velmora-reactions \
    usr/lib/systemd/system/velmora-reactions.service usr/share/man/man1/velmora.1.gz \
    usr/share/applications/com.quillborn.Velmora.desktop; do
    [ -e "$root/$file" ] || fail "no $file in the packages"
done

printf 'wait 4.5\ntap 400 700\nwait 1\nquit\n' >"$work/read.velmora"
XDG_DATA_DIRS=$work/nowhere "$root/usr/bin/velmora" --headless --data "$work/data" \
    --log "$work/log.jsonl" --script "$work/read.velmora" >"$work/app.out" 2>&1 ||
    { cat "$work/app.out" >&2; fail "the packaged velmora did not run"; }
grep -q '"scene":"ChatScene"' "$work/log.jsonl" || fail "the packaged velmora opened no story"

"$root/usr/bin/velmora-storycheck" "$root/usr/share/velmora/content" >/dev/null ||
    fail "velmora-storycheck finds faults in the packaged content"

# Run with the packaged unit's content flag, pointed into the unpacked tree.
content=$(sed -n 's|^Environment=VELMORA_REACTIONS_CONTENT=--content=/||p' \
    "$root/usr/lib/systemd/system/velmora-reactions.service")
[ -n "$content" ] && [ -d "$root/$content/stories" ] ||
    fail "the packaged unit names no content the package holds"
mkdir -p "$work/db"
"$root/usr/bin/velmora-reactions" --listen 127.0.0.1:0 --db "$work/db/reactions.sqlite3" \
    --content "$root/$content" >"$work/service.out" 2>&1 &
service=$!
port=
for _ in $(seq 100); do
    port=$(sed -n 's/.*listening on [0-9.]*:\([0-9]*\).*/\1/p' "$work/service.out")
    [ -n "$port" ] && break
    kill -0 "$service" 2>/dev/null || break
    sleep 0.1
done
[ -n "$port" ] || { cat "$work/service.out" >&2; fail "the packaged velmora-reactions did not start"; }
health=$(curl -fsS "http://127.0.0.1:$port/health") || fail "no answer from /health"
[ "$health" = '{"status":"ok"}' ] || fail "/health answered $health"
vote() { # story
    curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/json' \
        -d "{\"story\":\"$1\",\"lineValue\":1,\"emoji\":0}" "http://127.0.0.1:$port/increment"
}
[ "$(vote lantern_path)" = 200 ] || fail "a packaged story's vote was refused"
[ "$(vote invented)" = 404 ] || fail "a vote on an invented story was taken"
echo "packages: ok"
