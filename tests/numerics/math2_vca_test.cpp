// Vertex component analysis. The data are built so that the answer is known: mixtures of a
// few pure spectra with the pure pixels among them, or pixels whose extremes along the first
// principal direction decide the choice.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "numerics/KYT_math2.h"
#include "tests/numerics/container_test_util.h"
#include "tests/numerics/matrix_rows.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// Three spectra of five bands and fifteen pixels: rows 4, 9 and 13 are the pure spectra, the
// others convex mixtures a_j = (((7 i + 3 j) mod 11) + 1) / sum, j = 0..2, of them.
const test::Rows kSpectra = {
    {0.1, 0.3, 0.5, 0.7, 0.9}, {0.8, 0.6, 0.4, 0.3, 0.2}, {0.2, 0.7, 0.9, 0.4, 0.1}};

test::Rows MixedPixels() {
  test::Rows rows;
  for (int i = 1; i <= 15; ++i) {
    std::vector<Double> a(3, 0.0);
    if (i == 4 || i == 9 || i == 13) {
      a[static_cast<std::size_t>(i == 4 ? 0 : i == 9 ? 1 : 2)] = 1;
    } else {
      Double sum = 0;
      for (int j = 0; j < 3; ++j)
        sum += a[static_cast<std::size_t>(j)] = ((7 * i + 3 * j) % 11) + 1;
      for (Double& v : a) v /= sum;
    }
    std::vector<Double> row(5, 0.0);
    for (std::size_t b = 0; b < 5; ++b)
      for (std::size_t j = 0; j < 3; ++j) row[b] += a[j] * kSpectra[j][b];
    rows.push_back(row);
  }
  return rows;
}

TEST(VertexCompAnalysis, FindsThePurePixels) {
  // Noise-free data: the estimated noise power is 0, so both settings take the projective
  // projection, which keeps the data (rank 3) and whose vertices are the pure pixels.
  const test::Rows rows = MixedPixels();
  auto data = test::FromRows(rows);
  for (const Boolean highSNR : {true, false}) {
    SCOPED_TRACE(highSNR);
    auto ends = test::FromRows({{0}});
    auto projected = test::FromRows({{0}});
    auto index = test::MakeIntVector({0});
    ASSERT_TRUE(
        VertexCompAnalysis(data.get(), 3, highSNR, ends.get(), index.get(), projected.get()));
    std::vector<Integer> chosen = test::Elements(*index);
    ASSERT_EQ(chosen.size(), 3u);
    test::Rows expectedEnds;
    for (const Integer i : chosen) expectedEnds.push_back(rows[static_cast<std::size_t>(i - 1)]);
    std::sort(chosen.begin(), chosen.end());
    EXPECT_EQ(chosen, (std::vector<Integer>{4, 9, 13}));
    test::ExpectRows(*ends, expectedEnds, 1e-13);
    test::ExpectRows(*projected, rows, 1e-13);
  }
}

TEST(VertexCompAnalysis, LowSignalToNoiseTakesPrincipalDirections) {
  // Twelve pixels along the line between two spectra with strong deterministic noise (numpy:
  // t = i / 11, round((1 - t) a + t b + 0.2 sin(1.7 i + 0.9 j) (-1)^j, 3)). The estimated SNR
  // is 12.9 dB, below 15 + 10 lg 2 = 18.0 dB, so the data are projected onto the first
  // principal direction: the two pixels chosen are its extremes, first the one farther from
  // the mean (pixel 12, score 0.5646; pixel 1 has -0.5164), each replaced by mean + score v1.
  // numpy: C = D - D.mean(0); U, s, Vt = svd(C); scores C @ Vt[0].
  const test::Rows rows = {{0.1, 0.143, 0.695, 0.615, 0.811},   {0.362, 0.224, 0.421, 0.854, 0.67},
                           {0.176, 0.538, 0.305, 0.664, 0.904}, {0.106, 0.438, 0.588, 0.391, 0.842},
                           {0.453, 0.211, 0.611, 0.57, 0.48},   {0.578, 0.431, 0.301, 0.714, 0.492},
                           {0.342, 0.663, 0.338, 0.416, 0.707}, {0.422, 0.445, 0.618, 0.266, 0.496},
                           {0.781, 0.331, 0.488, 0.521, 0.192}, {0.752, 0.64, 0.221, 0.523, 0.337},
                           {0.544, 0.735, 0.399, 0.186, 0.46},  {0.77, 0.464, 0.599, 0.189, 0.139}};
  auto data = test::FromRows(rows);
  auto ends = test::FromRows({{0}});
  auto projected = test::FromRows({{0}});
  auto index = test::MakeIntVector({0});
  ASSERT_TRUE(VertexCompAnalysis(data.get(), 2, false, ends.get(), index.get(), projected.get()));
  EXPECT_EQ(test::Elements(*index), (std::vector<Integer>{12, 1}));
  test::ExpectRows(*ends,
                   {{0.818615101419079, 0.5499280675881151, 0.42485289213168587,
                     0.32342783307182765, 0.1708126043181017},
                    {0.11059243613681236, 0.33673584905251674, 0.5023609586319968,
                     0.6469914446153129, 0.8856751560507659}},
                   1e-13);
  EXPECT_EQ(projected->NrOfRows(), 12);
  EXPECT_EQ(projected->NrOfColumns(), 5);
}

TEST(VertexCompAnalysis, BadArguments) {
  auto data = test::FromRows(MixedPixels());
  auto ends = test::FromRows({{7}});
  auto projected = test::FromRows({{7}});
  auto index = test::MakeIntVector({7});
  EXPECT_FALSE(VertexCompAnalysis(data.get(), 1, true, ends.get(), index.get(), projected.get()));
  EXPECT_FALSE(VertexCompAnalysis(data.get(), 6, true, ends.get(), index.get(), projected.get()));
  auto few = test::FromRows({{1, 2, 3}, {3, 2, 1}});
  EXPECT_FALSE(VertexCompAnalysis(few.get(), 3, true, ends.get(), index.get(), projected.get()));
  EXPECT_FALSE(VertexCompAnalysis(nullptr, 2, true, ends.get(), index.get(), projected.get()));
  EXPECT_FALSE(VertexCompAnalysis(data.get(), 2, true, ends.get(), nullptr, projected.get()));
  {
    test::ScopedValue abort(AbortMathProc, true);
    EXPECT_FALSE(VertexCompAnalysis(data.get(), 2, true, ends.get(), index.get(), projected.get()));
  }
  test::ExpectRows(*ends, {{7}}, 0);
  test::ExpectRows(*projected, {{7}}, 0);
  EXPECT_EQ(test::Elements(*index), (std::vector<Integer>{7}));
}

}  // namespace
}  // namespace kyt
