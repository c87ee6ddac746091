// The ASC data reader of TDataTable on arbitrary clipboard text (any UTF-16 code units, as
// another program may copy), the table replaced (ImportASC) or the block placed where byte 0
// chooses (ReadFromASC). Unlike a file, such a text can hold characters the 8-bit code page
// lacks. What must hold: the result is 0 or one of the documented codes, and on a negative
// code or an EConvertError (a name or identifier the code page cannot hold) the table is
// exactly as it was, no event raised; on success the table is written as an ASC text (refused
// only for a title the code page cannot hold) and read back from the clipboard with the same
// sizes.
//
// Input: byte 0 chooses the reader (bit 0: ReadFromASC), its PosX and PosY (bits 1-3, 4-6) and
// ReplaceIDs (bit 7); the rest is the clipboard's text (fuzz::TextOf).
#include <string_view>

#include "fuzz/datatable_common.h"
#include "platform/graphics/clipboard.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  if (Size == 0) return 0;
  const std::uint8_t Mode = Data[0];
  kyt::Clipboard().SetAsText(kyt::fuzz::TextOf(Data + 1, Size - 1));
  auto t = kyt::fuzz::StartTable();
  int Events = 0;
  kyt::fuzz::CountEvents(*t, Events);
  kyt::Integer rc = 0;
  bool Refused = false;
  try {
    rc = (Mode & 1) == 0 ? t->ImportASC(kyt::Clipboard())
                         : t->ReadFromASC(kyt::Clipboard(), (Mode >> 1) & 7, (Mode >> 4) & 7,
                                          (Mode & 128) != 0);
  } catch (const kyt::EConvertError&) {
    Refused = true;
  }
  (void)kyt::fuzz::SampleMatrixCells(*t->NumericData());
  if (Refused || rc != 0) {
    kyt::fuzz::Expect(rc >= -9 && rc <= 0);
    kyt::fuzz::ExpectUntouched(*t, Events);
    return 0;
  }
  if (kyt::Int64{t->NrOfColumns()} * t->NrOfRows() > 4096) return 0;
  // Names and identifiers read hold only code-page characters; the title (the comment) keeps
  // every character and the export refuses one the code page lacks. Otherwise the table is
  // written, and read back whole.
  kyt::TMemoryStream s;
  const kyt::String Error = t->ExportAsASC(s, 6);
  if (!Error.empty()) {
    kyt::fuzz::Expect(Error.rfind(u"title: the character U+", 0) == 0);
    return 0;
  }
  kyt::Clipboard().SetAsText(kyt::AnsiToString(std::string_view(
      reinterpret_cast<const char*>(s.Memory()), static_cast<std::size_t>(s.Size()))));
  kyt::TDataTable Back(nullptr);
  kyt::fuzz::Expect(Back.ImportASC(kyt::Clipboard()) == 0 &&
                    Back.NrOfColumns() == t->NrOfColumns() && Back.NrOfRows() == t->NrOfRows());
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
