// The SD record reader on an arbitrary file, record after record: each call reads exactly one
// record, up to its "$$$$". Columns and data values that are no numbers raise EInOutError once
// their record has been read: the table then stays as it was and reading goes on with the next
// record.
// A record taken is written by the molfile writer and read back.
#include <string>

#include "core/KYT_streams.h"
#include "fuzz/ctab_common.h"

namespace {

void WriteMol(const kyt::TCTab& t, kyt::TextFile& f) {
  t.WriteToMDLMolFile(f, "FZ", u"KYTFUZZ", 1, u"back");
  f.WriteLn(u"$$$$");
}
bool ReadRecord(kyt::TCTab& t, kyt::TextFile& f) {
  kyt::TProps props;
  return t.ReadFromMDLSDFile(f, props);
}

// The records of a file: each begins with its name, program and comment lines, taken as they
// stand (a name "$$$$" is a name, as other SD readers take it), and runs up to the next line
// "$$$$" or the end of the file. Lines end as the reader ends them (LF, CR LF or a CR alone).
std::size_t RecordsOf(const kyt::String& Name) {
  kyt::TextFile f;
  f.AssignFile(Name);
  f.Reset();
  std::size_t records = 0;
  std::string Line;
  while (!f.Eof()) {
    ++records;
    for (int header = 0; header < 3 && !f.Eof(); ++header) kyt::ReadLnBytes(f, Line);
    while (!f.Eof()) {
      kyt::ReadLnBytes(f, Line);
      if (kyt::Trim(kyt::AnsiToString(Line)) == u"$$$$") break;
    }
  }
  return records;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".sdf");
  if (!file.Write(Data, Size)) return 0;
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Reset();
  kyt::TCTab t;
  kyt::TProps props;
  // Every call reads one record, up to and including its "$$$$" and no line behind it.
  std::size_t calls = 0;
  while (!f.Eof()) {
    ++calls;
    bool Ok = false;
    // A refused record, also one with a number that did not convert, leaves the table exactly
    // as it was.
    try {
      Ok = kyt::fuzz::ReadOrUntouched(t, [&] { return t.ReadFromMDLSDFile(f, props); });
    } catch (const kyt::EInOutError& e) {
      kyt::fuzz::Expect(e.ErrorCode == 106);
    }
    // A record taken is written as a molfile record ending with "$$$$" and read back.
    if (Ok)
      kyt::fuzz::RoundTripTable(t, [](const kyt::TCTab& From, kyt::TCTab& Into) {
        return kyt::fuzz::ThroughFile(From, Into, WriteMol, ReadRecord);
      });
    kyt::fuzz::ExerciseTable(t);
  }
  kyt::fuzz::Expect(calls == RecordsOf(file.Name()));
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
