// The blocks of layout rows against a plain vector of rows: random replacements of a range of
// rows by fresh ones, the text's length changing with each (the rows after it moving by that),
// with blocks small enough that they split and join all the time; every row, every search by
// position and the count of rows ending at a line break before every row compared after each
// change.
#include "platform/controls/rowblocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace kyt {
namespace {

struct TTestRow {
  Integer Start, End, Next;
  Integer Width = -1;
  bool operator==(const TTestRow&) const = default;
};

// Rows of a text of lines 0..9 code units long with a break of 2, starting at From: a row per
// line, or (one in three) a wrapped row of 1..9 code units without a break.
std::vector<TTestRow> Lines(std::mt19937& Random, std::size_t Count, Integer From) {
  std::vector<TTestRow> rows;
  for (std::size_t i = 0; i < Count; ++i) {
    const bool wrapped = Random() % 3 == 0;
    const auto length = static_cast<Integer>(Random() % 10) + (wrapped ? 1 : 0);
    const Integer next = From + length + (wrapped ? 0 : 2);
    rows.push_back({From, From + length, next, static_cast<Integer>(i)});
    From = next;
  }
  return rows;
}

// The model's answer of FirstFrom (Strict) or UpTo: the first row whose start is not before Pos
// (or not at or before it).
std::size_t ModelSearch(const std::vector<TTestRow>& Model, Integer Pos, bool Strict) {
  return static_cast<std::size_t>(std::partition_point(Model.begin(), Model.end(),
                                                       [&](const TTestRow& R) {
                                                         return Strict ? R.Start < Pos
                                                                       : R.Start <= Pos;
                                                       }) -
                                  Model.begin());
}

template <std::size_t MaxBlock>
void RunAgainstVector(unsigned Seed, std::size_t MaxChange, int Steps) {
  std::mt19937 random(Seed);
  detail::TRowBlocks<TTestRow, MaxBlock> rows;
  std::vector<TTestRow> model;
  for (int step = 0; step <= Steps; ++step) {
    // The last step empties the rows; the first half grows them, the second shrinks them.
    const std::size_t n = model.size();
    std::size_t from = random() % (n + 1);
    std::size_t to = std::min(n, from + random() % (MaxChange + 1));
    std::size_t fresh = random() % (MaxChange + 1);
    if (step < Steps / 2) fresh += MaxChange / 2;
    if (random() % 8 == 0) from = 0;       // at the start
    if (random() % 8 == 0) from = to = n;  // at the end
    if (step == Steps) {
      from = 0;
      to = n;
      fresh = 0;
    }
    // The text from the first replaced row's start to the last one's next changes: the fresh
    // rows cover the new text there, the rows after it move by the difference.
    const Integer start = from < n ? model[from].Start : n > 0 ? model[n - 1].Next : 0;
    const Integer oldEnd = to > from ? model[to - 1].Next : start;
    const std::vector<TTestRow> lines = Lines(random, fresh, start);
    const Integer newEnd = lines.empty() ? start : lines.back().Next;
    const Integer shift = newEnd - oldEnd;
    rows.Splice(from, to, lines, shift);
    model.erase(model.begin() + static_cast<std::ptrdiff_t>(from),
                model.begin() + static_cast<std::ptrdiff_t>(to));
    for (std::size_t i = from; i < model.size(); ++i) {
      model[i].Start += shift;
      model[i].End += shift;
      model[i].Next += shift;
    }
    model.insert(model.begin() + static_cast<std::ptrdiff_t>(from), lines.begin(), lines.end());

    ASSERT_EQ(rows.size(), model.size()) << "step " << step;
    for (std::size_t i = 0; i < model.size(); ++i)
      ASSERT_EQ(rows[i], model[i]) << "step " << step << " row " << i;
    // Walks over the rows of a kind (here: an index not a multiple of 7 in their batch) from
    // a few places.
    const auto kind = [](const TTestRow& R) { return R.Width % 7 != 0; };
    for (int k = 0; k < 4; ++k) {
      const std::size_t i = random() % (model.size() + 1);
      std::size_t back = i, forward = i;
      while (back > 0 && kind(model[back - 1])) --back;
      while (forward < model.size() && kind(model[forward])) ++forward;
      ASSERT_EQ(rows.BackOver(i, kind), back) << "step " << step << " row " << i;
      ASSERT_EQ(rows.ForwardOver(i, kind), forward) << "step " << step << " row " << i;
    }
    std::size_t breaks = 0;
    for (std::size_t i = 0; i <= model.size(); ++i) {
      ASSERT_EQ(rows.BreaksBefore(i), breaks) << "step " << step << " row " << i;
      if (i < model.size()) breaks += model[i].Next != model[i].End;
    }
    const Integer end = model.empty() ? 0 : model.back().Next;
    for (Integer pos = -1; pos <= end + 1; pos += 1 + static_cast<Integer>(random() % 3)) {
      ASSERT_EQ(rows.FirstFrom(pos), ModelSearch(model, pos, true))
          << "step " << step << " pos " << pos;
      ASSERT_EQ(rows.UpTo(pos), ModelSearch(model, pos, false))
          << "step " << step << " pos " << pos;
    }
  }
  rows.clear();
  EXPECT_EQ(rows.size(), 0u);
  EXPECT_EQ(rows.UpTo(5), 0u);
  EXPECT_EQ(rows.BreaksBefore(0), 0u);
}

TEST(RowBlocks, SplicesAnywhereKeepTheRowsOfAPlainVector) {
  // Blocks of 4 and 7 rows with changes of up to 1, 3 and 20 rows (those of 20 go through
  // several blocks at once, remove whole blocks and split the grown one in many); blocks of the
  // default size with changes of up to 300 rows.
  struct TCase {
    unsigned Seed;
    std::size_t MaxChange;
  };
  for (const TCase c : {TCase{1, 1}, TCase{2, 3}, TCase{3, 20}}) {
    SCOPED_TRACE(c.MaxChange);
    RunAgainstVector<4>(c.Seed, c.MaxChange, 300);
    RunAgainstVector<7>(c.Seed, c.MaxChange, 300);
  }
  RunAgainstVector<1024>(4, 300, 60);
}

}  // namespace
}  // namespace kyt
