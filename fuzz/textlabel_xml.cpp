// TCustomTextLabel reading a custtextlbl element from an arbitrary XML file, as a chart does
// when it restores its labels; every field of the label is read back afterwards so that a
// value stored out of its range shows up under the sanitizers. The first byte chooses the
// identifier looked for (any element, or "lbl1").
#include "core/KYT_kytbase_textlabel.h"
#include "fuzz/fuzz_input.h"
#include "platform/classes/textfile.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TCustomTextLabel label;
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Reset();
  label.ReadFromOpenXMLFile(f, (Data[0] & 1) ? u"lbl1" : u"");
  f.CloseFile();

  double sum = label.PosX() + label.PosY();
  sum += label.Layer() + label.ShadowDx() + label.ShadowDy();
  sum += static_cast<int>(label.Alignment()) + static_cast<int>(label.VertAlignment()) +
         static_cast<int>(label.AttachMode()) + static_cast<int>(label.Mode());
  sum += static_cast<double>(label.ColorShadow() ^ label.ColorBkg() ^ label.ColorBrd());
  sum += label.Transparent() + label.Visible();
  sum += static_cast<double>(label.Caption().size() + label.Font()->Name().size());
  sum += label.Font()->Size() + label.Font()->Color();
  if (label.Layer() < 1 || label.Layer() > 16) __builtin_trap();
  (void)sum;
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
