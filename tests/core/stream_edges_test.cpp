// The class check of the streams at the edges of Int64: every class derived from TStream in the
// installed headers, at positions and offsets whose sum leaves the range of Int64 or lies
// beyond what the stream can hold. TMemoryStream.Write at position INT64_MAX ended the process
// (position + count overflowed, and memcpy wrote far outside the block), as did
// TStringStream.WriteString at INT64_MAX - 1 (a block of 2^63 - 1 bytes asked for); Seek summed
// without a check. Each such call now fails as the header says: Seek raises EStreamError, Write
// writes nothing (WriteBuffer raises EWriteError), SetSize raises EStreamError; the stream stays
// as it was.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <set>
#include <string>

#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "platform/classes/streams.h"
#include "tests/support/kyt_test.h"
#include "tests/support/public_headers.h"

namespace kyt {
namespace {

constexpr Int64 kMax = std::numeric_limits<Int64>::max();
constexpr Int64 kMin = std::numeric_limits<Int64>::min();

// A stream of each class, holding the three bytes "abc", at position 0.
struct TStreamKind {
  std::string Class;
  std::function<std::unique_ptr<TStream>(const test::TempDir& Dir)> Make;
  // Whether positions beyond the file system's largest file may be refused by Seek (file
  // streams: ext4 refuses offsets beyond 16 TiB, tmpfs takes every Int64).
  bool FileSystem;
};

std::unique_ptr<TStream> WithBytes(std::unique_ptr<TStream> S) {
  S->WriteBuffer("abc", 3);
  S->SetPosition(0);
  return S;
}

const TStreamKind kKinds[] = {
    {"TMemoryStream",
     [](const test::TempDir&) { return WithBytes(std::make_unique<TMemoryStream>()); }, false},
    {"TStringStream",
     [](const test::TempDir&) {
       auto s = std::make_unique<TStringStream>(u"abc");
       return std::unique_ptr<TStream>(std::move(s));
     },
     false},
    {"TFileStream",
     [](const test::TempDir& Dir) {
       return WithBytes(std::make_unique<TFileStream>(Dir.U("f.bin"), fmCreate));
     },
     true},
    {"TMixedFStream",
     [](const test::TempDir& Dir) {
       return WithBytes(std::make_unique<TMixedFStream>(Dir.U("m.bin"), fmCreate));
     },
     true},
};

TEST(StreamEdges, EveryStreamClassIsChecked) {
  std::set<std::string> covered;
  for (const TStreamKind& k : kKinds) covered.insert(k.Class);
  test::ExpectScope(test::DerivedClasses({}, "TStream"), covered, {});
}

// Seek to a position or by an offset that leaves Int64 or lies before 0: refused, the position
// kept.
TEST(StreamEdges, SeeksBeyondInt64AreRefused) {
  for (const TStreamKind& k : kKinds) {
    SCOPED_TRACE(k.Class);
    const test::TempDir dir;
    const auto s = k.Make(dir);
    s->SetPosition(1);
    const struct {
      Int64 Offset;
      TSeekOrigin Origin;
    } refused[] = {{kMin, soBeginning}, {-1, soBeginning}, {kMin, soCurrent}, {-2, soCurrent},
                   {kMax, soEnd},       {kMin, soEnd},     {-4, soEnd},       {kMax, soCurrent}};
    for (const auto& r : refused) {
      SCOPED_TRACE(std::to_string(r.Offset) + " from " + std::to_string(r.Origin));
      EXPECT_THROW(s->Seek(r.Offset, r.Origin), EStreamError);
      EXPECT_EQ(s->Position(), 1);
    }
    // The largest position: taken (a file system may refuse it), and nothing beyond it.
    Int64 at = 1;
    try {
      at = s->Seek(kMax, soBeginning);
      EXPECT_EQ(at, kMax);
    } catch (const EStreamError&) {
      EXPECT_TRUE(k.FileSystem) << "a stream in memory takes every position";
    }
    EXPECT_EQ(s->Position(), at);
    if (at == kMax) {
      EXPECT_THROW(s->Seek(1, soCurrent), EStreamError);
      EXPECT_THROW(s->Seek(kMax, soCurrent), EStreamError);
      EXPECT_EQ(s->Position(), kMax);
      EXPECT_EQ(s->Seek(-kMax, soCurrent), 0);
    }
    EXPECT_EQ(s->Size(), 3);
  }
}

// Writing and reading at the largest positions: nothing is written or read, the size stays.
TEST(StreamEdges, WritesAtTheLargestPositionsWriteNothing) {
  for (const TStreamKind& k : kKinds) {
    for (const Int64 at : {kMax, kMax - 1, kMax - 2}) {
      SCOPED_TRACE(k.Class + " at " + std::to_string(at));
      const test::TempDir dir;
      const auto s = k.Make(dir);
      try {
        s->SetPosition(at);
      } catch (const EStreamError&) {
        EXPECT_TRUE(k.FileSystem);
        continue;
      }
      char buf[4] = {'x', 'y', 'z', 'w'};
      EXPECT_EQ(s->Read(buf, 4), 0);
      const Int64 wrote = s->Write(buf, 4);
      if (!k.FileSystem) {
        // In memory: 4 bytes from there end beyond Int64 or beyond the machine's memory.
        EXPECT_EQ(wrote, 0);
        EXPECT_EQ(s->Position(), at);
        EXPECT_THROW(s->WriteBuffer(buf, 1), EWriteError);
        EXPECT_EQ(s->Size(), 3);
      } else {
        // A file system takes what its largest file holds, never more than fits Int64.
        EXPECT_LE(wrote, kMax - at);
        EXPECT_EQ(s->Position(), at + wrote);
      }
      EXPECT_EQ(s->Seek(0, soBeginning), 0);
      EXPECT_EQ(s->Read(buf, 4), 3);
      EXPECT_EQ(std::string(buf, 3), "abc");
    }
  }
}

TEST(StreamEdges, SizesBeyondTheMemoryAreRefused) {
  for (const TStreamKind& k : kKinds) {
    SCOPED_TRACE(k.Class);
    const test::TempDir dir;
    const auto s = k.Make(dir);
    s->SetPosition(2);
    EXPECT_THROW(s->SetSize(-1), EStreamError);
    if (!k.FileSystem) {
      for (const Int64 size : {kMax, kMax - 1, Int64{1} << 62}) {
        EXPECT_THROW(s->SetSize(size), EStreamError);
        EXPECT_EQ(s->Size(), 3);
      }
    }
    EXPECT_EQ(s->Position(), 2);
    // Copying a negative count: a read error, nothing copied.
    TMemoryStream src;
    src.WriteBuffer("de", 2);
    src.SetPosition(0);
    EXPECT_THROW(s->CopyFrom(&src, -1), EReadError);
    EXPECT_EQ(s->Size(), 3);
  }
}

// The text and value routines of the streams at the largest position.
TEST(StreamEdges, TextRoutinesAtTheLargestPosition) {
  TStringStream t(u"abc");
  t.SetPosition(kMax - 1);
  KYT_EXPECT_RAISES(t.WriteString(u"de"), EWriteError, "Stream write error");
  EXPECT_EQ(t.DataString(), u"abc");
  EXPECT_EQ(t.ReadString(kMax), u"");
  t.SetPosition(0);
  EXPECT_EQ(t.ReadString(kMax), u"abc");

  TMemoryStream m;
  m.WriteBuffer("1 2", 3);
  m.SetPosition(kMax);
  bool end = false;
  EXPECT_EQ(ReadLnStream(m, end, 0), u"");
  EXPECT_TRUE(end);
  EXPECT_EQ(ScanStreamDecimal(m), 0);
  EXPECT_THROW(WriteLnStream(m, u"x"), EWriteError);
  EXPECT_THROW(WriteDoubleToStream(m, 1.5), EWriteError);
  bool error = false;
  (void)ReadDoubleFromStream(m, error);
  EXPECT_TRUE(error);
  EXPECT_EQ(m.Size(), 3);
}

}  // namespace
}  // namespace kyt
