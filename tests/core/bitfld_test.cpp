#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "core/KYT_dstruct.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

std::unique_ptr<TBitFld> Field(Integer size, std::initializer_list<Integer> bits = {}) {
  auto f = std::make_unique<TBitFld>(nullptr);
  f->SetSize(size);
  for (Integer b : bits) f->SetBit(b, true);
  return f;
}

TIntArray Bits(const TBitFld& f, bool state = true) {
  TIntArray l;
  f.MakeListOfBits(l, state);
  return l;
}

TEST(TBitFld, NewFieldHas1001UsableBits) {
  TBitFld f(nullptr);
  EXPECT_EQ(f.Size(), 1000);
  EXPECT_EQ(f.CountTrueBits(), 0);
  f.SetBit(1000, true);
  EXPECT_TRUE(f.GetBit(1000));
  f.SetBit(1001, true);  // outside: ignored
  f.SetBit(-1, true);
  EXPECT_FALSE(f.GetBit(1001));
  EXPECT_FALSE(f.GetBit(-1));
  EXPECT_EQ(f.CountTrueBits(), 1);
  f.ToggleBit(1000);
  f.ToggleBit(1001);
  EXPECT_EQ(f.CountTrueBits(), 0);
}

TEST(TBitFld, BitsInARemainingByteSurviveShrinkingAndGrowing) {
  auto f = Field(1000, {15});
  f->SetSize(10);  // byte 1 remains (10 div 8 + 2 = 3 bytes), bit 15 lies beyond Size
  EXPECT_EQ(f->CountTrueBits(), 0);
  EXPECT_EQ(f->FirstTrueBit(), -1);
  f->SetSize(15);
  EXPECT_TRUE(f->GetBit(15));
  f->SetSize(-1);
  EXPECT_EQ(f->Size(), 15);
  f->SetSize(100);  // added bytes are zero
  EXPECT_EQ(Bits(*f), (TIntArray{15}));
}

TEST(TBitFld, CountAndFirstBitIgnoreStorageBeyondSize) {
  // Invert complements whole bytes, so bits beyond Size are set as well; they must not count.
  for (Integer size : {0, 1, 7, 8, 9, 15, 16, 1000}) {
    SCOPED_TRACE(size);
    auto f = Field(size);
    EXPECT_EQ(f->FirstTrueBit(), -1);
    f->SetBit(size, true);
    EXPECT_EQ(f->FirstTrueBit(), size);
    f->Clear();
    f->Invert();
    EXPECT_EQ(f->CountTrueBits(), size + 1);
    EXPECT_EQ(f->FirstTrueBit(), 0);
    EXPECT_EQ(Bits(*f, true).size(), static_cast<std::size_t>(size + 1));
    EXPECT_TRUE(Bits(*f, false).empty());
    EXPECT_EQ(f->SelectRandomBit(false), -1);
  }
}

TEST(TBitFld, MakeListOfBits) {
  auto f = Field(10, {0, 3, 10});
  EXPECT_EQ(Bits(*f, true), (TIntArray{0, 3, 10}));
  EXPECT_EQ(Bits(*f, false), (TIntArray{1, 2, 4, 5, 6, 7, 8, 9}));
  TIntArray l{7, 7, 7};
  Field(20)->MakeListOfBits(l, true);
  EXPECT_TRUE(l.empty());
}

TEST(TBitFld, SelectRandomBitTakesTheDrawnMatchingBit) {
  // All bits 0..10 set, bits 11..15 of the storage byte clear: no clear bit within the field.
  auto full = Field(10, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  EXPECT_EQ(full->SelectRandomBit(false), -1);
  EXPECT_EQ(Field(10, {5})->SelectRandomBit(true), 5);
  // The choice is the (c+1)-th matching bit, c = Random(k), one draw from the shared generator.
  auto f = Field(40, {2, 9, 17, 18, 33, 40});
  for (Integer seed : {1, 77, 123456789, -5}) {
    for (bool state : {true, false}) {
      SCOPED_TRACE(seed);
      TIntArray matching = Bits(*f, state);
      RandSeed = seed;
      Integer c = Random(static_cast<Integer>(matching.size()));
      Integer after = RandSeed;
      RandSeed = seed;
      EXPECT_EQ(f->SelectRandomBit(state), matching[c]);
      EXPECT_EQ(RandSeed, after);
    }
  }
}

TEST(TBitFld, RandomFillSetsExactlyTheRequestedCount) {
  auto f = Field(100);
  struct Case {
    Integer nbits, expected;
  };
  const Case cases[] = {{-3, 0},  {0, 0},     {1, 1},     {50, 50},
                        {51, 51}, {100, 100}, {101, 101}, {500, 101}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.nbits);
    f->RandomFill(c.nbits);
    EXPECT_EQ(f->CountTrueBits(), c.expected);
  }
  struct PCase {
    Double percent;
    Integer expected;
  };
  // Round(P * 0.01 * Size), P clamped to 0..100; 12.5 % of 100 = 12.5 rounds to even 12.
  const PCase pcases[] = {{100.0, 100}, {250.0, 100}, {-1.0, 0}, {12.5, 12}, {37.0, 37}, {NAN, 0}};
  for (const PCase& c : pcases) {
    SCOPED_TRACE(c.percent);
    f->RandomFill(c.percent);
    EXPECT_EQ(f->CountTrueBits(), c.expected);
  }
}

// The first k distinct values of Round(Random * size) drawn from the generator seeded with seed,
// ascending.
TIntArray DistinctDraws(Integer seed, Integer size, std::size_t k) {
  RandSeed = seed;
  TIntArray hits;
  while (hits.size() < k) {
    auto ix = static_cast<Integer>(std::nearbyint(Random() * size));
    if (std::find(hits.begin(), hits.end(), ix) == hits.end()) hits.push_back(ix);
  }
  std::sort(hits.begin(), hits.end());
  return hits;
}

TEST(TBitFld, RandomFillDrawsRoundOfRandomTimesSize) {
  auto f = Field(10);
  // Few bits: from all clear, set the bits that the draws hit (a repeated hit draws again).
  RandSeed = 4711;
  f->RandomFill(3);
  EXPECT_EQ(Bits(*f, true), DistinctDraws(4711, 10, 3));
  // Many bits: from all set, clear Size + 1 - n bits the same way.
  RandSeed = 4711;
  f->RandomFill(9);
  EXPECT_EQ(Bits(*f, false), DistinctDraws(4711, 10, 2));
}

TEST(TBitFld, CombineWithEveryOperation) {
  // Size 15: bytes 0 and 1. a = 0x0F 0x33, b = 0x55 0x0F (bit lists below).
  auto bitsOf = [](unsigned lo, unsigned hi) {
    TIntArray l;
    for (int i = 0; i < 16; ++i)
      if ((((hi << 8) | lo) >> i) & 1u) l.push_back(i);
    return l;
  };
  auto make = [&](unsigned lo, unsigned hi) {
    auto f = Field(15);
    for (Integer ix : bitsOf(lo, hi)) f->SetBit(ix, true);
    return f;
  };
  struct Case {
    TLogicOp op;
    unsigned lo, hi;  // worked by hand from 0x0F op 0x55 and 0x33 op 0x0F
  };
  const Case cases[] = {{loAND, 0x05, 0x03},    {loOR, 0x5F, 0x3F},    {loXOR, 0x5A, 0x3C},
                        {loANDNot, 0x0A, 0x30}, {loORNot, 0xAF, 0xF3}, {loXORNot, 0xA5, 0xC3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(StringToUtf8(String(IDS_LOGICOP[c.op])));
    auto a = make(0x0F, 0x33);
    auto b = make(0x55, 0x0F);
    a->CombineWith(b.get(), c.op);
    EXPECT_EQ(Bits(*a), bitsOf(c.lo, c.hi));
  }
  auto a = make(0x0F, 0x33);
  auto other = Field(16, {0, 1, 2});
  a->CombineWith(other.get(), loXOR);  // another Size: unchanged
  a->CombineWith(nullptr, loXOR);
  EXPECT_EQ(Bits(*a), bitsOf(0x0F, 0x33));
}

TEST(TBitFld, LogicOpTexts) {
  const char16_t* texts[] = {u"AND", u"OR", u"XOR", u"ANDNOT", u"ORNOT", u"XORNOT"};
  for (int i = 0; i < 6; ++i) EXPECT_EQ(IDS_LOGICOP[i], texts[i]);
  EXPECT_EQ(IDS_LOGICOP[loXORNot], u"XORNOT");
}

TEST(TBitFld, CloneAssignAndAssignTo) {
  auto src = Field(20, {1, 20});
  auto dst = Field(5, {3});
  dst->Clone(src.get());
  EXPECT_EQ(dst->Size(), 20);
  EXPECT_EQ(Bits(*dst), (TIntArray{1, 20}));
  dst->Clone(nullptr);
  EXPECT_EQ(dst->Size(), 20);

  auto d2 = Field(3);
  d2->Assign(src.get());
  EXPECT_EQ(Bits(*d2), (TIntArray{1, 20}));
  auto d3 = Field(3);
  src->AssignTo(d3.get());
  EXPECT_EQ(d3->Size(), 20);
  EXPECT_EQ(Bits(*d3), (TIntArray{1, 20}));

  TByteMatrix m(nullptr);
  KYT_EXPECT_RAISES(d3->Assign(&m), EConvertError, u"Cannot assign a TByteMatrix to a TBitFld");
}

TEST(TBitFld, HashDigestsTheStorageBytesUpToSizeDiv8) {
  // SHA-1 values from python3 hashlib: 126 zero bytes (Size 1000), bytes 01 00 and 01 80.
  TBitFld f(nullptr);
  EXPECT_EQ(SHA1DigestToHex(f.Hash()), u"339820E6C5F6BA11A584E7C37C936E3778147A0A");
  auto a = Field(10, {0});
  auto b = Field(15, {0, 15});
  b->SetSize(10);  // bit 15 stays in byte 1, beyond Size
  EXPECT_EQ(Bits(*a), Bits(*b));
  EXPECT_EQ(SHA1DigestToHex(a->Hash()), u"0E356BA505631FBF715758BED27D503F8B260E3A");
  EXPECT_EQ(SHA1DigestToHex(b->Hash()), u"E2EE03CC25C3D8ECEC4C7933D55950EC8F39A922");
}

TEST(TBitFld, HeapErrorNamesTheComponent) {
  TBitFld f(nullptr);
  f.SetName(u"Marks");
  KYT_EXPECT_RAISES(detail::RaiseDStructHeapError(&f), EKYTDStructError,
                    u"Component \"Marks\": not enough memory on heap");
}

}  // namespace
}  // namespace kyt
