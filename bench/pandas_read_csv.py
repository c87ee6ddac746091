#!/usr/bin/python3
"""Times pandas.read_csv (the C engine) on the CSV file of the data-table benchmark, the peer the
suite's TDataTable.ImportFromCSV is measured against outside Google Benchmark.

    bench/pandas_read_csv.py [file.csv] [runs]

The file is the one bench/datatable_bench.cpp writes (10^5 rows x 20 columns, row names, column
names, shortest exact numbers, empty fields for cells without a number). Without a file name the
script makes a temporary file of its own, has build/bench/bench/datatable_bench write the table
into it (through KYT_BENCH_CSV) and removes it at the end, so that runs at once do not share a
file.

Python and pandas as the system's packages install them (apt-get install python3-pandas). The
result is the least wall-clock time of the runs (default 5), the way scripts/bench.sh reports
repeated runs, on one core as pandas' C parser always runs.
"""
import os
import subprocess
import sys
import tempfile
import time

import pandas


def write_table(path):
    """Has the data-table benchmark write its table into path."""
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    program = os.path.join(root, "build", "bench", "bench", "datatable_bench")
    if not os.path.exists(program):
        sys.exit(f"{program}: no such program (build the benchmarks with the preset bench)")
    subprocess.run([program, "--benchmark_filter=^ExportAsCSV/ours$", "--benchmark_min_time=0"],
                   env=dict(os.environ, KYT_BENCH_CSV=path), stdout=subprocess.DEVNULL,
                   check=True)


def main():
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if len(sys.argv) > 1:
        path = sys.argv[1]
        if not os.path.exists(path):
            sys.exit(f"{path}: no such file")
        time_reads(path, runs)
        return
    handle, path = tempfile.mkstemp(prefix="kyt_bench_datatable_", suffix=".csv")
    os.close(handle)
    try:
        write_table(path)
        time_reads(path, runs)
    finally:
        os.remove(path)


def time_reads(path, runs):
    best = None
    for _ in range(runs):
        start = time.perf_counter()
        frame = pandas.read_csv(path, engine="c", index_col=0)
        took = time.perf_counter() - start
        best = took if best is None else min(best, took)
    rows, cols = frame.shape
    print(f"pandas {pandas.__version__} read_csv (C engine): {path}, {rows} rows x {cols} "
          f"columns: {best * 1000:.1f} ms (least of {runs} runs)")


if __name__ == "__main__":
    main()
