// The file forms shared by the matrix classes: number texts, the XML cell scanners, the ASC
// data file, the text file of a block and the bounds of the stream form.
#include "numerics/matrix/matrix_io.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "core/KYT_filesys.h"
#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl_detail.h"
#include "numerics/KYT_matrix.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"

namespace kyt::detail {

namespace {

constexpr StringView WordNaN = u"NAN";
constexpr StringView WordInf = u"INF";
constexpr StringView WordNegInf = u"-INF";

template <class C>
bool HasDigit(std::basic_string_view<C> s) {
  return std::any_of(s.begin(), s.end(), [](C c) { return c >= '0' && c <= '9'; });
}

template <class C>
bool IsDigit(C c) {
  return c >= '0' && c <= '9';
}

// A whole text that is a plain number, [-]digits[.digits][e[sign]digits] (digits or the point
// first), which ScanFPNum takes whole and hands to from_chars as it stands: from_chars taking
// all of it gives the same value. Short texts only: there an exponent beyond the scanner's
// limit always leaves the Double range, which from_chars reports. False for anything else.
bool PlainNumber(std::string_view Text, Double& v) {
  const std::size_t m = !Text.empty() && Text[0] == '-' ? 1 : 0;
  if (Text.size() <= m || Text.size() > 32 || !(IsDigit(Text[m]) || Text[m] == '.')) return false;
  const char* const End = Text.data() + Text.size();
  const auto r = std::from_chars(Text.data(), End, v);
  return r.ec == std::errc() && r.ptr == End;
}

template <class C>
std::optional<Double> ScanCellDouble(std::basic_string_view<C> Content) {
  // The usual cell: a plain number filling the whole content.
  if constexpr (sizeof(C) == 1) {
    Double v = 0.0;
    if (PlainNumber(Content, v)) return v;
  }
  return XMLNumberText(Content);
}

}  // namespace

bool ReadWholeBytes(const String& FileName, TFileBytes& Bytes) {
  try {
    TFileStream File(FileName, fmOpenRead);
    const auto Size = static_cast<std::size_t>(File.Size());
    kernels::TWorkspace<char> Data(Size);
    File.ReadBuffer(Data.data(), static_cast<Int64>(Size));
    Bytes.Data = std::move(Data);
    Bytes.Size = Size;
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool ReadWholeText(const String& FileName, String& Text) {
  TFileBytes Bytes;
  if (!ReadWholeBytes(FileName, Bytes)) return false;
  Text = AnsiToString(Bytes.View());
  return true;
}

// ---- the words of a file ---------------------------------------------------------------------

namespace {

constexpr std::size_t WordBlock = 64 * 1024;

}  // namespace

bool TFileWords::Open(const String& FileName) {
  try {
    FFile = std::make_unique<TFileStream>(FileName, fmOpenRead);
    // What ReadWholeBytes would take: the bytes the file holds when it is opened.
    FLeft = FFile->Size();
  } catch (const Exception&) {
    FFile.reset();
    return false;
  }
  FCapacity = WordBlock;
  FBuf = std::make_unique_for_overwrite<char[]>(FCapacity);
  FPos = FEnd = FBuf.get();
  FAtEnd = FLeft <= 0;
  FFailed = false;
  FFirstFill = true;
  return true;
}

void TFileWords::Fill() {
  const std::size_t Keep = static_cast<std::size_t>(FEnd - FPos);
  if (Keep == FCapacity) {
    // One word fills the buffer: make room for the rest of it.
    auto Bigger = std::make_unique_for_overwrite<char[]>(FCapacity * 2);
    std::copy(FPos, FEnd, Bigger.get());
    FBuf = std::move(Bigger);
    FCapacity *= 2;
  } else if (Keep > 0) {
    std::memmove(FBuf.get(), FPos, Keep);
  }
  char* const Into = FBuf.get() + Keep;
  const Int64 Want = std::min<Int64>(FLeft, static_cast<Int64>(FCapacity - Keep));
  Int64 Got = 0;
  try {
    Got = FFile->Read(Into, Want);
  } catch (const Exception&) {
    Got = 0;
  }
  FLeft -= Got;
  FPos = FBuf.get();
  FEnd = Into + Got;
  // A UTF-8 byte order mark before the first word (a file saved by an editor) is no part of it.
  if (FFirstFill &&
      std::string_view(FPos, static_cast<std::size_t>(FEnd - FPos)).starts_with("\xEF\xBB\xBF"))
    FPos += 3;
  FFirstFill = false;
  if (Got < Want) FFailed = true;  // the file ended before its size: it could not be read
  if (FLeft <= 0 || FFailed) {
    FAtEnd = true;
    FFile.reset();
  }
}

namespace {

bool ValidName(StringView Name) {
  return std::none_of(Name.begin(), Name.end(), [](Char c) { return c < u' ' || c == u'"'; });
}

}  // namespace

// ---- numbers -----------------------------------------------------------------------------------

String MatrixValueText(Double x) {
  if (std::isnan(x)) return String(WordNaN);
  if (std::isinf(x)) return String(x < 0 ? WordNegInf : WordInf);
  char Buf[32];
  const auto Res = std::to_chars(Buf, Buf + sizeof Buf, x);
  return AnsiToString(std::string_view(Buf, static_cast<std::size_t>(Res.ptr - Buf)));
}

String MatrixValueText(Integer x) {
  return IntToStr(x);
}

void AppendNumberText(std::string& Out, Double x) {
  if (std::isnan(x)) {
    Out += "NAN";
  } else if (std::isinf(x)) {
    Out += x < 0 ? "-INF" : "INF";
  } else {
    char Buf[32];
    Out.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, x).ptr);
  }
}

void AppendNumberText(std::string& Out, Integer x) {
  char Buf[16];
  Out.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, x).ptr);
}

String ASCValueText(Double x, Integer Width, Integer Precision) {
  String t = strff(x, Width, Precision);
  if (!std::isfinite(x)) return t;
  if (Precision == -2 && !t.empty() && t.find_first_not_of(u'*') == String::npos) {
    // The exponent form of two more characters has the same decimals and four exponent digits.
    const Integer w = Width == std::numeric_limits<Integer>::min()
                          ? std::numeric_limits<Integer>::max()
                          : std::abs(Width);
    t = strff(x, w > std::numeric_limits<Integer>::max() - 2 ? w : w + 2, -1);
  }
  return WithinDoubleRange(std::move(t), x);
}

String ASCTitleLine(String Text) {
  std::replace_if(
      Text.begin(), Text.end(), [](Char c) { return c == u'\n' || c == u'\r'; }, u' ');
  return Text;
}

namespace {

template <class C>
std::optional<Double> ParseNumberWord(std::basic_string_view<C> Word) {
  if (const auto v = NonFiniteWord(Word)) return v;
  if (Word.empty() || !HasDigit(Word)) return std::nullopt;
  // An exponent mark without its digits ("1e", "1E-", what a file cut inside "1e-5" ends in) is
  // no number: the scanner would take the digits before it.
  if (const C Last = Word.back(); Last == 'e' || Last == 'E' || Last == '+' || Last == '-')
    return std::nullopt;
  Integer Pos = 1;
  const Double v = ScanFPNum(Word, true, 1, Pos);
  if (Pos != static_cast<Integer>(Word.size()) + 1) return std::nullopt;
  // The scanner clamps a number beyond the Doubles; a file's value is refused instead.
  if (BeyondDoubles(Word, v)) return std::nullopt;
  return v;
}

}  // namespace

std::optional<Double> ParseMatrixNumber(StringView Word) {
  return ParseNumberWord(Word);
}

std::optional<Double> ParseMatrixNumber(std::string_view Word) {
  Double v = 0.0;
  if (PlainNumber(Word, v)) return v;
  return ParseNumberWord(Word);
}

namespace {

std::optional<Integer> RoundedInteger(std::optional<Double> v) {
  if (!v || !std::isfinite(*v)) return std::nullopt;
  const Double r = std::nearbyint(*v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<Integer>(r);
}

}  // namespace

std::optional<Integer> ParseMatrixInteger(StringView Word) {
  return RoundedInteger(ParseMatrixNumber(Word));
}

std::optional<Integer> ParseMatrixInteger(std::string_view Word) {
  // [-] and at most nine digits: a value that the Double holds exactly and that needs no
  // rounding.
  const std::size_t m = !Word.empty() && Word[0] == '-' ? 1 : 0;
  if (Word.size() > m && Word.size() - m <= 9) {
    Integer v = 0;
    std::size_t i = m;
    for (; i < Word.size() && IsDigit(Word[i]); ++i) v = v * 10 + (Word[i] - '0');
    if (i == Word.size()) return m != 0 ? -v : v;
  }
  return RoundedInteger(ParseMatrixNumber(Word));
}

std::optional<Integer> StreamBound(Double v) {
  if (!std::isfinite(v)) return std::nullopt;
  const Double r = std::nearbyint(v);
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<Integer>(r);
}

// ---- XML ---------------------------------------------------------------------------------------

const std::vector<String>& MatXmlTagList() {
  static const std::vector<String> Tags(MatXmlTagNames.begin(), MatXmlTagNames.end());
  return Tags;
}

std::optional<Double> ScanXmlCellValue(StringView Content, Double*) {
  return ScanCellDouble(Content);
}

std::optional<Double> ScanXmlCellValue(std::string_view Content, Double*) {
  return ScanCellDouble(Content);
}

std::optional<Integer> ScanXmlCellValue(StringView Content, Integer*) {
  return XMLIntegerText(Content);
}

std::optional<Integer> ScanXmlCellValue(std::string_view Content, Integer*) {
  return XMLIntegerText(Content);
}

std::optional<Integer> ScanXmlCellIndex(StringView Attributes, StringView Name) {
  return XMLIntegerText(detail::XMLAttribView(Attributes, Name));
}

std::optional<Integer> ScanXmlCellIndex(std::string_view Attributes, std::string_view Name) {
  return XMLIntegerText(ScanForXMLAttrib(Attributes, Name));
}

void CheckMatFileSize(StringView Writer, std::span<const Integer> Sizes) {
  if (MatFileSizeAllowed(Sizes)) return;
  String Text;
  for (const Integer s : Sizes) Text += (Text.empty() ? u"" : u" x ") + IntToStr(s);
  throw EKYTMatrixError(String(Writer) + u": the sizes " + Text +
                        u" exceed what the readers of the file take (at most " +
                        IntToStr(MaxMatFileColumns) + u" columns and " + IntToStr(MaxMatFileCells) +
                        u" cells).");
}

bool MatFileSizeAllowed(std::span<const Integer> Sizes) {
  Int64 Cells = 1;
  for (const Integer s : Sizes) {
    if (s < 1) return true;  // Resize refuses it: the matrix keeps its size
    Cells *= s;
    if (Cells > MaxMatFileCells) return false;
  }
  return Sizes.empty() || Sizes[0] <= MaxMatFileColumns;
}

// ---- ASC data files
// ------------------------------------------------------------------------------

Integer WriteMatrixASC(const String& FName, StringView ClassName, const String& Comment, Integer NC,
                       Integer NR, const TStr2DArray* CustData,
                       const std::function<String(Integer, Integer)>& CellText) {
  static const TStrArray NoList;
  const TStrArray* Lists[3] = {&NoList, &NoList, &NoList};
  if (CustData != nullptr) {
    if (CustData->size() != 3) return -2;
    const Integer Lengths[3] = {NC, NR, NR};
    for (std::size_t k = 0; k < 3; ++k) {
      const TStrArray& List = (*CustData)[k];
      if (!List.empty() && static_cast<Integer>(List.size()) != Lengths[k]) return -2;
      Lists[k] = &List;
    }
    for (std::size_t k = 0; k < 2; ++k)
      if (!std::all_of(Lists[k]->begin(), Lists[k]->end(),
                       [](const String& n) { return ValidName(n); }))
        return -2;
    for (const String& a : *Lists[2])
      if (!ParseMatrixNumber(a)) return -2;
  }
  const bool RowAttrib = !Lists[2]->empty(), ColNames = !Lists[0]->empty(),
             RowNames = !Lists[1]->empty();
  // The file is 8-bit text without an escape: a character the code page lacks is refused before
  // the file is touched (the file name in the default title is no text of the caller's).
  String Title = ASCTitleLine(Comment);
  CheckCodePageText(Title, u"title");
  if (Title.empty()) Title = u"Exported by KYT " + String(ClassName) + u" component: " + FName;
  for (std::size_t k = 0; k < 2; ++k)
    for (std::size_t i = 0; i < Lists[k]->size(); ++i)
      CheckCodePageText((*Lists[k])[i], (k == 0 ? u"column name " : u"row name ") +
                                            IntToStr(static_cast<Integer>(i + 1)));
  auto Flag = [](bool b) { return String(b ? u"TRUE" : u"FALSE"); };
  try {
    TextFile F;
    F.AssignFile(FName);
    F.Rewrite();
    F.WriteLn(Title);
    F.WriteLn(IntToStr(NC) + u"\t;nr. of columns");
    F.WriteLn(IntToStr(NR) + u"\t;nr. of rows");
    F.WriteLn(Flag(RowAttrib) + u' ' + Flag(ColNames) + u' ' + Flag(RowNames) + u' ' + Flag(false) +
              u"\t;row attributes, column names, row names, nominal variables");
    if (ColNames) {
      String Line;
      for (const String& n : *Lists[0]) {
        if (!Line.empty()) Line += u' ';
        Line += u'"' + n + u'"';
      }
      F.WriteLn(Line);
    }
    for (Integer r = 1; r <= NR; ++r) {
      String Line;
      const auto ri = static_cast<std::size_t>(r - 1);
      if (RowAttrib) Line += StripLTBlanks((*Lists[2])[ri]) + u'\t';
      if (RowNames) Line += u'"' + (*Lists[1])[ri] + u"\"\t";
      for (Integer c = 1; c <= NC; ++c) {
        if (c > 1) Line += u'\t';
        Line += CellText(c, r);
      }
      F.WriteLn(Line);
    }
    F.CloseFile();
  } catch (const EInOutError&) {
    return -1;  // not created, or a write failed: a previous file stays as it was
  }
  return 0;
}

Integer ReadASCHeader(const String& FName, TASCHeader& Header) {
  if (!FileExists(FName)) return -8;
  TASCHeader& H = Header;
  return ReadHeaderOfASC(FName, H.Title, H.NC, H.NR, H.RowAttrib, H.ColNames, H.RowNames,
                         H.NomVars);
}

Integer ReadASCData(const String& FName, const TASCHeader& Header, TStr2DArray& CustData,
                    const std::function<bool(std::string_view)>& TakeValue) {
  TFileBytes Text;
  if (!ReadWholeBytes(FName, Text)) return -6;
  TASCCursorOf<char> Cur(Text.View());
  if (!Cur.SkipLines(4)) return -6;
  TStr2DArray Cust(3);
  String Name;
  if (Header.ColNames)
    for (Integer c = 1; c <= Header.NC; ++c) {
      if (!Cur.Name(Name)) return -6;
      Cust[0].push_back(Name);
    }
  for (Integer r = 1; r <= Header.NR; ++r) {
    if (Header.RowAttrib) {
      const std::string_view a = Cur.Word();
      if (!ParseMatrixNumber(a)) return -5;
      Cust[2].push_back(AnsiToString(a));
    }
    if (Header.RowNames) {
      if (!Cur.Name(Name)) return -6;
      Cust[1].push_back(Name);
    }
    for (Integer c = 1; c <= Header.NC; ++c) {
      const std::string_view w = Cur.Word();
      // NaN in any spelling ("NAN", "nan") is a missing value, as "###".
      const std::optional<Double> nf = NonFiniteWord(w);
      const bool Missing = (nf && std::isnan(*nf)) || w == "###";
      if (w.empty() || !TakeValue(Missing ? std::string_view("0") : w)) return -6;
    }
  }
  CustData = std::move(Cust);
  return 0;
}

Integer ReadMatrixASC(const String& FName, String& Title, Integer& NC, Integer& NR,
                      TStr2DArray& CustData,
                      const std::function<bool(std::string_view)>& TakeValue) {
  TASCHeader H;
  const Integer rc = ReadASCHeader(FName, H);
  if (rc == -8) return rc;
  Title = H.Title;
  NC = H.NC;
  NR = H.NR;
  if (rc != 0) return rc;
  return ReadASCData(FName, H, CustData, TakeValue);
}

// ---- text file of a block --------------------------------------------------------------------

bool WriteBlockText(const String& FileName, const std::array<Integer, 4>& Bounds,
                    const std::function<String(Integer, Integer)>& CellText) {
  try {
    TextFile F;
    F.AssignFile(FileName);
    F.Rewrite();
    F.WriteLn(IntToStr(Bounds[0]) + u' ' + IntToStr(Bounds[1]) + u' ' + IntToStr(Bounds[2]) + u' ' +
              IntToStr(Bounds[3]));
    for (Integer r = Bounds[1]; r <= Bounds[3]; ++r) {
      String Line;
      for (Integer c = Bounds[0]; c <= Bounds[2]; ++c) {
        if (c > Bounds[0]) Line += u' ';
        Line += CellText(c, r);
      }
      F.WriteLn(Line);
    }
    F.CloseFile();
  } catch (const Exception&) {
    return false;
  }
  return true;
}

bool ReadDigitRows(const String& FileName, TDigitRows& Rows,
                   bool (*Parse)(std::string_view, Double&)) {
  TFileWords File;
  if (!File.Open(FileName)) return false;
  TDigitRows R;
  std::size_t LineStart = 0;  // the first value of the current line
  bool Data = false;          // the current line holds a digit or a number
  bool Comment = false;       // the rest of the current line is a comment
  // Keeps the current line as a row when it holds data, drops its words otherwise.
  const auto EndLine = [&] {
    if (Data) {
      R.RowEnds.push_back(R.Values.size());
      R.Cols = std::max(R.Cols, R.Values.size() - LineStart);
    } else {
      R.Values.resize(LineStart);
      R.Ok.resize(LineStart);
    }
    LineStart = R.Values.size();
    Data = false;
    Comment = false;
  };
  std::string_view w;
  bool NewLine = false;
  while (File.Next(w, NewLine)) {
    if (NewLine) EndLine();
    // A '#' starts a comment up to the line end, as the headers that NumPy writes.
    Comment = Comment || w.front() == '#';
    if (Comment) continue;
    Double v = 0.0;
    const bool Ok = Parse(w, v);
    R.Values.push_back(Ok ? v : 0.0);
    R.Ok.push_back(Ok ? 1 : 0);
    Data = Data || Ok || HasDigit(w);
  }
  if (File.Failed()) return false;
  EndLine();
  Rows = std::move(R);
  return true;
}

bool ParseDigitRowNumber(std::string_view Word, Double& Value) {
  const std::optional<Double> v = ParseMatrixNumber(Word);
  if (v) Value = *v;
  return v.has_value();
}

}  // namespace kyt::detail
