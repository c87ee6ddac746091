// TDataTable: the ASC data file and CSV files (layouts in KYT_datatable.h).
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <deque>
#include <limits>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/KYT_filesys.h"
#include "core/KYT_kytbase.h"
#include "core/KYT_stringl.h"
#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/stream_rest.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/graphics/clipboard.h"
#include "platform/rtl/codepage.h"

namespace kyt {

using detail::Ix;

namespace {

constexpr StringView CRLF = u"\r\n";
constexpr StringView WordEmpty = u"###";
constexpr StringView WordInvalid = u"NAN";

// A name for the ASC file: in double quotes, which the name itself cannot hold.
String ASCQuoted(StringView Name) {
  String s(Name);
  std::replace(s.begin(), s.end(), u'"', u'\'');
  for (Char& c : s)
    if (c < u' ') c = u' ';
  return u'"' + s + u'"';
}

// A text field of a CSV record: in double quotes, inner quotes doubled.
String CSVQuoted(StringView Text) {
  String s = u"\"";
  for (const Char c : Text) {
    if (c == u'"') s += u'"';
    s += c;
  }
  return s + u'"';
}

// The records of a CSV text (bytes): fields split at Delim outside double quotes, a doubled
// quote inside quotes standing for one; a record ends at a line end outside quotes: CR LF, LF
// or CR alone (as files of the classic Mac OS end their lines). A quote opens a quoted part
// only as the first character of a field. Lines are numbered from 1; Next gives the records
// that begin on lines First .. Last (Last < 1: to the end) and have a character outside quotes
// other than CR and LF. Plain fields are views of the text; only fields with quotes are
// copied. A field that is a plain number
// as a whole (it starts with a digit, a point or a minus sign, std::from_chars takes it up to
// the field's end without a range error, and it is at most 64 characters long) comes with its
// value: ScanFPNum would read the same characters to the same value (the grammars agree on
// such texts, and within 64 characters an exponent beyond 4200 is a range error), so the cell
// needs no second pass.
struct TCSVField {
  std::string_view Text;
  bool Number = false;
  Double Value = 0.0;
};

class TCSVReader {
 public:
  TCSVReader(std::string_view Text, char Delim, Integer First, Integer Last)
      : FText(Text), FDelim(Delim), FFirst(First), FLast(Last) {
    for (const unsigned char c : {'\n', '\r', '"'}) FSpecial[c] = true;
    FSpecial[static_cast<unsigned char>(Delim)] = true;
  }
  // The next record; false when none is left. The fields stay valid until the next call.
  bool Next() {
    while (FPos < FText.size() || !FDone) {
      if (FLast >= 1 && FLine > FLast) return false;
      const Integer Start = FLine;
      ReadRecord();
      if (FAny && Start >= FFirst && (FLast < 1 || Start <= FLast)) return true;
    }
    return false;
  }
  const std::vector<TCSVField>& Fields() const { return FFields; }
  // The bytes of the text read so far.
  std::size_t Position() const { return FPos; }

 private:
  bool StartsNumber(std::size_t p) const {
    auto digitOrPoint = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
    return digitOrPoint(FText[p]) ||
           (FText[p] == '-' && p + 1 < FText.size() && digitOrPoint(FText[p + 1]));
  }
  void ReadRecord() {
    FFields.clear();
    FCopies.clear();
    FAny = false;
    const std::size_t n = FText.size();
    for (;;) {
      const std::size_t p = FPos;
      std::size_t q = p;
      TCSVField Field;
      if (p < n && StartsNumber(p)) {
        const char* first = FText.data() + p;
        const auto r = std::from_chars(first, FText.data() + std::min(n, p + 64), Field.Value);
        const auto e = static_cast<std::size_t>(r.ptr - FText.data());
        if (r.ec == std::errc() &&
            (e == n || (FSpecial[static_cast<unsigned char>(FText[e])] && FText[e] != '"'))) {
          q = e;
          Field.Number = true;
        }
      }
      if (!Field.Number && q < n && FText[q] != '"')
        while (q < n && !FSpecial[static_cast<unsigned char>(FText[q])]) ++q;
      Field.Text = FText.substr(p, q - p);
      const char stop = q < n ? FText[q] : '\0';
      if (q == n && (p == q || FText[p] != '"')) {
        FAny = FAny || q > p;
        FFields.push_back(Field);
        FPos = q;
        FDone = true;
        return;
      }
      if (q > p || FText[p] != '"') {
        if (stop == FDelim) {
          FAny = true;
          FFields.push_back(Field);
          FPos = q + 1;
          continue;
        }
        const bool crlf = stop == '\r' && q + 1 < n && FText[q + 1] == '\n';
        if (stop == '\n' || stop == '\r') {
          FAny = FAny || q > p;
          FFields.push_back(Field);
          FPos = q + (crlf ? 2 : 1);
          ++FLine;
          return;
        }
      }
      if (SlowField()) return;
    }
  }
  // Whether the character before FPos ends a line: LF, or CR not followed by LF.
  bool LineEndBefore() const {
    const char c = FText[FPos - 1];
    return c == '\n' || (c == '\r' && (FPos == FText.size() || FText[FPos] != '\n'));
  }
  // A field with quotes, character by character from FPos; true when it ended the record.
  bool SlowField() {
    std::string& Field = FCopies.emplace_back();
    bool InQuotes = false, WasQuoted = false;
    while (FPos < FText.size()) {
      const char c = FText[FPos++];
      if (InQuotes) {
        if (c == '"') {
          if (FPos < FText.size() && FText[FPos] == '"') {
            Field += '"';
            ++FPos;
          } else {
            InQuotes = false;
          }
        } else {
          if (LineEndBefore()) ++FLine;
          Field += c;
        }
        continue;
      }
      if (c == '\r' || c == '\n') {
        if (c == '\r' && FPos < FText.size() && FText[FPos] == '\n') ++FPos;
        FFields.push_back({Field});
        ++FLine;
        return true;
      }
      FAny = true;
      if (c == FDelim) {
        FFields.push_back({Field});
        return false;
      }
      if (c == '"' && Field.empty() && !WasQuoted)
        InQuotes = WasQuoted = true;
      else
        Field += c;
    }
    FFields.push_back({Field});
    FDone = true;
    return true;
  }

  std::string_view FText;
  char FDelim;
  Integer FFirst, FLast;
  std::array<bool, 256> FSpecial{};
  std::size_t FPos = 0;
  Integer FLine = 1;
  bool FDone = false;  // the end of the text ended the last record
  bool FAny = false;
  std::vector<TCSVField> FFields;
  std::deque<std::string> FCopies;  // stable: the fields point into them
};

// Characters of codes 0 .. 255 back to the bytes they were read from.
std::string StringToAnsiBytes(StringView Text) {
  std::string Bytes(Text.size(), '\0');
  for (std::size_t i = 0; i < Text.size(); ++i) Bytes[i] = static_cast<char>(Text[i] & 0xFF);
  return Bytes;
}

}  // namespace

// ---- shared -----------------------------------------------------------------------------------

String TDataTable::ExportText(Integer Mode, Integer Index, String Text) const {
  if (OnExportText) OnExportText(const_cast<TDataTable*>(this), Mode, Index, Text);
  return Text;
}

void TDataTable::AdoptContents(TDataTable& Src) {
  {
    THeldEvents Held(*this);
    Resize(Src.FNrOfCols, Src.FNrOfRows);
    TMatrixDetach Detached(*this);
    for (Integer c = 1; c <= FNrOfCols; ++c)
      for (Integer r = 1; r <= FNrOfRows; ++r) FMat->SetVal(c, r, Src.FMat->GetVal(c, r));
    FComment = std::move(Src.FComment);
    FColName = std::move(Src.FColName);
    FRowName = std::move(Src.FRowName);
    FColAtt = std::move(Src.FColAtt);
    FRowAtt = std::move(Src.FRowAtt);
    FVType = std::move(Src.FVType);
    FCState = std::move(Src.FCState);
  }
  ChangedData();
  ChangedSetup();
  ChangedNames();
  ChangedAttrib();
  ChangedCellStates();
}

namespace {

// The value and state of a cell from its word in a text file (blanks around it ignored): "###"
// or nothing: 0, state 2; a NaN in any spelling ("NAN", "nan") or a word that is no number: 0,
// state 1; a number (also an infinity as other programs write it, "inf", "-Infinity"): state 0.
template <class C>
std::pair<Double, Byte> TextCell(std::basic_string_view<C> Word) {
  while (!Word.empty() && Word.front() == ' ') Word.remove_prefix(1);
  while (!Word.empty() && Word.back() == ' ') Word.remove_suffix(1);
  auto Is = [&](StringView w) { return std::equal(Word.begin(), Word.end(), w.begin(), w.end()); };
  if (Word.empty() || Is(WordEmpty)) return {0.0, 2};
  if (Is(WordInvalid)) return {0.0, 1};
  if (const auto v = detail::ParseMatrixNumber(Word); v && !std::isnan(*v)) return {*v, 0};
  return {0.0, 1};
}

}  // namespace

// ---- ASC --------------------------------------------------------------------------------------

String TDataTable::ASCText(const String& Title, Integer Precision, const TStr2DArray* CustData,
                           String& Error) const {
  const TStrArray* Lists[3] = {nullptr, nullptr, nullptr};
  if (CustData != nullptr) {
    const Integer Lengths[3] = {FNrOfCols, FNrOfRows, FNrOfRows};
    for (std::size_t k = 0; k < std::min<std::size_t>(3, CustData->size()); ++k) {
      const TStrArray& L = (*CustData)[k];
      if (L.empty()) continue;
      if (static_cast<Integer>(L.size()) != Lengths[k] ||
          (k == 2 && !std::all_of(L.begin(), L.end(), [](const String& a) {
             return IsValidDecInt(StripLTBlanks(a));
           }))) {
        Error = u"custom data do not match the table";
        return {};
      }
      Lists[k] = &L;
    }
  }
  bool Nominal = false;
  for (Integer c = 1; c <= FNrOfCols; ++c) Nominal = Nominal || IsCategorial(c);
  // The file is 8-bit text without an escape: a text holding a character the code page lacks
  // is refused, nothing written (the file name in the default title is no text of the caller's).
  auto Refused = [&Error](StringView Text, const String& Where) {
    Error = CodePageTextProblem(Text, Where);
    return !Error.empty();
  };
  const String TitleLine = detail::ASCTitleLine(ExportText(0, 0, Title));
  if ((!FComment.empty() || TitleLine != detail::ASCTitleLine(Title)) &&
      Refused(TitleLine, u"title"))
    return {};
  String s = TitleLine + String(CRLF);
  s += IntToStr(FNrOfCols) + u"\t;nr. of columns" + String(CRLF);
  s += IntToStr(FNrOfRows) + u"\t;nr. of rows" + String(CRLF);
  s += String(u"TRUE TRUE TRUE ") + (Nominal ? u"TRUE" : u"FALSE") +
       u"\t;row attributes, column names, row names, nominal variables" + String(CRLF);
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    if (c > 1) s += u'\t';
    const String Name =
        ExportText(1, c, Lists[0] ? (*Lists[0])[Ix(c)] : AnsiToString(FColName[Ix(c)].View()));
    if (Refused(Name, u"column name " + IntToStr(c))) return {};
    s += ASCQuoted(Name);
  }
  s += CRLF;
  if (Nominal)
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      const TVTypeSpec& S = Spec(c);
      String Ids;
      Integer n = 0;
      for (Integer i = 0; i <= MaxNominalIx; ++i)
        if (S.IDs[Ix(i + 1)].Length() > 0) {
          ++n;
          Ids += u'\t' + IntToStr(i) + u' ' + ASCQuoted(AnsiToString(S.IDs[Ix(i + 1)].View()));
        }
      s += IntToStr(S.MScaleType) + u' ' + IntToStr(n) + Ids + String(CRLF);
    }
  for (Integer r = 1; r <= FNrOfRows; ++r) {
    s += (Lists[2] ? StripLTBlanks((*Lists[2])[Ix(r)]) : IntToStr(FRowAtt[Ix(r)])) + u'\t';
    const String Name =
        ExportText(2, r, Lists[1] ? (*Lists[1])[Ix(r)] : AnsiToString(FRowName[Ix(r)].View()));
    if (Refused(Name, u"row name " + IntToStr(r))) return {};
    s += ASCQuoted(Name);
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      const Byte st = State(c, r);
      const Double x = FMat->GetVal(c, r);
      s += u'\t';
      if ((st & 3) == 0 && std::isfinite(x))
        s += StripLTBlanks(detail::ASCValueText(x, 1, Precision));
      else
        s += (st & 3) == 2 ? WordEmpty : WordInvalid;
    }
    s += CRLF;
  }
  return s;
}

String TDataTable::ExportAsASC(const String& FName, Integer Precision) const {
  return ExportAsASC(FName, Precision, TStr2DArray{});
}

String TDataTable::ExportAsASC(const String& FName, Integer Precision,
                               const TStr2DArray& CustData) const {
  if (String SizeError = detail::FileSizeError(*this); !SizeError.empty()) return SizeError;
  String Error;
  const String Title =
      FComment.empty() ? u"Exported by KYT TDataTable component: " + FName : FComment;
  const String Text = ASCText(Title, Precision, &CustData, Error);
  if (!Error.empty()) return Error;
  try {
    const AnsiString Bytes = StringToAnsi(Text);
    WriteFileWhole(
        FName, [&](TStream& F) { F.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size())); });
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

String TDataTable::ExportAsASC(TStream& OutStream, Integer Precision) const {
  if (String SizeError = detail::FileSizeError(*this); !SizeError.empty()) return SizeError;
  String Error;
  const String Text = ASCText(FComment.empty() ? u"Exported by KYT TDataTable component" : FComment,
                              Precision, nullptr, Error);
  if (!Error.empty()) return Error;
  const AnsiString Bytes = StringToAnsi(Text);
  OutStream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  return {};
}

void TDataTable::ExportAsASC(TextFile& F, Integer Precision) const {
  if (String SizeError = detail::FileSizeError(*this); !SizeError.empty())
    throw EKYTDataTableError(SizeError);
  String Error;
  String Text = ASCText(FComment.empty() ? u"Exported by KYT TDataTable component" : FComment,
                        Precision, nullptr, Error);
  if (!Error.empty()) throw EConvertError(Error);
  Text.resize(Text.size() - CRLF.size());  // the file's WriteLn ends the last line
  F.WriteLn(Text);
}

Integer TDataTable::ReadASCText(const String& Text, Integer PosX, Integer PosY, Boolean ReplaceIDs,
                                Boolean Whole, TStr2DArray* CustData) {
  String Title;
  Integer NC = 0, NR = 0;
  bool RowAttrib = false, ColNames = false, RowNames = false, NomVars = false;
  {
    // The text as UTF-8, so that the title keeps every character the text holds.
    const std::string Utf8 = StringToUtf8(Text);
    TMemoryStream Header;
    Header.WriteBuffer(Utf8.data(), static_cast<Int64>(Utf8.size()));
    Header.SetPosition(0);
    const Integer rc =
        ReadHeaderOfASC(Header, Title, NC, NR, RowAttrib, ColNames, RowNames, NomVars);
    if (rc != 0) return rc;
  }
  // The stream form of the header reader gives one character per byte: the title's UTF-8.
  Title = Utf8ToString(StringToAnsiBytes(Title));
  PosX = std::max(PosX, 1);
  PosY = std::max(PosY, 1);
  const Int64 TotalC = Whole ? NC : std::max<Int64>(FNrOfCols, Int64{PosX} + NC - 1);
  const Int64 TotalR = Whole ? NR : std::max<Int64>(FNrOfRows, Int64{PosY} + NR - 1);
  if (!detail::FileSizeAllowed(TotalC, TotalR)) return -9;
  detail::TASCCursor Cur(Text);
  if (!Cur.SkipLines(4)) return -6;
  TStr2DArray Cust(3);
  String Name;
  if (ColNames)
    for (Integer c = 1; c <= NC; ++c) {
      if (!Cur.Name(Name)) return -6;
      Cust[0].push_back(Name);
    }
  std::vector<TVTypeSpec> Specs;
  if (NomVars)
    for (Integer c = 1; c <= NC; ++c) {
      TVTypeSpec S;
      const auto t = detail::ParseMatrixInteger(Cur.Word());
      const auto n = detail::ParseMatrixInteger(Cur.Word());
      if (!t || !n || *t < stUnknown || *t > stRatio || *n < 0 || *n > MaxNominalIx + 1) return -7;
      S.MScaleType = static_cast<TMScaleType>(*t);
      for (Integer k = 0; k < *n; ++k) {
        const auto i = detail::ParseMatrixInteger(Cur.Word());
        if (!i || *i < 0 || *i > MaxNominalIx || !Cur.Name(Name)) return -7;
        S.IDs.Set(Ix(*i + 1),
                  TNominalIDStr(StringToAnsiChecked(
                      Name, u"identifier " + IntToStr(*i) + u" of column " + IntToStr(c),
                      TNominalIDStr::MaxLength())));
      }
      Specs.push_back(S);
    }
  // The rows are read aside as the text delivers them (a size declared ahead of missing rows
  // allocates nothing), then the new contents are built and taken whole.
  std::vector<Integer> RowAtt;
  std::vector<std::pair<Double, Byte>> Cells;
  for (Integer r = 1; r <= NR; ++r) {
    if (RowAttrib) {
      const StringView a = Cur.Word();
      const auto v = detail::ParseMatrixInteger(a);
      if (!v) return -5;
      Cust[2].emplace_back(a);
      RowAtt.push_back(*v);
    }
    if (RowNames) {
      if (!Cur.Name(Name)) return -6;
      Cust[1].push_back(Name);
    }
    for (Integer c = 1; c <= NC; ++c) {
      const StringView w = Cur.Word();
      if (w.empty()) return -6;
      if (w != WordEmpty && w != WordInvalid && !detail::ParseMatrixNumber(w)) return -6;
      Cells.push_back(TextCell(w));
    }
  }
  TDataTable New(nullptr);
  if (Whole) {
    New.Resize(NC, NR);
    New.FComment = RemoveControlChars(Title);
  } else {
    New.Clone(this);
    New.Resize(static_cast<Integer>(TotalC), static_cast<Integer>(TotalR));
  }
  for (Integer c = 1; c <= NC; ++c) {
    const Integer tc = PosX + c - 1;
    if (ColNames)
      New.FColName[Ix(tc)] = TDTNameStr(StringToAnsiChecked(
          Cust[0][Ix(c)], u"column name " + IntToStr(c), TDTNameStr::MaxLength()));
    if (NomVars && (Whole || ReplaceIDs)) New.Spec(tc) = Specs[Ix(c)];
  }
  std::size_t k = 0;
  for (Integer r = 1; r <= NR; ++r) {
    const Integer tr = PosY + r - 1;
    if (RowAttrib) New.FRowAtt[Ix(tr)] = RowAtt[Ix(r)];
    if (RowNames)
      New.FRowName[Ix(tr)] = TDTNameStr(
          StringToAnsiChecked(Cust[1][Ix(r)], u"row name " + IntToStr(r), TDTNameStr::MaxLength()));
    for (Integer c = 1; c <= NC; ++c, ++k) {
      New.FMat->SetVal(PosX + c - 1, tr, Cells[k].first);
      New.State(PosX + c - 1, tr) = Cells[k].second;
    }
  }
  AdoptContents(New);
  if (CustData != nullptr) *CustData = std::move(Cust);
  return 0;
}

namespace {

// The whole text of a file, or -8 when it cannot be read.
Integer FileText(const String& FName, String& Text) {
  return detail::ReadWholeText(FName, Text) ? 0 : -8;
}

// The text from the stream's position to its end; a pipe, which has no size, to its end too.
String StreamText(TStream& S) {
  const std::vector<Byte> Bytes = detail::ReadRestOfStream(S);
  return AnsiToString(std::string(Bytes.begin(), Bytes.end()));
}

}  // namespace

Integer TDataTable::ImportASC(const String& FName) {
  String Text;
  const Integer rc = FileText(FName, Text);
  return rc != 0 ? rc : ReadASCText(Text, 1, 1, true, true, nullptr);
}

Integer TDataTable::ImportASC(const String& FName, TStr2DArray& CustData) {
  String Text;
  const Integer rc = FileText(FName, Text);
  return rc != 0 ? rc : ReadASCText(Text, 1, 1, true, true, &CustData);
}

Integer TDataTable::ImportASC(TStream& InStream) {
  return ReadASCText(StreamText(InStream), 1, 1, true, true, nullptr);
}

Integer TDataTable::ImportASC(const TClipboard& ClipBd) {
  return ReadASCText(ClipBd.AsText(), 1, 1, true, true, nullptr);
}

Integer TDataTable::ReadFromASC(const String& FName, Integer PosX, Integer PosY,
                                Boolean ReplaceIDs) {
  String Text;
  const Integer rc = FileText(FName, Text);
  return rc != 0 ? rc : ReadASCText(Text, PosX, PosY, ReplaceIDs, false, nullptr);
}

Integer TDataTable::ReadFromASC(TStream& InStream, Integer PosX, Integer PosY, Boolean ReplaceIDs) {
  return ReadASCText(StreamText(InStream), PosX, PosY, ReplaceIDs, false, nullptr);
}

Integer TDataTable::ReadFromASC(const TClipboard& ClipBd, Integer PosX, Integer PosY,
                                Boolean ReplaceIDs) {
  return ReadASCText(ClipBd.AsText(), PosX, PosY, ReplaceIDs, false, nullptr);
}

// ---- CSV --------------------------------------------------------------------------------------

String TDataTable::ExportAsCSV(const String& FName, Integer Precision, TCSVDelimiters Delimiter,
                               Boolean IncludeColHeaders, Boolean IncludeRowHeaders) const {
  return ExportAsCSV(FName, Precision, Delimiter, IncludeColHeaders, IncludeRowHeaders, false,
                     false);
}

String TDataTable::ExportAsCSV(const String& FName, Integer Precision, TCSVDelimiters Delimiter,
                               Boolean IncludeColHeaders, Boolean IncludeRowHeaders,
                               Boolean IncludeRowAttributes) const {
  return ExportAsCSV(FName, Precision, Delimiter, IncludeColHeaders, IncludeRowHeaders,
                     IncludeRowAttributes, false);
}

String TDataTable::ExportAsCSV(const String& FName, Integer Precision, TCSVDelimiters Delimiter,
                               Boolean IncludeColHeaders, Boolean IncludeRowHeaders,
                               Boolean IncludeRowAttributes, Boolean IncludeComment) const {
  if (Delimiter == csvUnknown || Delimiter > csvTab) return u"unknown CSV delimiter";
  if (String SizeError = detail::FileSizeError(*this); !SizeError.empty()) return SizeError;
  // The file's bytes are built here: names in the code page, numbers in ASCII.
  const char D = static_cast<char>(CSVDELIMITERS[Delimiter]);
  std::string s;
  s.reserve(static_cast<std::size_t>(FNrOfRows) * (static_cast<std::size_t>(FNrOfCols) * 8 + 16));
  // The file is 8-bit text without an escape: a text holding a character the code page lacks
  // is refused, nothing written (names are held in the code page; the handler's texts are not).
  auto Quoted = [&](Integer Mode, Integer Index, std::string_view Name) {
    if (OnExportText) {
      s += StringToAnsiChecked(CSVQuoted(ExportText(Mode, Index, AnsiToString(Name))),
                               (Mode == 1 ? u"column name " : u"row name ") + IntToStr(Index));
      return;
    }
    s += '"';
    for (const char ch : Name) {
      if (ch == '"') s += '"';
      s += ch;
    }
    s += '"';
  };
  try {
    if (IncludeComment) {
      s += StringToAnsiChecked(CSVQuoted(ExportText(0, 0, FComment)), u"comment");
      s += "\r\n";
    }
    if (IncludeColHeaders) {
      if (IncludeRowHeaders) s += D;
      if (IncludeRowAttributes) s += D;
      for (Integer c = 1; c <= FNrOfCols; ++c) {
        if (c > 1) s += D;
        Quoted(1, c, FColName[Ix(c)].View());
      }
      s += "\r\n";
    }
    char Buf[16];
    for (Integer r = 1; r <= FNrOfRows; ++r) {
      if (IncludeRowHeaders) {
        Quoted(2, r, FRowName[Ix(r)].View());
        s += D;
      }
      if (IncludeRowAttributes) {
        s.append(Buf, std::to_chars(Buf, Buf + sizeof Buf, FRowAtt[Ix(r)]).ptr);
        s += D;
      }
      for (Integer c = 1; c <= FNrOfCols; ++c) {
        if (c > 1) s += D;
        if ((State(c, r) & 3) != 0) continue;
        // NaN as pandas and NumPy spell it: they read "NAN" as a text, and the whole column with
        // it.
        const Double x = FMat->GetVal(c, r);
        if (std::isnan(x))
          s += "NaN";
        else
          detail::AppendTableValueText(s, x, Precision);
      }
      s += "\r\n";
    }
  } catch (const EConvertError& e) {
    return e.Message();
  }
  try {
    WriteFileWhole(FName,
                   [&](TStream& F) { F.WriteBuffer(s.data(), static_cast<Int64>(s.size())); });
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

Integer TDataTable::ImportFromCSV(const String& FName, TCSVDelimiters Delimiter,
                                  Boolean IncludeColHeaders, Boolean IncludeRowHeaders) {
  return ImportFromCSV(FName, Delimiter, 0, 0, IncludeColHeaders, IncludeRowHeaders);
}

Integer TDataTable::ImportFromCSV(const String& FName, TCSVDelimiters Delimiter, Integer NLinesSkip,
                                  Integer LastImportLine, Boolean IncludeColHeaders,
                                  Boolean IncludeRowHeaders) {
  detail::TFileBytes Bytes;
  if (!detail::ReadWholeBytes(FName, Bytes)) return -1;
  std::string_view Text = Bytes.View();
  // A UTF-8 byte-order mark (as many tools write one) is no part of the first field; the names
  // after it are UTF-8 and are taken into the code page, as the XML reader takes them: a kept
  // character the code page lacks is named with its place, never read as '?'.
  const bool Utf8 = Text.starts_with("\xEF\xBB\xBF");
  if (Utf8) Text.remove_prefix(3);
  const auto NameOf = [Utf8](const std::string& Field, const String& Where) {
    return TDTNameStr(Utf8 ? std::string(StringToAnsiChecked(Utf8OrAnsiToString(Field), Where,
                                                             TDTNameStr::MaxLength()))
                           : Field);
  };
  const Integer First = std::max(NLinesSkip, 0) + 1;
  if (Delimiter == csvUnknown || Delimiter > csvTab) {
    // The delimiter is judged from the first lines read (at most 64, up to LastImportLine);
    // a line ends with CR LF, LF or CR.
    auto LineEnd = [&](std::size_t From, Integer Lines) {
      for (; Lines > 0 && From < Text.size(); --Lines) {
        From = Text.find_first_of("\r\n", From);
        if (From == std::string_view::npos) return Text.size();
        From += Text.compare(From, 2, "\r\n") == 0 ? 2 : 1;
      }
      return std::min(From, Text.size());
    };
    const std::size_t From = LineEnd(0, First - 1);
    const Integer Lines = LastImportLine >= 1 ? std::min(LastImportLine - First + 1, 64) : 64;
    Delimiter = SniffCSVDelimiter(
        AnsiToString(Text.substr(From, LineEnd(From, std::max(Lines, 0)) - From)));
    if (Delimiter == csvUnknown) Delimiter = csvComma;
  }
  TCSVReader Reader(Text, static_cast<char>(CSVDELIMITERS[Delimiter]), First, LastImportLine);
  // The records are kept aside (values and states row by row, as many as the file delivers) and
  // the table is built once their number and width are known.
  std::vector<std::string> Heads, RowNames;
  std::vector<Double> Values;
  std::vector<Byte> States;
  std::vector<std::size_t> RowStart;
  const std::size_t Skip = IncludeRowHeaders ? 1 : 0;
  std::size_t Width = 0;
  bool HeadsTaken = !IncludeColHeaders;
  for (std::size_t Before = Reader.Position(); Reader.Next(); Before = Reader.Position()) {
    const auto& F = Reader.Fields();
    // The names' record counts for the width: a name over no value names an empty column
    // (as pandas reads it), not one that is dropped.
    Width = std::max(Width, F.size());
    // Wider than a table may be: refused before more is read.
    if (Width > Skip + static_cast<std::size_t>(MaxTableFileColumns)) return -3;
    if (!HeadsTaken) {
      HeadsTaken = true;
      for (const TCSVField& h : F) Heads.emplace_back(h.Text);
      continue;
    }
    if (RowStart.empty()) {
      // Room for as many records as the first one's length says the text holds: a guess that
      // only saves copies (the arrays still grow as needed, and a guess that finds no memory
      // is dropped).
      const std::size_t Used = std::max<std::size_t>(Reader.Position() - Before, 1);
      const std::size_t Rows = std::min(Text.size() / Used + 16, Text.size() + 1);
      const std::size_t Cells = std::min(Rows * F.size(), Text.size() + 1);
      try {
        RowStart.reserve(Rows + 1);
        Values.reserve(Cells);
        States.reserve(Cells);
        if (IncludeRowHeaders) RowNames.reserve(Rows);
      } catch (const std::bad_alloc&) {
      }
    }
    if (IncludeRowHeaders) RowNames.emplace_back(F[0].Text);
    RowStart.push_back(Values.size());
    for (std::size_t f = Skip; f < F.size(); ++f) {
      const auto [v, st] =
          F[f].Number ? std::pair<Double, Byte>(F[f].Value, 0) : TextCell(F[f].Text);
      Values.push_back(v);
      States.push_back(st);
    }
  }
  RowStart.push_back(Values.size());
  if (RowStart.size() == 1 || Width <= Skip) return -2;
  const auto NC = static_cast<Int64>(Width - Skip), NR = static_cast<Int64>(RowStart.size() - 1);
  if (!detail::FileSizeAllowed(NC, NR) ||
      NC * NR > std::max<Int64>(static_cast<Int64>(Text.size()), MaxUnbackedFileCells))
    return -3;
  TDataTable New(nullptr);
  New.Resize(static_cast<Integer>(NC), static_cast<Integer>(NR));
  for (Integer c = 1; c <= NC; ++c)
    if (Ix(c) + Skip < Heads.size())
      New.FColName[Ix(c)] = NameOf(Heads[Ix(c) + Skip], u"column name " + IntToStr(c));
  // New is the caller's nothing yet and has no handlers: its cells are set without events.
  const TMatrixDetach Detached(New);
  for (Integer r = 1; r <= NR; ++r) {
    if (IncludeRowHeaders)
      New.FRowName[Ix(r)] = NameOf(RowNames[Ix(r)], u"row name " + IntToStr(r));
    const std::size_t From = RowStart[Ix(r)], Count = RowStart[Ix(r) + 1] - From;
    for (Integer c = 1; c <= NC; ++c) {
      // A record shorter than the widest has empty fields at its end.
      const bool Given = Ix(c) < Count;
      New.FMat->SetVal(c, r, Given ? Values[From + Ix(c)] : 0.0);
      New.State(c, r) = Given ? States[From + Ix(c)] : Byte{2};
    }
  }
  AdoptContents(New);
  return static_cast<Integer>(NR);
}

}  // namespace kyt
