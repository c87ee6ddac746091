// The palette component TColorArray and its text file.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <system_error>
#include <typeinfo>

#include "core/KYT_kytcolors.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/math.h"

namespace kyt {

const std::array<TColor, 11> ColorArray_Geo1 = {0xDED2BD, 0x639F63, 0x89BA88, 0xA7CFAD,
                                                0xC5E5D2, 0xCBF1F5, 0x96CEEA, 0x6CAED8,
                                                0x3586BD, 0x426594, 0xF0FAFC};
const std::array<TColor, 11> ColorArray_Geo2 = {0xDFAE7F, 0xDEB68C, 0xE3BE9B, 0xE2C9AD,
                                                0xDCCCBB, 0x90BBAC, 0x99C9C6, 0xA4D7DA,
                                                0xA1C8DA, 0x9AB6C5, 0x96ACC8};
const std::array<TColor, 11> ColorArray_Geo3 = {0xFF8A2B, 0xFF9C43, 0xFFAF61, 0xFFCA89,
                                                0xF9D1A8, 0x4AA885, 0x5DCAC2, 0x74EDF4,
                                                0x6DC7F4, 0x5F9CC0, 0x5685C7};
const std::array<TColor, 11> ColorArray_Rainbow = {0x400020, 0x800060, 0xEF1200, 0xF56E00,
                                                   0xFFF400, 0x00FF18, 0x00F6FF, 0x00C1FF,
                                                   0x0013FF, 0x00008D, 0x000040};
const std::array<TColor, 7> ColorArray_Circle = {0x0000FF, 0x00FFFF, 0x00FF00, 0xFFFF00,
                                                 0xFF0000, 0xFF00FF, 0x0000FF};
const std::array<TColor, 7> ColorArray_MorgenStemning = {0x000000, 0x4E2F0E, 0x742880, 0x711BC2,
                                                         0x4C61EF, 0x2AFBFF, 0xFFFFFF};
const std::array<TColor, 6> ColorArray_PythonDefault = {0x530441, 0x824340, 0x8B762A,
                                                        0x82A522, 0x53D074, 0x48E7EC};
const std::array<TColor, 16> ColorArray_Contrast = {
    0x000000, 0xFF0000, 0x008000, 0x0000FF, 0x0080FF, 0x808080, 0x404080, 0xFF00FF,
    0x800000, 0x00FF00, 0xC5CD18, 0x808000, 0xFF0080, 0x41E1EE, 0x800080, 0x8000FF};

namespace {

String QuotedName(const TComponent& c) {
  return u"Component \"" + c.Name() + u"\"";
}

// The two arrays of length n, the first Keep colours taken from the given ones and the rest
// black; raises EKYTColArrayError with Msg when the memory cannot be obtained.
void AllocatePair(Integer n, const std::vector<TColor>& Cur, const std::vector<TColor>& Bak,
                  std::vector<TColor>& NewCur, std::vector<TColor>& NewBak, const String& Msg) {
  try {
    NewCur.assign(static_cast<std::size_t>(n), 0);
    NewBak.assign(static_cast<std::size_t>(n), 0);
  } catch (const std::bad_alloc&) {
    throw EKYTColArrayError(Msg);
  } catch (const std::length_error&) {
    throw EKYTColArrayError(Msg);
  }
  const std::size_t keep = std::min(Cur.size(), NewCur.size());
  std::copy_n(Cur.begin(), keep, NewCur.begin());
  std::copy_n(Bak.begin(), std::min(Bak.size(), keep), NewBak.begin());
}

}  // namespace

TColorArray::TColorArray(TComponent* AOwner) : TComponent(AOwner) {
  AllocatePair(1000, {}, {}, FColArray, FColArrayBak,
               QuotedName(*this) + u": not enough memory on heap");
  FNColors = 1000;
  FillByInterpolation(0, ColorArray_Rainbow);
  Backup();
}

TColorArray::~TColorArray() = default;

void TColorArray::Changed() {
  if (OnChange) OnChange(this);
}

// ---- size and elements -----------------------------------------------------------------------

void TColorArray::SetSize(Integer n) {
  if (n > 0 && n != FNColors) Resize(n);
}

bool TColorArray::Resize(Integer n) {
  if (n == FNColors) return true;
  if (n < 1) return false;
  std::vector<TColor> cur, bak;
  AllocatePair(n, FColArray, FColArrayBak, cur, bak, QuotedName(*this) + u": not enough memory");
  FColArray = std::move(cur);
  FColArrayBak = std::move(bak);
  FNColors = n;
  Changed();
  return true;
}

TColor TColorArray::GetColorElem(Integer ix) const {
  if (FColArray.empty()) return 0;
  if (ix < 1) return FColArray.front();
  if (ix > FNColors) return FColArray.back();
  return FColArray[static_cast<std::size_t>(ix - 1)];
}

void TColorArray::SetColorElem(Integer ix, TColor Value) {
  if (FColArray.empty() || ix < 1 || ix > FNColors) return;
  FColArray[static_cast<std::size_t>(ix - 1)] = Value;
  Changed();
}

// ---- copying ---------------------------------------------------------------------------------

void TColorArray::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TColorArray*>(Source)) {
    if (src == this) return;
    FColArray = src->FColArray;
    FColArrayBak = src->FColArrayBak;
    FNColors = src->FNColors;
    return;
  }
  TComponent::Assign(Source);
}

void TColorArray::AssignTo(TPersistent* Dest) {
  // Only into a palette whose class is this palette's class or TColorArray itself (a class
  // that this one derives from).
  auto* dst = dynamic_cast<TColorArray*>(Dest);
  if (dst != nullptr && (typeid(*dst) == typeid(*this) || typeid(*dst) == typeid(TColorArray))) {
    dst->Assign(this);
    return;
  }
  TComponent::AssignTo(Dest);
}

void TColorArray::CopyFrom(const TColorArray* ColArraySource, Integer SourceElemLo,
                           Integer SourceElemHi, Integer DestElem) {
  if (ColArraySource == nullptr) return;
  const Integer srcSize = ColArraySource->Size();
  Integer lo = std::clamp(SourceElemLo, 1, srcSize);
  Integer hi = std::clamp(SourceElemHi, 1, srcSize);
  if (hi < lo) std::swap(lo, hi);
  // Taken from a copy, so that copying within one palette moves the block intact.
  const std::vector<TColor> src = ColArraySource->FColArray;
  for (Integer ix = lo; ix <= hi && ix <= FNColors; ++ix) {
    const Int64 dest = Int64(DestElem) + (ix - lo);
    if (dest >= 1 && dest <= FNColors)  // no position there: skipped
      FColArray[static_cast<std::size_t>(dest - 1)] = src[static_cast<std::size_t>(ix - 1)];
  }
  Changed();
}

bool TColorArray::IsEqual(const TColorArray& OtherColorArray) const {
  return FNColors == OtherColorArray.FNColors && FColArray == OtherColorArray.FColArray;
}

// ---- whole-palette operations ----------------------------------------------------------------

void TColorArray::Backup() {
  FColArrayBak = FColArray;
}

void TColorArray::Restore() {
  FColArray = FColArrayBak;
  Changed();
}

void TColorArray::Fill(TColor Color) {
  std::fill(FColArray.begin(), FColArray.end(), Color);
  Changed();
}

void TColorArray::MirrorColors() {
  std::reverse(FColArray.begin(), FColArray.end());
  Changed();
}

void TColorArray::InvertColors() {
  for (TColor& c : FColArray) c = InvertColor(c);
  Changed();
}

void TColorArray::ReverseRGB() {
  for (TColor& c : FColArray) c = ReverseRGBColor(c);
  Changed();
}

void TColorArray::FillByInterpolation(Integer DiscreteLevels, std::span<const TColor> Colors) {
  const std::vector<TColor> cols(Colors.begin(), Colors.end());
  if (cols.size() < 2) return;
  const Int64 N = FNColors;
  const Int64 H = static_cast<Int64>(cols.size()) - 1;
  for (Int64 i = 1; i <= N; ++i) {
    Int64 a = i;
    if (DiscreteLevels > 0) {
      const Int64 q = Round(static_cast<Double>(i) / N * DiscreteLevels);
      a = Round(q * (static_cast<Double>(N) / DiscreteLevels));
    }
    // With fewer positions than gaps the snapped position can be 0, which would put k in
    // front of the first colour: k stays inside the list.
    const Int64 k = std::clamp<Int64>(Trunc(static_cast<Double>((a - 1) * H) / N), 0, H - 1);
    const Double ratio = static_cast<Double>(a * H) / N - k;
    FColArray[static_cast<std::size_t>(i - 1)] = InterpolateColor(
        cols[static_cast<std::size_t>(k)], cols[static_cast<std::size_t>(k + 1)], ratio);
  }
  Changed();
}

void TColorArray::LogTransform(Double Gamma) {
  if (!(Gamma > 0.0)) Gamma = 0.0;  // also NaN
  if (Gamma > 1.0) Gamma = 1.0;
  const Int64 N = FNColors;
  if (N > 1) {
    const Double lnN = std::log(static_cast<Double>(N));
    for (Int64 i = 1; i <= N; ++i) {
      Int64 j =
          Round(std::log(static_cast<Double>(i)) * Gamma * N / lnN + (1.0 - Gamma) * (i - 1)) + 1;
      // j is never below i (the logarithmic curve lies above the chord); kept so for safety.
      j = std::clamp(j, i, N);
      FColArray[static_cast<std::size_t>(i - 1)] = FColArray[static_cast<std::size_t>(j - 1)];
    }
  }
  Changed();
}

Integer TColorArray::ColorToIndex(TColor cl, Double& distance) const {
  distance = 1.0;
  Integer result = 1;
  for (Integer i = 1; i <= FNColors; ++i) {
    const Double d = RGBColorDistance(cl, FColArray[static_cast<std::size_t>(i - 1)]);
    if (d < distance) {
      distance = d;
      result = i;
    }
  }
  return result;
}

// ---- text file -------------------------------------------------------------------------------

namespace {

// Largest position, and largest number of colour lines, that a palette file may announce.
constexpr Int64 MaxPaletteFileColors = 16777216;

// Bytes in the file behind F, or -1 when its size cannot be found out.
Int64 FileSizeOf(const TextFile& F) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(StringToUtf8(F.FileName()), ec);
  return ec ? -1 : static_cast<Int64>(size);
}

// Whether the line ahead in F ends with a line end (not with the end of the file).
bool LineEndAhead(TextFile& F) {
  for (std::size_t Searched = 0;;) {
    const std::string_view b = F.Buffered();
    if (b.find_first_of("\r\n", Searched) != std::string_view::npos) return true;
    Searched = b.size();
    if (!F.ReadAhead()) return false;
  }
}

// Passes over the line end at F's position: LF, CR LF or a CR alone (the line ends of Unix,
// Windows and classic Mac OS).
void TakeLineEnd(TextFile& F) {
  const auto Next = [&F] {
    while (F.Buffered().empty() && F.ReadAhead()) {
    }
    return F.Buffered().empty() ? '\0' : F.Buffered()[0];
  };
  const char c = Next();
  if (c != '\r' && c != '\n') return;
  F.Consume(1);
  if (c == '\r' && Next() == '\n') F.Consume(1);
}

// Passes over the rest of the current line of F and its line end without holding the line: a
// comment after the header may be as long as the file.
void SkipRestOfLine(TextFile& F) {
  for (;;) {
    const std::string_view b = F.Buffered();
    if (const std::size_t End = b.find_first_of("\r\n"); End != std::string_view::npos) {
      F.Consume(End);
      TakeLineEnd(F);
      return;
    }
    F.Consume(b.size());
    if (!F.ReadAhead()) return;
  }
}

// The longest colour line text (blanks at its ends not counted) a palette file may hold: a
// colour is at most '$' and eight digits, which leaves room for any spelling of them.
constexpr std::size_t MaxColorLineText = 255;

// The next line of F and its line end (LF, CR LF or CR) taken, the line without the blanks at
// its ends looked at in F's buffer rather than copied; nothing, with the line passed over,
// when more than MaxColorLineText characters remain.
std::optional<String> ColorLineText(TextFile& F) {
  std::size_t End, Searched = 0;
  while ((End = F.Buffered().find_first_of("\r\n", Searched)) == std::string_view::npos) {
    Searched = F.Buffered().size();
    if (!F.ReadAhead()) break;
  }
  const std::string_view b = F.Buffered();
  std::string_view Line = b.substr(0, End);
  const std::size_t From = std::min(Line.size(), Line.find_first_not_of(' '));
  Line = Line.substr(From, Line.find_last_not_of(' ') + 1 - From);
  std::optional<String> Text;
  if (Line.size() <= MaxColorLineText)
    Text = F.Utf8Input() ? Utf8OrAnsiToString(Line) : AnsiToString(Line);
  F.Consume(End == std::string_view::npos ? b.size() : End);
  TakeLineEnd(F);
  return Text;
}

}  // namespace

bool TColorArray::ReadFromOpenTextFile(TextFile& F, Boolean AdjustSize) {
  Int64 first = 0, last = 0;
  try {
    // Two integers separated by any blanks, tabs or line ends; the rest of the line is
    // ignored. A missing number is a failure, not a 0. A UTF-8 byte order mark (a file saved
    // by an editor) stands before them.
    (void)TakeUtf8ByteOrderMark(F);
    if (F.SeekEof()) return false;
    first = F.ReadInteger();
    if (F.SeekEof()) return false;
    last = F.ReadInteger();
    SkipRestOfLine(F);
  } catch (const Exception&) {
    return false;
  }
  // A header may not make the palette allocate more than the format allows, or announce
  // more colour lines than the file has bytes: such a file is refused like a bad header.
  const Int64 count = last - first + 1;
  if (last > MaxPaletteFileColors || count > MaxPaletteFileColors) return false;
  if (count > 0) {
    const Int64 bytes = FileSizeOf(F);
    if (bytes >= 0 && count > bytes) return false;
  }
  // The colour lines are read before anything changes: a file that ends before its last line,
  // or a line that is not a colour (one to eight hexadecimal digits, '$' before them allowed),
  // leaves the palette as it was. The last line may end with the file (as '\n'.join writes it)
  // when it holds all eight digits: a shorter one cannot be told from a line cut short.
  std::vector<TColor> colors;
  for (Int64 i = first; i <= last; ++i) {
    std::optional<Cardinal> c;
    try {
      if (F.Eof()) return false;
      const bool Ended = LineEndAhead(F);
      std::optional<String> line = ColorLineText(F);
      if (!line) return false;
      if (!line->empty() && (*line)[0] == u'$') line->erase(0, 1);
      if (!Ended && (i != last || WithoutXMLSpace(StringView(*line)).size() != 8)) return false;
      c = XMLHexText(*line);
    } catch (const Exception&) {
    }
    if (!c) return false;
    colors.push_back(static_cast<TColor>(*c));
  }
  try {
    if (AdjustSize) Resize(static_cast<Integer>(std::max<Int64>(last, 0)));
  } catch (const Exception&) {
    return false;
  }
  if (last > FNColors) {
    Changed();
    return false;
  }
  for (Int64 i = first; i <= last; ++i)
    SetColorElem(static_cast<Integer>(i), colors[static_cast<std::size_t>(i - first)]);
  Changed();
  return true;
}

bool TColorArray::WriteToOpenTextFile(TextFile& F, Integer FirstElem, Integer LastElem) {
  if (FirstElem > LastElem) std::swap(FirstElem, LastElem);
  FirstElem = std::max(FirstElem, 1);
  LastElem = std::min(LastElem, FNColors);
  try {
    F.WriteLn(IntToStr(FirstElem) + u" " + IntToStr(LastElem));
    for (Integer i = FirstElem; i <= LastElem; ++i) F.WriteLn(ColorToHexStr(GetColorElem(i)));
    F.Flush();  // a full disk shows itself here at the latest
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool TColorArray::LoadFromFile(const String& FileName, Boolean AdjustSize) {
  TextFile F;
  try {
    F.AssignFile(FileName);
    F.Reset();
  } catch (const Exception&) {
    return false;
  }
  const bool ok = ReadFromOpenTextFile(F, AdjustSize);
  try {
    F.CloseFile();
  } catch (const Exception&) {
  }
  return ok;
}

bool TColorArray::StoreOnFile(Integer FirstElem, Integer LastElem, const String& FileName) {
  TextFile F;
  try {
    F.AssignFile(FileName);
    F.Rewrite();
  } catch (const Exception&) {
    return false;
  }
  bool ok = WriteToOpenTextFile(F, FirstElem, LastElem);
  try {
    F.CloseFile();
  } catch (const Exception&) {
    ok = false;
  }
  return ok;
}

}  // namespace kyt
