// Rows of the scale table: the linear transforms (Fourier, wavelets, smoothing and digital
// filters, kernel convolution) and the spectra derived from the Fourier transform.
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "container_test_util.h"
#include "numerics/KYT_fourier.h"
#include "numerics/KYT_math2.h"
#include "numerics/KYT_wavelet.h"
#include "scale_range.h"

namespace kyt::scale {
namespace {

// 32 samples of a signal with some structure (a ramp, two tones and a step).
Values Signal() {
  // The signal is the same at each call, so rows differ only in the factor they apply. The step
  // adds 1.5 from i = 21 on, which makes the last eleven samples jump.
  Values v;
  for (int i = 0; i < 32; ++i)
    v.push_back(0.1 * i + std::sin(0.7 * i) + 0.5 * std::cos(2.3 * i) + (i > 20 ? 1.5 : 0.0));
  return v;
}

}  // namespace

// The transforms are linear, so results take the same factor s as the input and are recorded with
// power 1. Exceptions are powers, which are squares and get 2, and phases, which depend on a ratio
// and get 0.
std::vector<TRoutine> TransformRoutines() {
  TTable t;
  t.Add(
      {"TFastFourier::Transform", "TFastFourier::InverseTransform", "TFastFourier::PowerSpec",
       "TFastFourier::Magnitude", "TFastFourier::Phase", "TFastFourier::FourSerCosCoeff",
       "TFastFourier::FourSerSinCoeff", "TFastFourier::RMS", "TFastFourier::PowerMax",
       "TFastFourier::MagniMax", "TFastFourier::RealMax", "TFastFourier::RealMin",
       "TFastFourier::ImagMax", "TFastFourier::ImagMin"},
      [](Double s) -> TOuts {
        TFastFourier f;
        f.SetSpectrumSize(32);
        f.SetWeightingWindow(fwHamming);
        const Values v = Signal(), vs = Times(v, s);
        for (Integer i = 1; i <= 32; ++i) {
          f.SetRealSpec(i, vs[static_cast<std::size_t>(i - 1)]);
          // The imaginary part is the signal backwards at half height: element 1 gets v[31] and
          // element 32 gets v[0]. A complex input without symmetry gives the imaginary accessors
          // something of their own to show.
          f.SetImagSpec(i, v[static_cast<std::size_t>(32 - i)] * 0.5 * s);
        }
        f.Transform();
        std::vector<TOut> o;
        for (Integer k = 0; k <= 16; ++k) {
          o.push_back({f.PowerSpec(k), 2});
          o.push_back({f.Magnitude(k), 1});
          o.push_back({f.Phase(k), 0});
          o.push_back({f.FourSerCosCoeff(k), 1});
          o.push_back({f.FourSerSinCoeff(k), 1});
        }
        // The extremes and RMS values describe the spectrum, so they have to be read before
        // InverseTransform replaces it with data.
        o.insert(o.end(), {{f.RMS(0, 16), 1},
                           {f.RMS(3, 9), 1},
                           {f.PowerMax(), 2},
                           {f.MagniMax(), 1},
                           {f.RealMax(), 1},
                           {f.RealMin(), 1},
                           {f.ImagMax(), 1},
                           {f.ImagMin(), 1}});
        f.InverseTransform();
        // Every fifth element is enough here, seven in all from 1 to 31.
        for (Integer i = 1; i <= 32; i += 5) o.push_back({f.RealSpec(i), 1});
        return o;
      },
      1e-11);
  t.Add(
      {"TWavelet1D::Transform", "TWavelet1D::InverseTransform", "TWavelet1D::SingleStep"},
      [](Double s) -> TOuts {
        TWavelet1D w;
        w.SetSize(32);
        const Values v = Times(Signal(), s);
        for (Integer i = 1; i <= 32; ++i) w.SetData(i, v[static_cast<std::size_t>(i - 1)]);
        w.Transform(3);
        std::vector<TOut> o;
        for (Integer i = 1; i <= 32; ++i) o.push_back({w.Data(i), 1});
        // The coefficients were copied into o above because the inverse works on the same data.
        // SingleStep then starts from what the inverse has left, not from the coefficients.
        w.InverseTransform(3);
        w.SingleStep(false);
        for (Integer i = 1; i <= 32; i += 3) o.push_back({w.Data(i), 1});
        return o;
      },
      1e-11);
  t.Add(
      {"MovingAverageSmooth", "MovingMedianSmooth", "WeightedAverageSmooth", "PolynomialSmooth",
       "FirstDeriv", "SecondDeriv", "MovingKernelFilter", "ChebychevFilter"},
      [](Double s) -> TOuts {
        const auto src = test::MakeVector(Times(Signal(), s));
        TVector d(nullptr);
        d.Resize(32);
        std::vector<TOut> o;
        using TWindowFilter = void (*)(const TVector*, Integer, Integer, TVector*, Integer);
        const std::pair<TWindowFilter, Integer> Windows[] = {
            {MovingAverageSmooth, 5}, {MovingMedianSmooth, 5}, {WeightedAverageSmooth, 5},
            {PolynomialSmooth, 7},    {FirstDeriv, 7},         {SecondDeriv, 7}};
        // One result vector serves all the filters, so its elements are copied before the next
        // filter overwrites them. The derivatives get no spacing of the points, hence they grow
        // with s just like the smoothed values.
        for (const auto& [Filter, Length] : Windows) {
          Filter(src.get(), 1, 32, &d, Length);
          AddElements(o, d, 1);
        }
        // The kernel is not scaled; scaling it as well as the signal would make the result grow
        // with s * s. Its weights add up to 1.
        const auto kernel = test::MakeVector({0.1, 0.2, 0.4, 0.2, 0.1});
        MovingKernelFilter(src.get(), 1, 32, &d, kernel.get());
        AddElements(o, d, 1);
        Double a0 = 0;
        TMatrix coeffs(nullptr);
        // The coefficients depend on the filter's design values and not on the data, so they are
        // the same for each s. They have to be ready before ChebychevFilter uses them.
        CalcChebFilterCoeffs(4, false, 0.1, 0.5, a0, &coeffs);
        ChebychevFilter(src.get(), 1, 32, &d, a0, &coeffs);
        AddElements(o, d, 1);
        return o;
      },
      1e-10);
  t.Add({"KernelConvolve", "ApplyCompassKernel", "ApplyKirschKernel"}, [](Double s) -> TOuts {
    TDouble2DArray img;
    Values v = Signal();
    v.resize(30);  // the image's 5 x 6 cells
    v = Times(v, s);
    for (int x = 0; x < 5; ++x) {
      img.emplace_back();
      // Cell (x, y) takes sample x * 6 + y, so the last cell (4, 5) takes sample 29, the end of
      // the shortened signal.
      for (int y = 0; y < 6; ++y) img.back().push_back(v[static_cast<std::size_t>(x * 6 + y)]);
    }
    // The weights add up to zero, so the result reflects differences between neighbouring cells
    // and not their level. As with the filters, only the image is scaled.
    const TDouble2DArray k = {{0.1, 0.2, 0.1}, {0.2, -1.2, 0.2}, {0.1, 0.2, 0.1}};
    std::vector<TOut> o;
    TDouble2DArray r;
    if (KernelConvolve(k, img, r) != 0) return Fails();
    AddAll(o, r, 1);
    if (ApplyCompassKernel(2, img, r) != 0) return Fails();
    AddAll(o, r, 1);
    if (ApplyKirschKernel(5, img, r) != 0) return Fails();
    AddAll(o, r, 1);
    return o;
  });
  return t.Rows;
}

}  // namespace kyt::scale
