// The buffered tag readers (the text file, a memory stream, any other stream, a memory stream
// read through the code page) against the character-by-character reader of the String form on
// the same text: every tag must come out with the same index, attributes and content, and the
// streams must stand where the String reader stands. Then the tags as views with
// ScanForXMLAttrib on their attribute text.
#include "core/KYT_streams.h"
#include "core/KYT_streams_detail.h"
#include "fuzz/fuzz_input.h"
#include "platform/classes/textfile.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile scratch(".xml");
  if (!scratch.Write(Data, Size)) return 0;
  const std::vector<kyt::String> tags = {u"cell", u"matrix", u"/matrix", u"a", u"?"};
  kyt::String text(Size, u'\0');
  for (std::size_t i = 0; i < Size; ++i) text[i] = Data[i];
  // A text file converts the code page: compare it on the converted text.
  const kyt::String ansi =
      kyt::AnsiToString(std::string_view(reinterpret_cast<const char*>(Data), Size));
  kyt::TextFile f;
  f.AssignFile(scratch.Name());
  f.Reset();
  kyt::TMemoryStream mem, memCp;
  kyt::fuzz::FillStream(mem, Data, Size);
  kyt::fuzz::FillStream(memCp, Data, Size);
  kyt::TFileStream file(scratch.Name(), kyt::fmOpenRead);
  kyt::detail::TStringSource refFile{ansi, 1}, refStream{text, 1}, refCp{ansi, 1};
  for (int n = 0; n < 100000; ++n) {
    kyt::String a0, c0, a1, c1, a2, c2, a3, c3, a4, c4, a5, c5, a6, c6;
    const kyt::Integer i0 = kyt::detail::ReadNextTag(refFile, tags, a0, c0, false);
    const kyt::Integer i1 = kyt::ReadNextTagInTextFile(f, tags, a1, c1);
    const kyt::Integer i2 = kyt::detail::ReadNextTag(refStream, tags, a2, c2, true);
    const kyt::Integer i3 = kyt::ReadNextTagInStream(mem, tags, a3, c3);
    const kyt::Integer i4 = kyt::ReadNextTagInStream(file, tags, a4, c4);
    if (i0 != i1 || a0 != a1 || c0 != c1) __builtin_trap();
    if (i2 != i3 || a2 != a3 || c2 != c3 || i2 != i4 || a2 != a4 || c2 != c4) __builtin_trap();
    if (mem.Position() != refStream.Pos - 1 || file.Position() != refStream.Pos - 1)
      __builtin_trap();
    // A stream read through the code page gives the text file's characters and keeps the tail
    // as streams do.
    const kyt::Integer i5 = kyt::detail::ReadNextTag(refCp, tags, a5, c5, true);
    const kyt::Integer i6 =
        kyt::ReadNextTagInStream(memCp, tags, a6, c6, kyt::TStreamText::CodePage);
    if (i5 != i6 || a5 != a6 || c5 != c6 || memCp.Position() != refCp.Pos - 1) __builtin_trap();
    kyt::ScanForXMLAttrib(a3, u"ix");
    if (refStream.Pos > kyt::Length(text) && refFile.Pos > kyt::Length(ansi) &&
        refCp.Pos > kyt::Length(ansi))
      break;
  }
  f.CloseFile();
  // Views: one scanner over the whole stream, and one over each content it hands out.
  mem.SetPosition(0);
  kyt::TXMLTagScanner scan(mem);
  for (int n = 0; n < 100000 && scan.TagAhead(); ++n) {
    scan.Next(tags);
    kyt::TXMLTagScanner inner(scan, scan.Content());
    while (inner.TagAhead()) inner.Next(tags);
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
