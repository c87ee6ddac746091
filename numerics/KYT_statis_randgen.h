// Statistics of the numerics package: a generator of random numbers that follow a tabulated
// density (included by numerics/KYT_statis.h).
#pragma once

#include "core/KYT_kytbase.h"
#include "platform/classes/classes.h"

namespace kyt {

// Draws random numbers from a density given as a table: LowBorder .. HighBorder is divided
// into Resolution equal bins of width w, bin i (1-based) covering [LowBorder + (i-1) w,
// LowBorder + i w) and holding a relative probability in 0 .. 1. Random draws by rejection,
// interpolating linearly inside a bin towards the next one (the last bin falls to 0 at
// HighBorder). The shape routines sample a density at the left edges of the bins with the
// borders in force when they run, so set the borders first. Positions inside the range are
// formed in units of 2^13 where the difference of the borders would overflow, so borders
// anywhere in the Doubles (-1E308 .. 1E308, subnormal) work and scaling both by a power of two
// scales every position; borders that are NaN or infinite make Lambda and Random NaN or
// infinite. Draws come from the framework's shared generator (Random, RandSeed): not guarded
// against concurrent use.
class TRandGen : public TComponent {
 public:
  KYT_CLASSNAME(TRandGen)
  // Borders 0, Resolution 500, every bin 1.0. EKYTStatisError
  // "Component "<name>": not enough memory on heap" when the table cannot be obtained.
  explicit TRandGen(TComponent* AOwner = nullptr);
  ~TRandGen() override;

  Double LowBorder() const { return FLowBorder; }
  void SetLowBorder(Double Value) {
    FLowBorder = Value;
    UpdateRange();
  }
  Double HighBorder() const { return FHighBorder; }
  void SetHighBorder(Double Value) {
    FHighBorder = Value;
    UpdateRange();
  }
  Integer Resolution() const { return FResolution; }
  // Clamps Value to 10 .. 4000 and resets every bin to 1.0. EKYTStatisError
  // "Component "<name>": not enough memory" when the table cannot be obtained.
  void SetResolution(Integer Value);

  // Left edge of bin ix: LowBorder below 1, HighBorder above Resolution.
  Double Lambda(Integer ix) const;
  // Bin ix (1 .. Resolution); 0 for other indexes.
  Double Probability(Integer ix) const;
  // Stores Value clamped to 0 .. 1 into bin ix; other indexes are ignored. EKYTStatisError
  // "Component "<name>": SetProbability: the probability is NaN" (bin unchanged) for NaN.
  void SetProbability(Integer ix, Double Value);
  // The bin holding Lambda: 0 below LowBorder, Resolution + 1 at or above HighBorder.
  Integer IndexOfLambda(Double Lambda) const;
  // A random number distributed by the table. After 100001 rejected candidates (a table of
  // zeros) the last candidate is returned.
  Double Random() const;

  // Maps the table linearly to 0 .. 1; nothing happens to a constant table.
  void Normalize();
  // Divides every bin by the largest; false (table untouched) when that is 0.
  Boolean Standardize();
  // Shapes: bin i := the density at its left edge x_i. The normal shape peaks at 1 at the
  // mean; the others are the densities themselves (0 outside their support) and should be
  // followed by Standardize for efficient drawing. Where the density is infinite at a left
  // edge (chi-square with 1 degree of freedom, F with 1 numerator degree, at 0) the bin
  // holds its mean density, the probability of the bin over its width. Parameters outside
  // their domain raise EKYTStatisError "Component "<name>": <routine>: ..." and leave the
  // table unchanged: a mean or deviation that is not finite or a deviation <= 0; degrees of
  // freedom below 1; a Weibull shape or scale that is not finite and positive.
  void NormalDistri(Double m, Double s);
  void tDistri(Integer df);
  void Chi2Distri(Integer df);
  void FDistri(Integer df1, Integer df2);
  void WeibullDistri(Double beta, Double eta);
  void UniformDistri();

 private:
  void ResizeTable(Integer Size, const char16_t* FailText);
  // Forms the range in the unit used by the positions (after each change of the borders or
  // the resolution).
  void UpdateRange();
  Double BinWidth() const;
  // The position Bins bin widths above LowBorder (0 .. Resolution).
  Double At(Double Bins) const;
  [[noreturn]] void Refuse(const char16_t* Text) const;
  template <typename Density>
  void FillShape(Density density);
  // The same, with the bin's mean density from the distribution function where the density
  // is infinite.
  template <typename Density, typename Integral>
  void FillShape(Density density, Integral integral);

  Double FLowBorder = 0;
  Double FHighBorder = 0;
  Integer FResolution = 0;
  // The borders' unit: 1, or 2^13 where their difference, or its product with the resolution,
  // leaves the Doubles; the lower border and the difference in that unit.
  Double FUnit = 1;
  Double FLowInUnit = 0;
  Double FSpanInUnit = 0;
  TDoubleArray FDistVec;
};

}  // namespace kyt
