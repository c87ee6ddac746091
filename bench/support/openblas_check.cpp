// Run by scripts/bench.sh before the benchmarks: prints the kernel OpenBLAS picked and checks one
// dgemm product (C = A B, 257 x 193 times 193 x 131, entries in [-1, 1)) against a plain triple
// loop, so that a kernel that computes wrongly on this processor is noticed before its times
// are compared with ours. Exit status 0 when every entry agrees within 1e-12 of the entries'
// scale times the inner dimension, 1 otherwise.
#include <cblas.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

int main() {
  constexpr int m = 257, k = 193, n = 131;
  std::mt19937 gen(12345);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> a(m * k), b(k * n), c(m * n, 0.0);
  for (double& v : a) v = u(gen);
  for (double& v : b) v = u(gen);
  openblas_set_num_threads(1);
  cblas_dgemm(CblasRowMajor, CblasNoTrans, CblasNoTrans, m, n, k, 1.0, a.data(), k, b.data(), n,
              0.0, c.data(), n);
  double worst = 0;
  for (int i = 0; i < m; ++i)
    for (int j = 0; j < n; ++j) {
      double s = 0;
      for (int t = 0; t < k; ++t) s += a[i * k + t] * b[t * n + j];
      worst = std::fmax(worst, std::fabs(s - c[i * n + j]));
    }
  const double limit = 1e-12 * k;
  std::printf(
      "bench: OpenBLAS runs kernel %s; dgemm %d x %d x %d differs from a plain product "
      "by at most %.3g (limit %.3g)\n",
      openblas_get_corename(), m, k, n, worst, limit);
  if (!(worst <= limit)) {
    std::printf("bench: OpenBLAS's dgemm computes wrongly with this kernel\n");
    return 1;
  }
  return 0;
}
