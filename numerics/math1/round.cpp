// Rounding to 1-2-5 steps, axis scales, degree steps, integer parts, bounds and angles.
#include <charconv>
#include <cmath>
#include <iterator>
#include <numbers>
#include <system_error>

#include "core/KYT_univconst.h"
#include "numerics/KYT_math1.h"
#include "platform/rtl/math.h"

namespace kyt {

namespace {

constexpr auto kLn10 = static_cast<Double>(uc_ln10);
constexpr Double kPi = std::numbers::pi;
constexpr Double kTwoPi = 2 * std::numbers::pi;

enum class Step125 { Nearest, Down, Up };

// The Double nearest to Tenths / 10 x 10^k (Tenths = 10 x a 1-2-5 threshold), correctly rounded
// in every decade k, so that a threshold written as a decimal number (0.15, 15, 8E20) is hit.
Double DecadeThreshold(Integer Tenths, Integer k) {
  char text[32];
  char* p = std::to_chars(text, std::end(text), Tenths).ptr;
  *p++ = 'e';
  p = std::to_chars(p, std::end(text), k - 1).ptr;
  Double t = 0.0;
  if (std::from_chars(text, p, t).ec == std::errc::result_out_of_range)
    t = k > 0 ? HUGE_VAL : 0.0;  // beyond the largest or below the least Double
  return t;
}

Double RoundTo125(Double x, Step125 mode) {
  const Double sign = x < 0 ? -1.0 : 1.0;
  const Double ax = std::fabs(x);
  if (ax == 0.0) return 0.0;
  Double e = std::log(ax) / kLn10;
  const auto re = static_cast<Double>(Round(e));
  if (std::fabs(e - re) < 1e-14) e = re;  // an exact power of ten stays one
  const Integer k = IntNeg(e);
  // The step is chosen by comparing |x| itself with each threshold times 10^k: the mantissa
  // exp((e - k) ln 10) can miss a threshold by a unit in the last place (15 would round to 10).
  const auto below = [&](Integer Tenths) { return ax < DecadeThreshold(Tenths, k); };
  const auto above = [&](Integer Tenths) { return ax > DecadeThreshold(Tenths, k); };
  // Largest step not above |x|, and smallest step not below |x|.
  const auto floorStep = [&] {
    return below(20) ? 1.0 : below(50) ? 2.0 : below(100) ? 5.0 : 10.0;
  };
  const auto ceilStep = [&] { return above(50) ? 10.0 : above(20) ? 5.0 : above(10) ? 2.0 : 1.0; };
  Double step;
  switch (mode) {
    case Step125::Nearest:
      step = below(15) ? 1.0 : below(30) ? 2.0 : below(80) ? 5.0 : 10.0;
      break;
    case Step125::Down:
      step = x >= 0 ? floorStep() : ceilStep();
      break;
    default:
      step = x >= 0 ? ceilStep() : floorStep();
      break;
  }
  const Double r = sign * step * std::exp(k * kLn10);
  // Whole results above 1 lose the last-bit error of the exponential. Rounded in Double: an
  // Int64 would overflow beyond 9.2E18 (every Double from 2^53 on is whole already).
  return r > 1 ? std::nearbyint(r) : r;
}

// a brought into -half .. half, for one turn of 2 x half.
Double CanonicalAngle(Double a, Double turn, Double half) {
  if (a > turn) a = Frac(a / turn) * turn;
  if (a < -turn) a = Frac(-a / turn) * -turn;
  if (a > half) a = a - turn;
  if (a < -half) a = a + turn;
  return a;
}

// Moves x to the nearer bound when it lies outside Lo..Hi (bounds exchanged first when
// Lo > Hi); true when it moved. A NaN stays where it is.
template <class T>
bool ConfineInPlace(T& x, T Lo, T Hi) {
  if (Lo > Hi) ExChange(Lo, Hi);
  if (x < Lo) {
    x = Lo;
    return true;
  }
  if (x > Hi) {
    x = Hi;
    return true;
  }
  return false;
}

template <class T>
T Confine(T x, T Lo, T Hi) {
  ConfineInPlace(x, Lo, Hi);
  return x;
}

}  // namespace

Double Round125(Double x) {
  return RoundTo125(x, Step125::Nearest);
}
Double RoundNeg125(Double x) {
  return RoundTo125(x, Step125::Down);
}
Double RoundPos125(Double x) {
  return RoundTo125(x, Step125::Up);
}

void CalcScalePars(Integer NTicks, Double Low, Double High, Double& First, Double& Step,
                   Word& NSub) {
  if (High == Low) {
    First = Low;
    Step = 0;
    NSub = 1;
    return;
  }
  const Double dir = High > Low ? 1.0 : -1.0;
  Double step, first;
  Word nsub;
  if (NTicks == 0) {
    step = 1;
    first = Int(Low) - 1;
    nsub = std::fabs(High - Low) > 10 ? 1 : 5;
  } else {
    constexpr auto log2 = static_cast<Double>(uc_lg2);
    constexpr auto log5 = static_cast<Double>(uc_lg5);
    // The raw interval; for a range wider than the largest Double (-1e308 .. 1e308) taken on
    // halves, where the width cannot overflow.
    const Double width = std::fabs(High - Low);
    const Double raw = std::isfinite(width) || !(std::isfinite(High) && std::isfinite(Low))
                           ? width / NTicks
                           : std::fabs(High / 2 - Low / 2) / NTicks * 2;
    Double lg = std::log(raw) / kLn10;
    Double f = lg - Int(lg);
    if (std::fabs(f) < 1e-10 || std::fabs(f) > 0.9999999999) {
      f = 0;
      lg = static_cast<Double>(Round(lg));
    }
    if (lg < 0 && f != 0) lg = lg - 1;
    if (f < 0) f = f + 1;
    if (f < log2 + 1e-10) {
      lg = Int(lg);
      nsub = 5;
    } else if (f < log5 + 1e-10) {
      lg = Int(lg) + log2;
      nsub = 4;
    } else {
      lg = Int(lg) + log5;
      nsub = 5;
    }
    step = dir * std::exp(lg * kLn10);
    first = step * (Int(Low / step) - 1);
    // Near the end of the Double range the multiple before Low may lie beyond it; such a
    // multiple is never the first tick: start one step later.
    if (!std::isfinite(first)) first = step * Int(Low / step);
  }
  // Advance to the first tick not before Low. A step below the resolution of First (a narrow
  // range far from 0) would leave First unchanged for ever: stop there.
  while (dir * (Low - first) > std::fabs(step) * 0.001) {
    const Double next = first + step;
    if (next == first) break;
    first = next;
  }
  First = first;
  Step = step;
  NSub = nsub;
}

void RoundDegrees(Integer& Deg, Integer& Min, Integer& Sec, Boolean Up) {
  static constexpr Integer T[12] = {1, 2, 3, 5, 10, 15, 20, 30, 60, 90, 180, 360};
  if (Deg < 0 || Min < 0 || Sec < 0) {
    Deg = Min = Sec = 0;
    return;
  }
  Min = std::min<Integer>(Min, 59);
  Sec = std::min<Integer>(Sec, 59);
  const Double v = Deg + Min / 60.0 + Sec / 3600.0;
  // The first of T[0..count-1] whose value in degrees reaches v, or -1.
  const auto firstUp = [&](int count, Double unit) {
    for (int i = 0; i < count; ++i)
      if (T[i] / unit >= v) return T[i];
    return -1;
  };
  // The last of T[0..count-1] whose value in degrees does not exceed v, or 1.
  const auto lastDown = [&](int count, Double unit) {
    Integer r = 1;
    for (int i = 0; i < count; ++i)
      if (T[i] / unit <= v) r = T[i];
    return r;
  };
  // Minutes or seconds (unit per degree): up to the first of 1 .. 30 that reaches v, or one
  // unit of the next larger part when none does; down to the last of 1 .. 60 not above v.
  const auto roundPart = [&](Integer& part, Integer& larger, Double unit) {
    if (!Up) {
      part = lastDown(9, unit);
      return;
    }
    const Integer r = firstUp(8, unit);
    if (r < 0) {
      larger = 1;
      part = 0;
    } else {
      part = r;
    }
  };
  if (Deg > 0) {
    Min = 0;
    Sec = 0;
    if (Up) {
      const Integer d = firstUp(12, 1.0);
      Deg = d < 0 ? 360 : d;
    } else {
      Deg = lastDown(12, 1.0);
    }
  } else if (Min > 0) {
    Sec = 0;
    roundPart(Min, Deg, 60.0);
  } else if (Sec > 0) {
    roundPart(Sec, Min, 3600.0);
  }
}

Int64 RoundLimit(Double x, Int64 Lo, Int64 Hi) {
  Int64 r = Round(x);
  if (r < Lo) r = Lo;
  if (r > Hi) r = Hi;
  return r;
}

// Round(x) taken as a 32-bit integer and corrected by one where it lies on the wrong side of
// x; the correction wraps (through unsigned arithmetic) for arguments outside the contract.
Integer IntNeg(Double x) {
  const auto r = static_cast<Integer>(Round(x));
  return r > x ? static_cast<Integer>(static_cast<std::uint32_t>(r) - 1u) : r;
}

Integer IntPos(Double x) {
  const auto r = static_cast<Integer>(Round(x));
  return x > r ? static_cast<Integer>(static_cast<std::uint32_t>(r) + 1u) : r;
}

Integer Signum(Double x) {
  return x < 0 ? -1 : 1;
}

Double modr(Double x, Double y) {
  return y * Frac(x / y);
}

Boolean WithinBounds(Double x, Double Lo, Double Hi) {
  return WithinBounds(x, Lo, Hi, 0.0);
}

Boolean WithinBounds(Double x, Double Lo, Double Hi, Double Tolerance) {
  if (Lo > Hi) ExChange(Lo, Hi);
  return Lo - Tolerance <= x && x <= Hi + Tolerance;
}

Double ConfineValue(Double x, Double Lo, Double Hi) {
  return Confine(x, Lo, Hi);
}
Single ConfineValue(Single x, Single Lo, Single Hi) {
  return Confine(x, Lo, Hi);
}
Integer ConfineValue(Integer x, Integer Lo, Integer Hi) {
  return Confine(x, Lo, Hi);
}

Boolean WithinRect(const TPointDouble& P, const TRectDouble& R) {
  return WithinBounds(P.X, R.Left, R.Right) && WithinBounds(P.Y, R.Top, R.Bottom);
}

Boolean ConfinePointToRect(TPointDouble& P, const TRectDouble& R) {
  const bool movedX = ConfineInPlace(P.X, R.Left, R.Right);
  const bool movedY = ConfineInPlace(P.Y, R.Top, R.Bottom);
  return movedX || movedY;
}

Double CanonicalAngleRadians(Double a) {
  return CanonicalAngle(a, kTwoPi, kPi);
}
Double CanonicalAngleDegrees(Double a) {
  return CanonicalAngle(a, 360.0, 180.0);
}

Double AngleToXAxis(Double dx, Double dy) {
  Double a;
  if (dx == 0) return dy > 0 ? kPi / 2 : 3 * kPi / 2;
  if (dx < 0)
    a = std::atan(dy / dx) + kPi;
  else
    a = std::atan(dy / dx);
  if (a < 0) a = a + kTwoPi;
  if (a > kTwoPi) a = a - kTwoPi;
  return a;
}

}  // namespace kyt
