// THtmlProducer reading an arbitrary template from a file (ReadTemplateFromFile) or a stream
// (ReadTemplateFromStream, two bytes per character), chosen by the first byte, into a producer
// that holds a template (a read that raises leaves it exactly as it was), and converting it
// with a handler that answers every placeholder with its own name: the conversion ends and its
// output is at most the template with each placeholder replaced by its name.
#include <cstdint>

#include "core/KYT_htmlsupport.h"
#include "fuzz/fuzz_input.h"
#include "platform/classes/streams.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  kyt::THtmlProducer p;
  const auto Start = [](kyt::THtmlProducer& h) { h.SetTemplate(u"before <#kept>"); };
  Start(p);
  static const kyt::fuzz::ScratchFile file(".html");
  if ((Data[0] & 1) == 0 && !file.Write(Data + 1, Size - 1)) return 0;
  kyt::fuzz::LoadedOrUntouched(
      p,
      [&] {
        if (Data[0] & 1) {
          kyt::TMemoryStream s;
          kyt::fuzz::FillStream(s, Data + 1, Size - 1);
          p.ReadTemplateFromStream(s);
        } else {
          p.ReadTemplateFromFile(file.Name());
        }
        return true;
      },
      Start, [](const kyt::THtmlProducer& h) { return h.Template(); });
  std::size_t Names = 0;
  p.OnHTMLTag = [&](kyt::TObject*, const kyt::String& TagName, const kyt::String&,
                    kyt::String& Replacement) {
    Names += TagName.size();
    Replacement = TagName;
  };
  const kyt::String Out = p.Convert();
  // Each placeholder is at least "<#" and a '>' (or the template's end) around its name.
  kyt::fuzz::Expect(Out.size() <= p.Template().size());
  kyt::fuzz::Expect(Names <= p.Template().size());
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
