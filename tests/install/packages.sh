#!/usr/bin/env bash
# The Debian packages as scripts/package makes them from this build tree: lintian
# --pedantic reports no error, warning or pedantic tag, nor the hardening and
# strip notes; they depend on what the app opens at run time; the service's unit
# verifies and systemd-analyze rates its exposure below 1.0; unpacked with
# dpkg-deb -x, velmora reads a story with the content of its own package, the
# checker passes that content, and the reaction service answers /health on a free
# loopback port with its database in a fresh folder. (clean-root.sh runs them on a
# machine with nothing else.)
# Usage: packages.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
# shellcheck source=tests/install/helpers.sh
. "$source/tests/install/helpers.sh"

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

VELMORA_BUILD_DIR=$build "$source/scripts/package" --out "$work/out" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; fail "scripts/package"; }
app_deb=$(ls "$work"/out/velmora_*.deb)
service_deb=$(ls "$work"/out/velmora-reactions_*.deb)

# Both name what they need from Debian.
# The app opens SDL2, SDL_mixer and libcurl at run time, where dpkg-shlibdeps
# cannot see them, and its content links to the font packages' faces.
for package in libsdl2-2.0-0 libsdl2-mixer-2.0-0 libcurl4 fonts-comfortaa fonts-noto-core \
    fonts-roboto-unhinted; do
    dpkg-deb -f "$app_deb" Depends | tr ',' '\n' | grep -qE "^ *$package( |$)" ||
        fail "velmora does not depend on $package"
done
dpkg-deb -f "$service_deb" Depends | grep -q libsqlite3 || fail "velmora-reactions does not depend on SQLite"

lintian --pedantic --display-info --tag-display-limit 0 "$app_deb" "$service_deb" \
    >"$work/lintian.out" 2>&1 || true
if grep -E '^[EWP]: ' "$work/lintian.out"; then
    fail "lintian --pedantic reports the tags above"
fi
if grep -E '^I: .*(hardening-|binary-has-unneeded-section|font-outside-font-dir|duplicate-font)' \
    "$work/lintian.out"; then
    fail "lintian finds binaries built or stripped unlike Debian's, or stray fonts (above)"
fi

root=$work/root
dpkg-deb -x "$app_deb" "$root"
dpkg-deb -x "$service_deb" "$root"
for file in usr/bin/velmora usr/bin/velmora-storycheck usr/bin/velmora-reactions \
    usr/lib/systemd/system/velmora-reactions.service usr/share/man/man1/velmora.1.gz \
    usr/share/applications/com.quillborn.Velmora.desktop; do
    [ -e "$root/$file" ] || fail "no $file in the packages"
done

# The unit as systemd reads it, its command pointed at the unpacked binary; then
# its exposure (systemd-analyze rates in tenths: 9 is 0.9).
if command -v systemd-analyze >/dev/null; then
    unit=$work/velmora-reactions.service
    sed "s|/usr/bin/velmora-reactions|$root/usr/bin/velmora-reactions|" \
        "$root/usr/lib/systemd/system/velmora-reactions.service" >"$unit"
    systemd-analyze verify --man=no "$unit" >"$work/verify.out" 2>&1 ||
        { cat "$work/verify.out" >&2; fail "systemd-analyze verify"; }
    systemd-analyze security --offline=yes --threshold=9 "$unit" >"$work/security.out" 2>&1 ||
        { grep -E '✗|Overall' "$work/security.out" >&2; fail "the unit's exposure is 1.0 or more"; }
    grep Overall "$work/security.out"
else
    echo "systemd-analyze is not installed: the unit is not verified"
fi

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
wait_for_port "$service" "$work/service.out"
[ -n "$port" ] || { cat "$work/service.out" >&2; fail "the packaged velmora-reactions did not start"; }
# A loaded machine may take a moment between the listening line and the answer.
health=
for _ in $(seq 50); do
    health=$(curl -fsS -m 5 "http://127.0.0.1:$port/health" 2>/dev/null) && break
    sleep 0.2
done
[ "$health" = '{"status":"ok"}' ] || fail "/health answered '$health'"
vote() { # story
    curl -s -o /dev/null -w '%{http_code}' -H 'Content-Type: application/json' \
        -d "{\"story\":\"$1\",\"lineValue\":1,\"emoji\":0}" "http://127.0.0.1:$port/increment"
}
[ "$(vote lantern_path)" = 200 ] || fail "a packaged story's vote was refused"
[ "$(vote invented)" = 404 ] || fail "a vote on an invented story was taken"
echo "packages: ok"
