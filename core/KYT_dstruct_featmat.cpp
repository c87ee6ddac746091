// Feature matrix TFeatureMatrix and its text file.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>

#include "core/KYT_dstruct.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"

namespace kyt {

namespace {

constexpr StringView kFeatKindNames[5] = {u"fkUndefined", u"fkInteger", u"fkDouble", u"fkString",
                                          u"fkTriState"};

bool HasLineBreak(StringView s) {
  return s.find_first_of(u"\r\n") != StringView::npos;
}

[[noreturn]] void RaiseComp(const TComponent* C, StringView Rest) {
  throw EKYTDStructError(u"Component \"" + C->Name() + u"\"" + String(Rest));
}

// Whether Load takes a matrix of NFeats features and NObjs objects.
bool FileSizeAllowed(Int64 NFeats, Int64 NObjs) {
  return NFeats <= TFeatureMatrix::MaxFileFeatures &&
         NFeats * NObjs <= TFeatureMatrix::MaxFileCells;
}

// A matrix that Load would refuse is not written.
void CheckFileSize(const TComponent* C, Integer NFeats, Integer NObjs) {
  if (FileSizeAllowed(NFeats, NObjs)) return;
  RaiseComp(C, u": the sizes " + IntToStr(NFeats) + u" x " + IntToStr(NObjs) +
                   u" exceed what Load takes (at most " +
                   IntToStr(TFeatureMatrix::MaxFileFeatures) + u" features and " +
                   IntToStr(TFeatureMatrix::MaxFileCells) + u" values)");
}

// Single-line texts keep the file one value per line.
void CheckSingleLine(const TComponent* C, StringView s) {
  if (HasLineBreak(s)) RaiseComp(C, u": text must not contain a line break");
}

// The stored form of a Double: up to 15 significant digits, always with a point.
// The text of a Double feature value: FloatToStr's form with the point ("0.1", "1E20"), with
// as few significant digits from 15 up as read back to v (17 always do: DBL_MAX needs them, and
// its 15-digit form lies beyond the Doubles); NaN and the infinities as "NAN", "INF", "-INF",
// a negative zero as "-0".
String DoubleText(Double v) {
  if (v == 0 && std::signbit(v)) return u"-0";
  String s;
  for (Integer Digits = 15; Digits <= 17; ++Digits) {
    s = FloatToStrF(v, ffGeneral, Digits, 0);
    const Char sep = FormatSettings.DecimalSeparator;
    if (sep != u'.') std::replace(s.begin(), s.end(), sep, u'.');
    Double Back = 0;
    if (!std::isfinite(v) || (detail::TryPointTextToDouble(s, Back) && Back == v)) break;
  }
  return s;
}

// A text with the point as decimal separator to Double, whatever the process-wide separator;
// EConvertError as StrToFloat raises it.
Double PointTextToDouble(const String& s) {
  Double v = 0;
  if (!detail::TryPointTextToDouble(s, v))
    throw EConvertError(u"'" + s + u"' is not a valid floating point value");
  return v;
}

// Moves the values of Cells ({object, feature} -> text) whose cell Moves selects by dObj objects
// and dFeat features, into cells that hold no value (the caller has made room).
template <class Map, class Pred>
void MoveCells(Map& Cells, Pred Moves, Integer dObj, Integer dFeat) {
  std::vector<typename Map::node_type> Moving;
  for (auto it = Cells.begin(); it != Cells.end();) {
    const auto Next = std::next(it);
    if (Moves(it->first.first, it->first.second)) Moving.push_back(Cells.extract(it));
    it = Next;
  }
  for (auto& n : Moving) {
    n.key().first += dObj;
    n.key().second += dFeat;
    Cells.insert(std::move(n));
  }
}

bool IsTriStateText(StringView s) {
  const String f = LowerCase(s);
  return f.empty() || f == u"true" || f == u"false";
}

// n in decimal after the width rule of the D and I placeholders. Widths beyond kMaxWidth
// characters are taken as kMaxWidth, so that a template cannot ask for gigabytes.
constexpr Int64 kMaxWidth = 1024;

String WidthDecimal(Integer n, Integer w) {
  if (w == 0) return IntToStr(n);
  const auto W = static_cast<std::size_t>(std::min(std::abs(static_cast<Int64>(w)), kMaxWidth));
  if (w > 0) {
    const String s = IntToStr(n);
    if (s.size() >= W) return s.substr(s.size() - W);
    return String(W - s.size(), u' ') + s;
  }
  // Exactly W digits of the magnitude (taken unsigned, so the lowest Integer has digits too).
  std::uint32_t m = n < 0 ? 0u - static_cast<std::uint32_t>(n) : static_cast<std::uint32_t>(n);
  String s(W, u'0');
  for (std::size_t k = W; k > 0 && m != 0; --k) {
    s[k - 1] = static_cast<Char>(u'0' + m % 10);
    m /= 10;
  }
  return n < 0 ? u"-" + s : s;
}

String HexDigits(Integer n, Integer w) {
  const Integer d = std::clamp(w, 1, 16);
  auto m = static_cast<std::uint32_t>(n);
  String s(static_cast<std::size_t>(d), u'0');
  for (std::size_t k = s.size(); k > 0 && m != 0; --k) {
    s[k - 1] = u"0123456789ABCDEF"[m & 15u];
    m >>= 4;
  }
  return s;
}

Integer WrapAdd(Integer First, Integer Steps, Integer Delta) {
  return static_cast<Integer>(static_cast<std::uint32_t>(First) +
                              static_cast<std::uint32_t>(Steps) *
                                  static_cast<std::uint32_t>(Delta));
}

}  // namespace

bool detail::TryPointTextToDouble(StringView s, Double& Value) {
  const Char sep = FormatSettings.DecimalSeparator;
  if (sep == u'.') return TryStrToFloat(s, Value);
  // The separator itself would be read as the point: such a text is not a number here.
  if (s.find(sep) != StringView::npos) return false;
  String t(s);
  std::replace(t.begin(), t.end(), u'.', sep);
  return TryStrToFloat(t, Value);
}

// ---- TFeatMatProps ---------------------------------------------------------------------------

TFeatMatProps::TFeatMatProps(TComponent* /*AOwner*/) : TComponent(nullptr) {}

void TFeatMatProps::SetFeatName(const String& v) {
  CheckSingleLine(this, v);
  FFeatName = v;
}

void TFeatMatProps::SetComment(const String& v) {
  CheckSingleLine(this, v);
  FComment = v;
}

void TFeatMatProps::SetPresetValues(const String& v) {
  CheckSingleLine(this, v);
  FPresetValues = v;
}

void TFeatMatProps::Clear() {
  FFeatNum = 0;
  FFeatName = u"undefined";
  FFeatKind = fkUndefined;
  FComment.clear();
  FPresetValues.clear();
  FSorted = false;
  FGUIElem = nullptr;
}

void TFeatMatProps::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFeatMatProps*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  FFeatNum = src->FFeatNum;
  FFeatName = src->FFeatName;
  FFeatKind = src->FFeatKind;
  FComment = src->FComment;
  FPresetValues = src->FPresetValues;
  FSorted = src->FSorted;
  FGUIElem = src->FGUIElem;
}

void TFeatMatProps::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TFeatMatProps, TComponent>(this, Dest);
}

// ---- TFeatureMatrix: dimensions and properties -------------------------------------------------

TFeatureMatrix::TFeatureMatrix(TComponent* AOwner) : TComponent(AOwner) {}

TFeatureMatrix::~TFeatureMatrix() = default;

void TFeatureMatrix::Raise(StringView Rest) const {
  RaiseComp(this, Rest);
}

void TFeatureMatrix::Changed() {
  if (OnChange) OnChange(this);
}

void TFeatureMatrix::Clear() {
  FFeatProps.clear();
  FFeatVals.clear();
  FNFeats = 0;
  FNObjs = 0;
  Changed();
}

void TFeatureMatrix::SetNFeats(Integer n) {
  ResizeFeats(n);
  Changed();
}

void TFeatureMatrix::ResizeFeats(Integer n) {
  n = std::max(n, 0);
  if (static_cast<std::size_t>(n) < FFeatProps.size())
    FFeatProps.resize(static_cast<std::size_t>(n));
  if (n < FNFeats) std::erase_if(FFeatVals, [n](const auto& v) { return v.first.second > n; });
  FNFeats = n;
}

TFeatMatProps& TFeatureMatrix::Props(Integer fix) {
  const auto N = static_cast<std::size_t>(fix);
  if (FFeatProps.size() < N) {
    FFeatProps.reserve(N);
    while (FFeatProps.size() < N) FFeatProps.push_back(std::make_unique<TFeatMatProps>());
  }
  return *FFeatProps[N - 1];
}

void TFeatureMatrix::SetNObjs(Integer n) {
  n = std::max(n, 0);
  if (n < FNObjs)
    FFeatVals.erase(FFeatVals.lower_bound({n + 1, std::numeric_limits<Integer>::min()}),
                    FFeatVals.end());
  FNObjs = n;
  Changed();
}

Boolean TFeatureMatrix::Resize(Integer NFeats, Integer NObjs) {
  try {
    SetNObjs(NObjs);
    SetNFeats(NFeats);
  } catch (const std::bad_alloc&) {
    return false;
  }
  Changed();
  return true;
}

TFeatMatProps* TFeatureMatrix::GetFeatProps(Integer fix) {
  if (ValidFeat(fix)) return &Props(fix);
  if (!FScratchProps) FScratchProps = std::make_unique<TFeatMatProps>();
  FScratchProps->Clear();
  return FScratchProps.get();
}

void TFeatureMatrix::SetFeatProps(Integer fix, TFeatMatProps* FeatMatProps) {
  if (!ValidFeat(fix) || FeatMatProps == nullptr) return;
  if (MadeProps(fix) == FeatMatProps) return;
  for (std::size_t i = 0; i < FFeatProps.size(); ++i)
    if (FFeatProps[i].get() == FeatMatProps)
      Raise(u": feature properties object is already held by feature " +
            IntToStr(static_cast<Int64>(i + 1)));
  (void)Props(fix);
  auto& slot = FFeatProps[static_cast<std::size_t>(fix - 1)];
  if (FScratchProps.get() == FeatMatProps) {
    slot = std::move(FScratchProps);
  } else {
    slot.reset(FeatMatProps);
  }
  Changed();
}

bool TFeatureMatrix::ClampRange(Integer& IxFrom, Integer& IxTo) const {
  if (FNFeats <= 0) return false;
  if (IxFrom == 0 && IxTo == 0) {
    IxFrom = 1;
    IxTo = FNFeats;
    return true;
  }
  IxFrom = std::clamp(IxFrom, 1, FNFeats);
  IxTo = std::clamp(IxTo, 1, FNFeats);
  if (IxFrom > IxTo) std::swap(IxFrom, IxTo);
  return true;
}

void TFeatureMatrix::SetFeatType(Integer IxFrom, Integer IxTo, TFeatKind FeatKind) {
  if (!ClampRange(IxFrom, IxTo)) return;
  for (Integer i = IxFrom; i <= IxTo; ++i) Props(i).SetFeatKind(FeatKind);
}

void TFeatureMatrix::RenumberFeatures(Integer IxFrom, Integer IxTo, Integer FirstNum,
                                      Integer Delta) {
  if (!ClampRange(IxFrom, IxTo)) return;
  for (Integer i = IxFrom; i <= IxTo; ++i)
    Props(i).SetFeatNum(WrapAdd(FirstNum, i - IxFrom, Delta));
}

Integer TFeatureMatrix::GenerateFeatNames(const String& Template, Integer IxFrom, Integer IxTo,
                                          Integer FirstNum, Integer Delta) {
  const TDateTime T = Now();
  if (IxFrom == 0 && IxTo == 0) {
    IxFrom = 1;
    IxTo = FNFeats;
  } else {
    if (!ValidFeat(IxFrom) || !ValidFeat(IxTo)) return -1;
    if (IxFrom > IxTo) std::swap(IxFrom, IxTo);
  }
  // An expansion is never scanned for its own text again only by chance (a date format may
  // produce "<%"), so the number of expansions per name is bounded.
  constexpr int kMaxExpansions = 10000;
  for (Integer i = IxFrom; i <= IxTo; ++i) {
    const Integer n = WrapAdd(FirstNum, i - IxFrom, Delta);
    String Name = Template;
    for (int count = 0;; ++count) {
      const std::size_t p = Name.find(u"<%");
      if (p == String::npos) break;
      const std::size_t q = Name.find(u"%>");
      if (q == String::npos || q < p + 2 || count >= kMaxExpansions) return -2;
      const Char Letter = q > p + 2 ? UpCase(Name[p + 2]) : u'\0';
      const String Param = q > p + 3 ? Name.substr(p + 3, q - p - 3) : String();
      Integer pos = 1;
      const Integer w = Param.empty() ? 0 : ScanDecimal(Param, pos);
      String Expansion;
      switch (Letter) {
        case u'D':
          Expansion = WidthDecimal(n, w);
          break;
        case u'I':
          Expansion = WidthDecimal(i, w);
          break;
        case u'H':
          Expansion = HexDigits(n, w);
          break;
        case u'T':
          Expansion = FormatDateTime(Param, T);
          break;
        default:
          return -2;  // the placeholder would become "###"; this name stays unchanged
      }
      Name.replace(p, q + 2 - p, Expansion);
    }
    CheckSingleLine(this, Name);
    Props(i).SetFeatName(Name);
  }
  return 0;
}

// The first feature whose properties (a made one's, or the cleared ones of those not made)
// Match takes; -1 when none.
template <class Pred>
Integer TFeatureMatrix::FindFeat(Pred Match) const {
  for (std::size_t i = 0; i < FFeatProps.size(); ++i)
    if (Match(*FFeatProps[i])) return static_cast<Integer>(i + 1);
  const auto Made = static_cast<Integer>(FFeatProps.size());
  return Made < FNFeats && Match(TFeatMatProps()) ? Made + 1 : -1;
}

Integer TFeatureMatrix::FindFeatName(const String& Name) const {
  return FindFeat([&](const TFeatMatProps& p) { return SameText(p.FeatName(), Name); });
}

Integer TFeatureMatrix::FindFeatNum(Integer Num) const {
  return FindFeat([&](const TFeatMatProps& p) { return p.FeatNum() == Num; });
}

// ---- values ------------------------------------------------------------------------------------

const String& TFeatureMatrix::Cell(Integer fix, Integer obj) const {
  static const String Empty;
  const auto it = FFeatVals.find({obj, fix});
  return it == FFeatVals.end() ? Empty : it->second;
}

void TFeatureMatrix::SetCell(Integer fix, Integer obj, String Text) {
  if (Text.empty())
    FFeatVals.erase({obj, fix});
  else
    FFeatVals.insert_or_assign({obj, fix}, std::move(Text));
}

String TFeatureMatrix::DefaultOf(Integer fix) const {
  const TFeatKind k = Kind(fix);
  return (k == fkInteger || k == fkDouble) ? String(u"0") : String();
}

void TFeatureMatrix::CheckText(Integer fix, const String& FeatVal, bool RefuseEmptyNumber) const {
  const auto Refuse = [&](StringView What) {
    Raise(u": feature value \"" + FeatVal + u"\" is not a valid " + String(What));
  };
  switch (Kind(fix)) {
    case fkUndefined:
      Raise(u": feature " + IntToStr(fix) + u" is undefined");
    case fkInteger:
      if ((FeatVal.empty() && RefuseEmptyNumber) || (!FeatVal.empty() && !IsValidDecInt(FeatVal)))
        Refuse(u"integer number");
      break;
    case fkDouble:
      if ((FeatVal.empty() && RefuseEmptyNumber) ||
          (!FeatVal.empty() && !IsValidDouble(FeatVal, true, dsDot)))
        Refuse(u"floating point number");
      break;
    case fkTriState:
      if (!IsTriStateText(FeatVal)) Refuse(u"tri-state value");
      break;
    case fkString:
      break;
  }
  // A double text is valid when it only begins with a number, so every kind is checked.
  CheckSingleLine(this, FeatVal);
}

String TFeatureMatrix::GetFeatValStr(Integer fix, Integer obj) const {
  if (!ValidCell(fix, obj)) return String();
  if (Kind(fix) == fkUndefined) Raise(u": feature " + IntToStr(fix) + u" is undefined");
  return Cell(fix, obj);
}

void TFeatureMatrix::SetFeatValStr(Integer fix, Integer obj, const String& FeatVal) {
  if (!ValidCell(fix, obj)) return;
  CheckText(fix, FeatVal, false);
  SetCell(fix, obj, FeatVal);
  Changed();
}

Int64 TFeatureMatrix::GetFeatValInt(Integer fix, Integer obj) const {
  if (!ValidCell(fix, obj)) return 0;
  const String& s = Cell(fix, obj);
  if (!IsValidDecInt(s)) Raise(u": feature is not an integer");
  return StrToInt64(s);
}

void TFeatureMatrix::SetFeatValint(Integer fix, Integer obj, Int64 FeatVal) {
  if (!ValidCell(fix, obj)) return;
  const TFeatKind k = Kind(fix);
  if (k == fkUndefined || k == fkTriState) Raise(u": feature is not of numeric or string type");
  SetCell(fix, obj, IntToStr(FeatVal));
  Changed();
}

Double TFeatureMatrix::GetFeatValDouble(Integer fix, Integer obj) const {
  if (!ValidCell(fix, obj)) return 0;
  const String& s = Cell(fix, obj);
  // The words SetFeatValDouble writes for NaN and the infinities, in any spelling.
  if (const std::optional<Double> w = NonFiniteWord(s)) return *w;
  if (!IsValidDouble(s, true, dsDot)) Raise(u": feature is not a floating point number");
  return PointTextToDouble(s);
}

void TFeatureMatrix::SetFeatValDouble(Integer fix, Integer obj, Double FeatVal) {
  if (!ValidCell(fix, obj)) return;
  const TFeatKind k = Kind(fix);
  if (k != fkDouble && k != fkString) Raise(u": feature is not a floating point or string type");
  SetCell(fix, obj, DoubleText(FeatVal));
  Changed();
}

TTriState TFeatureMatrix::GetFeatValTriState(Integer fix, Integer obj) const {
  if (!ValidCell(fix, obj)) return tsUndefined;
  const String f = LowerCase(Cell(fix, obj));
  if (f == u"true") return tsTrue;
  if (f == u"false") return tsFalse;
  if (f.empty()) return tsUndefined;
  Raise(u": feature is not a tri-state value");
}

void TFeatureMatrix::SetFeatValTriState(Integer fix, Integer obj, TTriState FeatVal) {
  if (!ValidCell(fix, obj)) return;
  const TFeatKind k = Kind(fix);
  if (k != fkTriState && k != fkString) Raise(u": feature is not a tri-state or string type");
  SetCell(fix, obj, TriStateToStr(FeatVal, 0));
  Changed();
}

void TFeatureMatrix::StoreAll(Integer fix, const String& Text) {
  if (Text.empty())
    std::erase_if(FFeatVals, [fix](const auto& v) { return v.first.second == fix; });
  else
    for (Integer o = 1; o <= FNObjs; ++o) SetCell(fix, o, Text);
  Changed();
}

Boolean TFeatureMatrix::Fill(Integer fix, const String& FeatVal) {
  if (!ValidFeat(fix)) return false;
  CheckText(fix, FeatVal, true);
  StoreAll(fix, FeatVal);
  return true;
}

Boolean TFeatureMatrix::FillKind(Integer fix, TFeatKind Need, StringView What, const String& Text) {
  if (!ValidFeat(fix)) return false;
  if (Kind(fix) != Need) Raise(u": feature " + IntToStr(fix) + u" is not " + String(What));
  StoreAll(fix, Text);
  return true;
}

Boolean TFeatureMatrix::Fill(Integer fix, Int64 FeatVal) {
  return FillKind(fix, fkInteger, u"an integer number", IntToStr(FeatVal));
}

Boolean TFeatureMatrix::Fill(Integer fix, Double FeatVal) {
  return FillKind(fix, fkDouble, u"floating point number", DoubleText(FeatVal));
}

Boolean TFeatureMatrix::Fill(Integer fix, TTriState FeatVal) {
  return FillKind(fix, fkTriState, u"a tri-state value", TriStateToStr(FeatVal, 0));
}

void TFeatureMatrix::ResetToDefault() {
  for (Integer o = 1; o <= FNObjs; ++o) {
    for (Integer f = 1; f <= FNFeats; ++f) SetCell(f, o, DefaultOf(f));
    Changed();
  }
}

void TFeatureMatrix::ClearObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  for (Integer f = 1; f <= FNFeats; ++f) SetCell(f, obj, DefaultOf(f));
  Changed();
}

void TFeatureMatrix::ClearFeature(Integer feat) {
  if (!ValidFeat(feat)) return;
  StoreAll(feat, DefaultOf(feat));
}

void TFeatureMatrix::CopyObject(Integer Source, Integer Target) {
  if (Source < 1 || Source > FNObjs || Target < 1 || Target > FNObjs) return;
  for (Integer f = 1; f <= FNFeats; ++f) SetCell(f, Target, Cell(f, Source));
  Changed();
}

void TFeatureMatrix::InsertObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  SetNObjs(FNObjs + 1);
  MoveCells(
      FFeatVals, [obj](Integer o, Integer) { return o >= obj; }, 1, 0);
  ClearObject(obj);
  Changed();
}

void TFeatureMatrix::RemoveObject(Integer obj) {
  if (obj < 1 || obj > FNObjs) return;
  std::erase_if(FFeatVals, [obj](const auto& v) { return v.first.first == obj; });
  MoveCells(
      FFeatVals, [obj](Integer o, Integer) { return o > obj; }, -1, 0);
  SetNObjs(FNObjs - 1);
  Changed();
}

void TFeatureMatrix::InsertFeature(Integer feat) {
  if (feat < 1 || feat > FNFeats + 1) return;
  SetNFeats(FNFeats + 1);
  // Contents move by Assign; every property object stays at its position. The features past
  // those made are cleared ones: only the made ones move, the last into a new one.
  const auto Made = static_cast<Integer>(FFeatProps.size());
  if (feat <= Made) {
    for (Integer f = Made + 1; f > feat; --f) Props(f).Assign(&Props(f - 1));
    Props(feat).Clear();
  }
  MoveCells(
      FFeatVals, [feat](Integer, Integer f) { return f >= feat; }, 0, 1);
  Changed();
}

void TFeatureMatrix::RemoveFeature(Integer feat) {
  if (!ValidFeat(feat)) return;
  // The features past those made are cleared ones: a made one that takes such contents is
  // cleared.
  const auto Made = static_cast<Integer>(FFeatProps.size());
  for (Integer f = feat; f <= std::min(FNFeats - 1, Made); ++f) {
    if (f < Made)
      Props(f).Assign(&Props(f + 1));
    else
      Props(f).Clear();
  }
  std::erase_if(FFeatVals, [feat](const auto& v) { return v.first.second == feat; });
  MoveCells(
      FFeatVals, [feat](Integer, Integer f) { return f > feat; }, 0, -1);
  SetNFeats(FNFeats - 1);
  Changed();
}

void TFeatureMatrix::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TFeatureMatrix*>(Source);
  if (src == nullptr) {
    TComponent::Assign(Source);
    return;
  }
  if (src == this) return;
  SetNFeats(src->FNFeats);
  FNObjs = src->FNObjs;
  // Past the features made in either matrix both hold cleared ones.
  const auto Made = static_cast<Integer>(std::max(FFeatProps.size(), src->FFeatProps.size()));
  for (Integer f = 1; f <= std::min(FNFeats, Made); ++f) {
    if (static_cast<std::size_t>(f) <= src->FFeatProps.size())
      Props(f).Assign(src->FFeatProps[static_cast<std::size_t>(f - 1)].get());
    else
      Props(f).Clear();
  }
  FFeatVals = src->FFeatVals;
  OnChange = src->OnChange;
}

void TFeatureMatrix::AssignTo(TPersistent* Dest) {
  AssignToSameClass<TFeatureMatrix, TComponent>(this, Dest);
}

// ---- text file ---------------------------------------------------------------------------------

void TFeatureMatrix::Save(const String& FName) {
  CheckFileSize(this, FNFeats, FNObjs);
  TextFile F;
  F.AssignFile(FName);
  F.Rewrite();
  SaveToOpenFile(F);
  F.CloseFile();
}

void TFeatureMatrix::SaveToOpenFile(TextFile& F) {
  CheckFileSize(this, FNFeats, FNObjs);
  const TFeatMatProps Cleared;
  const auto PropsAt = [&](Integer i) -> const TFeatMatProps& {
    const TFeatMatProps* p = MadeProps(i);
    return p ? *p : Cleared;
  };
  // 8-bit text without an escape: a text the code page cannot hold is refused before anything
  // is written.
  for (Integer i = 1; i <= FNFeats; ++i) {
    const TFeatMatProps& p = PropsAt(i);
    const String Feature = u"feature " + IntToStr(i);
    CheckCodePageText(p.FeatName(), Feature + u" name");
    CheckCodePageText(p.Comment(), Feature + u" comment");
    CheckCodePageText(p.PresetValues(), Feature + u" preset values");
  }
  for (const auto& [At, Text] : FFeatVals)
    CheckCodePageText(
        Text, u"value of feature " + IntToStr(At.second) + u", object " + IntToStr(At.first));
  F.WriteLn(u"#featdef " + IntToStr(FNFeats) + u" 1");
  for (Integer i = 1; i <= FNFeats; ++i) {
    const TFeatMatProps& p = PropsAt(i);
    const String ix = IntToStr(i);
    F.WriteLn(ix + u" fplFeatNum " + IntToStr(p.FeatNum()));
    F.WriteLn(ix + u" fplFeatName " + p.FeatName());
    F.WriteLn(ix + u" fplFeatKind " + String(kFeatKindNames[p.FeatKind()]));
    F.WriteLn(ix + u" fplComment " + p.Comment());
    F.WriteLn(ix + u" fplPresets " + p.PresetValues());
    F.WriteLn(ix + u" fplSorted " + (p.Sorted() ? u"TRUE" : u"FALSE"));
  }
  F.WriteLn(u"#featvals " + IntToStr(FNFeats) + u" " + IntToStr(FNObjs));
  // The values held are those that are not empty, in the order of objects, then features.
  for (const auto& [At, Text] : FFeatVals)
    F.WriteLn(IntToStr(At.second) + u" " + IntToStr(At.first) + u" " + Text);
  F.WriteLn(u"#featend");
}

Integer TFeatureMatrix::Load(const String& FName) {
  if (!FileExists(FName)) return -1;
  TextFile F;
  F.AssignFile(FName);
  F.Reset();
  const Integer r = LoadFromOpenFile(F);
  F.CloseFile();
  return r == 0 ? 0 : r - 1;
}

Integer TFeatureMatrix::LoadFromOpenFile(TextFile& F) {
  // The content is read into an empty matrix in place; what was there before is kept aside and
  // put back unless the file is read whole.
  std::vector<std::unique_ptr<TFeatMatProps>> OldProps = std::move(FFeatProps);
  TCells OldVals = std::move(FFeatVals);
  const Integer OldNFeats = FNFeats, OldNObjs = FNObjs;
  FFeatProps.clear();
  FFeatVals.clear();
  FNFeats = 0;
  FNObjs = 0;
  bool HeaderMet = false;
  bool Failed = false;
  bool ValuesRead = false;
  // The two leading integers of a value line, or the leading one of a property line, and the
  // rest of the line after it; false when the line does not start so.
  const auto LeadingInt = [](const String& Line, std::size_t& From, Integer& v) {
    std::size_t i = From;
    while (i < Line.size() && Line[i] == u' ') ++i;
    std::size_t e = i;
    while (e < Line.size() && Line[e] != u' ') ++e;
    const std::optional<Integer> x = XMLIntegerText(StringView(Line).substr(i, e - i));
    if (!x) return false;
    v = *x;
    From = e;
    return true;
  };
  const auto ApplyProperty = [&](const String& Line) {
    std::size_t at = 0;
    Integer fix = 0;
    if (!LeadingInt(Line, at, fix) || !ValidFeat(fix)) return false;
    const String Rest = Trim(Line.substr(at));
    const std::size_t b = Rest.find(u' ');
    if (b == String::npos) return true;
    const String Key = Rest.substr(0, b);
    const String Value = Rest.substr(b + 1);
    if (Value.empty()) return true;
    TFeatMatProps& p = Props(fix);
    if (Key == u"fplFeatNum") {
      Integer n = 0;
      if (!TryStrToInt(Value, n)) return false;
      p.SetFeatNum(n);
    } else if (Key == u"fplFeatName") {
      p.SetFeatName(Value);
    } else if (Key == u"fplFeatKind") {
      for (std::size_t k = 0; k < std::size(kFeatKindNames); ++k)
        if (Value == kFeatKindNames[k]) p.SetFeatKind(static_cast<TFeatKind>(k));
    } else if (Key == u"fplComment") {
      p.SetComment(Value);
    } else if (Key == u"fplPresets") {
      p.SetPresetValues(Value);
    } else if (Key == u"fplSorted") {
      p.SetSorted(LowerCase(Value) == u"true");
    }
    return true;
  };
  // The next line, ended by LF, CR LF or a CR alone (Unix, Windows, classic Mac OS).
  const auto ReadLine = [&F] {
    std::string Bytes;
    (void)ReadLnBytes(F, Bytes);
    return F.Utf8Input() ? Utf8OrAnsiToString(Bytes) : AnsiToString(Bytes);
  };
  try {
    // A file saved by an editor as UTF-8 with a byte order mark: the mark would hide the header
    // on the first line.
    (void)TakeUtf8ByteOrderMark(F);
    while (!ValuesRead && !Failed && !F.Eof()) {
      const String Line = ReadLine();
      if (Line.empty() || Line[0] != u'#') continue;
      const std::size_t b = Line.find(u' ');
      const String Word = Line.substr(1, b == String::npos ? String::npos : b - 1);
      const String Rest = b == String::npos ? String() : Trim(Line.substr(b + 1));
      if (Word == u"featdef") {
        std::size_t at = 0;
        Integer n = 0, version = 0;
        if (!LeadingInt(Rest, at, n) || !LeadingInt(Rest, at, version)) {
          Failed = true;
          break;
        }
        if (version != 1) continue;
        if (n < 0 || n > MaxFileFeatures) {
          Failed = true;
          break;
        }
        HeaderMet = true;
        FFeatProps.clear();
        FFeatVals.clear();
        FNFeats = 0;
        // The property lines are read before the features are made, so that the announced
        // count costs memory only as far as the file holds lines for it.
        std::vector<String> lines;
        for (Int64 k = 0; k < 6 * static_cast<Int64>(n); ++k) {
          if (F.Eof()) {
            Failed = true;  // fewer property lines than announced
            break;
          }
          lines.push_back(ReadLine());
        }
        if (Failed) break;
        ResizeFeats(n);
        for (const String& line : lines)
          if (!ApplyProperty(line)) {
            Failed = true;
            break;
          }
      } else if (Word == u"featvals") {
        const std::size_t sp = Rest.find(u' ');
        Integer nf = 0, no = 0;
        if (sp == String::npos || !TryStrToInt(Rest.substr(0, sp), nf) ||
            !TryStrToInt(Rest.substr(sp + 1), no) || nf < 0 || no < 0 || !FileSizeAllowed(nf, no)) {
          Failed = true;
          break;
        }
        HeaderMet = true;
        ResizeFeats(nf);
        FFeatVals.clear();
        FNObjs = no;
        // Value lines up to the next section line ("#featend" as written) or an empty line; a
        // file that ends before either is cut.
        bool Ended = false;
        while (!Failed && !F.Eof()) {
          const String V = ReadLine();
          if (V.empty() || V[0] == u'#') {
            Ended = true;
            break;
          }
          std::size_t at = 0;
          Integer f = 0, o = 0;
          if (!LeadingInt(V, at, f) || !LeadingInt(V, at, o) || !ValidCell(f, o))
            Failed = true;  // a line that names no cell of the matrix
          else
            SetCell(f, o, Trim(V.substr(at)));
        }
        Failed = Failed || !Ended;
        ValuesRead = true;
      }
    }
  } catch (const EInOutError&) {
    Failed = true;
  } catch (const EKYTDStructError&) {
    // A property text the properties refuse: the file is malformed, reported like any other
    // reading failure.
    Failed = true;
  } catch (const std::bad_alloc&) {
    Failed = true;
  }
  // The writer follows the properties with the values: a file that ends after them is cut.
  if (HeaderMet && !ValuesRead) Failed = true;
  if (Failed || !HeaderMet) {
    FFeatProps = std::move(OldProps);
    FFeatVals = std::move(OldVals);
    FNFeats = OldNFeats;
    FNObjs = OldNObjs;
    return Failed ? -2 : -1;
  }
  Changed();
  return 0;
}

}  // namespace kyt
