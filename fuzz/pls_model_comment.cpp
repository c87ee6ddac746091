// LoadPLSModelComment on an arbitrary file: the status is one of 0, -2, -3 (the file exists),
// the comment is empty unless a comment was read, and it never holds a line break.
#include "fuzz/fuzz_input.h"
#include "numerics/KYT_statis.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".txt");
  if (!file.Write(Data, Size)) return 0;
  kyt::String Comment = u"x";
  const kyt::Integer rc = kyt::LoadPLSModelComment(file.Name(), Comment);
  if (rc != 0 && rc != -2 && rc != -3) __builtin_trap();
  if (rc != 0 && !Comment.empty()) __builtin_trap();
  if (Comment.find(u'\n') != kyt::String::npos) __builtin_trap();
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
