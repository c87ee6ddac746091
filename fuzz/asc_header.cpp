// ReadHeaderOfASC on an arbitrary data file, in its stream and file forms, as a program opening
// an ASC data file does before reading the data.
#include <unistd.h>

#include <cstdio>
#include <string>

#include "core/KYT_filesys.h"
#include "fuzz/fuzz_input.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  kyt::String title;
  kyt::Integer cols = 0, rows = 0;
  bool rowAttrib = false, colNames = false, rowNames = false, nomVars = false;
  kyt::TMemoryStream in;
  kyt::fuzz::FillStream(in, Data, Size);
  kyt::ReadHeaderOfASC(in, title, cols, rows, rowAttrib, colNames, rowNames, nomVars);

  // One scratch file per process, removed when the process ends.
  static const struct Scratch {
    std::string Name = "/tmp/kyt-fuzz-asc-" + std::to_string(::getpid()) + ".asc";
    ~Scratch() { std::remove(Name.c_str()); }
  } scratch;
  const std::string& file = scratch.Name;
  if (std::FILE* f = std::fopen(file.c_str(), "wb")) {
    if (Size > 0) std::fwrite(Data, 1, Size, f);
    std::fclose(f);
    kyt::ReadHeaderOfASC(kyt::Utf8ToString(file), title, cols, rows, rowAttrib, colNames,
                         rowNames, nomVars);
  }
  return 0;
}
