#!/usr/bin/env python3
"""Each program's --help and its man page name the same long options, the man
page names each once, and --version prints "PROGRAM VERSION" with the version
of the man page's header and of the build.

Usage: manuals_match_help.py VERSION PROGRAM MANPAGE [PROGRAM MANPAGE]...
"""
import os
import re
import subprocess
import sys

OPTION = r"--[a-z][a-z0-9-]*"


def help_options(text):
    """Long options of the lines that describe an option: indented, starting
    with the option itself ("  --listen HOST:PORT ...", "  -h,--help ...")."""
    options = set()
    for line in text.splitlines():
        match = re.match(r"\s+((?:-[a-zA-Z],\s*)?--[a-z][\w-]*(?:,\s*--[a-z][\w-]*)*)", line)
        if match:
            options.update(re.findall(OPTION, match.group(1)))
    return options


def manual_options(text):
    """Long options of the tags (the line after each .TP) of the OPTIONS
    section, in order, repeats kept; and the version in the .TH header."""
    tags, in_options, after_tp, version = [], False, False, None
    for line in text.splitlines():
        header = re.match(r'\.TH .*"Velmora ([^"]+)"', line)
        if header:
            version = header.group(1)
        if line.startswith(".SH"):
            in_options = line.split(None, 1)[1:] == ["OPTIONS"]
            continue
        if in_options and line.startswith(".TP"):
            after_tp = True
            continue
        if after_tp:
            tags.extend(re.findall(OPTION, line.replace("\\-", "-")))
            after_tp = False
    return tags, version


def check(version, program, manual):
    name = os.path.basename(program)
    faults = []
    shown = subprocess.run([program, "--help"], capture_output=True, text=True, timeout=60)
    if shown.returncode != 0:
        faults.append(f"--help exits {shown.returncode}")
    in_help = help_options(shown.stdout)
    if not in_help:
        faults.append("--help lists no option on standard output")
    with open(manual, encoding="utf-8") as page:
        tags, page_version = manual_options(page.read())
    in_manual = set(tags)
    for option in sorted(in_manual):
        if tags.count(option) > 1:
            faults.append(f"the man page lists {option} {tags.count(option)} times")
    for option in sorted(in_help - in_manual):
        faults.append(f"{option} is in --help but not in the man page")
    for option in sorted(in_manual - in_help):
        faults.append(f"{option} is in the man page but not in --help")
    said = subprocess.run([program, "--version"], capture_output=True, text=True, timeout=60)
    if said.returncode != 0 or said.stdout.strip() != f"{name} {version}":
        faults.append(f"--version exits {said.returncode} printing {said.stdout.strip()!r}, "
                      f"not '{name} {version}'")
    if page_version != version:
        faults.append(f"the man page's header says version {page_version}, the build {version}")
    for fault in faults:
        print(f"FAIL: {name}: {fault}")
    if not faults:
        print(f"{name}: {len(in_help)} options, --help and the man page agree")
    return not faults


def main():
    if len(sys.argv) < 4 or len(sys.argv) % 2 != 0:
        sys.exit(__doc__)
    version, pairs = sys.argv[1], sys.argv[2:]
    results = [check(version, pairs[i], pairs[i + 1]) for i in range(0, len(pairs), 2)]
    sys.exit(0 if all(results) else 1)


if __name__ == "__main__":
    main()
