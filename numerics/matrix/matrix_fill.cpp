// TMatrix: fills with constants, series and random values.
#include <algorithm>

#include "numerics/KYT_math1.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_openarrays.h"
#include "platform/rtl/random.h"

namespace kyt {

// Overwrites matrix cells with a constant, an arithmetic series or random draws; the forms without
// bounds pass four zeros to their block forms, which leave the choice of cells to ForBlock.
void TMatrix::Fill(Double value) {
  Fill(0, 0, 0, 0, value);
}

void TMatrix::Fill(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow, Double value) {
  ForBlock(LowCol, HighCol, LowRow, HighRow, [value](Double& x) { x = value; });
}

void TMatrix::FillDiag(Double value) {
  // Cell counts from 1, and the shorter side ends the loop: 3 columns by 5 rows sets (1,1) to
  // (3,3).
  for (Integer i = 1; i <= std::min(FNCol, FNRow); ++i) Cell(i, i) = value;
  Changed();
}

void TMatrix::FillSerial(Double Offset, Double Diff) {
  Double Running = Offset;
  // The series runs on from one Mat[c] to the next without restarting.
  for (std::size_t c = 0; c < Mat.size(); ++c)
    for (Double& x : Mat[c]) {
      x = Running;
      // Repeated addition lets rounding errors build up along the series.
      Running += Diff;
    }
}

void TMatrix::FillRandomUniform(Double RangeLow, Double RangeHigh) {
  FillRandomUniform(0, 0, 0, 0, RangeLow, RangeHigh);
}

void TMatrix::FillRandomUniform(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                                Double RangeLow, Double RangeHigh) {
  // A draw of 0.5 between 2 and 5 gives 3.5.
  ForBlock(LowCol, HighCol, LowRow, HighRow,
           [=](Double& x) { x = RangeLow + (RangeHigh - RangeLow) * Random(); });
}

void TMatrix::FillRandomGauss(Double Mean, Double StdDev) {
  FillRandomGauss(0, 0, 0, 0, Mean, StdDev);
}

void TMatrix::FillRandomGauss(Integer LowCol, Integer HighCol, Integer LowRow, Integer HighRow,
                              Double Mean, Double StdDev) {
  // Mean 10, StdDev 2 and a draw of -1.5 give 7.
  ForBlock(LowCol, HighCol, LowRow, HighRow, [=](Double& x) { x = Mean + StdDev * GRandom(); });
}

}  // namespace kyt
