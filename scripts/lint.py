#!/usr/bin/env python3
"""Runs clang-tidy (the checks of .clang-tidy) on every C++ source of the repository that a
build compiles, in parallel, and fails on any finding.

    scripts/lint.py [--build build/test] [--jobs N] [--no-cache] [PATH-PART...]

The build folder's compile_commands.json says how each file is compiled (the test command
configures build/test). A file whose preprocessed text, .clang-tidy and clang-tidy are unchanged
since it last passed is not checked again: the passes are remembered in BUILD/lint-cache.
PATH-PART limits the run to sources whose path contains one of them.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ("engine", "game", "assets", "tests", "bench")


def tidy_binary():
    for name in ("clang-tidy", "clang-tidy-14"):
        if shutil.which(name):
            return name
    sys.exit("lint: clang-tidy is missing (scripts/setup.sh installs it)")


def sources(build):
    database = os.path.join(build, "compile_commands.json")
    if not os.path.isfile(database):
        sys.exit(f"lint: {database} is missing; configure the build first")
    with open(database, encoding="utf-8") as f:
        entries = json.load(f)
    wanted = tuple(os.path.join(ROOT, folder) + os.sep for folder in FOLDERS)
    seen = {}
    for entry in entries:
        path = os.path.normpath(os.path.join(entry["directory"], entry["file"]))
        if path.startswith(wanted):
            seen[path] = entry
    return seen


def preprocess_command(entry, path):
    """The entry's compile command made to print the preprocessed text instead."""
    args = entry.get("arguments") or shlex.split(entry["command"])
    out = []
    skip = False
    for arg in args:
        if skip:
            skip = False
        elif arg == "-o":
            skip = True
        elif arg in ("-c", path, entry["file"]) or arg.startswith("-o"):
            continue
        else:
            out.append(arg)
    return out + ["-E", path]


def cache_key(entry, path, salt):
    run = subprocess.run(preprocess_command(entry, path), cwd=entry["directory"],
                         capture_output=True)
    if run.returncode != 0:
        return None  # clang-tidy will say what is wrong
    return hashlib.sha256(salt + run.stdout).hexdigest()


FINDING = re.compile(r"^\S.*:\d+:\d+: (warning|error): ")


def findings(report):
    """The report cut into findings: each from its "file:line:col: error:" line on, the file
    named by its real path (the build reaches headers through folders of links too)."""
    out = []
    for line in report.splitlines():
        if FINDING.match(line):
            path, rest = line.split(":", 1)
            out.append([os.path.relpath(os.path.realpath(path), ROOT) + ":" + rest])
        elif out:
            out[-1].append(line)
        else:
            out.append([line])
    return out


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=os.environ.get("PAIRORA_TEST_BUILD", "build/test"))
    parser.add_argument("--jobs", type=int, default=int(os.environ.get("PAIRORA_JOBS", os.cpu_count())))
    parser.add_argument("--no-cache", action="store_true")
    parser.add_argument("parts", nargs="*")
    options = parser.parse_args()

    build = os.path.join(ROOT, options.build) if not os.path.isabs(options.build) else options.build
    tidy = tidy_binary()
    files = sources(build)
    if options.parts:
        files = {p: e for p, e in files.items() if any(part in p for part in options.parts)}
    version = subprocess.run([tidy, "--version"], capture_output=True).stdout
    with open(os.path.join(ROOT, ".clang-tidy"), "rb") as f:
        salt = version + f.read()
    cache = os.path.join(build, "lint-cache")
    os.makedirs(cache, exist_ok=True)

    started = time.monotonic()

    def check(path):
        entry = files[path]
        key = None if options.no_cache else cache_key(entry, path, salt)
        if key and os.path.exists(os.path.join(cache, key)):
            return path, True, "", key
        run = subprocess.run([tidy, "-p", build, "--quiet", path], capture_output=True, text=True)
        report = "\n".join(line for line in (run.stdout + run.stderr).splitlines()
                           if not line.endswith(" warnings generated.")
                           and not line.startswith("Suppressed "))
        clean = run.returncode == 0 and "warning:" not in report and "error:" not in report
        if clean and key:
            open(os.path.join(cache, key), "w").close()
        return path, False, "" if clean else report, key

    failed = []
    cached = 0
    keys = set()
    shown = set()  # a finding in a header comes back with every file that includes it
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, options.jobs)) as pool:
        for path, from_cache, report, key in pool.map(check, sorted(files)):
            cached += from_cache
            if key:
                keys.add(key)
            if report:
                failed.append(path)
                for finding in findings(report):
                    if finding[0] not in shown:
                        shown.add(finding[0])
                        print("\n".join(finding), flush=True)

    if not options.parts and not options.no_cache:
        # Forget passes of texts that no longer exist, so the cache stays the size of the tree.
        for name in os.listdir(cache):
            if name not in keys:
                os.remove(os.path.join(cache, name))

    seconds = time.monotonic() - started
    summary = f"{len(files)} files ({cached} unchanged since they passed) in {seconds:.0f} s"
    if failed:
        print(f"lint: findings in {len(failed)} of {summary}; fix them, or mark a finding that is "
              "right by design with NOLINT(check) and the reason", file=sys.stderr)
        return 1
    print(f"lint: clean, {summary}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
