#!/usr/bin/env bash
# The velmora-reactions package under a booted systemd: a clean Debian root with
# systemd and the package (scripts/debian-root), booted by systemd-nspawn with a
# network of its own. Inside, a one-shot unit checks that the packaged unit, with
# all its sandboxing, was enabled on install, answers /health, answers again after
# a restart, and that purging the package stops it and leaves none of its files.
# Usage: boot-service.sh BUILD_DIR SOURCE_DIR
# Exit 77 (skipped, with the reason) when not root, without systemd-nspawn, or when
# this machine cannot boot a container at all.
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
# shellcheck source=tests/install/helpers.sh
. "$source/tests/install/helpers.sh"
[ "$(id -u)" -eq 0 ] || skip "booting a Debian root under systemd-nspawn needs root"
command -v systemd-nspawn >/dev/null || skip "systemd-nspawn is not installed (systemd-container)"
command -v mmdebstrap >/dev/null || skip "mmdebstrap is not installed (scripts/setup installs it)"

work=$(mktemp -d "${VELMORA_CLEAN_ROOT_DIR:-/var/tmp}/velmora-boot.XXXXXX")
cleanup() {
    remove_unless_mounted boot-service "$work"
}
trap cleanup EXIT

VELMORA_BUILD_DIR=$build "$source/scripts/package" --out "$work/out" >"$work/package.log" 2>&1 ||
    { cat "$work/package.log" >&2; fail "scripts/package"; }
service_deb=$(ls "$work"/out/velmora-reactions_*.deb)
root=$work/root
"$source/scripts/debian-root" build "$root" "systemd,systemd-sysv,dbus,curl,$service_deb" ||
    fail "the package did not install"
# Booted, the root is a machine of its own: its services start as on any other.
rm -f "$root/usr/sbin/policy-rc.d"

cat >"$root/usr/local/sbin/velmora-check" <<'EOF'
#!/bin/sh
# Writes one line per check to /var/tmp/checks, then powers the container off.
out=/var/tmp/checks
health() {
    for _ in $(seq 100); do
        [ "$(curl -fsS -m 2 http://127.0.0.1:8088/health 2>/dev/null)" = '{"status":"ok"}' ] && return 0
        sleep 0.1
    done
    return 1
}
{
    echo "enabled $(systemctl is-enabled velmora-reactions.service)"
    health && echo "health ok" || echo "health failed"
    systemctl restart velmora-reactions.service && health && echo "restart ok" || echo "restart failed"
    DEBIAN_FRONTEND=noninteractive apt-get purge -y -q velmora-reactions >/var/tmp/purge.log 2>&1 &&
        echo "purge ok" || echo "purge failed"
    systemctl is-active --quiet velmora-reactions.service && echo "still running" || echo "stopped"
    if [ -e /usr/bin/velmora-reactions ] || [ -e /lib/systemd/system/velmora-reactions.service ] ||
        [ -e /usr/lib/systemd/system/velmora-reactions.service ]; then
        echo "files left"
    else
        echo "files gone"
    fi
    journalctl -u velmora-reactions.service --no-pager >/var/tmp/journal 2>&1
} >"$out" 2>&1
systemctl poweroff
EOF
chmod 755 "$root/usr/local/sbin/velmora-check"
cat >"$root/etc/systemd/system/velmora-check.service" <<'EOF'
[Unit]
Description=Checks of the velmora-reactions package
After=velmora-reactions.service
[Service]
Type=oneshot
ExecStart=/usr/local/sbin/velmora-check
[Install]
WantedBy=multi-user.target
EOF
chroot "$root" systemctl enable velmora-check.service >/dev/null 2>&1

# --keep-unit and --register=no: this machine's own init need not be systemd.
status=0
timeout 180 systemd-nspawn --quiet --boot --keep-unit --register=no --private-network \
    -D "$root" </dev/null >"$work/boot.log" 2>&1 || status=$?
if [ ! -f "$root/var/tmp/checks" ]; then
    if ! grep -q "running in system mode" "$work/boot.log"; then
        skip "systemd-nspawn cannot boot a container here: $(grep -v '^\s*$' "$work/boot.log" | head -1)"
    fi
    tail -n 30 "$work/boot.log" >&2
    fail "the container booted but ran no checks (nspawn exit $status)"
fi
cat "$root/var/tmp/checks"
expected=$'enabled enabled\nhealth ok\nrestart ok\npurge ok\nstopped\nfiles gone'
if [ "$(cat "$root/var/tmp/checks")" != "$expected" ]; then
    cat "$root/var/tmp/journal" "$root/var/tmp/purge.log" >&2 2>/dev/null || true
    fail "the package under systemd (above)"
fi
echo "boot: velmora-reactions enabled, healthy, restarted and purged under systemd"
