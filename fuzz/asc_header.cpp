// ReadHeaderOfASC on an arbitrary data file, in its stream and file forms, as a program opening
// an ASC data file does before reading the data.
#include "core/KYT_filesys.h"
#include "fuzz/fuzz_input.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::String title;
  kyt::Integer cols = 0, rows = 0;
  bool rowAttrib = false, colNames = false, rowNames = false, nomVars = false;
  kyt::TMemoryStream in;
  kyt::fuzz::FillStream(in, Data, Size);
  kyt::ReadHeaderOfASC(in, title, cols, rows, rowAttrib, colNames, rowNames, nomVars);

  static const kyt::fuzz::ScratchFile file(".asc");
  if (file.Write(Data, Size))
    kyt::ReadHeaderOfASC(file.Name(), title, cols, rows, rowAttrib, colNames, rowNames, nomVars);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
