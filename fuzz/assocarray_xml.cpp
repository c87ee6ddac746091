// TAssocArray reading an assocarray element from an arbitrary stream (ReadFromXMLStream) and
// adding the attributes of an arbitrary start tag (AddXMLAttributes); every entry is read back.
// The first byte chooses the routine and the identifier looked for.
#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"
#include "platform/rtl/variant.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::TAssocArray assoc;
  if (Data[0] & 1) {
    kyt::TMemoryStream in;
    kyt::fuzz::FillStream(in, Data + 1, Size - 1);
    while (in.Position() < in.Size()) {
      const kyt::Int64 before = in.Position();
      if (!assoc.ReadFromXMLStream(in, (Data[0] & 2) ? u"a1" : u"")) break;
      if (in.Position() <= before) __builtin_trap();
    }
  } else {
    // A name given twice replaces its value, so the count added can exceed the entries.
    if (assoc.AddXMLAttributes(kyt::fuzz::TextOf(Data + 1, Size - 1)) < 0) __builtin_trap();
  }
  std::size_t total = 0;
  for (kyt::Integer i = 1; i <= assoc.NumEntries(); ++i) {
    total += assoc.Keys(i).size();
    total += kyt::VarToStr(assoc.Values(i)).size();
    total += assoc.ResolveAsString(assoc.Keys(i)).size();
  }
  (void)total;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
