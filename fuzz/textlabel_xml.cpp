// TCustomTextLabel reading a custtextlbl element from an arbitrary XML file, as a chart does
// when it restores its labels: a refused element leaves the label exactly as it was; every field of
// the label is read back afterwards so that a value stored out of its range shows up under the
// sanitizers. The first byte chooses the identifier looked for (any element, or "lbl1"). A label
// that was read is written and read back.
#include <string>

#include "core/KYT_kytbase_textlabel.h"
#include "fuzz/fuzz_input.h"
#include "platform/classes/textfile.h"

namespace {

// The label's element as written to a file of its own (a print of every field it keeps).
std::string PrintOf(kyt::TCustomTextLabel& Label) {
  static const kyt::fuzz::ScratchFile print(".print.xml");
  kyt::TextFile f;
  f.AssignFile(print.Name());
  f.Rewrite();
  Label.WriteToOpenXMLFile(f, true, u"print", 2);
  f.CloseFile();
  return print.Bytes();
}

// The label's element as written to a file of its own, and the label read back from it.
std::string WriteAndRead(kyt::TCustomTextLabel& From, kyt::TCustomTextLabel& Into) {
  const std::string Bytes = PrintOf(From);
  static const kyt::fuzz::ScratchFile back(".back.xml");
  if (!back.Write(reinterpret_cast<const std::uint8_t*>(Bytes.data()), Bytes.size()))
    __builtin_trap();
  kyt::TextFile f;
  f.AssignFile(back.Name());
  f.Reset();
  const bool Ok = Into.ReadFromOpenXMLFile(f, u"print");
  f.CloseFile();
  if (!Ok) __builtin_trap();
  return Bytes;
}

// The label read into, made the same way every time, so that a refused file can be compared
// with a label that was never touched.
void Start(kyt::TCustomTextLabel& Label) {
  Label.SetTxtLblCaption(u"before");
  Label.SetTxtLblLayer(3);
  Label.SetTxtLblPosX(12.5);
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data + 1, Size - 1)) return 0;
  kyt::TCustomTextLabel label;
  Start(label);
  kyt::TextFile f;
  f.AssignFile(file.Name());
  f.Reset();
  const bool Ok = label.ReadFromOpenXMLFile(f, (Data[0] & 1) ? u"lbl1" : u"");
  f.CloseFile();
  if (!Ok) {
    kyt::TCustomTextLabel Untouched;
    Start(Untouched);
    kyt::fuzz::Expect(PrintOf(label) == PrintOf(Untouched));
  }
  // A label that was read is written and read back twice. The first round may round what the
  // element cannot hold (positions in twelve characters, colours in 24 bits); the second must
  // write the bytes of the first.
  if (Ok) {
    kyt::TCustomTextLabel Once, Twice, Thrice;
    WriteAndRead(label, Once);
    const std::string Second = WriteAndRead(Once, Twice);
    if (WriteAndRead(Twice, Thrice) != Second) __builtin_trap();
  }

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
