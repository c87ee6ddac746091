// Rounding to 1-2-5 steps, axis scales, degree steps, integer parts, bounds and angles.
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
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

// The Double nearest to Digits x 10^Exp (Digits a positive integer below 2^53), correctly
// rounded: one exact operation where 10^|Exp| is a Double (Exp within -22 .. 22), the decimal
// text read by from_chars otherwise; infinity beyond the largest Double, 0 below the least.
Double NearestDecimal(Int64 Digits, Integer Exp) {
  static constexpr Double kPow10[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const auto d = static_cast<Double>(Digits);
  if (Exp >= 0 && Exp <= 22 && Digits < (Int64{1} << 53)) return d * kPow10[Exp];
  if (Exp < 0 && Exp >= -22 && Digits < (Int64{1} << 53)) return d / kPow10[-Exp];
  char text[48];
  // The digits end at least one place before the end, so that the 'e' always has its place.
  char* p = std::to_chars(text, std::end(text) - 1, Digits).ptr;
  *p++ = 'e';
  p = std::to_chars(p, std::end(text), Exp).ptr;
  Double t = 0.0;
  if (std::from_chars(text, p, t).ec == std::errc::result_out_of_range)
    t = Exp > 0 ? HUGE_VAL : 0.0;
  return t;
}

// The decade k of x > 0: the Doubles nearest to 10^k and 10^(k+1) enclose it (the first may
// equal it).
Integer Decade(Double x) {
  auto k = static_cast<Integer>(std::floor(std::log10(x)));
  while (x < NearestDecimal(1, k)) --k;
  while (x >= NearestDecimal(1, k + 1)) ++k;
  return k;
}

Double RoundTo125(Double x, Step125 mode) {
  if (x == 0) return 0.0;
  if (!std::isfinite(x)) return x;  // NaN, and the infinities, which are their own bounds
  const Double ax = std::fabs(x);
  const Integer k = Decade(ax);
  // The step is chosen by comparing |x| with the Double nearest to each threshold (Tenths / 10)
  // x 10^k, so that a value written as a threshold (0.15, 8E20) counts as reaching it.
  const auto below = [&](Int64 Tenths) { return ax < NearestDecimal(Tenths, k - 1); };
  const auto above = [&](Int64 Tenths) { return ax > NearestDecimal(Tenths, k - 1); };
  // Largest step not above |x|, and smallest step not below |x|.
  const auto floorStep = [&] { return below(20) ? 1 : below(50) ? 2 : below(100) ? 5 : 10; };
  const auto ceilStep = [&] { return above(50) ? 10 : above(20) ? 5 : above(10) ? 2 : 1; };
  Int64 step;
  switch (mode) {
    case Step125::Nearest:
      step = below(15) ? 1 : below(30) ? 2 : below(80) ? 5 : 10;
      break;
    case Step125::Down:
      step = x >= 0 ? floorStep() : ceilStep();
      break;
    default:
      step = x >= 0 ? ceilStep() : floorStep();
      break;
  }
  // The Double nearest to step x 10^k, which the comparisons above put on the side of x that
  // the directed forms round to.
  const Double r = NearestDecimal(step, k);
  return x < 0 ? -r : r;
}

// The first of first, first + step, ... not before Low by more than a thousandth of a step in
// the direction dir. A step below the resolution of First (a narrow range far from 0) would
// leave First unchanged for ever: the walk stops there.
Double AdvanceTicks(Double first, Double step, Double dir, Double Low) {
  while (dir * (Low - first) > std::fabs(step) * 0.001) {
    const Double next = first + step;
    if (next == first) break;
    first = next;
  }
  return first;
}

// a brought into -half .. half, for one turn of 2 x half: within one turn by subtracting it
// once; beyond, from the exact remainder of a divided by the turn (fmod, for the 360 degrees
// of a Double turn) or, for radians, whose turn 2 pi is no Double, from the angle's sine and
// cosine (the C library reduces their argument by 2 pi exactly). The quotient a / turn used
// to round away the angle from 2^53 turns on (1E17 degrees gave -78.75 for -80).
Double CanonicalAngleDegreesOf(Double a) {
  if (a > 360.0 || a < -360.0) a = std::fmod(a, 360.0);
  if (a > 180.0) a = a - 360.0;
  if (a < -180.0) a = a + 360.0;
  return a;
}

Double CanonicalAngleRadiansOf(Double a) {
  if (a > kTwoPi || a < -kTwoPi) return std::atan2(std::sin(a), std::cos(a));
  if (a > kPi) a = a - kTwoPi;
  if (a < -kPi) a = a + kTwoPi;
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
    first = AdvanceTicks(first, step, dir, Low);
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
    Int64 m;  // the step is m x 10^Int(lg)
    if (f < log2 + 1e-10) {
      m = 1;
      nsub = 5;
    } else if (f < log5 + 1e-10) {
      m = 2;
      nsub = 4;
    } else {
      m = 5;
      nsub = 5;
    }
    // The step and the ticks are the Doubles nearest to m x 10^n and to c x m x 10^n (c whole),
    // so that 0.1 or 0.3 are the Doubles written so; the ticks so while c x m is below 2^53.
    const Double n = Int(lg);  // beyond +-400 only for a bound that is not finite
    const Integer e = !(n >= -400) ? -400 : n > 400 ? 400 : static_cast<Integer>(n);
    step = std::isnan(n) ? n : dir * NearestDecimal(m, e);
    const Double c = dir * (Int(Low / step) - 1);
    const auto tick = [&](Double k) {
      return k < 0 ? -NearestDecimal(static_cast<Int64>(-k) * m, e)
                   : NearestDecimal(static_cast<Int64>(k) * m, e);
    };
    if (std::fabs(c) < 0x1p50 && std::isfinite(step)) {
      first = tick(c);
      for (Double k = c; dir * (Low - first) > std::fabs(step) * 0.001;) {
        k += dir;
        first = tick(k);
      }
    } else {
      first = AdvanceTicks(step * (Int(Low / step) - 1), step, dir, Low);
    }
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
  // Round gives INT64_MIN for everything it cannot hold; a value from 2^63 up (+Inf included)
  // lies above every Int64 and so above Hi.
  Int64 r = x >= 0x1p63 ? std::numeric_limits<Int64>::max() : Round(x);
  if (r < Lo) r = Lo;
  if (r > Hi) r = Hi;
  return r;
}

// Round(x) corrected by one where it lies on the wrong side of x, in 64 bits (Round of a value
// just below 2^31 may be 2^31); beyond the 32-bit range the nearer end of it, and 0 for NaN.
Integer IntNeg(Double x) {
  if (std::isnan(x)) return 0;
  if (x < -0x1p31) return std::numeric_limits<Integer>::min();
  if (x >= 0x1p31) return std::numeric_limits<Integer>::max();
  const Int64 r = Round(x);
  return static_cast<Integer>(r > x ? r - 1 : r);
}

Integer IntPos(Double x) {
  if (std::isnan(x)) return 0;
  if (x <= -0x1p31) return std::numeric_limits<Integer>::min();
  if (x > 0x1p31 - 1) return std::numeric_limits<Integer>::max();
  const Int64 r = Round(x);
  return static_cast<Integer>(x > r ? r + 1 : r);
}

Integer Signum(Double x) {
  return x < 0 ? -1 : 1;
}

// The exact remainder x - n y (n the quotient cut toward zero): the value y Frac(x / y) aims
// at, without the rounding of the quotient, which lost every digit once x / y passed 2^53
// (modr(1E17, 3) gave 0 for 1) and overflowed beyond the Doubles.
Double modr(Double x, Double y) {
  return std::fmod(x, y);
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
  return CanonicalAngleRadiansOf(a);
}
Double CanonicalAngleDegrees(Double a) {
  return CanonicalAngleDegreesOf(a);
}

Double AngleToXAxis(Double dx, Double dy) {
  if (std::isnan(dx) || std::isnan(dy)) return dx + dy;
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
