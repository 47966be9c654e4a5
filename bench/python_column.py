"""The Python package on 10^6 floats through "# ##0.00" in de, beside its peers in one run:
the C++ column API (bench_column's figure, passed in), Babel's format_decimal and an f-string
list comprehension; and 30-digit decimals beside floats. The Python column's time is also split
into user and system time: most of the system time is the kernel supplying fresh pages for the
10^6 new str objects, a cost the C++ column (whose buffer is reused from run to run) does not
have. Prints times per value and the ratios
against the targets. Run by scripts/bench-python with Debian's interpreter.

    python3 bench/python_column.py [--cpp-json bench_column.json]
"""

import argparse
import json
import resource
import sys
import time
from decimal import Decimal

import numpy as np

import maskfmt

ROWS = 1_000_000
BABEL_ROWS = 50_000  # Babel takes tens of microseconds a value: a sample, timed per value


def best(fn, repeat=3):
    """The best processor time of a few runs, in seconds (steadier than wall time on a shared
    machine; every case runs on one thread). A run's result is freed after its time is taken:
    freeing 10^6 objects is the caller's later cost, not the call's, and would otherwise be
    counted for every case that makes them."""
    times = []
    for _ in range(repeat):
        t0 = time.process_time()
        result = fn()
        times.append(time.process_time() - t0)
        del result
    return min(times)


def best_user_system(fn, repeat=3):
    """The user and system processor times of the fastest of a few runs, in seconds. The system
    part is mostly the kernel handing fresh pages to Python's allocator for the new str objects.
    The kernel apportions a process's time between the two by sampling: the split is approximate."""
    runs = []
    for _ in range(repeat):
        r0 = resource.getrusage(resource.RUSAGE_SELF)
        result = fn()
        r1 = resource.getrusage(resource.RUSAGE_SELF)
        runs.append((r1.ru_utime - r0.ru_utime, r1.ru_stime - r0.ru_stime))
        del result
    return min(runs, key=sum)


def samples():
    rng = np.random.default_rng(20261213)
    magnitude = 10.0 ** rng.uniform(-3.0, 9.0, ROWS)
    sign = np.where(rng.integers(0, 2, ROWS) == 1, -1.0, 1.0)
    return magnitude * sign


def decimal_texts(n):
    rng = np.random.default_rng(25)
    out = []
    for row in rng.integers(0, 10, size=(n, 31)):
        digits = "".join(map(str, row[1:]))
        first = str(1 + row[0] % 9)
        sign = "-" if row[0] % 2 else ""
        out.append(f"{sign}{first}{digits[:19]}.{digits[19:29]}")
    return out


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cpp-json", help="bench_column's JSON output (Google Benchmark)")
    args = ap.parse_args()

    a = samples()
    mask, de = maskfmt.Mask("# ##0.00"), maskfmt.Locale("de")
    assert maskfmt.format(a[:3], mask, de).tolist() == [maskfmt.format(float(x), mask, de) for x in a[:3]]

    t_mask = best(lambda: maskfmt.format(a, mask, de)) / ROWS
    t_str = best(lambda: maskfmt.format(a, "# ##0.00", "de")) / ROWS
    as_list = a.tolist()
    t_list = best(lambda: maskfmt.format(as_list, mask, de)) / ROWS
    try:
        import pandas as pd

        series = pd.Series(a)
        t_series = best(lambda: maskfmt.format(series, mask, de)) / ROWS
    except ImportError:
        t_series = None
    t_user, t_system = (t / ROWS for t in best_user_system(lambda: maskfmt.format(a, mask, de)))
    # What making 10^6 str objects costs by itself: NumPy turning the same texts, held in a
    # fixed-width array, into an object array of str.
    formatted = maskfmt.format(a, mask, de)
    fixed = formatted.astype(f"U{max(map(len, formatted))}")
    t_numpy_strs = best(lambda: fixed.astype(object)) / ROWS
    # The same through CPython's own fastest maker of many strs: one str split at its newlines.
    joined = "\n".join(formatted)
    t_split_strs = best(lambda: joined.split("\n")) / ROWS
    t_fstring = best(lambda: [f"{x:,.2f}" for x in as_list]) / ROWS
    t_fstring_np = best(lambda: [f"{x:,.2f}" for x in a], repeat=1) / ROWS

    try:
        from babel.numbers import format_decimal

        sample = as_list[:BABEL_ROWS]
        t_babel = best(lambda: [format_decimal(x, "#,##0.00", locale="de") for x in sample], repeat=1)
        t_babel /= BABEL_ROWS
    except ImportError:
        t_babel = None

    texts = decimal_texts(ROWS // 10)
    decimals = [Decimal(t) for t in texts]
    floats = a[: ROWS // 10]
    t_dec_obj = best(lambda: maskfmt.format(decimals, mask, de)) / len(decimals)
    t_float_tenth = best(lambda: maskfmt.format(floats, mask, de)) / len(floats)

    t_cpp = t_cpp_dec = None
    if args.cpp_json:
        with open(args.cpp_json) as f:
            data = json.load(f)
        for b in data["benchmarks"]:
            if b.get("run_type") == "aggregate" and b.get("aggregate_name") != "median":
                continue
            per_value = b["cpu_time"] / 1e3 / ROWS  # ms → s per value
            if b["name"].startswith("BM_column_doubles"):
                t_cpp = per_value
            elif b["name"].startswith("BM_column_decimal30"):
                t_cpp_dec = per_value

    def ns(t):
        return f"{t * 1e9:8.1f} ns" if t is not None else "     n/a"

    table = [
        ("maskfmt.format(np 10^6 floats, Mask, Locale)", t_mask),
        ("  its user time (best run of three)", t_user),
        ("  its system time (same run)", t_system),
        ("maskfmt.format(np 10^6 floats, str, str)", t_str),
        ("maskfmt.format(list of 10^6 floats) (a list)", t_list),
        ("maskfmt.format(pandas Series of 10^6 floats)", t_series),
        ("C++ format_column(10^6 doubles)", t_cpp),
        ("NumPy: the same 10^6 texts into str (.astype(object))", t_numpy_strs),
        ("CPython: the same 10^6 texts into str (str.split)", t_split_strs),
        ("C++ format_decimal_column(10^6 texts of 30 digits)", t_cpp_dec),
        ('Babel format_decimal(x, "#,##0.00", locale="de")', t_babel),
        ('[f"{x:,.2f}" for x in list]', t_fstring),
        ('[f"{x:,.2f}" for x in ndarray]', t_fstring_np),
        ("maskfmt.format(list of 10^5 Decimal of 30 digits)", t_dec_obj),
        ("maskfmt.format(np 10^5 floats)", t_float_tenth),
    ]
    print(f"{'case (processor time per value)':52} {'time':>11}")
    for name, t in table:
        print(f"{name:52} {ns(t)}")
    print()
    ok = True

    def target(name, ratio, limit, better_below):
        nonlocal ok
        met = ratio <= limit if better_below else ratio >= limit
        ok = ok and met
        sign = "<=" if better_below else ">="
        print(f"{name:60} {ratio:6.2f}x  (target {sign} {limit}x)  {'met' if met else 'MISSED'}")

    if t_cpp:
        target("Python / C++ column API", t_mask / t_cpp, 1.5, True)
        print(f"{'Python user time / C++ column API (no target)':60} {t_user / t_cpp:6.2f}x")
        # Formatting plus making the strs the fastest way CPython itself makes many of them.
        floor = (t_cpp + t_split_strs) / t_cpp
        print(f"{'(C++ column + str.split of its texts) / C++ column (no target)':60} {floor:6.2f}x")
    if t_babel:
        target("Babel / Python (speed-up)", t_babel / t_mask, 20, False)
    target("f-string list comprehension / Python (speed-up)", t_fstring / t_mask, 1.0, False)
    if t_cpp and t_cpp_dec:
        target("C++ 30-digit decimal texts / doubles", t_cpp_dec / t_cpp, 3, True)
    print(f"{'Python 30-digit Decimal objects / floats (no target)':60} {t_dec_obj / t_float_tenth:6.2f}x")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main())
