#!/usr/bin/python3
"""Times numpy on the shapes of bench/numerics_kinds_bench.cpp, ordinary data beside denormal
data, the peer the statistics of the suite are measured against on data of both kinds.

    bench/numpy_kinds.py [filter] [runs]

filter: a regular expression on the operation names (default: every operation); runs: how often
each computation is timed (default 7). The result is the least CPU time of the runs (the
process's own time, which other work on a shared machine disturbs less than the wall clock),
per operation: ordinary, denormal and their ratio. Run it on one core, as the benchmark runs:
taskset -c 3 bench/numpy_kinds.py.

The data are those of the benchmark in kind and shape (normal deviates of mean 3 and deviation
10; denormal: times 1E-310), drawn by numpy's own generator: the same distribution, not the same
values. The computations are what a numpy user writes for the same statistic:
  MeanVarArray               np.mean, np.var(ddof=1)
  StdDevArray                np.std(ddof=1)
  RescaleArray/standardize   mean and std(ddof=1), then (x - m) / s into a buffer
  MeanVarOfNumCells          20 columns of 100,000 cells and their states: the cells whose
                             state selects them (a boolean mask), np.mean and np.var(ddof=1)
  TMatrix.MeanVar            1,000 x 2,000 values, np.mean and np.var(ddof=1) of the whole
  TMat4D.MeanVar             100 x 100 x 50 x 4 values, the same
  CalcCircleFit              1,000,000 points near a circle: the algebraic (Kasa) fit from the
                             centred moments (a 2 x 2 system), and as np.linalg.lstsq of
                             [x, y, 1] against x^2 + y^2
  StdDevOfLayersToMatrix     the layers of one time slot (layer, row, column in storage order),
                             np.std(axis=0, ddof=1) per pixel
  Maximum/MinimumOfLayers... the same layers, np.max(axis=0) / np.min(axis=0) per pixel
  CalcCovar                  p variables of n observations (a p x n array), per mode: 0 the
                             cross products a a^T / (n - 1), 1 np.cov, 2 np.corrcoef, 3 its
                             squares, 4 the squared distances between the variables / (n - 1)
"""
import re
import resource
import sys

import numpy as np


def cpu():
    r = resource.getrusage(resource.RUSAGE_SELF)
    return r.ru_utime + r.ru_stime


def best(fn, runs):
    # numpy's results on denormal data are not the point here (its variance underflows to 0,
    # the circle's system comes out singular): only the cost of the computation.
    def fn(call=fn):
        with np.errstate(all="ignore"):
            try:
                call()
            except np.linalg.LinAlgError:
                pass

    fn()  # warm: pages, caches
    t = []
    for _ in range(runs):
        t0 = cpu()
        fn()
        t.append(cpu() - t0)
    return min(t)


def values(n, kind, seed=20261217):
    x = np.random.default_rng(seed).normal(3.0, 10.0, n)
    return x * 1e-310 if kind == "denormal" else x


def mean_var(x):
    return np.mean(x), np.var(x, ddof=1)


def standardize(x, w):
    m = np.mean(x)
    s = np.std(x, ddof=1)
    np.subtract(x, m, out=w)
    np.divide(w, s, out=w)


def kasa_moments(x, y):
    mx, my = x.mean(), y.mean()
    u, v = x - mx, y - my
    suu, svv, suv = u @ u, v @ v, u @ v
    uu, vv = u * u, v * v
    suuu, svvv, suvv, svuu = uu @ u, vv @ v, vv @ u, uu @ v
    a = np.array([[suu, suv], [suv, svv]])
    b = 0.5 * np.array([suuu + suvv, svvv + svuu])
    uc, vc = np.linalg.solve(a, b)
    return mx + uc, my + vc, np.sqrt(uc * uc + vc * vc + (suu + svv) / len(x))


def kasa_lstsq(x, y):
    a = np.column_stack([x, y, np.ones_like(x)])
    c, *_ = np.linalg.lstsq(a, x * x + y * y, rcond=None)
    return c[0] / 2, c[1] / 2, np.sqrt(c[2] + c[0] ** 2 / 4 + c[1] ** 2 / 4)


def circle(n, kind):
    rng = np.random.default_rng(4711)
    a = 2 * np.pi * np.arange(n) / n
    x = 1 + 3 * np.cos(a) + rng.uniform(-0.05, 0.05, n)
    y = -2 + 3 * np.sin(a) + rng.uniform(-0.05, 0.05, n)
    return (x * 1e-310, y * 1e-310) if kind == "denormal" else (x, y)


def operations():
    n = 2_000_000
    ops = []

    def add(name, make):
        ops.append((name, make))

    add("MeanVarArray/2000000", lambda k: (lambda x: lambda: mean_var(x))(values(n, k)))
    add("StdDevArray/2000000", lambda k: (lambda x: lambda: np.std(x, ddof=1))(values(n, k)))

    def rescale(k):
        x = values(n, k)
        w = np.empty_like(x)
        return lambda: standardize(x, w)

    add("RescaleArray/standardize/2000000", rescale)

    def cells(k):
        a = values(n, k).reshape(20, n // 20)
        states = np.zeros(a.shape, dtype=np.uint8)
        return lambda: mean_var(a[(states & 3) == 0])

    add("MeanVarOfNumCells/2000000", cells)
    add("TMatrix.MeanVar/2000000",
        lambda k: (lambda a: lambda: mean_var(a))(values(n, k).reshape(1000, 2000)))
    add("TMat4D.MeanVar/2000000",
        lambda k: (lambda a: lambda: mean_var(a))(values(n, k).reshape(4, 50, 100, 100)))
    add("CalcCircleFit/moments/1000000",
        lambda k: (lambda p: lambda: kasa_moments(*p))(circle(1_000_000, k)))
    add("CalcCircleFit/lstsq/1000000",
        lambda k: (lambda p: lambda: kasa_lstsq(*p))(circle(1_000_000, k)))
    def layers(fn, s):
        return lambda k: (lambda a: lambda: fn(a))(values(s[0] * s[1] * s[2], k, 99).reshape(s))

    for nx, ny, nz in ((200, 200, 64), (200, 200, 16), (400, 400, 8), (64, 64, 512)):
        add(f"StdDevOfLayersToMatrix/{nx}x{ny}x{nz}",
            layers(lambda a: np.std(a, axis=0, ddof=1), (nz, ny, nx)))
    add("MaximumOfLayersToMatrix/64x64x512", layers(lambda a: np.max(a, axis=0), (512, 64, 64)))
    add("MinimumOfLayersToMatrix/64x64x512", layers(lambda a: np.min(a, axis=0), (512, 64, 64)))

    def distances(a):
        g = a @ a.T
        d = np.diag(g)
        return (d[:, None] + d[None, :] - 2 * g) / (a.shape[1] - 1)

    covar = (lambda a: a @ a.T / (a.shape[1] - 1), np.cov, np.corrcoef,
             lambda a: np.corrcoef(a) ** 2, distances)
    for p, n_obs in ((20, 20_000), (50, 50)):
        for mode, fn in enumerate(covar):
            add(f"CalcCovar/{p}x{n_obs}/mode {mode}",
                lambda k, fn=fn, p=p, n_obs=n_obs: (lambda a: lambda: fn(a))(
                    values(p * n_obs, k).reshape(p, n_obs)))
    return ops


def human(t):
    return f"{t * 1e3:8.2f} ms"


def main():
    pattern = re.compile(sys.argv[1] if len(sys.argv) > 1 else ".")
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 7
    print(f"{'operation':40s} {'ordinary':>11s} {'denormal':>11s}  ratio")
    for name, make in operations():
        if not pattern.search(name):
            continue
        t = {k: best(make(k), runs) for k in ("ordinary", "denormal")}
        print(f"{name:40s} {human(t['ordinary'])} {human(t['denormal'])}  "
              f"{t['denormal'] / t['ordinary']:.2f}")


if __name__ == "__main__":
    main()
