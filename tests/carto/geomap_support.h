// Helpers of the map control tests: small calibrated maps and pixel pictures.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "carto/KYT_geomap.h"
#include "platform/graphics/bitmap.h"

namespace kyt::testing_util {

// An equirectangular map: a control of CtrlW x CtrlH pixels (no frame) showing a white image of
// ImgW x ImgH pixels whose pixel (x, y) lies at latitude LatTop - y x DegPerPixel and longitude
// LongLeft + x x DegPerPixel, calibrated with quads at the image's four corners. Paint is
// suppressed; the caller switches it on.
struct EquiRectSpec {
  Integer ImgW = 40, ImgH = 30;
  Double LatTop = 3, LongLeft = 0, DegPerPixel = 0.1;
  Integer CtrlW = 40, CtrlH = 30;
};

inline std::unique_ptr<TGeoMap> EquiRectMap(const EquiRectSpec& s = {}) {
  auto m = std::make_unique<TGeoMap>();
  m->SetName(u"Map1");
  m->SetSuppressPaint(true);
  m->SetBounds(0, 0, s.CtrlW, s.CtrlH);
  m->SetFrameStyle(fsNone);
  TBitmap img(s.ImgW, s.ImgH, pf24bit);
  m->SetMapBitmap(img);
  m->SetCalibModel(cmEquiRect);
  auto at = [&](Integer x, Integer y) {
    m->AddCalibPoint(s.LatTop - y * s.DegPerPixel, s.LongLeft + x * s.DegPerPixel, x, y);
  };
  at(0, 0);
  at(0, s.ImgH);
  at(s.ImgW, s.ImgH);
  at(s.ImgW, 0);
  return m;
}

// The picture as rows of characters, one per pixel, from a table of colours and their
// characters; '?' for any other colour.
inline std::vector<std::string> ColorPicture(const TBitmap& b, Integer W, Integer H,
                                             const std::vector<std::pair<TColor, char>>& Keys) {
  std::vector<std::string> rows;
  for (Integer y = 0; y < H; ++y) {
    std::string r;
    for (Integer x = 0; x < W; ++x) {
      const TColor c = b.GetPixel(x, y);
      char ch = '?';
      for (const auto& [col, k] : Keys)
        if (col == c) ch = k;
      r += ch;
    }
    rows.push_back(r);
  }
  return rows;
}

// Bounding box (Left, Top, Right + 1, Bottom + 1) of the pixels of colour C within W x H;
// empty (Right <= Left) when there are none.
inline TRect ColorBox(const TBitmap& b, Integer W, Integer H, TColor C) {
  TRect r{W, H, 0, 0};
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x)
      if (b.GetPixel(x, y) == C) {
        r.Left = std::min(r.Left, x);
        r.Top = std::min(r.Top, y);
        r.Right = std::max(r.Right, x + 1);
        r.Bottom = std::max(r.Bottom, y + 1);
      }
  return r;
}

inline Integer CountColor(const TBitmap& b, Integer W, Integer H, TColor C) {
  Integer n = 0;
  for (Integer y = 0; y < H; ++y)
    for (Integer x = 0; x < W; ++x) n += b.GetPixel(x, y) == C;
  return n;
}

}  // namespace kyt::testing_util
