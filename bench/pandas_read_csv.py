#!/usr/bin/python3
"""Times pandas.read_csv (the C engine) on the CSV file of the data-table benchmark, the peer the
suite's TDataTable.ImportFromCSV is measured against outside Google Benchmark.

    bench/pandas_read_csv.py [file.csv] [runs]

The file is the one bench/datatable_bench.cpp writes (10^5 rows x 20 columns, row names, column
names, shortest exact numbers, empty fields for cells without a number), by default
<temp>/kyt_bench_datatable.csv; run the benchmark first, for instance

    build/bench/bench/datatable_bench --benchmark_filter=ImportFromCSV

Python and pandas as the system's packages install them (apt-get install python3-pandas). The
result is the least wall-clock time of the runs (default 5), the way scripts/bench.sh reports
repeated runs, on one core as pandas' C parser always runs.
"""
import os
import sys
import tempfile
import time

import pandas


def main():
    path = sys.argv[1] if len(sys.argv) > 1 else os.path.join(tempfile.gettempdir(),
                                                                "kyt_bench_datatable.csv")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    if not os.path.exists(path):
        sys.exit(f"{path}: no such file (run the data-table benchmark first)")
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
