// TDataTable: the ASC data file and CSV files (layouts in KYT_datatable.h).
#include <algorithm>
#include <cmath>

#include "core/KYT_filesys.h"
#include "core/KYT_kytbase.h"
#include "core/KYT_stringl.h"
#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/graphics/clipboard.h"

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

// The records of a CSV text: fields split at Delim outside double quotes, a doubled quote
// inside quotes standing for one; a record ends at a line end outside quotes. Lines are
// numbered from 1; only records that begin on lines First .. Last (Last < 1: to the end) are
// kept, and records without any character are dropped.
std::vector<std::vector<String>> CSVRecords(StringView Text, Char Delim, Integer First,
                                            Integer Last) {
  std::vector<std::vector<String>> Records;
  std::vector<String> Fields;
  String Field;
  bool InQuotes = false, WasQuoted = false, Any = false;
  Integer Line = 1, StartLine = 1;
  auto EndRecord = [&] {
    if (Any && StartLine >= First && (Last < 1 || StartLine <= Last)) {
      Fields.push_back(std::move(Field));
      Records.push_back(std::move(Fields));
    }
    Fields.clear();
    Field.clear();
    Any = WasQuoted = false;
  };
  for (std::size_t i = 0; i < Text.size(); ++i) {
    const Char c = Text[i];
    if (InQuotes) {
      if (c == u'"') {
        if (i + 1 < Text.size() && Text[i + 1] == u'"') {
          Field += u'"';
          ++i;
        } else {
          InQuotes = false;
        }
      } else {
        if (c == u'\n') ++Line;
        Field += c;
      }
      continue;
    }
    if (c == u'\r') continue;
    if (c == u'\n') {
      EndRecord();
      StartLine = ++Line;
      continue;
    }
    Any = true;
    if (c == Delim) {
      Fields.push_back(std::move(Field));
      Field.clear();
      WasQuoted = false;
    } else if (c == u'"' && Field.empty() && !WasQuoted) {
      InQuotes = WasQuoted = true;
    } else {
      Field += c;
    }
  }
  EndRecord();
  return Records;
}

bool SizeAllowed(Int64 NC, Int64 NR) {
  return NC >= 1 && NR >= 1 && NC <= MaxTableFileColumns && NC * NR <= MaxMatFileCells;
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

void TDataTable::SetTextCell(Integer c, Integer r, StringView Word) {
  const String w = StripLTBlanks(Word);
  if (w.empty() || w == WordEmpty) {
    FMat->SetVal(c, r, 0.0);
    State(c, r) = 2;
  } else if (const auto v = w == WordInvalid ? std::nullopt : detail::ParseMatrixNumber(w)) {
    FMat->SetVal(c, r, *v);
    State(c, r) = 0;
  } else {
    FMat->SetVal(c, r, 0.0);
    State(c, r) = 1;
  }
}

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
  String T = ExportText(0, 0, Title);
  std::replace(T.begin(), T.end(), u'\n', u' ');
  std::replace(T.begin(), T.end(), u'\r', u' ');
  String s = T + String(CRLF);
  s += IntToStr(FNrOfCols) + u"\t;nr. of columns" + String(CRLF);
  s += IntToStr(FNrOfRows) + u"\t;nr. of rows" + String(CRLF);
  s += String(u"TRUE TRUE TRUE ") + (Nominal ? u"TRUE" : u"FALSE") +
       u"\t;row attributes, column names, row names, nominal variables" + String(CRLF);
  for (Integer c = 1; c <= FNrOfCols; ++c) {
    if (c > 1) s += u'\t';
    s += ASCQuoted(
        ExportText(1, c, Lists[0] ? (*Lists[0])[Ix(c)] : AnsiToString(FColName[Ix(c)].View())));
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
    s += ASCQuoted(
        ExportText(2, r, Lists[1] ? (*Lists[1])[Ix(r)] : AnsiToString(FRowName[Ix(r)].View())));
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      const Byte st = State(c, r);
      const Double x = FMat->GetVal(c, r);
      s += u'\t';
      if ((st & 3) == 0 && std::isfinite(x))
        s += StripLTBlanks(strff(x, 1, Precision));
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
  String Error;
  const String Title =
      FComment.empty() ? u"Exported by KYT TDataTable component: " + FName : FComment;
  const String Text = ASCText(Title, Precision, &CustData, Error);
  if (!Error.empty()) return Error;
  try {
    TFileStream F(FName, fmCreate);
    const AnsiString Bytes = StringToAnsi(Text);
    F.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  } catch (const Exception& e) {
    return e.Message();
  }
  return {};
}

String TDataTable::ExportAsASC(TStream& OutStream, Integer Precision) const {
  String Error;
  const String Text = ASCText(FComment.empty() ? u"Exported by KYT TDataTable component" : FComment,
                              Precision, nullptr, Error);
  const AnsiString Bytes = StringToAnsi(Text);
  OutStream.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
  return Error;
}

void TDataTable::ExportAsASC(TextFile& F, Integer Precision) const {
  String Error;
  String Text = ASCText(FComment.empty() ? u"Exported by KYT TDataTable component" : FComment,
                        Precision, nullptr, Error);
  Text.resize(Text.size() - CRLF.size());  // the file's WriteLn ends the last line
  F.WriteLn(Text);
}

Integer TDataTable::ReadASCText(const String& Text, Integer PosX, Integer PosY, Boolean ReplaceIDs,
                                Boolean Whole, TStr2DArray* CustData) {
  String Title;
  Integer NC = 0, NR = 0;
  bool RowAttrib = false, ColNames = false, RowNames = false, NomVars = false;
  {
    TStringStream Header(Text);
    const Integer rc =
        ReadHeaderOfASC(Header, Title, NC, NR, RowAttrib, ColNames, RowNames, NomVars);
    if (rc != 0) return rc;
  }
  PosX = std::max(PosX, 1);
  PosY = std::max(PosY, 1);
  const Int64 TotalC = Whole ? NC : std::max<Int64>(FNrOfCols, Int64{PosX} + NC - 1);
  const Int64 TotalR = Whole ? NR : std::max<Int64>(FNrOfRows, Int64{PosY} + NR - 1);
  if (!SizeAllowed(TotalC, TotalR)) return -9;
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
        S.IDs[Ix(*i + 1)] = TNominalIDStr(StringToAnsi(Name));
      }
      Specs.push_back(S);
    }
  // The new contents are built aside and taken whole.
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
    if (ColNames) New.FColName[Ix(tc)] = TDTNameStr(StringToAnsi(Cust[0][Ix(c)]));
    if (NomVars && (Whole || ReplaceIDs)) New.Spec(tc) = Specs[Ix(c)];
  }
  for (Integer r = 1; r <= NR; ++r) {
    const Integer tr = PosY + r - 1;
    if (RowAttrib) {
      const StringView a = Cur.Word();
      const auto v = detail::ParseMatrixInteger(a);
      if (!v) return -5;
      Cust[2].emplace_back(a);
      New.FRowAtt[Ix(tr)] = *v;
    }
    if (RowNames) {
      if (!Cur.Name(Name)) return -6;
      Cust[1].push_back(Name);
      New.FRowName[Ix(tr)] = TDTNameStr(StringToAnsi(Name));
    }
    for (Integer c = 1; c <= NC; ++c) {
      const StringView w = Cur.Word();
      if (w.empty()) return -6;
      if (w != WordEmpty && w != WordInvalid && !detail::ParseMatrixNumber(w)) return -6;
      New.SetTextCell(PosX + c - 1, tr, w);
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

String StreamText(TStream& S) {
  const Int64 n = std::max<Int64>(S.Size() - S.Position(), 0);
  std::string Bytes(static_cast<std::size_t>(n), '\0');
  S.ReadBuffer(Bytes.data(), n);
  return AnsiToString(Bytes);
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
  const Char D = CSVDELIMITERS[Delimiter];
  String s;
  if (IncludeComment) s += CSVQuoted(ExportText(0, 0, FComment)) + String(CRLF);
  if (IncludeColHeaders) {
    String Line;
    if (IncludeRowHeaders) Line += D;
    if (IncludeRowAttributes) Line += D;
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      if (c > 1) Line += D;
      Line += CSVQuoted(ExportText(1, c, AnsiToString(FColName[Ix(c)].View())));
    }
    s += Line + String(CRLF);
  }
  for (Integer r = 1; r <= FNrOfRows; ++r) {
    String Line;
    if (IncludeRowHeaders)
      Line += CSVQuoted(ExportText(2, r, AnsiToString(FRowName[Ix(r)].View()))) + D;
    if (IncludeRowAttributes) Line += IntToStr(FRowAtt[Ix(r)]) + D;
    for (Integer c = 1; c <= FNrOfCols; ++c) {
      if (c > 1) Line += D;
      if ((State(c, r) & 3) == 0) Line += detail::TableValueText(FMat->GetVal(c, r), Precision);
    }
    s += Line + String(CRLF);
  }
  try {
    TFileStream F(FName, fmCreate);
    const AnsiString Bytes = StringToAnsi(s);
    F.WriteBuffer(Bytes.data(), static_cast<Int64>(Bytes.size()));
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
  String Text;
  if (!detail::ReadWholeText(FName, Text)) return -1;
  const Integer First = std::max(NLinesSkip, 0) + 1;
  if (Delimiter == csvUnknown || Delimiter > csvTab) {
    // The delimiter is taken from the first line read.
    std::size_t p = 0;
    for (Integer l = 1; l < First && p != String::npos; ++l) {
      p = Text.find(u'\n', p);
      if (p != String::npos) ++p;
    }
    const String Line = p == String::npos ? String() : Text.substr(p, Text.find(u'\n', p) - p);
    Delimiter = DetectCSVDelimiter(Line);
    if (Delimiter == csvUnknown) Delimiter = csvComma;
  }
  auto Records = CSVRecords(Text, CSVDELIMITERS[Delimiter], First, LastImportLine);
  std::vector<String> Heads;
  if (IncludeColHeaders && !Records.empty()) {
    Heads = std::move(Records.front());
    Records.erase(Records.begin());
  }
  const Integer Skip = IncludeRowHeaders ? 1 : 0;
  std::size_t Width = 0;
  for (const auto& R : Records) Width = std::max(Width, R.size());
  if (Records.empty() || Width <= static_cast<std::size_t>(Skip)) return -2;
  const Int64 NC = static_cast<Int64>(Width) - Skip, NR = static_cast<Int64>(Records.size());
  if (!SizeAllowed(NC, NR)) return -3;
  TDataTable New(nullptr);
  New.Resize(static_cast<Integer>(NC), static_cast<Integer>(NR));
  for (Integer c = 1; c <= NC; ++c)
    if (Ix(c) + Skip < Heads.size())
      New.FColName[Ix(c)] = TDTNameStr(StringToAnsi(Heads[Ix(c) + Skip]));
  for (Integer r = 1; r <= NR; ++r) {
    const std::vector<String>& R = Records[Ix(r)];
    if (IncludeRowHeaders) New.FRowName[Ix(r)] = TDTNameStr(StringToAnsi(R[0]));
    for (Integer c = 1; c <= NC; ++c) {
      const std::size_t f = Ix(c) + Skip;
      New.SetTextCell(c, r, f < R.size() ? StringView(R[f]) : StringView());
    }
  }
  AdoptContents(New);
  return static_cast<Integer>(NR);
}

}  // namespace kyt
