// The XML tag scanners of streams on arbitrary text, as a program reading an XML file element
// by element does: ReadNextTagInStream with ScanForXMLAttrib on every tag, ScanStreamForXMLTag,
// ReadStreamUntilTagList and ExtractFromStream. The first byte chooses the routine.
#include "core/KYT_streams.h"
#include "fuzz/fuzz_input.h"
#include "platform/classes/stringlist.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::TMemoryStream in;
  kyt::fuzz::FillStream(in, Data + 1, Size - 1);
  const std::vector<kyt::String> tags = {u"item", u"name", u"a", u"?"};
  kyt::String attributes, content;
  switch (Data[0] % 4) {
    case 0:
      // Each call consumes at least one byte until the stream ends.
      for (int n = 0; in.Position() < in.Size() && n < 100000; ++n) {
        const kyt::Int64 before = in.Position();
        kyt::ReadNextTagInStream(in, tags, attributes, content);
        kyt::ScanForXMLAttrib(attributes, u"x");
        kyt::ScanForXMLAttrib(attributes, u"name");
        if (in.Position() <= before) __builtin_trap();
      }
      break;
    case 1:
      while (kyt::ScanStreamForXMLTag(in, u"item", attributes, content, nullptr))
        kyt::ScanForXMLAttrib(attributes, u"id");
      if (in.Position() != in.Size()) __builtin_trap();
      break;
    case 2: {
      kyt::Integer found = 0;
      for (int n = 0; n < 100000; ++n) {
        kyt::ReadStreamUntilTagList(in, {u"</a>", u"<b", u"x"}, found);
        if (found < 0) break;
      }
      break;
    }
    default: {
      kyt::TMemoryStream out;
      kyt::TStringList names;
      names.Add(u"item");
      names.Add(u"b");
      kyt::ExtractFromStream(in, out, names);
      break;
    }
  }
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
