#!/usr/bin/env python3
"""Memory of the real program over the whole road, and after rounds of the
level list, the equipment, the instruction and Back.

    tools/measure_road.py [--build DIR] [--runs N] [--window]

1. Peak resident set of a headless replay of tools/road.replay (the child's
   ru_maxrss), checked to have reached the level list after Experiment 1 with
   level 3 open. --window also replays it in a window (real time, about 95 s;
   needs a display, e.g. under xvfb-run -a).
2. Resident set after round 10 and after round 50: a replay made of the road's
   start up to the level list, then fifty rounds, with a long rest at the level
   list after rounds 10 and 50. The trace is watched; when the level list is
   back for the 10th and the 50th time the program is stopped, its VmRSS read
   from /proc and it is let go on.
"""
import argparse
import json
import os
import resource
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROAD = os.path.join(HERE, "road.replay")
READY = "# the level list is ready at frame "

# One round, in frames from its start, as the leak test plays it through the
# driver: level 1, 0.6 s later its equipment; next 0.5 s after; the
# instruction 0.4 s later; Back 2.1 s after that; the fade and the level list.
ROUND = [(0, "down 1 512 359"), (1, "up 1 512 359"),
         (68, "down 1 937.26001 81.6300049"), (69, "up 1 937.26001 81.6300049"),
         (220, "back")]
ROUND_FRAMES = 401
REST_FRAMES = 36000  # ten minutes at the level list while it is measured (headless: about a second)


class SceneWatch:
    """Reads the scene events of a trace as it grows, from where it stopped."""

    def __init__(self, path):
        self.path, self.offset, self.names, self.rest = path, 0, [], b""

    def update(self):
        try:
            with open(self.path, "rb") as f:
                f.seek(self.offset)
                data = f.read()
        except FileNotFoundError:
            return self.names
        self.offset += len(data)
        data = self.rest + data
        lines = data.split(b"\n")
        self.rest = lines.pop()  # a line still being written
        for raw in lines:
            if b'"scene"' in raw:
                e = json.loads(raw)
                if e.get("event") == "scene":
                    self.names.append(e["name"])
        return self.names


def road_reached_the_end(trace_path):
    names, level3 = [], False
    with open(trace_path) as f:
        for line in f:
            e = json.loads(line)
            if e.get("event") == "scene":
                names.append(e["name"])
            if e.get("event") == "setting" and e.get("key") == "isLockedView3" and e.get("value") is False:
                level3 = True
    return "Experiment1" in names and names[-1] == "LevelScreen" and level3, names


def run_with_rusage(cmd, env):
    """Runs cmd; returns (exit code, peak RSS in KiB)."""
    with open(os.devnull, "w") as null:
        p = subprocess.Popen(cmd, stdout=null, stderr=null, env=env)
        _, status, usage = os.wait4(p.pid, 0)
    return os.waitstatus_to_exitcode(status), usage.ru_maxrss


def vm_rss_kib(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1])
    raise RuntimeError("no VmRSS")


def rounds_replay(path, rounds, rest_after):
    with open(ROAD) as f:
        lines = f.read().splitlines()
    ready = next(i for i, l in enumerate(lines) if l.startswith(READY))
    start = int(lines[ready][len(READY):])
    out = [l for l in lines[:ready]]
    f0 = start
    for r in range(1, rounds + 1):
        for offset, event in ROUND:
            out.append(f"frame {f0 + offset} {event}")
        f0 += ROUND_FRAMES
        if r in rest_after:
            f0 += REST_FRAMES
    out.append(f"frame {f0} end")
    with open(path, "w") as f:
        f.write("\n".join(out) + "\n")


def measure_rounds(program, work, env, at=(10, 20, 30, 40, 50)):
    replay = os.path.join(work, "rounds.replay")
    trace = os.path.join(work, "rounds.jsonl")
    settings = os.path.join(work, "rounds.plist")
    rounds_replay(replay, max(at), set(at))
    for p in (trace, settings):
        if os.path.exists(p):
            os.remove(p)
    cmd = [program, "--headless", "--replay", replay, "--trace", trace, "--settings", settings]
    p = subprocess.Popen(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    rss = {}
    pending = sorted(at)
    watch = SceneWatch(trace)
    while pending and p.poll() is None:
        names = watch.update()
        # The first level list comes from the main screen; every later one is a round's end.
        done = names.count("LevelScreen") - 1
        if done >= pending[0]:
            os.kill(p.pid, signal.SIGSTOP)
            time.sleep(0.01)  # the stop takes effect
            names = watch.update()
            if names.count("EquipmentScreen") != pending[0] or names[-1] != "LevelScreen":
                os.kill(p.pid, signal.SIGCONT)
                p.kill()
                raise RuntimeError(f"missed the rest after round {pending[0]}: scenes {names[-3:]}")
            rss[pending[0]] = vm_rss_kib(p.pid)
            os.kill(p.pid, signal.SIGCONT)
            pending.pop(0)
        else:
            time.sleep(0.001)
    code = p.wait()
    names = watch.update()
    if code != 0 or pending or names.count("EquipmentScreen") != max(at):
        raise RuntimeError(f"rounds run: exit {code}, {names.count('EquipmentScreen')} rounds, unmeasured {pending}")
    return rss


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--build", default=os.path.join(os.path.dirname(HERE), "build"))
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--window", action="store_true")
    a = ap.parse_args()
    program = os.path.join(a.build, "host", "brightbeaker")
    if not os.access(program, os.X_OK):
        sys.exit(f"measure_road: no program at {program}")
    env = dict(os.environ, MESA_SHADER_CACHE_DISABLE="true")
    ok = True
    with tempfile.TemporaryDirectory(prefix="bb-road-") as work:
        modes = [("headless", ["--headless"])]
        if a.window:
            modes.append(("window", []))
        for mode, extra in modes:
            peaks = []
            for i in range(a.runs if mode == "headless" else 1):
                trace = os.path.join(work, f"road-{mode}-{i}.jsonl")
                settings = os.path.join(work, f"road-{mode}-{i}.plist")
                code, peak = run_with_rusage([program, *extra, "--replay", ROAD, "--trace", trace,
                                              "--settings", settings], env)
                reached, names = road_reached_the_end(trace)
                if code != 0 or not reached:
                    print(f"road ({mode}) did not reach the end: exit {code}, scenes {names}")
                    ok = False
                    break
                peaks.append(peak)
            if peaks:
                print(f"road peak RSS ({mode}, {len(peaks)} runs): median {statistics.median(peaks) / 1024:.1f} MiB, "
                      f"max {max(peaks) / 1024:.1f} MiB")
        for i in range(a.runs):
            rss = measure_rounds(program, work, env)
            each = ", ".join(f"{k}: {v / 1024:.1f}" for k, v in sorted(rss.items()))
            print(f"rounds run {i + 1}: RSS in MiB after round {each}; 50 minus 10: {rss[50] - rss[10]:+d} KiB")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
