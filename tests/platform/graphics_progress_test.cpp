// Progress events of image loading.
#include <gtest/gtest.h>

#include <vector>

#include "platform/graphics/images.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// One OnProgress call as the JPEG test records it, for comparison after the load. The tests load
// images from bytes they have just saved themselves, and check the order of stages, the
// percentages and the rectangle of rows done so far. They also pin down how a load ends when the
// handler throws or the data is bad.
struct ProgressRecord {
  TProgressStage Stage;
  int Percent;
  TRect R;
};

TEST(ImageProgress, JpegLoadingReportsRowCounts) {
  TJPEGImage source;
  source.SetSize(10, 250);
  const TBytes data = source.SaveToBytes();
  TJPEGImage j;
  std::vector<ProgressRecord> seen;
  j.OnProgress = [&](TObject* Sender, TProgressStage s, Byte p, bool, const TRect& r,
                     const String&) {
    EXPECT_EQ(Sender, &j);
    seen.push_back({s, p, r});
  };
  j.LoadFromBytes(data);
  ASSERT_EQ(seen.size(), 102u) << "starting, one per percent of the 250 rows, ending";
  EXPECT_EQ(seen.front().Stage, psStarting);
  EXPECT_EQ(seen.back().Stage, psEnding);
  EXPECT_EQ(seen.back().Percent, 100);
  EXPECT_EQ(seen.back().R, (TRect{0, 0, 10, 250}));
  // Percent p is first reached after ceil(2.5 p) rows: 1 % after 3 rows, 2 % after 5, 3 %
  // after 8, 100 % after 250.
  const int rows[] = {3, 5, 8};
  for (int p = 1; p <= 3; ++p) {
    SCOPED_TRACE(p);
    // Index 0 holds the starting event, so the record for percent p sits at index p.
    EXPECT_EQ(seen[static_cast<std::size_t>(p)].Stage, psRunning);
    EXPECT_EQ(seen[static_cast<std::size_t>(p)].Percent, p);
    EXPECT_EQ(seen[static_cast<std::size_t>(p)].R, (TRect{0, 0, 10, rows[p - 1]}));
  }
  EXPECT_EQ(seen[100].R, (TRect{0, 0, 10, 250}));
}

TEST(ImageProgress, AProgressHandlerCanStopALoad) {
  TJPEGImage source;
  source.SetSize(4, 100);
  const TBytes data = source.SaveToBytes();
  TJPEGImage j;
  // A size unlike the file's 4 x 100, so that a partly applied load would show.
  j.SetSize(2, 2);
  std::vector<TProgressStage> stages;
  j.OnProgress = [&](TObject*, TProgressStage s, Byte p, bool, const TRect&, const String&) {
    stages.push_back(s);
    // The exception leaves the handler through LoadFromBytes and reaches the caller as it is.
    if (s == psRunning && p == 50) throw EAbort(u"enough");
  };
  KYT_EXPECT_RAISES(j.LoadFromBytes(data), EAbort, "enough");
  EXPECT_EQ(j.Width(), 2) << "the image is unchanged";
  // With 100 rows each row is one percent, giving 1 + 50 + 1 events; the ending event comes even
  // though the load was aborted.
  EXPECT_EQ(stages.size(), 52u) << "starting, 1 .. 50 %, ending";
  EXPECT_EQ(stages.back(), psEnding);
}

TEST(ImageProgress, BitmapLoadingReportsStartAndEnd) {
  TBitmap b;
  std::vector<int> seen;
  b.OnProgress = [&](TObject*, TProgressStage s, Byte p, bool, const TRect&, const String&) {
    // Packs stage and percent into one number; percent stays below 1000, so the two can't mix.
    seen.push_back(s * 1000 + p);
  };
  TBitmap source(3, 2);
  b.LoadFromBytes(source.SaveToBytes());
  EXPECT_EQ(seen, (std::vector<int>{psStarting * 1000, psEnding * 1000 + 100}));
  seen.clear();
  EXPECT_THROW(b.LoadFromBytes(TBytes{1, 2, 3}), EInvalidGraphic);
  // A failed load still reports its end, but at 0 percent instead of 100.
  EXPECT_EQ(seen, (std::vector<int>{psStarting * 1000, psEnding * 1000}));
}

}  // namespace
}  // namespace kyt
