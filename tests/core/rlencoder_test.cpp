#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "core/KYT_dstruct.h"

namespace kyt {
namespace {

// Runs Data through Feed (Encode or Decode, returning whether a block waits) following the
// caller's protocol: a block collected whenever Feed says so, then Finish until it returns less
// than BufLeng.
template <typename FeedFn>
TBytes Process(TRLEncoder& rle, FeedFn Feed) {
  TBytes out, buf;
  auto take = [&](Integer n) { out.insert(out.end(), buf.begin(), buf.begin() + n); };
  Feed([&] {
    rle.GetResult(buf);
    take(rle.BufLeng());
  });
  for (;;) {
    Integer n = rle.Finish(buf);
    take(n);
    if (n < rle.BufLeng()) return out;
  }
}

// Encodes at most BufLeng bytes per call.
TBytes EncodeAll(TRLEncoder& rle, const TBytes& Data) {
  return Process(rle, [&](auto collect) {
    const auto block = static_cast<std::size_t>(rle.BufLeng());
    for (std::size_t pos = 0; pos < Data.size(); pos += block) {
      TBytes chunk(Data.begin() + pos, Data.begin() + std::min(Data.size(), pos + block));
      if (rle.Encode(chunk, static_cast<Integer>(chunk.size()))) collect();
    }
  });
}

TBytes DecodeAll(TRLEncoder& rle, const TBytes& Code) {
  return Process(rle, [&](auto collect) {
    for (Byte b : Code)
      if (rle.Decode(b)) collect();
  });
}

TEST(TRLEncoder, EncodedStreamsOfTheFormat) {
  struct Case {
    const char* name;
    TBytes in, code;
  };
  const Case cases[] = {
      {"runs, a lone byte, a lead-in byte and a closing pair",
       {0x41, 0x41, 0x41, 0x41, 0x42, 0xA5, 0x43, 0x43},
       {0xA5, 0x04, 0x41, 0x42, 0xA5, 0x01, 0xA5, 0xA5, 0x02, 0x43}},
      {"single lead-in byte", {0xA5}, {0xA5, 0x01, 0xA5}},
      {"lead-in byte then a run", {0xA5, 0x42, 0x42, 0x42}, {0xA5, 0x01, 0xA5, 0xA5, 0x03, 0x42}},
      {"two single bytes", {0x41, 0x42}, {0x41, 0xA5, 0x01, 0x42}},
      {"pair then single", {0x07, 0x07, 0x08}, {0x07, 0x07, 0xA5, 0x01, 0x08}},
      {"two lead-in bytes", {0xA5, 0xA5, 0x01}, {0xA5, 0x02, 0xA5, 0xA5, 0x01, 0x01}},
      {"nothing", {}, {0xA5, 0x00, 0x00}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TRLEncoder rle(nullptr);
    EXPECT_EQ(EncodeAll(rle, c.in), c.code);
    rle.Reset();
    EXPECT_EQ(DecodeAll(rle, c.code), c.in);
  }
}

TEST(TRLEncoder, RunsLongerThan255AreSplit) {
  // 300 zero bytes: a full triple during encoding, the remaining 45 = 300 - 255 by Finish.
  TRLEncoder rle(nullptr);
  EXPECT_FALSE(rle.Encode(TBytes(300, 0), 300));
  TBytes out;
  EXPECT_EQ(rle.Finish(out), 6);
  EXPECT_EQ(TBytes(out.begin(), out.begin() + 6), (TBytes{0xA5, 0xFF, 0x00, 0xA5, 0x2D, 0x00}));
  // Exactly 255: the triple closes the run, Finish adds a count-0 triple with the last byte.
  rle.Reset();
  rle.Encode(TBytes(255, 7), 255);
  EXPECT_EQ(rle.Finish(out), 6);
  EXPECT_EQ(TBytes(out.begin(), out.begin() + 6), (TBytes{0xA5, 0xFF, 0x07, 0xA5, 0x00, 0x07}));
}

TEST(TRLEncoder, FinishAfterResetGivesAnEmptyTriple) {
  TRLEncoder rle(nullptr);
  rle.Encode(TBytes{1, 2, 3}, 3);
  rle.Reset();
  TBytes out;
  EXPECT_EQ(rle.Finish(out), 3);
  EXPECT_EQ(TBytes(out.begin(), out.begin() + 3), (TBytes{0xA5, 0x00, 0x00}));
  // The closing triple is written once: a further Finish has nothing left to hand out.
  EXPECT_EQ(rle.Finish(out), 0);
}

TEST(TRLEncoder, BlocksAreHandedOutOnlyWhenFull) {
  TRLEncoder rle(nullptr);
  rle.SetBufLeng(4);
  TBytes out{9, 9, 9, 9};
  EXPECT_FALSE(rle.Encode(TBytes{1, 2, 3}, 3));  // 1 and 2 written, 3 pending
  rle.GetResult(out);
  EXPECT_EQ(out, (TBytes{9, 9, 9, 9}));
  EXPECT_TRUE(rle.Encode(TBytes{4, 5, 6}, 3));  // 1 2 3 4 5 waiting
  rle.GetResult(out);
  EXPECT_EQ(out, (TBytes{1, 2, 3, 4}));
  rle.GetResult(out);  // one byte waiting: nothing
  EXPECT_EQ(out, (TBytes{1, 2, 3, 4}));
  // Finish: 5 A5 01 06 waiting, a full block.
  EXPECT_EQ(rle.Finish(out), 4);
  EXPECT_EQ(out, (TBytes{5, 0xA5, 0x01, 0x06}));
  EXPECT_EQ(rle.Finish(out), 0);
  // A short output buffer is enlarged.
  TBytes small;
  rle.Reset();
  rle.Encode(TBytes{1, 2, 3, 4, 5}, 5);
  rle.GetResult(small);
  EXPECT_EQ(small, (TBytes{1, 2, 3, 4}));
}

TEST(TRLEncoder, CountIsCutToTheInputAndZeroRunsDecodeToNothing) {
  TRLEncoder rle(nullptr);
  rle.Encode(TBytes{1, 1}, 1000);
  TBytes out;
  EXPECT_EQ(rle.Finish(out), 3);
  EXPECT_EQ(TBytes(out.begin(), out.begin() + 3), (TBytes{0xA5, 0x02, 0x01}));
  rle.Reset();
  EXPECT_EQ(DecodeAll(rle, {0x10, 0xA5, 0x00, 0x33, 0x11}), (TBytes{0x10, 0x11}));
}

TEST(TRLEncoder, BufLengBelowOneIsRefused) {
  TRLEncoder rle(nullptr);
  EXPECT_EQ(rle.BufLeng(), 256);
  rle.SetBufLeng(0);
  rle.SetBufLeng(-7);
  EXPECT_EQ(rle.BufLeng(), 256);
  rle.SetBufLeng(1);
  EXPECT_EQ(rle.BufLeng(), 1);
}

TEST(TRLEncoder, LongRunsAndLeadInBytesCannotOverflowASmallBuffer) {
  // With BufLeng 1 one decoded triple yields 255 bytes, and each lone lead-in byte encodes to
  // three; a caller that never collects makes the buffer grow instead of overrunning it.
  TRLEncoder rle(nullptr);
  rle.SetBufLeng(1);
  TBytes code;
  for (int i = 0; i < 40; ++i) code.insert(code.end(), {0xA5, 0xFF, static_cast<Byte>(i)});
  for (Byte b : code) rle.Decode(b);  // 10200 bytes waiting, never collected
  TBytes out;
  for (int i = 0; i < 40 * 255; ++i) {
    rle.GetResult(out);
    ASSERT_EQ(out[0], i / 255);
  }
  EXPECT_EQ(rle.Finish(out), 0);
  // 2000 bytes (lone lead-in bytes and zeros) encoded in one call, collected only afterwards.
  rle.Reset();
  TBytes leadIns;
  for (int i = 0; i < 1000; ++i) leadIns.insert(leadIns.end(), {0xA5, 0x00});
  EXPECT_TRUE(rle.Encode(leadIns, static_cast<Integer>(leadIns.size())));
  code.clear();
  while (rle.Encode(TBytes{}, 0)) {  // polls whether a block waits
    rle.GetResult(out);
    code.push_back(out[0]);
  }
  while (rle.Finish(out) == 1) code.push_back(out[0]);  // the closing triple, a byte at a time
  // 1000 x (A5 01 A5, 00) less the last 00, which the closing triple carries.
  EXPECT_EQ(code.size(), 1000u * 4 - 1 + 3);
  rle.Reset();
  EXPECT_EQ(DecodeAll(rle, code), leadIns);
}

TEST(TRLEncoder, DecodedBacklogLongerThanABlock) {
  // With a block length below 255 every triple decodes to more bytes than the one block the
  // protocol collects per call, so the backlog grows with the input; the decoded bytes still
  // come out in order and complete.
  struct Case {
    const char* Name;
    Integer BufLeng;
    int Triples;
  };
  const Case cases[] = {
      // 01, then 1365 times A5 FF 41 (4096 bytes as a stream with its block-length byte):
      // 1365 * 255 = 348075 bytes of 41 ("A"), each handed out one by one.
      {"block length 1, 1365 runs of 255", 1, 1365},
      {"block length 100, 400 runs of 255", 100, 400},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes code;
    for (int i = 0; i < c.Triples; ++i) code.insert(code.end(), {0xA5, 0xFF, 0x41});
    TRLEncoder rle(nullptr);
    rle.SetBufLeng(c.BufLeng);
    const TBytes out = DecodeAll(rle, code);
    EXPECT_EQ(out.size(), static_cast<std::size_t>(c.Triples) * 255);
    EXPECT_EQ(std::count(out.begin(), out.end(), Byte{0x41}), std::ptrdiff_t{c.Triples} * 255);
  }
}

TEST(TRLEncoder, ChangingTheBlockLengthKeepsAWaitingBacklog) {
  // 10 runs of 255 bytes 0..9 decoded with block length 3 and one block collected per run:
  // 2520 bytes wait. Blocks of 1000 then hand them out in order.
  TRLEncoder rle(nullptr);
  rle.SetBufLeng(3);
  TBytes out, all;
  for (Byte v = 0; v < 10; ++v)
    for (Byte b : {Byte{0xA5}, Byte{0xFF}, v})
      if (rle.Decode(b)) {
        rle.GetResult(out);
        all.insert(all.end(), out.begin(), out.begin() + 3);
      }
  rle.SetBufLeng(1000);
  Integer n = 0;
  do {
    n = rle.Finish(out);
    all.insert(all.end(), out.begin(), out.begin() + n);
  } while (n == 1000);
  ASSERT_EQ(all.size(), 2550u);
  for (std::size_t i = 0; i < all.size(); ++i) ASSERT_EQ(all[i], i / 255) << i;
}

TEST(TRLEncoder, BlocksFillTheCallersBufferWhateverItsLength) {
  // The literal bytes 1 .. 30 decode to themselves. They are collected in blocks of BufLeng
  // into a buffer that starts empty, exactly one block long, or longer with EE beyond: a block
  // lands at the buffer's front, a buffer shorter than the bytes handed out is enlarged to
  // hold them, and bytes beyond them stay as they were.
  TBytes code(30);
  for (int i = 0; i < 30; ++i) code[i] = static_cast<Byte>(i + 1);
  for (const Integer bl : {1, 8, 9, 64}) {
    for (const std::size_t start : {std::size_t{0}, std::size_t(bl), std::size_t(bl) + 5}) {
      SCOPED_TRACE(testing::Message() << "block " << bl << ", buffer " << start);
      TRLEncoder rle(nullptr);
      rle.SetBufLeng(bl);
      TBytes buf(start, 0xEE);
      std::size_t size = start;
      Byte next = 1;
      const auto check = [&](Integer n) {
        size = std::max(size, std::size_t(n));
        ASSERT_EQ(buf.size(), size);
        for (Integer k = 0; k < n; ++k) EXPECT_EQ(buf[k], next++);
        for (std::size_t k = bl; k < start; ++k) EXPECT_EQ(buf[k], 0xEE);
      };
      for (Byte b : code)
        if (rle.Decode(b)) {
          rle.GetResult(buf);
          check(bl);
        }
      Integer n = 0;
      do {
        n = rle.Finish(buf);
        check(n);
      } while (n == bl);
      EXPECT_EQ(next, 31);
    }
  }
}

TEST(TRLEncoder, RandomRoundTripsForEveryBufLeng) {
  std::mt19937 gen(20261214);
  TRLEncoder rle(nullptr);
  for (Integer bl = 1; bl <= 300; ++bl) {
    SCOPED_TRACE(bl);
    // Runs of random length (1..300) of a few byte values, the lead-in byte among them.
    TBytes data;
    std::uniform_int_distribution<int> runLen(1, 300), kind(0, 4), any(0, 255);
    while (data.size() < 700) {
      int k = kind(gen);
      Byte v = k == 0 ? 0xA5 : k == 1 ? 0x00 : static_cast<Byte>(any(gen));
      data.insert(data.end(), k >= 3 ? 1 + runLen(gen) % 3 : runLen(gen), v);
    }
    rle.SetBufLeng(bl);
    rle.Reset();
    TBytes code = EncodeAll(rle, data);
    rle.Reset();
    ASSERT_EQ(DecodeAll(rle, code), data);
    rle.Reset();
  }
}

}  // namespace
}  // namespace kyt
