/*
 * Checks a matrix of bytes that is addressed by column and row from 1 and reports changes through
 * an OnChange handler. The tests fill a matrix with Load, act on it, and compare what Contents
 * reads back with nested vectors in the same column-first order. Where notifications matter, the
 * matrix sits in a Counted, whose counter is set back to 0 after the setup so that only the calls
 * under test are counted.
 */
#include <gtest/gtest.h>

#include "core/KYT_dstruct.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// A matrix with a change counter attached.
struct Counted {
  TByteMatrix m{nullptr};
  int changes = 0;
  Counted() {
    // The lambda keeps a pointer to this Counted, so the object must stay where it was built; a
    // copied handler still counts here.
    m.OnChange = [this](TObject* sender) {
      EXPECT_EQ(sender, &m);
      ++changes;
    };
  }
};

// Column-major contents: {{col 1 rows...}, {col 2 rows...}}.
void Load(TByteMatrix& m, const std::vector<std::vector<int>>& cols) {
  // Needs at least one column, because the length of the first one sets the row count. A Resize to
  // a new size fires OnChange, so counting tests reset the counter after loading.
  m.Resize(static_cast<Integer>(cols.size()), static_cast<Integer>(cols[0].size()));
  for (std::size_t c = 0; c < cols.size(); ++c)
    for (std::size_t r = 0; r < cols[c].size(); ++r)
      m.SetByte(static_cast<Integer>(c + 1), static_cast<Integer>(r + 1),
                static_cast<Byte>(cols[c][r]));
}

std::vector<std::vector<int>> Contents(const TByteMatrix& m) {
  std::vector<std::vector<int>> cols(m.NrOfColumns());
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r) cols[c - 1].push_back(m.GetByte(c, r));
  return cols;
}

TEST(TByteMatrix, NewMatrixAndDefaultValueOutside) {
  TByteMatrix m(nullptr);
  EXPECT_EQ(m.NrOfColumns(), 1);
  EXPECT_EQ(m.NrOfRows(), 1);
  EXPECT_EQ(m.Byte(1, 1), 0);
  EXPECT_EQ(m.GetByte(2, 1), 0);
  m.SetDefaultValue(7);
  EXPECT_EQ(m.GetByte(5, 5), 7);
  EXPECT_EQ(m.GetByte(0, 1), 7);
  EXPECT_TRUE(m.GetBit(5, 5, 1));  // 7 = bits 0, 1, 2
  EXPECT_FALSE(m.Bit(5, 5, 3));
  EXPECT_FALSE(m.GetBit(5, 5, 8));
  EXPECT_FALSE(m.GetBit(5, 5, -1));
  // The default value only answers reads outside the matrix; the stored byte keeps its 0.
  EXPECT_EQ(m.GetByte(1, 1), 0);
}

TEST(TByteMatrix, ResizeKeepsOldBytesAndFiresOnlyOnChange) {
  Counted t;
  EXPECT_FALSE(t.m.Resize(1, 1));
  EXPECT_FALSE(t.m.Resize(0, 3));
  EXPECT_FALSE(t.m.Resize(3, -1));
  EXPECT_EQ(t.changes, 0);
  Load(t.m, {{1, 2}, {3, 4}});
  t.changes = 0;
  EXPECT_TRUE(t.m.Resize(3, 3));
  EXPECT_EQ(t.changes, 1);
  EXPECT_EQ(Contents(t.m), (std::vector<std::vector<int>>{{1, 2, 0}, {3, 4, 0}, {0, 0, 0}}));
  // The single setters raise a value below 1 to 1, whereas Resize above refuses it and returns
  // false.
  t.m.SetNrCols(0);
  EXPECT_EQ(t.m.NrOfColumns(), 1);
  t.m.SetNrRows(-4);
  EXPECT_EQ(t.m.NrOfRows(), 1);
  EXPECT_EQ(Contents(t.m), (std::vector<std::vector<int>>{{1}}));
}

TEST(TByteMatrix, WritersIgnoreOutsideAndBadBitIndex) {
  Counted t;
  t.m.Resize(2, 2);
  t.changes = 0;
  t.m.SetByte(3, 1, 9);
  t.m.SetBit(1, 1, 8, true);
  t.m.SetBit(1, 1, -1, true);
  t.m.SetBit(0, 1, 0, true);
  t.m.ToggleBit(1, 3, 0);
  t.m.ToggleBit(1, 1, 8);
  EXPECT_EQ(t.changes, 0);
  EXPECT_EQ(Contents(t.m), (std::vector<std::vector<int>>{{0, 0}, {0, 0}}));
}

TEST(TByteMatrix, BitAccess) {
  Counted t;
  t.m.Resize(2, 1);
  t.changes = 0;
  t.m.SetBit(2, 1, 7, true);
  t.m.SetBit(2, 1, 0, true);
  EXPECT_EQ(t.m.GetByte(2, 1), 0x81);
  // 0x81 without bit 7 is 0x01, and toggling bit 3 adds 0x08, which gives 0x09.
  t.m.SetBit(2, 1, 7, false);
  t.m.ToggleBit(2, 1, 3);
  EXPECT_EQ(t.m.GetByte(2, 1), 0x09);
  EXPECT_TRUE(t.m.GetBit(2, 1, 3));
  EXPECT_EQ(t.changes, 4);
}

TEST(TByteMatrix, FillAndMirror) {
  Counted t;
  Load(t.m, {{1, 2, 3}, {4, 5, 6}});
  t.changes = 0;
  t.m.MirrorColumns();
  EXPECT_EQ(Contents(t.m), (std::vector<std::vector<int>>{{4, 5, 6}, {1, 2, 3}}));
  t.m.MirrorRows();
  EXPECT_EQ(Contents(t.m), (std::vector<std::vector<int>>{{6, 5, 4}, {3, 2, 1}}));
  t.m.Fill(0xAB);
  EXPECT_EQ(Contents(t.m), (std::vector<std::vector<int>>{{0xAB, 0xAB, 0xAB}, {0xAB, 0xAB, 0xAB}}));
  // One notification per call, however many bytes the call rewrites.
  EXPECT_EQ(t.changes, 3);
  // One column: nothing to exchange, but the change is still reported.
  Counted one;
  one.m.MirrorColumns();
  EXPECT_EQ(one.changes, 1);
}

TEST(TByteMatrix, CombineWithEveryOperation) {
  // 0xF0 op 0x3C, worked by hand.
  struct Case {
    TLogicOp op;
    int result;
  };
  // The Not variants complement the second operand first: not 0x3C is 0xC3, so 0xF0 AND 0xC3 =
  // 0xC0, OR gives 0xF3 and XOR gives 0x33.
  const Case cases[] = {{loAND, 0x30},    {loOR, 0xFC},    {loXOR, 0xCC},
                        {loANDNot, 0xC0}, {loORNot, 0xF3}, {loXORNot, 0x33}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.op);
    Counted a;
    TByteMatrix b(nullptr);
    Load(a.m, {{0xF0, 0x00}});
    Load(b, {{0x3C, 0xFF}});
    a.changes = 0;
    a.m.CombineWith(&b, c.op);
    EXPECT_EQ(a.m.GetByte(1, 1), c.result);
    // Unlike Fill and the mirror calls, CombineWith changes bytes without firing OnChange.
    EXPECT_EQ(a.changes, 0);
  }
  TByteMatrix a(nullptr), b(nullptr);
  // One column of two rows against two columns of one row: the byte counts agree but the shapes
  // differ, and that is enough to leave the target unchanged.
  Load(a, {{1, 2}});
  Load(b, {{1}, {2}});
  a.CombineWith(&b, loXOR);
  a.CombineWith(nullptr, loXOR);
  EXPECT_EQ(Contents(a), (std::vector<std::vector<int>>{{1, 2}}));
}

TEST(TByteMatrix, AssignCopiesEverythingIncludingTheHandler) {
  Counted src;
  Load(src.m, {{1, 2}, {3, 4}});
  src.m.SetDefaultValue(9);
  src.changes = 0;
  TByteMatrix dst(nullptr);
  dst.Assign(&src.m);
  // A copied handler fired from dst would count in src and also fail the sender check.
  EXPECT_EQ(src.changes, 0);  // Assign fires nothing
  EXPECT_EQ(Contents(dst), Contents(src.m));
  EXPECT_EQ(dst.DefaultValue(), 9);
  ASSERT_TRUE(static_cast<bool>(dst.OnChange));
  TByteMatrix other(nullptr);
  src.m.AssignTo(&other);
  EXPECT_EQ(Contents(other), Contents(src.m));
  TBitFld f(nullptr);
  KYT_EXPECT_RAISES(other.Assign(&f), EConvertError, u"Cannot assign a TBitFld to a TByteMatrix");
}

}  // namespace
}  // namespace kyt
