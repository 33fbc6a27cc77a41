#!/usr/bin/env python3
"""Measures each budget of the design (CPU per frame, start-up, bot speed, dead-board check, peak
memory per screen) with the built benchmarks and launcher, and prints a table: budget, measured,
met or not. Usage: budgets.py BUILD_DIR [--quick]."""
import json
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

build = sys.argv[1]
quick = "--quick" in sys.argv[2:]
launcher = os.path.join(build, "desktop", "tidepool")
rows = []  # (what, budget text, measured text, met: True/False/None)


def run_benchmark(program, pattern):
    """Runs one Google Benchmark program on the benchmarks matching `pattern`; their JSON entries."""
    path = os.path.join(build, "bench", program)
    if not os.path.exists(path):
        return None
    args = [path, "--benchmark_filter=" + pattern, "--benchmark_format=json"]
    if quick:
        args.append("--benchmark_min_time=0.05")
    out = subprocess.run(args, capture_output=True, text=True, check=False)
    if out.returncode != 0:
        sys.stderr.write(out.stderr[-2000:])
        return None
    return json.loads(out.stdout)["benchmarks"]


def microseconds(entry, field="cpu_time"):
    scale = {"ns": 1e-3, "us": 1.0, "ms": 1e3, "s": 1e6}[entry.get("time_unit", "ns")]
    return entry[field] * scale


def launch(args, data_dir):
    """Runs the launcher headless; (seconds of wall time, peak resident KiB, exit code, output)."""
    start = time.perf_counter()
    child = subprocess.Popen([launcher, "--headless", "--data-dir", data_dir] + args,
                             stdout=subprocess.PIPE, stderr=subprocess.STDOUT)
    output = child.stdout.read()
    _, status, usage = os.wait4(child.pid, 0)
    seconds = time.perf_counter() - start
    child.returncode = os.waitstatus_to_exitcode(status)
    return seconds, usage.ru_maxrss, child.returncode, output.decode(errors="replace")


def verdict(met):
    return {True: "met", False: "MISSED", None: "not measured"}[met]


# CPU per frame of the busiest game scene on the null renderer: the frames that follow a removal
# (break effects, falls, refill) in the click game.
entries = run_benchmark("bench_ingame", "BM_framesAfterRemoval|BM_frameAtRest")
if entries:
    for e in entries:
        if e.get("error_occurred"):
            rows.append(("CPU per frame, " + e["name"], "<= 0.5 ms", e.get("error_message", "error"), None))
            continue
        if e["name"].startswith("BM_framesAfterRemoval"):
            per_frame = 1000.0 / e["items_per_second"]
            rows.append(("CPU per frame, busiest game scene (after a removal), null renderer", "<= 0.5 ms",
                         "%.3f ms" % per_frame, per_frame <= 0.5))
        else:
            per_frame = microseconds(e) / 1000.0
            rows.append(("CPU per frame, game scene at rest, null renderer", "<= 0.5 ms",
                         "%.3f ms" % per_frame, per_frame <= 0.5))
else:
    rows.append(("CPU per frame, busiest game scene, null renderer", "<= 0.5 ms", "bench_ingame missing", None))

data = tempfile.mkdtemp(prefix="tidepool-budgets-")
try:
    # Start-up to first frame: the whole launcher process, start to exit, drawing one frame headless
    # (so an upper bound: it includes the exit). The median of several runs after one warm-up.
    if os.path.exists(launcher):
        launch(["--frames", "1"], data)
        times = [launch(["--frames", "1"], data)[0] for _ in range(3 if quick else 11)]
        startup = statistics.median(times) * 1000.0
        rows.append(("start-up to first frame (HD, whole process incl. exit)", "<= 150 ms",
                     "%.0f ms (median of %d)" % (startup, len(times)), startup <= 150))
    else:
        rows.append(("start-up to first frame", "<= 150 ms", "launcher missing", None))

    # Bot simulation: whole games at full speed, as a multiple of real time.
    help_text = launch(["--help"], data)[3] if os.path.exists(launcher) else ""
    if "--simulate" in help_text:
        for mode in range(5):
            seconds, _, code, out = launch(["--simulate", "3" if quick else "20", "--mode", str(mode), "--seed", "1"], data)
            overall = re.search(r"speed: [0-9.]+ games a second, ([0-9.]+)x real time", out)
            playing = re.search(r"playing speed: ([0-9.]+)x real time \(without the ([0-9.]+) ms", out)
            if code != 0 or not overall or not playing:
                rows.append(("bot simulation, mode %d" % mode, ">= 1000 x real time", "run failed (exit %d)" % code, None))
            else:
                speed = float(playing.group(1))
                rows.append(("bot simulation, mode %d, playing" % mode, ">= 1000 x real time",
                             "%.0f x" % speed, speed >= 1000))
                rows.append(("bot simulation, mode %d, with %s ms a game building the scene" % (mode, playing.group(2)),
                             ">= 1000 x real time", "%.0f x" % float(overall.group(1)), float(overall.group(1)) >= 1000))
    else:
        rows.append(("bot simulation", ">= 1000 x real time", "no --simulate in this build", None))

    # Dead-board check on a board with no move, each mode.
    entries = run_benchmark("bench_deadboard", "BM_deadBoardCheck")
    names = ["click", "ripples", "classic", "line", "jumple"]
    for e in entries or []:
        mode = int(e["name"].split("mode:")[1].split("/")[0])
        if e.get("error_occurred"):
            rows.append(("dead-board check, worst board, %s" % names[mode], "<= 100 us", e["error_message"], None))
        else:
            t = microseconds(e)
            rows.append(("dead-board check, worst board, %s" % names[mode], "<= 100 us", "%.1f us" % t, t <= 100))
    if not entries:
        rows.append(("dead-board check", "<= 100 us", "bench_deadboard missing or failed", None))

    # Peak memory of each screen the launcher can open (HD, 3 s of frames headless).
    screens = re.findall(r"^\s{2,}([a-z][a-z0-9-]*)\s{2,}", help_text.split("--help", 1)[-1], re.M) if help_text else []
    runs = []
    for name in screens:
        if name in ("game", "versus"):
            runs += [("%s, mode %d" % (name, m), ["--start", name, "--mode", str(m)]) for m in range(5)]
        else:
            runs.append((name, ["--start", name]))
    for label, args in runs:
        _, peak, code, _ = launch(args + ["--frames", "60" if quick else "180"], data)
        mib = peak / 1024.0
        if code != 0:
            rows.append(("peak memory, HD, " + label, "<= 120 MiB", "run failed (exit %d)" % code, None))
        else:
            rows.append(("peak memory, HD, " + label, "<= 120 MiB", "%.1f MiB" % mib, mib <= 120))
    if not runs:
        rows.append(("peak memory, HD, any screen", "<= 120 MiB", "no screens listed by --help", None))
finally:
    shutil.rmtree(data, ignore_errors=True)



def window_cpu_seconds(args, seconds, env):
    """CPU seconds (user + system) a windowed program spends in `seconds`, pinned to two CPUs."""
    cmd = ["taskset", "-c", "0,1", "timeout", "-s", "INT", str(seconds)] + args
    proc = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    _, _, usage = os.wait4(proc.pid, 0)
    return usage.ru_utime + usage.ru_stime


def window_budget():
    """The game in a window (a bot playing click) against a bare SDL window presenting 60 frames a
    second, both on the same renderer path and two CPUs. Without a display, a private Xvfb serves."""
    bare = os.path.join(build, "bench", "bare_window")
    if not os.path.exists(bare) or not shutil.which("taskset"):
        return "bare_window or taskset missing", None
    env = dict(os.environ, SDL_AUDIODRIVER="dummy")
    xvfb = None
    if not env.get("DISPLAY"):
        if not shutil.which("Xvfb"):
            return "no display and no Xvfb", None
        env["DISPLAY"] = ":93"
        xvfb = subprocess.Popen(["Xvfb", ":93", "-screen", "0", "800x1000x24"], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL)
        time.sleep(1.0)
    try:
        seconds = 4 if quick else 8
        folder = tempfile.mkdtemp(prefix="tidepool-window-")
        game = window_cpu_seconds([launcher, "--start", "game", "--mode", "0", "--autoplay", "--data-dir", folder],
                                  seconds, env)
        shutil.rmtree(folder, ignore_errors=True)
        reference = window_cpu_seconds([bare, str(seconds)], seconds, env)
    finally:
        if xvfb:
            xvfb.terminate()
            xvfb.wait()
    if reference <= 0:
        return "the bare window used no CPU", None
    ratio = game / reference
    return "%.1f x (%.2f s vs %.2f s CPU)" % (ratio, game, reference), ratio <= 2.0


measured, met = window_budget()
rows.append(("CPU in a window at 60 fps vs a bare SDL window", "<= 2 x", measured, met))

width = max(len(r[0]) for r in rows)
print("%-*s  %-22s  %-30s  %s" % (width, "what", "budget", "measured", "verdict"))
for what, budget, measured, met in rows:
    print("%-*s  %-22s  %-30s  %s" % (width, what, budget, measured, verdict(met)))
