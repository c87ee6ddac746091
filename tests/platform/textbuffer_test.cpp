// The chunked text buffer against a plain string: random replacements at the ends, next to the
// last one and anywhere, with chunks small enough that they split and join all the time, the
// text read by position, in runs and whole (whole now and then, so that the whole text kept is
// changed in place by later edits near the end, or dropped by those far from it).
#include "platform/controls/textbuffer.h"

#include <gtest/gtest.h>

#include <random>

namespace kyt {
namespace {

String RandomPiece(std::mt19937& Random, std::size_t MaxLength) {
  String s(Random() % (MaxLength + 1), u'a');
  for (Char& c : s) c = static_cast<Char>(u'a' + Random() % 26);
  return s;
}

template <class B>
void ExpectSame(const B& Buffer, const String& Model, std::mt19937& Random, int Step) {
  ASSERT_EQ(Buffer.size(), Model.size()) << "step " << Step;
  ASSERT_EQ(Buffer.empty(), Model.empty()) << "step " << Step;
  for (std::size_t i = 0; i < Model.size(); ++i)
    ASSERT_EQ(Buffer[i], Model[i]) << "step " << Step << " unit " << i;
  for (int k = 0; k < 5; ++k) {
    const std::size_t pos = Random() % (Model.size() + 1);
    const std::size_t count = Random() % (Model.size() - pos + 1);
    ASSERT_EQ(Buffer.substr(pos, count), Model.substr(pos, count)) << "step " << Step;
    ASSERT_EQ(String(Buffer.View(pos, count)), Model.substr(pos, count)) << "step " << Step;
    ASSERT_TRUE(Buffer.Equals(pos, count, Model.substr(pos, count))) << "step " << Step;
  }
  ASSERT_EQ(Buffer.substr(0), Model);
}

// Where an edit goes: 0 the start, 1 the end, 2 next to the last one, 3 anywhere.
template <std::size_t MaxChunk>
std::pair<int, int> RunAgainstString(const std::vector<int>& Places, std::size_t MaxPiece,
                                     int Steps) {
  std::mt19937 random(11);
  TBasicTextBuffer<MaxChunk> buffer;
  String model;
  std::size_t last = 0, chunks = 0;
  int rises = 0, falls = 0;
  for (int step = 0; step <= Steps; ++step) {
    const std::size_t n = model.size();
    const int place = Places[random() % Places.size()];
    const std::size_t pos = place == 0   ? 0
                            : place == 1 ? n
                            : place == 2 ? std::min(last, n)
                                         : random() % (n + 1);
    // Longer insertions than removals in the first half, the other way round after it; the
    // last step removes everything.
    const std::size_t grow = step < Steps / 2 ? 2 : 1, shrink = step < Steps / 2 ? 1 : 3;
    std::size_t count = std::min(n - pos, random() % (MaxPiece * shrink + 1));
    String value = RandomPiece(random, MaxPiece * grow);
    if (step == Steps) {
      buffer.Replace(0, n, String());
      model.clear();
    } else if (random() % 50 == 0) {
      // The text set whole, or an edit from the whole text itself.
      if (random() % 2 == 0) {
        value = RandomPiece(random, MaxPiece * 20);
        buffer.Assign(value);
        model = value;
      } else {
        buffer.Replace(pos, count, buffer.Flat());
        model.replace(pos, count, String(model));
      }
    } else {
      buffer.Replace(pos, count, value);
      model.replace(pos, count, value);
    }
    last = pos;
    rises += buffer.ChunkCount() > chunks;
    falls += buffer.ChunkCount() < chunks;
    chunks = buffer.ChunkCount();
    // No chunk is empty, none holds more than MaxChunk code units.
    EXPECT_LE(chunks, model.size()) << "step " << step;
    EXPECT_GE(chunks * MaxChunk, model.size()) << "step " << step;
    if (random() % 3 == 0) EXPECT_EQ(buffer.Flat(), model) << "step " << step;
    ExpectSame(buffer, model, random, step);
    if (::testing::Test::HasFatalFailure()) break;
  }
  EXPECT_EQ(buffer.ChunkCount(), 0u);
  EXPECT_EQ(buffer.Flat(), String());
  return {rises, falls};
}

TEST(TextBuffer, EditsAnywhereKeepTheTextOfAPlainString) {
  struct TCase {
    const char* Name;
    std::vector<int> Places;
    std::size_t MaxPiece;
  };
  const TCase cases[] = {{"keys at the ends", {0, 1}, 1},
                         {"keys at one place", {2}, 1},
                         {"pieces anywhere", {3}, 6},
                         {"long pieces anywhere", {3}, 40},
                         {"all", {0, 1, 2, 3}, 10}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Chunks of 4 and 7 code units split and join at every few edits; chunks of the default
    // size only where the pieces are long.
    const auto [rises4, falls4] = RunAgainstString<4>(c.Places, c.MaxPiece, 400);
    const auto [rises7, falls7] = RunAgainstString<7>(c.Places, c.MaxPiece, 400);
    RunAgainstString<4096>(c.Places, c.MaxPiece * 20, 200);
    EXPECT_GT(rises4, 10);
    EXPECT_GT(falls4, 10);
    EXPECT_GT(rises7, 5);
    EXPECT_GT(falls7, 5);
  }
}

TEST(TextBuffer, CharacterBoundariesTakeSurrogatePairsWhole) {
  // A pair across the chunks of 4 at each place: the boundaries step over it whole.
  for (std::size_t before = 0; before < 6; ++before) {
    SCOPED_TRACE(before);
    const String text = String(before, u'x') + u"\U0001F600" + u"yz";
    TBasicTextBuffer<4> buffer;
    for (std::size_t i = 0; i < text.size(); ++i) buffer.Replace(i, 0, String(1, text[i]));
    const auto pair = static_cast<Integer>(before);
    EXPECT_EQ(buffer.NextBoundary(pair), pair + 2);
    EXPECT_EQ(buffer.PrevBoundary(pair + 2), pair);
    EXPECT_TRUE(buffer.SplitsPair(before + 1));
    EXPECT_FALSE(buffer.SplitsPair(before));
    EXPECT_EQ(buffer.NextBoundary(pair + 2), pair + 3);
    EXPECT_EQ(buffer.Flat(), text);
  }
}

TEST(TextBuffer, ACopyReadsItsOwnText) {
  // Each original read at a place before the copy, then changed there, or copied onto; the copy
  // keeps the text it was made with.
  for (std::size_t read = 0; read < 6; ++read) {
    SCOPED_TRACE(read);
    TBasicTextBuffer<4> buffer;
    buffer.Assign(u"abcdef");
    EXPECT_EQ(buffer[read], u"abcdef"[read]);
    TBasicTextBuffer<4> copy = buffer;
    TBasicTextBuffer<4> assigned;
    assigned.Assign(u"xy");
    EXPECT_EQ(assigned[1], u'y');
    assigned = buffer;
    buffer.Replace(read, 1, u"Z");
    EXPECT_EQ(buffer[read], u'Z');
    for (std::size_t i = 0; i < 6; ++i) {
      EXPECT_EQ(copy[i], u"abcdef"[i]) << i;
      EXPECT_EQ(assigned[i], u"abcdef"[i]) << i;
    }
    EXPECT_EQ(copy.Flat(), u"abcdef");
  }
}

}  // namespace
}  // namespace kyt
