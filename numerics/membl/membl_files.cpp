// TMemBasedLearner: the model files. The XML form goes through the suite's shared writer (texts
// escaped) and the data table's own XML element; the binary form is read completely and
// checked before anything of the learner changes. Both layouts are described in KYT_membl.h.
#include <algorithm>
#include <bit>
#include <cstring>
#include <optional>
#include <utility>
#include <vector>

#include "core/KYT_streams.h"
#include "core/KYT_streams_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "numerics/KYT_membl.h"
#include "numerics/detail/component_message.h"
#include "platform/classes/stream_rest.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"

namespace kyt {

using namespace membl;

static_assert(std::endian::native == std::endian::little,
              "the binary model file holds the little-endian in-memory layout of its numbers");

namespace {

constexpr StringView XMLRootVersion = u"1.001";
constexpr StringView XMLClassComment = u"TMemBasedLearner / Quorvex";
constexpr StringView BinHeader = u"TMemBasedLearner/Quorvex";
constexpr StringView BinVersion = u"vers=1.001";
// Files of the first version hold identifier line j at position j instead of j - 1.
constexpr StringView BinVersionShifted = u"vers=1.000";
constexpr StringView BinDataIDKey = u"DataID=";
constexpr Integer BinIDsPerColumn = MaxNominalIx + 1;

const std::vector<String>& XmlTagList() {
  static const std::vector<String> Tags(MBLxmlTagNames.begin(), MBLxmlTagNames.end());
  return Tags;
}

TMBLxmlTags XmlTagOf(Integer Ix) {
  return Ix >= 0 && Ix < xmlInvalid ? static_cast<TMBLxmlTags>(Ix) : xmlInvalid;
}

// The position of Text in Names (ASCII case ignored), or nothing.
template <std::size_t N>
std::optional<Integer> LookUpID(const std::array<StringView, N>& Names, StringView Text) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameText(Names[i], Text)) return static_cast<Integer>(i);
  return std::nullopt;
}

// The name of setting value v in lower case; empty for a value outside the enumeration.
template <std::size_t N>
String SettingText(const std::array<StringView, N>& Names, Integer v) {
  return v >= 0 && static_cast<std::size_t>(v) < N ? LowerCase(Names[static_cast<std::size_t>(v)])
                                                   : String();
}

// ---- binary layout ---------------------------------------------------------------------------

// Text as one byte per character, in the code page as StringToAnsi writes it (the writer
// refuses a text holding a character the code page lacks before it gets here), without the control
// characters that the reader drops (all below 32 but the tab), so that a CR LF inside a text cannot
// end its field early.
AnsiString FieldBytes(StringView Text) {
  AnsiString b;
  for (const char c : StringToAnsi(Text))
    if (static_cast<unsigned char>(c) >= 32 || c == '\t') b += c;
  return b;
}

String WidenBytes(std::string_view Bytes) {
  return AnsiToString(Bytes);
}

// One-byte text without leading and trailing blanks.
std::string_view StripBlankBytes(std::string_view s) {
  const auto first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

// The bytes of a binary model file, collected before they are written in one piece.
class TBinWriter {
 public:
  template <class T>
  void Value(T x) {
    char b[sizeof x];
    std::memcpy(b, &x, sizeof x);
    FBytes.append(b, sizeof x);
  }
  void Int(Integer x) { Value(x); }
  // *line*: the bytes and CR LF; *str*: their number first.
  void Line(std::string_view Bytes) {
    FBytes += Bytes;
    FBytes += "\r\n";
  }
  void Str(std::string_view Bytes) {
    Int(static_cast<Integer>(Bytes.size()));
    Line(Bytes);
  }
  const std::string& Bytes() const { return FBytes; }

 private:
  std::string FBytes;
};

// Reads the fields of a binary model file from its bytes. Every read reports whether the
// field was there in full; a line must end in CR LF before the end of the data.
class TBinReader {
 public:
  explicit TBinReader(std::string_view Bytes) : FBytes(Bytes) {}

  Int64 Left() const { return static_cast<Int64>(FBytes.size() - FPos); }
  template <class T>
  bool Value(T& x) {
    if (Left() < static_cast<Int64>(sizeof x)) return false;
    std::memcpy(&x, FBytes.data() + FPos, sizeof x);
    FPos += sizeof x;
    return true;
  }
  // A line as TMixedFStream reads it with CR LF as its end: every byte of code 32 or above and
  // the tab is kept, other control bytes are dropped.
  bool Line(std::string& Bytes) {
    Bytes.clear();
    const std::size_t end = FBytes.find("\r\n", FPos);
    if (end == std::string_view::npos) return false;
    for (std::size_t i = FPos; i < end; ++i) {
      const auto b = static_cast<unsigned char>(FBytes[i]);
      if (b >= 32 || b == 9) Bytes += static_cast<char>(b);
    }
    FPos = end + 2;
    return true;
  }
  // *str*: the count in front of the line is not used.
  bool Str(std::string& Bytes) {
    Integer n;
    return Value(n) && Line(Bytes);
  }

 private:
  std::string_view FBytes;
  std::size_t FPos = 0;
};

// What a binary model file holds, read and checked in full before the learner takes it.
struct TBinModel {
  String DataId, Comment, ModelName, TableComment;
  Integer NumNb = 0;
  TMBLDistMode DistMode = mblDistEuclid;
  TMBLScalingMode ScalingMode = mblUnscaled;
  TMBLLocalModel LocModel = mblLMAverage;
  Integer NC = 0, NR = 0;
  std::vector<TMScaleType> Types;
  std::vector<std::vector<TNominalIDStr>> IDs;  // per column; 151 for nominal and ordinal ones
  std::vector<TDTNameStr> ColNames, RowNames;
  TIntArray ColAtt, RowAtt;
  TDoubleArray Values;  // row by row, column fastest
  TBytes States;
};

// 0 read and checked, -1 not a learner file, -2 damaged: a field missing or cut short, a size
// below 1 or beyond the limits of a table file or the file's length, an ordinal outside its
// enumeration.
Integer ReadBinModel(std::string_view Bytes, TBinModel& M) {
  TBinReader R(Bytes);
  std::string Line;
  if (!R.Str(Line)) return -2;
  if (Line != FieldBytes(BinHeader)) return -1;
  if (!R.Str(Line)) return -2;
  const bool Shifted = WidenBytes(Line) == BinVersionShifted;
  if (!R.Str(Line)) return -2;
  // The data identifier follows the first "dataid=" in any case; a line without one is taken
  // whole.
  M.DataId = WidenBytes(Line);
  if (const auto p = LowerCase(M.DataId).find(LowerCase(BinDataIDKey)); p != String::npos)
    M.DataId.erase(p, BinDataIDKey.size());
  std::string Comment, Name, TableComment;
  Integer Dist, Scl, Loc, N;
  if (!R.Str(Comment) || !R.Str(Name) || !R.Value(M.NumNb) || !R.Value(Dist) || !R.Value(Scl) ||
      !R.Value(Loc) || !R.Str(TableComment) || !R.Value(M.NC) || !R.Value(M.NR) || !R.Value(N))
    return -2;
  if (Dist < 0 || Dist >= static_cast<Integer>(MBLDistModeID.size()) || Scl < 0 ||
      Scl >= static_cast<Integer>(MBLScalingModeID.size()) || Loc < 0 ||
      Loc >= static_cast<Integer>(MBLLocalModelID.size()))
    return -2;
  M.DistMode = static_cast<TMBLDistMode>(Dist);
  M.ScalingMode = static_cast<TMBLScalingMode>(Scl);
  M.LocModel = static_cast<TMBLLocalModel>(Loc);
  M.Comment = WidenBytes(Comment);
  M.ModelName = WidenBytes(Name);
  M.TableComment = WidenBytes(TableComment);
  // Sizes are checked against the table limits and against the bytes left, before any storage
  // is taken: every column needs at least its scale type, an empty name and an attribute
  // (4 + 6 + 4 bytes), every row an empty name and an attribute (10), every cell 9.
  const Int64 NC = M.NC, NR = M.NR;
  if (NC < 1 || NR < 1 || NC > MaxTableFileColumns || NC * NR > MaxMatFileCells || N < 0 ||
      R.Left() < 14 * NC + 10 * NR + 9 * NC * NR)
    return -2;
  M.Types.resize(static_cast<std::size_t>(NC));
  M.IDs.resize(static_cast<std::size_t>(NC));
  for (std::size_t c = 0; c < M.Types.size(); ++c) {
    Integer St;
    if (!R.Value(St) || St < stUnknown || St > stRatio) return -2;
    M.Types[c] = static_cast<TMScaleType>(St);
    if (St != stNominal && St != stOrdinal) continue;
    M.IDs[c].resize(BinIDsPerColumn);
    for (Integer j = 1; j <= N; ++j) {
      if (!R.Line(Line)) return -2;
      const Integer Pos = Shifted ? j : j - 1;
      if (Pos <= MaxNominalIx) M.IDs[c][static_cast<std::size_t>(Pos)] = TNominalIDStr(Line);
    }
  }
  auto Names = [&](std::vector<TDTNameStr>& Out, Int64 Count) {
    Out.resize(static_cast<std::size_t>(Count));
    for (auto& n : Out) {
      if (!R.Str(Line)) return false;
      n = TDTNameStr(Line);
    }
    return true;
  };
  auto Values = [&](auto& Out, Int64 Count) {
    Out.resize(static_cast<std::size_t>(Count));
    for (auto& x : Out)
      if (!R.Value(x)) return false;
    return true;
  };
  if (!Names(M.ColNames, NC) || !Names(M.RowNames, NR) || !Values(M.ColAtt, NC) ||
      !Values(M.RowAtt, NR) || !Values(M.Values, NC * NR) || !Values(M.States, NC * NR))
    return -2;
  return 0;
}

// The table part of a checked model, through the table's setters.
void TakeTable(const TBinModel& M, TDataTable& T) {
  T.SetComment(M.TableComment);
  T.Resize(M.NC, M.NR);
  for (Integer c = 1; c <= M.NC; ++c) {
    const auto ci = static_cast<std::size_t>(c - 1);
    T.SetMScaleType(c, M.Types[ci]);
    // Columns that are neither nominal nor ordinal get an empty list, so that nothing of the
    // table loaded before stays behind.
    if (M.Types[ci] == stNominal || M.Types[ci] == stOrdinal) {
      for (Integer i = 0; i <= MaxNominalIx; ++i)
        T.SetNominalID(c, i, M.IDs[ci][static_cast<std::size_t>(i)]);
    } else {
      T.ClearNominalIDs(c);
    }
    T.SetColName(c, M.ColNames[ci]);
    T.SetColAttrib(c, M.ColAtt[ci]);
  }
  for (Integer r = 1; r <= M.NR; ++r) {
    const auto ri = static_cast<std::size_t>(r - 1);
    T.SetRowName(r, M.RowNames[ri]);
    T.SetRowAttrib(r, M.RowAtt[ri]);
  }
  std::size_t k = 0;
  for (Integer r = 1; r <= M.NR; ++r)
    for (Integer c = 1; c <= M.NC; ++c, ++k) {
      T.SetElem(c, r, M.Values[k]);
      T.SetCellState(c, r, M.States[k]);
    }
}

}  // namespace

// ---- XML ---------------------------------------------------------------------------------------

void TMemBasedLearner::StoreModelXML(const String& FName, const String& DataID) {
  TextFile F;
  F.AssignFile(FName);
  F.Rewrite();
  TXMLWriter W(F);
  W.WriteDeclaration();
  W.WriteLine(u"<" + String(MBLxmlTagNames[xmlMBLId]) + XMLAttr(u"sig", KYTXMLSignature) +
              XMLAttr(u"vers", XMLRootVersion) + XMLAttr(u"id", DataID) + u">");
  W.WriteComment(XMLClassComment);
  W.WriteTextElement({}, MBLxmlTagNames[xmlComment], FComment);
  W.WriteTextElement({}, MBLxmlTagNames[xmlModelName], FModelName);
  W.WriteTextElement({}, MBLxmlTagNames[xmlNumNNb], IntToStr(FNumNearestNb));
  W.WriteTextElement({}, MBLxmlTagNames[xmlDistMode], SettingText(MBLDistModeID, FDistMode));
  W.WriteTextElement({}, MBLxmlTagNames[xmlSclMode], SettingText(MBLScalingModeID, FScalingMode));
  W.WriteTextElement({}, MBLxmlTagNames[xmlLocalModel], SettingText(MBLLocalModelID, FLocModel));
  W.WriteLine(u"<" + String(MBLxmlTagNames[xmlModelData]) + u">");
  ModelData->WriteToOpenXMLFile(F, false, 10, u"MBLModel");
  W.WriteRootEnd(MBLxmlTagNames[xmlModelData]);
  W.WriteRootEnd(MBLxmlTagNames[xmlMBLId]);
  F.CloseFile();
}

Integer TMemBasedLearner::ProcessXmlTag(TMBLxmlTags Tag, const TXMLTagScanner& Element) {
  // The texts as ReadNextTagInTextFile converts the file's bytes.
  const auto Content = [&] { return Element.Text(Element.Content()); };
  switch (Tag) {
    case xmlComment:
      SetComment(XMLUnescape(Content()));
      return 0;
    case xmlModelName:
      SetModelName(XMLUnescape(Content()));
      return 0;
    case xmlNumNNb: {
      const std::optional<Integer> n = XMLIntegerText(Content());
      if (!n) return -1;
      SetNumNearestNbFromFile(*n);
      return 0;
    }
    case xmlDistMode:
      if (const auto m = LookUpID(MBLDistModeID, XMLUnescape(Content())))
        SetDistMode(static_cast<TMBLDistMode>(*m));
      return 0;
    case xmlSclMode:
      if (const auto m = LookUpID(MBLScalingModeID, XMLUnescape(Content())))
        SetScalingMode(static_cast<TMBLScalingMode>(*m));
      return 0;
    case xmlLocalModel:
      if (const auto m = LookUpID(MBLLocalModelID, XMLUnescape(Content())))
        SetLocalModel(static_cast<TMBLLocalModel>(*m));
      return 0;
    case xmlModelData:
      // The table's own reader resolves the escapes of its element; it reads the element in
      // place, as ReadFromXMLString would read its text from position 1 with an empty DataID.
      return ModelData->ReadFromXMLBytes(Element, Element.Content(), u"") ? 0 : -1;
    case xmlMBLId:
      return 0;
    default:
      return -1;
  }
}

Integer TMemBasedLearner::LoadModelXML(const String& FName, String& DataId) {
  TextFile F;
  F.AssignFile(FName);
  F.Reset();
  // A file that declares UTF-8 (or begins with its byte order mark) is read as UTF-8.
  if (!TakeXMLDeclaration(F)) {
    F.CloseFile();
    return -1;
  }
  // The settings as they are, put back when the element cannot be read whole; the table is
  // the last element and changes only when it reads whole.
  const String OldComment = FComment, OldModelName = FModelName;
  const Integer OldNumNb = FNumNearestNb;
  const TMBLDistMode OldDist = FDistMode;
  const TMBLScalingMode OldScaling = FScalingMode;
  const TMBLLocalModel OldLocal = FLocModel;
  String Id;
  bool Reached = false, Touched = false;
  while (!F.Eof()) {
    // The element as ReadNextTagInTextFile reads it (the declaration and comments passed
    // over); its content stays raw bytes of the file: the texts are unescaped one by one, the
    // table's element by the table.
    TXMLTagScanner Scan(F);
    if (XmlTagOf(Scan.Next(XmlTagList())) != xmlMBLId) continue;
    // An element that ends before its end tag is cut: nothing of it is taken.
    if (!Scan.Closed()) break;
    Id = XMLAttrValue(Scan.Text(Scan.Attributes()), u"id");
    // Its elements one after the other, as ReadNextTagInString reads them from position 1.
    TXMLTagScanner Inner(Scan, Scan.Content());
    for (;;) {
      const TMBLxmlTags Tag = XmlTagOf(Inner.Next(XmlTagList()));
      if (!Inner.Closed()) break;
      Touched = true;
      if (ProcessXmlTag(Tag, Inner) < 0) break;
      if (Tag == xmlModelData) {
        Reached = true;
        break;
      }
    }
    break;
  }
  F.CloseFile();
  if (!Reached) {
    if (Touched) {
      SetComment(OldComment);
      SetModelName(OldModelName);
      SetNumNearestNbFromFile(OldNumNb);
      SetDistMode(OldDist);
      SetScalingMode(OldScaling);
      SetLocalModel(OldLocal);
    }
    return -1;
  }
  DataId = Id;
  return 0;
}

// ---- binary --------------------------------------------------------------------------------

void TMemBasedLearner::StoreModelBin(const String& FName, const String& DataID) {
  const TDataTable& T = *ModelData;
  const Integer NC = T.NrOfColumns(), NR = T.NrOfRows();
  // LoadModelBin refuses a size outside these limits: such a model is not written.
  if (NC < 1 || NR < 1 || NC > MaxTableFileColumns || Int64{NC} * NR > MaxMatFileCells)
    throw EKYTMemBasedLearnerError(detail::ComponentMessage(
        *this, u"the model's " + IntToStr(NC) + u" x " + IntToStr(NR) +
                   u" cells cannot be stored in a binary model file (1 .. " +
                   IntToStr(MaxTableFileColumns) + u" columns, at least one row, at most " +
                   IntToStr(MaxMatFileCells) + u" cells)."));
  // The file's texts are 8-bit without an escape: a character the code page lacks is refused
  // before the file is touched (names and identifiers are held in the code page already).
  const std::pair<StringView, StringView> Texts[] = {{DataID, u"data identifier"},
                                                     {FComment, u"comment"},
                                                     {FModelName, u"model name"},
                                                     {T.Comment(), u"comment of the model data"}};
  for (const auto& [Text, Where] : Texts) CheckCodePageText(Text, Where);
  TBinWriter B;
  B.Str(FieldBytes(BinHeader));
  B.Str(FieldBytes(BinVersion));
  B.Str(FieldBytes(String(BinDataIDKey) + DataID));
  B.Str(FieldBytes(FComment));
  B.Str(FieldBytes(FModelName));
  B.Int(FNumNearestNb);
  B.Int(FDistMode);
  B.Int(FScalingMode);
  B.Int(FLocModel);
  B.Str(FieldBytes(T.Comment()));
  B.Int(NC);
  B.Int(NR);
  B.Int(BinIDsPerColumn);
  for (Integer c = 1; c <= NC; ++c) {
    const TMScaleType St = T.MScaleType(c);
    B.Int(St);
    if (St == stNominal || St == stOrdinal)
      for (Integer i = 0; i <= MaxNominalIx; ++i)
        B.Line(FieldBytes(WidenBytes(T.NominalID(c, i).View())));
  }
  for (Integer c = 1; c <= NC; ++c)
    B.Str(FieldBytes(WidenBytes(StripBlankBytes(T.ColName(c).View()))));
  for (Integer r = 1; r <= NR; ++r)
    B.Str(FieldBytes(WidenBytes(StripBlankBytes(T.RowName(r).View()))));
  for (Integer c = 1; c <= NC; ++c) B.Int(T.ColAttrib(c));
  for (Integer r = 1; r <= NR; ++r) B.Int(T.RowAttrib(r));
  for (Integer r = 1; r <= NR; ++r)
    for (Integer c = 1; c <= NC; ++c) B.Value(T.Elem(c, r));
  for (Integer r = 1; r <= NR; ++r)
    for (Integer c = 1; c <= NC; ++c) B.Value(T.CellState(c, r));
  WriteFileWhole(FName, [&](TStream& S) {
    S.WriteBuffer(B.Bytes().data(), static_cast<Int64>(B.Bytes().size()));
  });
}

Integer TMemBasedLearner::LoadModelBin(const String& FName, String& DataId) {
  // The table's OnChange is away for the whole load; the statistics follow once at the end.
  UnhookModelDataChange();
  Integer Result;
  try {
    std::string Bytes;
    {
      // To the end: a pipe has no size, and a file of /proc says 0.
      TMixedFStream S(FName, fmOpenRead);
      const std::vector<Byte> Read = detail::ReadRestOfStream(S);
      Bytes.assign(Read.begin(), Read.end());
    }
    TBinModel M;
    Result = ReadBinModel(Bytes, M);
    if (Result == 0) {
      DataId = std::move(M.DataId);
      SetComment(M.Comment);
      SetModelName(M.ModelName);
      SetNumNearestNbFromFile(M.NumNb);
      SetDistMode(M.DistMode);
      SetScalingMode(M.ScalingMode);
      SetLocalModel(M.LocModel);
      TakeTable(M, *ModelData);
    }
  } catch (const std::exception&) {
    Result = -2;
  }
  HookModelDataChange();
  DataTableChanged(ModelData);
  return Result;
}

}  // namespace kyt
