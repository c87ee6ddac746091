// Every drawing routine outside the canvas itself (text layout, edges, arrows, focus
// rectangles, button faces, frames, rectangles, marks) at the ends of the Integer range: the
// same picture as near 0 when the canvas's origin moves it onto the bitmap, and no arithmetic
// that leaves the range. The scope comes from the headers: every routine they declare that
// takes a canvas is in the table or left out for a reason.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "core/KYT_kytbase.h"
#include "core/KYT_kytbase_draw.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/drawtext.h"
#include "platform/graphics/edges.h"
#include "tests/support/graphics_test_util.h"
#include "tests/support/source_tree.h"

namespace kyt {
namespace {

constexpr Integer kMax = std::numeric_limits<Integer>::max();
constexpr Integer kMin = std::numeric_limits<Integer>::min();

// A routine drawn into the box B (its left, top, right and bottom sides) on canvas C.
using TDraw = std::function<void(TCanvas& C, const TRect& B)>;

const std::map<std::string, std::vector<TDraw>> kRoutines = {
    {"DrawText",
     {[](TCanvas& C, const TRect& B) {
        TRect r = B;
        DrawText(C, u"Wide &text\tand more words to wrap", r, DT_WORDBREAK | DT_EXPANDTABS);
      },
      [](TCanvas& C, const TRect& B) {
        TRect r = B;
        DrawText(C, u"Mig", r, DT_SINGLELINE | DT_CENTER | DT_VCENTER);
      },
      [](TCanvas& C, const TRect& B) {
        TRect r = B;
        DrawText(C, u"Mig and a long line", r,
                 DT_SINGLELINE | DT_RIGHT | DT_BOTTOM | DT_END_ELLIPSIS);
      }}},
    {"DrawEdge", {[](TCanvas& C, const TRect& B) {
       TRect r = B;
       DrawEdge(C, r, EDGE_RAISED, BF_RECT | BF_MIDDLE | BF_ADJUST);
     }}},
    {"Frame3D", {[](TCanvas& C, const TRect& B) {
       TRect r = B;
       Frame3D(C, r, clRed, clBlue, 3);
     }}},
    {"DrawArrowGlyph",
     {[](TCanvas& C, const TRect& B) { DrawArrowGlyph(C, B, adUp, clRed); },
      [](TCanvas& C, const TRect& B) { DrawArrowGlyph(C, B, adDown, clRed); },
      [](TCanvas& C, const TRect& B) { DrawArrowGlyph(C, B, adLeft, clRed); },
      [](TCanvas& C, const TRect& B) { DrawArrowGlyph(C, B, adRight, clRed); }}},
    {"DrawFocusRect", {[](TCanvas& C, const TRect& B) { DrawFocusRect(C, B); }}},
    {"DrawButtonFace",
     {[](TCanvas& C, const TRect& B) {
        TRect r = B;
        DrawButtonFace(C, r, false);
      },
      [](TCanvas& C, const TRect& B) {
        TRect r = B;
        DrawButtonFace(C, r, true);
      }}},
    {"DrawFrame", {[](TCanvas& C, const TRect& B) {
       for (const TFrameStyle s : {fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved})
         DrawFrame(C, s, B.Left, B.Top, B.Right, B.Bottom, clWhite, clSilver, clGray, clBlack,
                   clRed);
     }}},
    {"DrawRectangle",
     {[](TCanvas& C, const TRect& B) { DrawRectangle(C, B.Left, B.Top, B.Right, B.Bottom); }}},
    {"DrawMarkOnCanvas", {[](TCanvas& C, const TRect& B) {
       // Marks 0..51 along the box's sides and corners.
       for (Byte m = 0; m < 52; ++m) {
         const Integer k = m % 4;
         DrawMarkOnCanvas(C, m, k % 2 == 0 ? B.Left : B.Right, k < 2 ? B.Top : B.Bottom);
       }
     }}},
};

// What the check leaves out, each with its reason.
const std::map<std::string, std::string> kLeftOut = {
    {"SetCanvasFontSizeScaled", "sets the font's size: no coordinates"},
};

// The routines that the headers declare with a canvas as their first parameter.
std::set<std::string> DeclaredRoutines() {
  std::set<std::string> names;
  const std::regex decl(R"(\n[A-Za-z][\w:<>]*\s+(\w+)\(TCanvas&)");
  for (const char* header :
       {"platform/graphics/drawtext.h", "platform/graphics/edges.h", "core/KYT_kytbase_draw.h"}) {
    const std::string s = testing_util::ReadSource(testing_util::SourceTop() / header);
    for (auto it = std::sregex_iterator(s.begin(), s.end(), decl); it != std::sregex_iterator();
         ++it)
      names.insert((*it)[1].str());
  }
  return names;
}

TEST(DrawingRange, EveryRoutineOfTheHeadersIsInTheTable) {
  const std::set<std::string> declared = DeclaredRoutines();
  ASSERT_FALSE(declared.empty());
  for (const std::string& name : declared)
    EXPECT_TRUE(kRoutines.count(name) == 1 || kLeftOut.count(name) == 1)
        << name << ": a drawing routine the check does not cover";
  for (const auto& [name, draws] : kRoutines)
    EXPECT_EQ(declared.count(name), 1u) << name << " is not declared";
  for (const auto& [name, reason] : kLeftOut)
    EXPECT_EQ(declared.count(name), 1u) << name << " (" << reason << ") is not declared";
}

// Each routine draws into a box moved to the ends of the range and back onto the bitmap by the
// origin: the picture equals the one of the box near 0. Boxes spanning the whole range finish
// (their cost is what shows) without leaving the range.
TEST(DrawingRange, EveryRoutineDrawsAtTheEndsOfTheRangeAsNearZero) {
  // Shifts that put the box's right and bottom sides at kMax, and its left and top at kMin
  // (then at device -1: the origin reaches kMax at most).
  const TRect nearBox{-1, -1, 43, 30};
  const Integer shifts[] = {kMax - 43, kMin + 1};
  for (const auto& [name, draws] : kRoutines) {
    for (std::size_t i = 0; i < draws.size(); ++i) {
      SCOPED_TRACE(name + " #" + std::to_string(i));
      TBitmap near(48, 34);
      near.Canvas().Brush().SetColor(clWhite);
      near.Canvas().FillRect({0, 0, 48, 34});
      near.Canvas().Font().SetQuality(fqNonAntialiased);
      draws[i](near.Canvas(), nearBox);
      for (const Integer d : shifts) {
        SCOPED_TRACE(d);
        TBitmap far(48, 34);
        far.Canvas().Brush().SetColor(clWhite);
        far.Canvas().FillRect({0, 0, 48, 34});
        far.Canvas().Font().SetQuality(fqNonAntialiased);
        far.Canvas().SetOrigin({-d, -d});
        draws[i](far.Canvas(),
                 {nearBox.Left + d, nearBox.Top + d, nearBox.Right + d, nearBox.Bottom + d});
        EXPECT_EQ(testing_util::Picture(far), testing_util::Picture(near));
      }
      TBitmap whole(48, 34);
      draws[i](whole.Canvas(), {kMin, kMin, kMax, kMax});
      draws[i](whole.Canvas(), {-7, kMin, kMax, 20});
    }
  }
}

}  // namespace
}  // namespace kyt
