#!/usr/bin/env bash
# The install tree as a user gets it: `cmake --install` into a temporary prefix, the
# prefix moved elsewhere, and the moved velmora reading a story headless without
# opening any file under the source or build tree (strace watches every path it
# opens). Then the desktop entry and the AppStream file are validated as installed,
# and the icons checked for their sizes.
# Usage: install-tree.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
build=$(cd "$1" && pwd -P)
source=$(cd "$2" && pwd -P)
# shellcheck source=tests/install/helpers.sh
. "$source/tests/install/helpers.sh"
app_id=com.quillborn.Velmora

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cmake --install "$build" --prefix "$work/first" --strip >/dev/null
mv "$work/first" "$work/moved"
prefix=$work/moved
[ -x "$prefix/bin/velmora" ] || fail "no bin/velmora in the install tree"

# No path of the machine that built it is inside an installed program.
for program in "$prefix"/bin/*; do
    if grep -aqF -e "$source/" -e "$build/" "$program"; then
        fail "$(basename "$program") holds a path of the source or build tree"
    fi
done

script=$work/read.velmora
printf 'wait 4.5\ntap 400 700\nwait 1\ntap 400 700\nwait 1\nquit\n' >"$script"

# Reads a story with the content found from the executable (XDG_DATA_DIRS points at
# nothing), then with the program alone elsewhere and the content found through
# XDG_DATA_DIRS.
run_traced() {
    local binary=$1 data_dirs=$2 trace=$3
    if ! XDG_DATA_DIRS=$data_dirs HOME=$work/home \
        strace -f -qq -e trace=%file -o "$trace" \
        "$binary" --headless --data "$work/data-$(basename "$trace")" --script "$script" \
        >"$trace.out" 2>&1; then
        cat "$trace.out" >&2
        fail "$binary --headless failed"
    fi
    if grep -F -e "\"$source/" -e "\"$build/" "$trace" | grep -v ENOENT | head -5 | grep .; then
        fail "$binary opened files under the source or build tree (above)"
    fi
    if grep -F -e "\"$source" -e "\"$build" "$trace" | head -5 | grep .; then
        fail "$binary looked for files under the source or build tree (above)"
    fi
    grep -qE "open.*\"$prefix/share/velmora/content/stories/[^\"]+/[^\"]+\.json\"" "$trace" ||
        fail "$binary read no story script from $prefix/share/velmora/content"
}

if ! strace -f -qq -o /dev/null true 2>/dev/null; then
    echo "strace cannot trace processes here (ptrace refused): skipped" >&2
    exit 77
fi
run_traced "$prefix/bin/velmora" "$work/nowhere" "$work/beside.trace"
mkdir -p "$work/elsewhere"
cp "$prefix/bin/velmora" "$work/elsewhere/velmora"
run_traced "$work/elsewhere/velmora" "$work/nowhere:relative/share:$prefix/share" "$work/xdg.trace"

desktop-file-validate "$prefix/share/applications/$app_id.desktop" ||
    fail "desktop-file-validate"
appstreamcli validate --no-net "$prefix/share/metainfo/$app_id.metainfo.xml" >"$work/as.out" 2>&1 ||
    { cat "$work/as.out" >&2; fail "appstreamcli validate"; }
grep -qx "Icon=$app_id" "$prefix/share/applications/$app_id.desktop" || fail "no Icon=$app_id"

# A PNG's width and height are the big-endian words at bytes 16 and 20.
for size in 48 64 128 256; do
    icon=$prefix/share/icons/hicolor/${size}x${size}/apps/$app_id.png
    [ -f "$icon" ] || fail "no $size px icon"
    read -r w h < <(od -An -tu1 -j16 -N8 "$icon" | awk '{print $3*256+$4, $7*256+$8}')
    [ "$w" = "$size" ] && [ "$h" = "$size" ] || fail "$icon is ${w}x$h"
done
[ -f "$prefix/share/icons/hicolor/scalable/apps/$app_id.svg" ] || fail "no scalable icon"

for page in man1/velmora.1.gz man1/velmora-storycheck.1.gz man8/velmora-reactions.8.gz; do
    [ -f "$prefix/share/man/$page" ] || fail "no man page $page"
done
# Every option a program's --help lists is in its manual.
for page in man1/velmora.1 man1/velmora-storycheck.1 man8/velmora-reactions.8; do
    program=$(basename "${page%.*}")
    manual=$(zcat "$prefix/share/man/$page.gz" | sed 's/\\-/-/g')
    missing=
    for option in $("$prefix/bin/$program" --help 2>&1 | grep -oE -- '--[a-z][a-z0-9-]*' | sort -u); do
        grep -qF -- "$option" <<<"$manual" || missing="$missing $option"
    done
    [ -z "$missing" ] || fail "$page does not document$missing"
done
[ -x "$prefix/bin/velmora-storycheck" ] || fail "no velmora-storycheck"
[ -x "$prefix/bin/velmora-reactions" ] || fail "no velmora-reactions"
"$prefix/bin/velmora-storycheck" "$prefix/share/velmora/content" >/dev/null ||
    fail "velmora-storycheck finds faults in the installed content"
echo "install tree at a moved prefix: ok"
