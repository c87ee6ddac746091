// TAssocArray reading an assocarray element from an arbitrary stream (ReadFromXMLStream) and
// adding the attributes of an arbitrary start tag (AddXMLAttributes); a refused element leaves
// the array exactly as it was; every entry is read back. The first byte chooses the routine and
// the identifier looked for. What was read is written and read back.
#include <string>

#include "core/KYT_dstruct.h"
#include "fuzz/fuzz_input.h"
#include "platform/rtl/variant.h"

namespace {

// The array's element as written to a stream.
std::string Written(kyt::TAssocArray& a) {
  kyt::TMemoryStream s;
  a.WriteToXMLStream(s, true, u"back");
  return std::string(reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()));
}

// An array that was read (or took attributes) is written and read back: the same keys and
// value texts, and written again the same bytes.
void RoundTrip(kyt::TAssocArray& a) {
  const std::string First = Written(a);
  kyt::TMemoryStream s;
  kyt::fuzz::FillStream(s, reinterpret_cast<const std::uint8_t*>(First.data()), First.size());
  kyt::TAssocArray b;
  if (!b.ReadFromXMLStream(s, u"back") || b.NumEntries() != a.NumEntries()) __builtin_trap();
  for (kyt::Integer i = 1; i <= a.NumEntries(); ++i)
    if (b.Keys(i) != a.Keys(i) || kyt::VarToStr(b.Values(i)) != kyt::VarToStr(a.Values(i)))
      __builtin_trap();
  if (Written(b) != First) __builtin_trap();
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::TAssocArray assoc;
  if (Data[0] & 1) {
    kyt::TMemoryStream in;
    kyt::fuzz::FillStream(in, Data + 1, Size - 1);
    assoc.Add(u"before", kyt::Variant(1));
    while (in.Position() < in.Size()) {
      const kyt::Int64 before = in.Position();
      const std::string Held = Written(assoc);
      bool Ok = false;
      try {
        Ok = assoc.ReadFromXMLStream(in, (Data[0] & 2) ? u"a1" : u"");
      } catch (const kyt::EConvertError&) {
        // a text the code page cannot hold: refused
      }
      // A refused element leaves the array exactly as it was.
      if (!Ok) {
        kyt::fuzz::Expect(Written(assoc) == Held);
        break;
      }
      if (in.Position() <= before) __builtin_trap();
    }
  } else {
    // A name given twice replaces its value, so the count added can exceed the entries.
    if (assoc.AddXMLAttributes(kyt::fuzz::TextOf(Data + 1, Size - 1)) < 0) __builtin_trap();
  }
  RoundTrip(assoc);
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
