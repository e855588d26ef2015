#!/usr/bin/env python3
"""Runs every benchmark of a Release build and prints one table of figures; see scripts/bench.

In-process figures come from the Google Benchmark programs (every bench/*_bench executable of the build),
run with repetitions: median, min and max over the repetitions, or over single iterations where a program
reports them itself (counters min_ms, median_ms, max_ms). Whole-process figures start the real programs
several times after a warm-up, alternating with their floor programs so that both see the same load.

Usage: run_figures.py BUILD_DIR SCRATCH_ROOT JSON_OUT
"""

import glob
import json
import os
import re
import selectors
import statistics
import subprocess
import sys
import time

BUILD, SCRATCH, JSON_OUT = sys.argv[1], sys.argv[2], sys.argv[3]
BIN = os.path.join(BUILD, "bin")
BENCH = os.path.join(BUILD, "bench")

STARTUP_RUNS = int(os.environ.get("WELMORA_BENCH_STARTUP_RUNS", "11"))
CLI_RUNS = int(os.environ.get("WELMORA_BENCH_CLI_RUNS", "41"))
WARMUP_RUNS = 2
REPETITIONS = os.environ.get("WELMORA_BENCH_REPETITIONS", "5")
MIN_TIME = os.environ.get("WELMORA_BENCH_MIN_TIME", "0.1")
RECORDS_AT_START = 1000

# Goals, as issue 26 states them: (figure name pattern, kind, limit, floor). "ms"/"ms_max": the median /
# the maximum below the limit in milliseconds (wall clock; the processor time is judged beside it);
# "ratio": the median at most limit × the median of the named floor, measured in the same run.
EMPTY = "floor: empty window to first frame"
TEXT = "reference: empty window with one line of text"
EMPTY_RSS = "floor: empty window (peak RSS)"
TEXT_RSS = "reference: empty window with one line of text (peak RSS)"
CHILD_FLOOR = "floor: child process of the empty window, spawn to first frame"
PRINT_FLOOR = "floor: C++ program printing one line, linked as welmora is"
GOALS = [
    (r"^start-up: main window to the calculator's first frame$", "ratio", 1.5, TEXT),
    (r"^memory: main window after start \(peak RSS\)$", "ratio", 1.3, EMPTY_RSS),
    (r"^child window: parameter settings, open to first frame$", "ratio", 1.0, CHILD_FLOOR),
    (r"^CLI: welmora calc, whole process$", "ratio", 1.2, PRINT_FLOOR),
    (r"^formula_bench/BM_Keystroke(Narrow|Wide)$", "ms", 2.0, None),
    (r"^formula_bench/BM_Keystroke(Narrow|Wide)$", "ms_max", 8.0, None),
    (r"^drawing_bench/paintPanel/", "ms", 1.0, None),
    (r"^history_bench/BM_OpenHistoryPage(100k|1M)$", "ms", 50.0, None),
    (r"^history_search_bench/BM_Search\w+(10k|100k|1M)$", "ms", 50.0, None),
    (r"^export_bench/BM_CsvText300$", "ms", 10.0, None),
    # The figure is the sheet of 100 rows at pixel ratio 2, rendered and stored; the others of the
    # program (ratio 1, rendering alone) do less of the same work and keep the same limit.
    (r"^order_sheet_bench/", "ms", 300.0, None),
    (r"^batch_bench/BM_BatchPreview10k$", "ms", 1000.0, None),
    (r"^batch_bench/BM_BatchSave10k$", "ms", 2000.0, None),
    # A list of a million boxes is read, calculated and written a part at a time.
    (r"^memory: welmora batch of 1,000,000 rows", "mib", 200.0, None),
    # One keystroke of the customer search over 10,000 customers; a customer's 1,000 products listed.
    (r"^customer_bench/BM_Search", "ms", 5.0, None),
    (r"^customer_bench/BM_ProductList1000$", "ms", 20.0, None),
]

# How the table names each floor beside a figure.
FLOOR_LABELS = {
    EMPTY: "empty window",
    TEXT: "text window",
    EMPTY_RSS: "empty window",
    TEXT_RSS: "text window",
    CHILD_FLOOR: "child floor",
    PRINT_FLOOR: "one-line program",
}

UNIT_MS = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}

figures = []  # dicts: figure, median, min, max, unit, floors (names), ratios (per floor), cpu, goal, met


def log(text):
    print(text, file=sys.stderr, flush=True)


def base_env(**extra):
    env = dict(os.environ)
    env.setdefault("QT_QPA_PLATFORM", "offscreen")
    env["XDG_RUNTIME_DIR"] = os.path.join(SCRATCH, "runtime")
    env["WELMORA_DATA_ROOT"] = os.path.join(SCRATCH, "data")
    env.pop("WELMORA_STARTUP_PROBE", None)
    env.pop("WELMORA_CHILD_PROBE", None)
    env.pop("WELMORA_CHILD_PROBE_OPEN_NS", None)
    env.update(extra)
    return env


def add(name, values, unit, floor=None, cpu=None):
    """floor: the name of the floor figure, or a list of them (the first is the main one); cpu: processor
    times of the same samples in the same unit, which the machine's load hardly moves."""
    floors = [floor] if isinstance(floor, str) else list(floor or [])
    cpu = [c for c in (cpu or []) if c is not None]
    figures.append(
        {
            "figure": name,
            "median": statistics.median(values),
            "min": min(values),
            "max": max(values),
            "unit": unit,
            "samples": len(values),
            "floor": floors[0] if floors else None,
            "floors": floors,
            "cpu": statistics.median(cpu) if cpu else None,
        }
    )


# ---------------------------------------------------------------- whole processes

def run_process(argv, env, until=None, timeout=60.0):
    """Starts argv; returns (ms from spawn to the line matching `until`, or to the exit when None;
    the match; peak RSS in MiB; the exit code)."""
    log_file = open(os.path.join(SCRATCH, "process.log"), "ab")
    start = time.perf_counter_ns()
    proc = subprocess.Popen(argv, env=env, stdout=subprocess.PIPE, stderr=log_file, stdin=subprocess.DEVNULL)
    match, elapsed = None, None
    if until is not None:
        sel = selectors.DefaultSelector()
        sel.register(proc.stdout, selectors.EVENT_READ)
        deadline = time.monotonic() + timeout
        buffer = b""
        while match is None and time.monotonic() < deadline:
            if not sel.select(timeout=max(0.0, deadline - time.monotonic())):
                break
            chunk = os.read(proc.stdout.fileno(), 65536)
            if not chunk:
                break
            buffer += chunk
            for line in buffer.decode("utf-8", "replace").splitlines():
                m = re.search(until, line)
                if m:
                    match = m
                    elapsed = (time.perf_counter_ns() - start) / 1e6
                    break
        sel.close()
        if match is None:
            proc.kill()
    # Drain whatever else the program prints, then collect it with its resource usage.
    proc.stdout.read()
    _, status, usage = os.wait4(proc.pid, 0)
    if until is None:
        elapsed = (time.perf_counter_ns() - start) / 1e6
    proc.returncode = os.waitstatus_to_exitcode(status)
    log_file.close()
    if until is not None and match is None:
        raise RuntimeError(f"{os.path.basename(argv[0])}: no line matching {until!r} (exit "
                           f"{proc.returncode}); see {os.path.join(SCRATCH, 'process.log')}")
    return elapsed, match, usage.ru_maxrss / 1024.0, proc.returncode, (usage.ru_utime + usage.ru_stime) * 1e3


def alternate(pairs, runs):
    """pairs: [(key, thunk)]. Runs every thunk once per round, warm-up rounds first; returns key → results."""
    results = {key: [] for key, _ in pairs}
    for round_index in range(WARMUP_RUNS + runs):
        for key, thunk in pairs:
            value = thunk()
            if round_index >= WARMUP_RUNS:
                results[key].append(value)
    return results


# A probe line's times: "[启动] 首帧 LABEL N ms", then "处理器 M ms", the processor time the window's process
# used up to the frame (all of it for a new process, since the hand-over for the spare).
PROBE_TIMES = r"([0-9.]+) ms(?: 处理器 ([0-9.]+) ms)?"


def probe_cpu(match):
    return float(match.group(2)) if match.group(2) else None


def start_backend():
    proc = subprocess.Popen([os.path.join(BUILD, "tools", "dev_backend", "welmora_dev_backend"), "0"],
                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, env=base_env())
    line = proc.stdout.readline().decode()
    m = re.search(r"listening on (127\.0\.0\.1:\d+)", line)
    if not m:
        proc.kill()
        raise RuntimeError("the development backend did not start: " + line)
    return proc, "http://" + m.group(1)


def whole_process_figures():
    seed = subprocess.run([os.path.join(BENCH, "bench_seed"), str(RECORDS_AT_START)], env=base_env(),
                          capture_output=True, text=True)
    if seed.returncode != 0:
        raise RuntimeError("bench_seed: " + seed.stderr)

    backend, url = start_backend()
    try:
        host = os.path.join(BIN, "tolvek_app")
        floor = os.path.join(BENCH, "floor_window")
        app_env = base_env(WELMORA_BACKEND_URL=url, WELMORA_STARTUP_PROBE="formulaPage")
        child_env = dict(app_env, WELMORA_CHILD_PROBE="parameter_settings")
        floor_env = base_env()

        log("start-up: main window and empty window ...")
        starts = alternate(
            [
                ("app", lambda: run_process([host], app_env, r"\[启动\] 首帧 formulaPage ")),
                ("floor", lambda: run_process([floor], floor_env, r"\[启动\] 首帧 floor ")),
                ("text", lambda: run_process([floor, "text"], floor_env, r"\[启动\] 首帧 floor_text ")),
            ],
            STARTUP_RUNS,
        )
        add("floor: empty window to first frame", [r[0] for r in starts["floor"]], "ms",
            cpu=[r[4] for r in starts["floor"]])
        add(TEXT, [r[0] for r in starts["text"]], "ms", EMPTY, cpu=[r[4] for r in starts["text"]])
        add("start-up: main window to the calculator's first frame", [r[0] for r in starts["app"]], "ms",
            [EMPTY, TEXT], cpu=[r[4] for r in starts["app"]])
        add(EMPTY_RSS, [r[2] for r in starts["floor"]], "MiB")
        add(TEXT_RSS, [r[2] for r in starts["text"]], "MiB", EMPTY_RSS)
        add("memory: main window after start (peak RSS)", [r[2] for r in starts["app"]], "MiB",
            [EMPTY_RSS, TEXT_RSS])

        log("child windows ...")
        number = PROBE_TIMES
        children = alternate(
            [
                ("app", lambda: run_process([host], child_env, r"\[启动\] 首帧 parameter_settings " + number)),
                ("floor", lambda: run_process([floor, "spawn"], floor_env, r"\[启动\] 首帧 floor_child " + number)),
            ],
            STARTUP_RUNS,
        )
        add(CHILD_FLOOR, [float(r[1].group(1)) for r in children["floor"]], "ms",
            cpu=[probe_cpu(r[1]) for r in children["floor"]])
        add("child window: parameter settings, open to first frame",
            [float(r[1].group(1)) for r in children["app"]], "ms", CHILD_FLOOR,
            cpu=[probe_cpu(r[1]) for r in children["app"]])
    finally:
        backend.kill()
        backend.wait()

    log("command line ...")
    cli = os.path.join(BIN, "welmora") if os.path.exists(os.path.join(BIN, "welmora")) else os.path.join(
        BUILD, "src", "cli", "welmora")
    calc = [cli, "calc", "--length", "30", "--width", "20", "--height", "10", "--quantity", "500"]
    printer = [os.path.join(BENCH, "floor_print_line")]
    runs = alternate(
        [
            ("calc", lambda: run_process(calc, base_env())),
            ("floor", lambda: run_process(printer, base_env())),
        ],
        CLI_RUNS,
    )
    for key, results in runs.items():
        if any(r[3] != 0 for r in results):
            raise RuntimeError(f"{key} exited with an error")
    add("floor: C++ program printing one line, linked as welmora is", [r[0] for r in runs["floor"]], "ms",
        cpu=[r[4] for r in runs["floor"]])
    add("CLI: welmora calc, whole process", [r[0] for r in runs["calc"]], "ms",
        "floor: C++ program printing one line, linked as welmora is", cpu=[r[4] for r in runs["calc"]])


# ---------------------------------------------------------------- the spare child process

def smaps_rollup_kib(pid):
    """Rss, Pss and the private pages (Private_Clean + Private_Dirty: what ending the process frees) of a
    process in KiB, from /proc/PID/smaps_rollup. Pss shares each page among every process that maps it, on
    the whole machine, so it moves with what else runs; Rss and the private pages do not."""
    values = {}
    with open(f"/proc/{pid}/smaps_rollup") as f:
        for line in f:
            m = re.match(r"^(Rss|Pss|Private_Clean|Private_Dirty):\s+(\d+) kB", line)
            if m:
                values[m.group(1)] = int(m.group(2))
    return values["Rss"], values["Pss"], values["Private_Clean"] + values["Private_Dirty"]


def process_gone(pid):
    try:
        with open(f"/proc/{pid}/stat") as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except (FileNotFoundError, ProcessLookupError, IndexError):
        return True


def idle_spare_memory(env):
    """Starts the program with the spare probe; once the spare is ready and has idled a second, reads its
    memory; then ends the program through its standard input and checks that the spare ended with it."""
    log_file = open(os.path.join(SCRATCH, "process.log"), "ab")
    proc = subprocess.Popen([os.path.join(BIN, "tolvek_app")], env=env, stdout=subprocess.PIPE, stderr=log_file,
                            stdin=subprocess.PIPE)
    try:
        pid = None
        deadline = time.monotonic() + 60
        while pid is None and time.monotonic() < deadline:
            line = proc.stdout.readline().decode("utf-8", "replace")
            if not line:
                break
            m = re.search(r"\[启动\] 备用子窗口 pid=(\d+)", line)
            if m:
                pid = int(m.group(1))
        if not pid:
            raise RuntimeError("the spare child process did not report ready; see " +
                               os.path.join(SCRATCH, "process.log"))
        time.sleep(1.0)
        rss, pss, private = smaps_rollup_kib(pid)
        proc.stdin.close()
        proc.stdout.read()
        proc.wait(timeout=30)
        end = time.monotonic() + 5
        while not process_gone(pid) and time.monotonic() < end:
            time.sleep(0.01)
        if not process_gone(pid):
            raise RuntimeError(f"the spare child process {pid} outlived its main window")
        return rss / 1024.0, pss / 1024.0, private / 1024.0
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
        log_file.close()


def spare_figures():
    """The child window without the spare (a new process, as every open was before the spare), and what
    the idle spare costs in memory. The figure through the spare is the child window's in
    whole_process_figures: with the spare on, the probe opens once the spare is ready."""
    host = os.path.join(BIN, "tolvek_app")
    env = base_env(WELMORA_BACKEND_URL="http://127.0.0.1:9", WELMORA_STARTUP_PROBE="formulaPage")
    log("child window without the spare, and the idle spare's memory ...")
    number = PROBE_TIMES
    no_spare = alternate(
        [("app", lambda: run_process([host], dict(env, WELMORA_CHILD_PROBE="parameter_settings",
                                                  WELMORA_SPARE_WINDOW="0"),
                                     r"\[启动\] 首帧 parameter_settings " + number))],
        STARTUP_RUNS,
    )
    add("child window without the spare (new process), open to first frame",
        [float(r[1].group(1)) for r in no_spare["app"]], "ms", CHILD_FLOOR,
        cpu=[probe_cpu(r[1]) for r in no_spare["app"]])
    memory = [idle_spare_memory(dict(env, WELMORA_CHILD_PROBE="spare")) for _ in range(max(3, STARTUP_RUNS // 2))]
    add("memory: idle spare child process (RSS)", [m[0] for m in memory], "MiB", [EMPTY_RSS, TEXT_RSS])
    add("memory: idle spare child process (PSS)", [m[1] for m in memory], "MiB")
    add("memory: idle spare child process (private pages)", [m[2] for m in memory], "MiB")


# ---------------------------------------------------------------- Google Benchmark programs

def benchmark_figures():
    for exe in sorted(glob.glob(os.path.join(BENCH, "*_bench"))):
        if not os.access(exe, os.X_OK):
            continue
        program = os.path.basename(exe)
        log(f"{program} ...")
        out = os.path.join(SCRATCH, program + ".json")
        done = subprocess.run(
            [exe, f"--benchmark_repetitions={REPETITIONS}", f"--benchmark_min_time={MIN_TIME}",
             "--benchmark_format=console", f"--benchmark_out={out}", "--benchmark_out_format=json"],
            env=base_env(), stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
        if done.returncode != 0 or not os.path.exists(out):
            log(f"{program} failed ({done.returncode}): {done.stderr.strip()[-2000:]}")
            figures.append({"figure": program, "error": f"exit {done.returncode}"})
            continue
        with open(out) as f:
            report = json.load(f)
        runs = {}
        for b in report.get("benchmarks", []):
            if b.get("run_type") != "iteration":
                continue
            if b.get("error_occurred"):
                figures.append({"figure": f"{program}/{b['run_name']}", "error": b.get("error_message", "")})
                continue
            runs.setdefault(b["run_name"], []).append(b)
        for name, reps in runs.items():
            scale = UNIT_MS[reps[0].get("time_unit", "ns")]
            figure = f"{program}/{name}"
            if all("max_ms" in r for r in reps):
                # The program timed each iteration: median of the medians, the smallest and the largest.
                figures.append({
                    "figure": figure,
                    "median": statistics.median(r["median_ms"] for r in reps),
                    "min": min(r["min_ms"] for r in reps),
                    "max": max(r["max_ms"] for r in reps),
                    "unit": "ms",
                    "samples": int(sum(r["iterations"] for r in reps)),
                    "floor": None,
                    "cpu": statistics.median(r["cpu_median_ms"] for r in reps) if all(
                        "cpu_median_ms" in r for r in reps) else None,
                    "cpu_max": max(r["cpu_max_ms"] for r in reps) if all(
                        "cpu_max_ms" in r for r in reps) else None,
                })
            else:
                add(figure, [r["real_time"] * scale for r in reps], "ms",
                    cpu=[r["cpu_time"] * scale for r in reps])
                figures[-1]["samples"] = len(reps)


# ---------------------------------------------------------------- table

def batch_memory_figures():
    """Peak RSS of `welmora batch` over a list of 1,000,000 boxes (some 25 MB), to JSON Lines and to a
    CSV file: the rows are read, calculated and written a part at a time."""
    cli = os.path.join(BIN, "welmora") if os.path.exists(os.path.join(BIN, "welmora")) else os.path.join(
        BUILD, "src", "cli", "welmora")
    rows = 1_000_000
    big = os.path.join(SCRATCH, "boxes-1m.csv")
    with open(big, "w", encoding="utf-8", newline="") as f:
        f.write("客户,长,宽,高,数量\r\n")
        for i in range(rows):
            f.write(f"客户{i % 97},{30 + i % 50},{20 + i % 20},{10 + i % 15},{100 + i % 900}\r\n")
    log(f"batch memory: {rows} rows, {os.path.getsize(big) / 2**20:.0f} MB ...")
    for label, args, out in (("JSON Lines", [], os.path.join(SCRATCH, "batch-1m.jsonl")),
                             ("CSV file", ["--out", os.path.join(SCRATCH, "batch-1m.csv")], os.devnull)):
        start = time.perf_counter_ns()
        with open(out, "wb") as sink:
            proc = subprocess.Popen([cli, "batch", big] + args, env=base_env(), stdout=sink,
                                    stderr=subprocess.DEVNULL, stdin=subprocess.DEVNULL)
            _, status, usage = os.wait4(proc.pid, 0)
        elapsed = (time.perf_counter_ns() - start) / 1e6
        code = os.waitstatus_to_exitcode(status)
        if code not in (0, 1):
            figures.append({"figure": f"memory: welmora batch of 1,000,000 rows to {label} (peak RSS)",
                            "error": f"exit {code}"})
            continue
        add(f"memory: welmora batch of 1,000,000 rows to {label} (peak RSS)", [usage.ru_maxrss / 1024.0], "MiB")
        add(f"CLI: welmora batch of 1,000,000 rows to {label}, whole process", [elapsed], "ms",
            cpu=[(usage.ru_utime + usage.ru_stime) * 1e3])
    for leftover in (big, os.path.join(SCRATCH, "batch-1m.jsonl"), os.path.join(SCRATCH, "batch-1m.csv")):
        if os.path.exists(leftover):
            os.remove(leftover)


def judge():
    by_name = {f["figure"]: f for f in figures}
    for f in figures:
        if "error" in f:
            continue
        # The ratio against every floor of the same run, on the wall clock and on processor time.
        f["ratios"], f["cpu_ratios"] = {}, {}
        for name in f.get("floors") or ([f["floor"]] if f.get("floor") else []):
            floor = by_name.get(name)
            if not floor or "error" in floor:
                continue
            f["ratios"][name] = f["median"] / floor["median"]
            if f.get("cpu") and floor.get("cpu"):
                f["cpu_ratios"][name] = f["cpu"] / floor["cpu"]
        verdicts = []
        for pattern, kind, limit, goal_floor in GOALS:
            if not re.search(pattern, f["figure"]):
                continue
            # Each verdict on the wall clock, and on processor time where the figure has it (None: not).
            if kind == "ratio":
                label = f"≤ {limit:g}× {FLOOR_LABELS.get(goal_floor, goal_floor)}"
                if goal_floor not in f["ratios"]:
                    verdicts.append((label + " (floor missing)", False, None))
                    continue
                f["ratio"] = f["ratios"][goal_floor]
                cpu = None
                if goal_floor in f["cpu_ratios"]:
                    f["cpu_ratio"] = f["cpu_ratios"][goal_floor]
                    cpu = f["cpu_ratio"] <= limit
                verdicts.append((label, f["ratio"] <= limit, cpu))
            elif kind == "ms":
                cpu = f["cpu"] < limit if f.get("cpu") else None
                verdicts.append((f"< {limit:g} ms", f["median"] < limit, cpu))
            elif kind == "mib":
                verdicts.append((f"< {limit:g} MiB", f["max"] < limit, None))
            elif kind == "ms_max":
                cpu = f["cpu_max"] < limit if f.get("cpu_max") else None
                verdicts.append((f"max < {limit:g} ms", f["max"] < limit, cpu))
        if verdicts:
            f["goal"] = ", ".join(v[0] for v in verdicts)
            f["met"] = all(v[1] for v in verdicts)
            if all(v[2] is not None for v in verdicts):
                f["met_cpu"] = all(v[2] for v in verdicts)


def number(value):
    if value >= 100:
        return f"{value:.0f}"
    if value >= 1:
        return f"{value:.1f}" if value >= 10 else f"{value:.2f}"
    return f"{value:.4f}"


def amount(value, unit):
    return f"{number(value)} {unit}"


def is_floor(f):
    return f["figure"].startswith(("floor: ", "reference: "))


def markdown_row(cells):
    return "| " + " | ".join(c.replace("|", "\\|") for c in cells) + " |"


def print_table():
    """One Markdown table: every figure with its processor time beside the wall time, each floor of the
    same run beside the figure it is the floor of (with the floor's own processor time), the ratios, and
    the goal with its verdict on the wall clock and on processor time. Floors have no rows of their own."""
    by_name = {f["figure"]: f for f in figures}
    print(markdown_row(["figure", "now (median)", "processor", "min – max", "floor(s) in the same run",
                        "ratio", "goal", "met"]))
    print(markdown_row(["---"] * 8))
    for f in figures:
        if "error" in f:
            print(markdown_row([f["figure"], "error", "", "", "", "", f["error"], "NO"]))
            continue
        if is_floor(f) and "goal" not in f:
            continue
        unit = f["unit"]
        cpu = amount(f["cpu"], unit) if f.get("cpu") else "—"
        if f.get("cpu_max"):
            cpu += f" (max {amount(f['cpu_max'], unit)})"
        floors, ratios = [], []
        for name, ratio in f.get("ratios", {}).items():
            floor = by_name[name]
            label = FLOOR_LABELS.get(name, name)
            text = f"{label} {amount(floor['median'], floor['unit'])}"
            if floor.get("cpu"):
                text += f" (processor {amount(floor['cpu'], floor['unit'])})"
            floors.append(text)
            text = f"{ratio:.2f}× {label}"
            if name in f.get("cpu_ratios", {}):
                text += f" (processor {f['cpu_ratios'][name]:.2f}×)"
            ratios.append(text)
        met = ""
        if "met" in f:
            met = "yes" if f["met"] else "NO"
            if "met_cpu" in f:
                met += "; processor " + ("yes" if f["met_cpu"] else "NO")
        print(markdown_row([
            f["figure"], amount(f["median"], unit), cpu,
            f"{number(f['min'])} – {number(f['max'])}", "; ".join(floors) or "—", "; ".join(ratios) or "—",
            f.get("goal", ""), met,
        ]))


def load():
    with open("/proc/loadavg") as f:
        return " ".join(f.read().split()[:3])


def main():
    started = time.monotonic()
    load_before = load()
    os.makedirs(os.path.join(SCRATCH, "data"), exist_ok=True)
    os.makedirs(os.path.join(SCRATCH, "runtime"), mode=0o700, exist_ok=True)
    only = os.environ.get("WELMORA_BENCH_ONLY", "")
    if only in ("", "process"):
        whole_process_figures()
        spare_figures()
    if only in ("", "process", "batch"):
        batch_memory_figures()
    if only in ("", "benchmarks"):
        benchmark_figures()
    judge()
    print_table()
    # Wall-clock figures stretch with the machine's load; the cpu columns hardly do.
    print()
    print(f"load average before: {load_before}, after: {load()} on {os.cpu_count()} processors; "
          "processor = processor time of the same samples (the whole process for start-up, memory and the "
          "command line; the window's process up to its frame for child windows), max = the costliest "
          "single iteration where a program times each one; wall-clock figures stretch with the load, "
          "processor times hardly do")
    os.makedirs(os.path.dirname(JSON_OUT), exist_ok=True)
    with open(JSON_OUT, "w") as f:
        json.dump({"generated": time.strftime("%Y-%m-%dT%H:%M:%SZ", time.gmtime()),
                   "seconds": round(time.monotonic() - started, 1),
                   "load_before": load_before, "load_after": load(), "figures": figures}, f,
                  ensure_ascii=False, indent=2)
    log(f"{len(figures)} figures in {time.monotonic() - started:.0f} s; JSON in {JSON_OUT}")
    return 1 if any("error" in f for f in figures) else 0


if __name__ == "__main__":
    sys.exit(main())
