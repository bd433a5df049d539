#!/usr/bin/env python3
"""Runs every test program of a build whole, in one process each, as ctest
would (its working directory and environment, sharding left out), in order
and then shuffled with each seed given. Tests that leave state behind (a
fetch, a timer, a shared screen, a file, a log) fail here even when each of
their files passes alone.

Usage: scripts/test-whole.py [--build DIR] [-j N] [--only REGEX] [SEED ...]
  (default build/test, -j 6, seeds 1 2 3; seed 0 means "in order" only)
The sanitizer options default to the README's. Each failing run's output is
kept in DIR/test-whole/<program>-<seed>.log; the exit status is 1 if any
run failed.
"""
import argparse
import concurrent.futures
import json
import os
import re
import subprocess
import sys
import time


def programs(build):
    """(program path, working directory, environment) for each test program."""
    listing = subprocess.run(
        ["ctest", "--test-dir", build, "--show-only=json-v1"],
        check=True, capture_output=True, text=True).stdout
    found = {}
    count = {}
    for test in json.loads(listing)["tests"]:
        props = {p["name"]: p["value"] for p in test.get("properties", [])}
        command = test.get("command") or []
        if not command or not command[0].endswith("_tests"):
            continue
        env = [e for e in props.get("ENVIRONMENT", []) if not e.startswith("GTEST_")]
        found.setdefault(command[0], (props.get("WORKING_DIRECTORY", build), env))
        count[command[0]] = count.get(command[0], 0) + 1
    # The programs with the most entries (files) first: they take longest.
    return dict(sorted(found.items(), key=lambda p: -count[p[0]]))


def run(program, workdir, env_list, seed, logdir):
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1:abort_on_error=1")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1:halt_on_error=1")
    for e in env_list:
        key, _, value = e.partition("=")
        env[key] = value
    args = [program, "--gtest_brief=1"]
    if seed:
        args += ["--gtest_shuffle", f"--gtest_random_seed={seed}"]
    start = time.monotonic()
    proc = subprocess.run(args, cwd=workdir, env=env, stdout=subprocess.PIPE,
                          stderr=subprocess.STDOUT, text=True, errors="replace")
    took = time.monotonic() - start
    name = os.path.basename(program)
    log = os.path.join(logdir, f"{name}-{seed}.log")
    if proc.returncode != 0:
        with open(log, "w") as f:
            f.write(proc.stdout)
    elif os.path.exists(log):
        os.remove(log)
    failed = re.findall(r"^\[  FAILED  \] (\S+)", proc.stdout, re.M)
    return name, seed, proc.returncode, took, sorted(set(failed))


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", default="build/test")
    parser.add_argument("-j", type=int, default=6)
    parser.add_argument("--only", default="")
    parser.add_argument("seeds", nargs="*", type=int)
    opts = parser.parse_args()
    seeds = [0] + [s for s in (opts.seeds or [1, 2, 3]) if s != 0]
    logdir = os.path.join(opts.build, "test-whole")
    os.makedirs(logdir, exist_ok=True)
    found = programs(opts.build)
    jobs = [(p, w, e, s) for s in seeds for p, (w, e) in found.items()
            if re.search(opts.only, os.path.basename(p))]
    bad = 0
    with concurrent.futures.ThreadPoolExecutor(opts.j) as pool:
        futures = [pool.submit(run, *j, logdir) for j in jobs]
        for future in concurrent.futures.as_completed(futures):
            name, seed, rc, took, failed = future.result()
            order = f"seed {seed}" if seed else "in order"
            verdict = "ok" if rc == 0 else f"FAILED (exit {rc})"
            print(f"{name} {order}: {verdict} in {took:.0f} s", flush=True)
            for test in failed:
                print(f"    {test}", flush=True)
            bad += rc != 0
    print(f"test-whole: {bad} of {len(jobs)} runs failed")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
