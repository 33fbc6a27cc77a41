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
import threading
import time

build = sys.argv[1]
quick = "--quick" in sys.argv[2:]
# --window / --no-window: only the window measurements, or everything but them.
only_window = "--window" in sys.argv[2:]
skip_window = "--no-window" in sys.argv[2:]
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
    return {True: "met", False: "MISSED", None: "not measured", "shown": "-"}[met]


def headless_budgets():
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
        # The screens are the lines of the "Screens for --start:" list, which ends at a blank line
        # (the keys help after it is not a list of screens).
        listed = help_text.split("Screens for --start:\n", 1)[1].split("\n\n", 1)[0] if "Screens for --start:\n" in help_text else ""
        screens = re.findall(r"^ {2}(\S+) {2,}", listed, re.M)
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


if not only_window:
    headless_budgets()




CLOCK_TICKS = os.sysconf("SC_CLK_TCK")
PATHS = ["framebuffer", "software", "opengl"]
# (name, launcher arguments, budget as a multiple of the bare window or None, data folder): "fresh" is
# an empty folder, as on a first start, where the privacy panel covers the menu; "accepted" a copy of
# a folder where the panel's OK was tapped once, the menu a player sees on every later start.
SCREENS = [("game at rest", ["--start", "game", "--mode", "0"], 2.0, "fresh"),
           ("bot playing", ["--start", "game", "--mode", "0", "--autoplay"], 3.0, "fresh"),
           ("menu", ["--start", "menu"], 6.0, "accepted"),
           ("menu, first start", ["--start", "menu"], None, "fresh")]


def dumped_scene(folder, frames, script=None):
    """Runs the menu headless at 540 x 960 in `folder` for `frames` frames; the scene dumped at the
    end (None when the run or its dump failed) and the run's output."""
    dump = os.path.join(tempfile.mkdtemp(prefix="tidepool-dump-"), "scene.json")
    args = ["--size", "540x960", "--start", "menu", "--frames", str(frames), "--dump-scene", dump]
    if script:
        with open(dump + ".script", "w") as f:
            f.write(script)
        args += ["--script", dump + ".script"]
    try:
        _, _, code, out = launch(args, folder)
        if code != 0:
            return None, out
        with open(dump) as f:
            return json.load(f), out
    except (OSError, ValueError) as e:
        return None, str(e)
    finally:
        shutil.rmtree(os.path.dirname(dump), ignore_errors=True)


def nodes_of_class(node, name):
    found = [node] if node.get("class") == name else []
    for child in node.get("children", []):
        found += nodes_of_class(child, name)
    return found


def ok_button(panel):
    """Centre, in design points, of the item that holds the panel's first shown "OK" label (the
    label's own box when no item holds it), or None."""
    def search(node, item):
        if not node.get("visible", True):
            return None
        if "MenuItem" in node.get("class", "") and "box" in node:
            item = node
        if node.get("text") == "OK" and "box" in node:
            return (item or node)["box"]
        for child in node.get("children", []):
            box = search(child, item)
            if box:
                return box
        return None
    box = search(panel, None)
    if not isinstance(box, list) or len(box) != 4:
        return None
    return ((box[0] + box[2]) / 2.0, (box[1] + box[3]) / 2.0)


def accepted_data_folder():
    """A data folder where the first-start privacy panel has been accepted: the menu is run once in
    an empty folder, its panel's OK found in the scene dump and tapped, and a further run checked to
    show no panel. Returns (folder, None) or (None, why)."""
    probe = tempfile.mkdtemp(prefix="tidepool-probe-")
    folder = tempfile.mkdtemp(prefix="tidepool-accepted-")
    try:
        scene, out = dumped_scene(probe, 240)
        if scene is None:
            return None, "the menu run for the scene dump failed: " + out.strip()[-300:]
        panels = nodes_of_class(scene, "PolicyPanel")
        ok = ok_button(panels[0]) if panels else None
        if ok is None:
            return None, "no privacy panel with an OK in the first-start scene dump"
        # Design points (origin bottom-left) to window pixels (origin top-left): the canvas is scaled
        # to cover the window and centred, as the launcher does.
        try:
            x0, y0, x1, y1 = (float(v) for v in scene["box"])
        except (KeyError, TypeError, ValueError):
            return None, "the scene dump has no box of four numbers for the canvas"
        design_w, design_h = x1 - x0, y1 - y0
        if design_w <= 0 or design_h <= 0:
            return None, "the scene dump's canvas is empty"
        scale = max(540.0 / design_w, 960.0 / design_h)
        px = round(ok[0] * scale + (540.0 - design_w * scale) / 2.0)
        py = round(960.0 - (ok[1] * scale + (960.0 - design_h * scale) / 2.0))
        scene, out = dumped_scene(folder, 320, "at 250 down %d %d\nat 252 up %d %d\n" % (px, py, px, py))
        if scene is None:
            return None, "the run tapping OK failed: " + out.strip()[-300:]
        scene, out = dumped_scene(folder, 30)
        if scene is None:
            return None, "the run after tapping OK failed: " + out.strip()[-300:]
        if nodes_of_class(scene, "PolicyPanel"):
            return None, "the privacy panel is still there after tapping OK at (%d, %d)" % (px, py)
        return folder, None
    finally:
        shutil.rmtree(probe, ignore_errors=True)


def cpu_ticks(pid):
    """User + system clock ticks of process `pid` so far (all its threads)."""
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


def window_run(args, env, settle, seconds, frames_arg=True):
    """Runs a windowed program pinned to CPUs 0 and 1 for `settle` + `seconds` s (the launcher by its
    own --frames, 60 a second of real time; the bare window by its argument); measures its CPU over
    the last `seconds`. Returns (CPU % of one CPU, peak RSS MiB, its output)."""
    total = settle + seconds + 0.5
    if frames_arg:
        args = args + ["--frames", str(int(total * 60))]
    proc = subprocess.Popen(["taskset", "-c", "0,1"] + args, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, env=env)
    chunks = []
    reader = threading.Thread(target=lambda: chunks.append(proc.stdout.read()))
    reader.start()
    time.sleep(settle)
    start = cpu_ticks(proc.pid)
    time.sleep(seconds)
    end = cpu_ticks(proc.pid)
    watchdog = threading.Timer(total + 30, proc.kill)
    watchdog.start()
    _, status, usage = os.wait4(proc.pid, 0)
    watchdog.cancel()
    proc.returncode = os.waitstatus_to_exitcode(status)
    reader.join()
    rss = usage.ru_maxrss / 1024.0
    return 100.0 * (end - start) / CLOCK_TICKS / seconds, rss, b"".join(chunks).decode(errors="replace")


def frame_counts(output):
    """(frames the window completed, of them drawn, logic steps dropped) from the launcher's last
    line; a frame with nothing changed is complete without drawing."""
    m = re.search(r"frames drawn whole (\d+), in part (\d+), not at all (\d+); (\d+) steps dropped", output)
    if not m:
        return None
    whole, part, skipped, dropped = (int(g) for g in m.groups())
    return whole + part + skipped, whole + part, dropped


def window_bench():
    """Every drawing path: the bare SDL window and the game at rest, while the bot plays and on the
    menu, side by side in one run on two CPUs, under a private Xvfb with SDL's dummy audio; medians
    of rounds. Then the bot at 1080 x 1920 on the default path: frames drawn a second."""
    bare = os.path.join(build, "bench", "bare_window")
    if not os.path.exists(bare) or not shutil.which("taskset") or not shutil.which("Xvfb"):
        return None, "bare_window, taskset or Xvfb missing"
    display = ":%d" % (90 + os.getpid() % 800)
    xvfb = subprocess.Popen(["Xvfb", display, "-screen", "0", "1200x2000x24", "-nolisten", "tcp"],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    time.sleep(1.5)
    env = dict(os.environ, SDL_AUDIODRIVER="dummy", DISPLAY=display)
    rounds = 1 if quick else 3
    settle, seconds = (2.0, 3.0) if quick else (2.5, 5.0)
    table = {}  # (program, path, screen) -> [(cpu, rss)]
    folder = tempfile.mkdtemp(prefix="tidepool-window-")
    accepted, why = accepted_data_folder()
    if accepted is None:
        print("Could not accept the privacy panel (%s); the menu is measured only on a first start." % why)
    try:
        for _ in range(rounds):
            for path in PATHS:
                cpu, rss, _ = window_run([bare, str(settle + seconds + 0.5), "540x960", path], env, settle, seconds,
                                         frames_arg=False)
                table.setdefault(("bare", path, ""), []).append((cpu, rss))
                for screen, args, _, data in SCREENS:
                    if data == "accepted" and accepted is None:
                        continue
                    shutil.rmtree(folder, ignore_errors=True)
                    if data == "accepted":
                        shutil.copytree(accepted, folder)
                    else:
                        os.makedirs(folder)
                    cpu, rss, _ = window_run([launcher, "--size", "540x960", "--renderer", path, "--data-dir", folder] +
                                             args, env, settle, seconds)
                    table.setdefault(("game", path, screen), []).append((cpu, rss))
        # Frames a second at 1080 x 1920 while the bot plays: two runs of different length, so the
        # start-up drops out of the difference.
        big = {}
        for path in PATHS:
            counts = []
            for length in (3.0, 3.0 + seconds):
                shutil.rmtree(folder, ignore_errors=True)
                os.makedirs(folder)
                cpu, rss, out = window_run([launcher, "--size", "1080x1920", "--renderer", path, "--data-dir", folder] +
                                           SCREENS[1][1], env, length - 1.0, 1.0)
                counts.append(frame_counts(out))
            if None in counts:
                big[path] = None
                continue
            (short, short_drawn, _), (long_, long_drawn, dropped) = counts
            big[path] = ((long_ - short) / seconds, (long_drawn - short_drawn) / seconds, dropped)
    finally:
        shutil.rmtree(folder, ignore_errors=True)
        if accepted:
            shutil.rmtree(accepted, ignore_errors=True)
        xvfb.terminate()
        xvfb.wait()
    med = {k: (statistics.median(c for c, _ in v), statistics.median(r for _, r in v)) for k, v in table.items()}
    return (med, big), None


window, why = window_bench() if not skip_window else (None, "not measured (--no-window)")
if window is None:
    rows.append(("CPU in a window vs a bare SDL window", "<= 2 x / 3 x / 6 x", why, None))
else:
    med, big = window
    print("Window, 540 x 960, two CPUs, private Xvfb, dummy audio (medians; CPU % of one CPU):")
    print("%-44s  %16s  %12s  %8s  %18s  %13s" % ("program", "game at rest CPU %", "playing CPU %", "menu CPU %",
                                                 "menu, first start", "peak RSS MiB"))
    for path in PATHS:
        b = med[("bare", path, "")]
        print("%-44s  %16.1f  %12s  %8s  %18s  %13.0f" % ("bare SDL window, 60 fps, " + path, b[0], "-", "-", "-", b[1]))
    for path in PATHS:
        g = [med.get(("game", path, s[0])) for s in SCREENS]
        cpu = ["%.1f" % x[0] if x else "-" for x in g]
        name = "Tidepool, " + path + (" (default)" if path == PATHS[0] else "")
        print("%-44s  %16s  %12s  %8s  %18s  %13.0f" % (name, cpu[0], cpu[1], cpu[2], cpu[3], max(x[1] for x in g if x)))
    print()
    for path in PATHS:
        b = med[("bare", path, "")]
        for screen, _, limit, _ in SCREENS:
            what = "window CPU, %s, %s path, vs the bare window" % (screen, path)
            budget = "<= %g x" % limit if limit else "(not a budget)"
            g = med.get(("game", path, screen))
            if g is None:
                rows.append((what, budget, "privacy panel not accepted", None))
                continue
            ratio = g[0] / b[0] if b[0] > 0 else float("inf")
            rows.append((what, budget, "%.1f x (%.1f %% vs %.1f %%)" % (ratio, g[0], b[0]),
                         ratio <= limit if limit else "shown"))
        peak = max(med[k][1] for k in med if k[0] == "game" and k[1] == path)
        rows.append(("peak RSS in a window, %s path" % path, "<= bare + 60 MiB",
                     "%.0f MiB (bare %.0f MiB)" % (peak, b[1]), peak <= b[1] + 60))
    for path in PATHS:
        if big[path] is None:
            rows.append(("frames a second at 1080x1920, bot playing, %s path" % path, "60 fps", "run failed", None))
            continue
        fps, drawn, dropped = big[path]
        rows.append(("frames a second at 1080x1920, bot playing, %s path" % path, "60 fps",
                     "%.1f fps (%.1f drawn), %d steps dropped" % (fps, drawn, dropped),
                     (fps >= 59.0 and dropped == 0) if path == PATHS[0] else None))

width = max(len(r[0]) for r in rows)
print("%-*s  %-22s  %-30s  %s" % (width, "what", "budget", "measured", "verdict"))
for what, budget, measured, met in rows:
    print("%-*s  %-22s  %-30s  %s" % (width, what, budget, measured, verdict(met)))
