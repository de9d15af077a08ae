// Computes the spline factor table from its definition. The matrices are
// those of the interpolating cubic spline: 4 on the diagonal, 1 on both
// neighbouring diagonals and, for closed curves, 1 in the two corners.
#include "core/geometry/spline_table.h"

#include "platform/byte_order.h"

#include <cmath>
#include <cstring>
#include <vector>

namespace {

float Round6(double v) {
  double r = std::round(v * 1e6) / 1e6;
  if (r == 0) r = 0;  // no negative zero
  return float(r);
}

std::vector<float> Compute() {
  const int n = kSplineRun;
  std::vector<double> L(n), D(n), E(n), c(n), F(n), G(n);
  L[0] = 0;
  D[0] = 4;
  for (int i = 1; i < n; ++i) {
    L[i] = 1 / D[i - 1];
    D[i] = 4 - L[i];
  }
  c[0] = 1;
  E[0] = c[0] / D[0];
  for (int i = 1; i < n; ++i) {
    c[i] = -c[i - 1] / D[i - 1];
    E[i] = c[i] / D[i];
  }
  // The cyclic matrix of order 1 has no row to subtract; its entries are
  // the table's fixed first values.
  F[0] = -1;
  G[0] = 6;
  for (int m = 1; m < n; ++m) {
    int order = m + 1;
    std::vector<double> a(size_t(order) * order, 0.0);
    auto at = [&](int r, int col) -> double& { return a[size_t(r) * order + col]; };
    for (int i = 0; i < order; ++i) {
      at(i, i) += 4;
      at(i, (i + 1) % order) += 1;
      at(i, (i + order - 1) % order) += 1;
    }
    for (int k = 0; k <= m - 2; ++k)
      for (int r = k + 1; r < order; ++r) {
        double f = at(r, k) / at(k, k);
        for (int col = k; col < order; ++col) at(r, col) -= f * at(k, col);
      }
    F[m] = at(m, m - 1) / at(m - 1, m - 1);
    G[m] = at(m, m) - F[m] * at(m - 1, m);
  }
  std::vector<float> out;
  for (const std::vector<double>* run : {&L, &D, &E, &F, &G})
    for (double v : *run) out.push_back(Round6(v));
  return out;
}

}  // namespace

const float* SplineFactorTable() {
  static const std::vector<float> table = Compute();
  return table.data();
}

void SplineFactorBytes(uint8_t out[4 * kSplineFactorCount]) {
  const float* t = SplineFactorTable();
  for (int i = 0; i < kSplineFactorCount; ++i) {
    uint32_t bits;
    std::memcpy(&bits, &t[i], 4);
    voka::PutLE32(out + 4 * i, bits);
  }
}
