// TCTab: MDL CTab blocks, molfiles and SD records in the V2000 column layout.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/KYT_streams.h"
#include "molecule/KYT_CData.h"
#include "molecule/KYT_cstruct.h"
#include "platform/rtl/datetime.h"
#include "platform/rtl/math.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

namespace detail {

// Lines of a text file or a stream, read one after another.
class TCTabLineSource {
 public:
  virtual ~TCTabLineSource() = default;
  virtual bool Ended() = 0;
  virtual String ReadLine() = 0;
};

}  // namespace detail

namespace {

class TFileLines final : public detail::TCTabLineSource {
 public:
  explicit TFileLines(TextFile& f) : F(f) {}
  bool Ended() override { return F.Eof(); }
  String ReadLine() override { return F.ReadLn(); }

 private:
  TextFile& F;
};

// A stream has ended when ReadLnStream reported its end or no byte is left, which is what
// the end of a text file means: a last line end is not followed by an empty line.
class TStreamLines final : public detail::TCTabLineSource {
 public:
  explicit TStreamLines(TStream& s) : S(s) {}
  bool Ended() override { return FEnded || S.Position() >= S.Size(); }
  String ReadLine() override {
    bool eos = false;
    String line = ReadLnStream(S, eos, 0);
    FEnded = FEnded || eos;
    return line;
  }

 private:
  TStream& S;
  bool FEnded = false;
};

// ---- columns -------------------------------------------------------------------------------

// Columns First .. First + Count - 1 (1-based) of a line, blanks around them removed.
String Column(const String& Line, std::size_t First, std::size_t Count) {
  if (First > Line.size()) return String();
  return Trim(StringView(Line).substr(First - 1, Count));
}

// A number column: an optional sign and decimal digits (for a Double also a point and an
// exponent, but no names like "inf"), the whole column used, the value in range. A blank
// column is 0. False, with Value 0, for anything else.
template <class T>
bool ColumnNumber(const String& Line, std::size_t First, std::size_t Count, T& Value) {
  Value = 0;
  const String t = Column(Line, First, Count);
  if (t.empty()) return true;
  std::string a;
  for (Char c : t) {
    if (c > 127) return false;
    a += static_cast<char>(c);
  }
  if (a[0] == '+') a.erase(0, 1);
  const std::size_t d = !a.empty() && a[0] == '-' ? 1 : 0;
  if (d >= a.size() || !(std::isdigit(static_cast<unsigned char>(a[d])) ||
                         (std::is_floating_point_v<T> && a[d] == '.')))
    return false;
  T v{};
  std::from_chars_result r;
  if constexpr (std::is_floating_point_v<T>)
    r = std::from_chars(a.data(), a.data() + a.size(), v, std::chars_format::general);
  else
    r = std::from_chars(a.data(), a.data() + a.size(), v);
  if (r.ec != std::errc() || r.ptr != a.data() + a.size()) return false;
  Value = v;
  return true;
}

bool ColumnInt(const String& Line, std::size_t First, std::size_t Count, Integer& Value) {
  return ColumnNumber(Line, First, Count, Value);
}

bool ColumnReal(const String& Line, std::size_t First, std::size_t Count, Double& Value) {
  return ColumnNumber(Line, First, Count, Value);
}

// Charge from an atom line's charge code: 1..7 stand for +3..-3, 4 and 0 for none. Any other
// code is no charge of the layout (false, charge 0).
bool ChargeOfCode(Integer Code, ShortInt& Charge) {
  Charge = 0;
  if (Code < 0 || Code > 7) return false;
  if (Code != 0) Charge = static_cast<ShortInt>(4 - Code);
  return true;
}

// Bond partners counted per atom while the bond lines are read (both ends), so that an atom
// that would need an eleventh slot is noticed before MakeSymmetricConnections drops the bond.
class TBondTally {
 public:
  explicit TBondTally(Integer Atoms) : FCount(static_cast<std::size_t>(Atoms) + 1, 0) {}
  // Whether the bond (a, b, type) of a table of n atoms is sound: both atoms exist and differ,
  // the type is 1..4 and neither atom gets more than ten partners.
  bool Accept(Integer a, Integer b, Integer Type) {
    const auto n = static_cast<Integer>(FCount.size()) - 1;
    if (a < 1 || a > n || b < 1 || b > n || a == b || Type < 1 || Type > 4) return false;
    return ++FCount[static_cast<std::size_t>(a)] <= MaxCTConn &&
           ++FCount[static_cast<std::size_t>(b)] <= MaxCTConn;
  }

 private:
  std::vector<Integer> FCount;
};

// ---- writing -------------------------------------------------------------------------------

String PadLeft(const String& s, std::size_t Width) {
  return s.size() >= Width ? s : String(Width - s.size(), u' ') + s;
}

String IntField(Integer Value, std::size_t Width) {
  return PadLeft(IntToStr(Value), Width);
}

// A coordinate in ten columns whose text takes at most nine, so that a blank always leads the
// field: readers that split the atom line at blanks (ours among them) and readers that cut it
// into columns read the same values. Four decimals, fewer when the value needs the room
// (32767 is " 32767.000"). A value that needs more than nine characters even without decimals
// (1E9 and above, -1E8 and below) is written with three significant digits in exponent form,
// "  1.00E+09": the exponent form gives four exponent digits, of which a Single's exponent
// (at most 38) needs two.
String CoordField(Double Value) {
  for (Integer decimals = 4; decimals >= 0; --decimals) {
    String s = FixedForm(Value, 10, decimals);
    if (s.size() <= 10 && s[0] == u' ') return s;
  }
  String e = ExponentForm(Value, 11);  // " 1.00E+0009" or "-1.00E+0009"
  e.erase(7, 2);
  return PadLeft(Trim(e), 10);
}

// The text with its line ends made blanks, so that it stays on one line.
String OneLine(StringView Text) {
  String s(Text);
  for (Char& c : s)
    if (c == u'\r' || c == u'\n') c = u' ';
  return s;
}

String TwoDigits(Word Value) {
  return String(1, static_cast<Char>(u'0' + Value / 10 % 10)) +
         static_cast<Char>(u'0' + Value % 10);
}

// Text cut or padded with blanks on the right to exactly Width characters.
String Fixed(const String& s, std::size_t Width) {
  String t = s.substr(0, Width);
  t.resize(Width, u' ');
  return t;
}

// The name of an SD data header: a line beginning with ">" names its item between the next
// "<" and ">" (">  <MELTP>  (1)" as well as "> <MELTP>"). False for other lines.
bool DataHeaderName(const String& Line, String& Name) {
  if (Line.empty() || Line[0] != u'>') return false;
  const std::size_t lt = Line.find(u'<', 1);
  if (lt == String::npos) return false;
  const std::size_t gt = Line.find(u'>', lt + 1);
  if (gt == String::npos) return false;
  Name = Line.substr(lt + 1, gt - lt - 1);
  return true;
}

constexpr const char16_t* kSDItems[] = {u"MELTP", u"BOILP", u"DENSI", u"REFRX", u"LGKOC",
                                        u"ACCOF", u"WAALA", u"WAALB", u"WSOLU", u"DHF0",
                                        u"DFF0",  u"LOGKF", u"ENTR0", u"LOGHY", u"DIPOL",
                                        u"HEATV", u"MOLVL", u"RETIX", u"CRITT", u"POLAR"};

// The nominal mass number plus a mass difference, in Byte arithmetic (any difference that a
// free-format field holds wraps instead of overflowing).
Byte MassNumber(Byte AtNum, Integer MassDiff) {
  return static_cast<Byte>(static_cast<std::uint32_t>(IntAtWeight(AtNum)) +
                           static_cast<std::uint32_t>(MassDiff));
}

// The mass number an atom's AtWeight byte stands for. 0 is an atom never given one (ClearCTElem
// and AddAtom leave it so): the element's nominal mass. Otherwise the mass number whose
// difference to the nominal one lies in -9..99 and which has the byte as its low byte, so that
// fermium and mendelevium (nominal 257) of byte 2 are 258 and nobelium (255) of byte 3 is 259,
// as reading an atom line's difference in Byte arithmetic gave them; without such a difference
// the byte itself.
Integer HeldMassNumber(Byte AtNum, Byte AtWeight) {
  const Integer nominal = IntAtWeight(AtNum);
  if (AtWeight == 0) return nominal;
  Integer d = (AtWeight - nominal) % 256;
  if (d < -9) d += 256;
  return d <= 99 && nominal + d >= 1 ? nominal + d : AtWeight;
}

// Whether an "M  ISO" mass can be held: 1..255 as it is, a larger one when its low byte
// stands for it again (fermium 258, lawrencium 256; not fermium 256, whose byte 0 is that of an
// atom without a mass number).
bool IsotopeMassFits(Byte AtNum, Integer Mass) {
  return Mass >= 1 &&
         (Mass <= 255 || HeldMassNumber(AtNum, static_cast<Byte>(Mass & 0xFF)) == Mass);
}

// The atom block's mass difference columns hold -3..+4 by the format's rules; other programs
// drop a difference beyond that and resolve one within against their own reference masses.
constexpr Integer kMinAtomLineMassDiff = -3;
constexpr Integer kMaxAtomLineMassDiff = 4;

// An "M  CHG" value is a three-column field: charges below -99 do not fit it (a fourth column
// is read by some programs and not by others, which then read -128 as 128).
constexpr Integer kMinChargeField = -99;

bool ValidAtomCount(Integer n) {
  return n >= 1 && n <= MaxCTAtoms;
}

// The text file's error for a token that is no number.
constexpr Integer kNoNumberCode = 106;
[[noreturn]] void RaiseNoNumber() {
  throw EInOutError("Invalid numeric format", kNoNumberCode);
}

// The free-format numbers of an SD record's atom and bond lines, read as the text file reads
// them: blanks and line ends are skipped, a token that is no number raises. The record end
// "$$$$" where a number is due is no number either, but it is read with its line before the
// error is raised (RecordEnded set), so that the file stays at the next record.
class TSDNumbers {
 public:
  TSDNumbers(TextFile& f, bool& RecordEnded) : F(f), FRecordEnded(RecordEnded) {}
  Double Real() {
    CheckRecordEnd();
    return F.ReadReal();
  }
  Integer Int() {
    CheckRecordEnd();
    return F.ReadInteger();
  }

 private:
  void CheckRecordEnd() {
    if (F.SeekEof()) return;
    while (F.Buffered().size() < 5 && F.ReadAhead()) {
    }
    const std::string_view b = F.Buffered();
    if (b.substr(0, 4) != "$$$$" ||
        (b.size() > 4 && std::string_view(" \t\r\n").find(b[4]) == std::string_view::npos))
      return;
    F.SkipLine();
    FRecordEnded = true;
    RaiseNoNumber();
  }

  TextFile& F;
  bool& FRecordEnded;
};

// The value of a numeric SD data item: the first token of the line after its header (the rest
// of the line skipped). An empty line (the item has no value) raises like a token that is no
// number; the file then stands on the line after it. At the end of the file the value is 0.
Double ReadSDValue(TextFile& f) {
  if (f.Eof()) return 0;
  if (f.SeekEoln()) {
    f.SkipLine();
    RaiseNoNumber();
  }
  const Double v = f.ReadReal();
  f.SkipLine();
  return v;
}

}  // namespace

// ---- reading -------------------------------------------------------------------------------

bool TCTab::StoreScaledCoordinates(const std::vector<std::array<Double, 3>>& Raw) {
  std::array<Double, 3> lo{1e10, 1e10, 1e10}, hi{-1e10, -1e10, -1e10};
  for (const auto& p : Raw) {
    for (std::size_t d = 0; d < 3; ++d) {
      lo[d] = std::min(lo[d], p[d]);
      hi[d] = std::max(hi[d], p[d]);
    }
  }
  // Coordinates of both signs near the Double limit (1e308 and -1e308) span more than a Double
  // holds: the factor would be 0 and the farthest coordinate infinity times 0, no number.
  for (std::size_t d = 0; d < 3; ++d)
    if (!std::isfinite(hi[d] - lo[d])) return false;
  const Double fx = hi[0] - lo[0] > 1e-6 ? 800 / (hi[0] - lo[0]) : 0;
  const Double fy = hi[1] - lo[1] > 1e-6 ? 600 / (hi[1] - lo[1]) : 0;
  Double f = std::max(fx, fy);
  for (const auto& p : Raw)
    for (std::size_t d = 0; d < 3; ++d)
      if ((p[d] - lo[d]) * f > 32767) f = 32767 / (p[d] - lo[d]);
  for (std::size_t i = 0; i < Raw.size(); ++i)
    for (std::size_t d = 0; d < 3; ++d)
      FAtomEntries[static_cast<Integer>(i + 1)].Coords[static_cast<Integer>(d + 1)] =
          static_cast<Single>(Round((Raw[i][d] - lo[d]) * f));
  return true;
}

// The properties block behind the bond lines, up to and including "M  END". "M  CHG" gives the
// charges: the first such line of a record sets every charge of the atom block to 0, since the
// charges listed there supersede the atom block's. "M  ISO" gives the mass numbers of the atoms
// it names. Other "M" lines, "V" lines, "A" and "G" lines with the text line that follows them
// and "S  SKP" with the lines it skips carry nothing the table holds and are passed over. A
// malformed "M  CHG" or "M  ISO" line (count outside 1..8, an atom outside the table, a charge
// beyond a ShortInt, a mass the atom's byte cannot hold) makes Ok false.
TCTab::TPropsEnd TCTab::ReadPropertyLines(detail::TCTabLineSource& Lines, bool& Ok) {
  bool chargesSeen = false;
  while (!Lines.Ended()) {
    const String line = Lines.ReadLine();
    const StringView tag = StringView(line).substr(0, 6);
    if (tag == u"M  END") return TPropsEnd::End;
    if (Trim(line) == u"$$$$") return TPropsEnd::RecordEnd;
    if (tag == u"M  CHG" || tag == u"M  ISO") {
      const bool charge = tag == u"M  CHG";
      if (charge && !chargesSeen) {
        chargesSeen = true;
        for (Integer i = 1; i <= FNumValidAtoms; ++i) FAtomEntries[i].Charge = 0;
      }
      Integer n = 0;
      Ok = ColumnInt(line, 7, 3, n) && n >= 1 && n <= 8 && Ok;
      for (Integer k = 0; k < std::clamp(n, 0, 8); ++k) {
        Integer atom = 0, value = 0;
        const auto at = static_cast<std::size_t>(10 + 8 * k);
        const bool read = ColumnInt(line, at, 4, atom) && ColumnInt(line, at + 4, 4, value);
        if (!read || !ValidAtom(atom)) {
          Ok = false;
          continue;
        }
        const bool fits = charge ? value >= std::numeric_limits<ShortInt>::min() &&
                                       value <= std::numeric_limits<ShortInt>::max()
                                 : IsotopeMassFits(FAtomEntries[atom].AtNum, value);
        if (!fits) {
          Ok = false;
          continue;
        }
        if (charge)
          FAtomEntries[atom].Charge = static_cast<ShortInt>(value);
        else
          FAtomEntries[atom].AtWeight = static_cast<Byte>(value);
      }
    } else if (tag.substr(0, 3) == u"A  " || tag.substr(0, 3) == u"G  ") {
      if (Lines.Ended()) return TPropsEnd::Cut;
      (void)Lines.ReadLine();  // the alias or group text
    } else if (tag == u"S  SKP") {
      Integer n = 0;
      Ok = ColumnInt(line, 7, 3, n) && Ok;
      for (Integer k = 0; k < n; ++k) {
        if (Lines.Ended()) return TPropsEnd::Cut;
        (void)Lines.ReadLine();
      }
    } else if (tag.substr(0, 3) != u"M  " && tag.substr(0, 3) != u"V  ") {
      return TPropsEnd::Foreign;
    }
  }
  return TPropsEnd::Cut;
}

Boolean TCTab::ReadCTabLines(detail::TCTabLineSource& Lines, bool& Cleared) {
  Cleared = false;
  const String counts = Lines.ReadLine();
  Integer atoms = 0, bonds = 0;
  bool ok = ColumnInt(counts, 1, 3, atoms);
  ok = ColumnInt(counts, 4, 3, bonds) && ok;
  if (!ValidAtomCount(atoms)) return false;
  if (bonds < 0) {
    ok = false;
    bonds = 0;
  }
  Clear();
  Cleared = true;
  FNumValidAtoms = atoms;
  bool complete = true;
  std::vector<std::array<Double, 3>> raw(static_cast<std::size_t>(atoms), {0.0, 0.0, 0.0});
  for (Integer i = 1; i <= atoms && complete; ++i) {
    if (Lines.Ended()) {
      complete = false;
      break;
    }
    const String line = Lines.ReadLine();
    CTElem& e = FAtomEntries[i];
    for (std::size_t d = 0; d < 3; ++d)
      ok = ColumnReal(line, 1 + 10 * d, 10, raw[static_cast<std::size_t>(i - 1)][d]) && ok;
    e.AtNum = static_cast<Byte>(AtomicNumber(Column(line, 32, 3)));
    Integer massDiff = 0, code = 0;
    ok = ColumnInt(line, 35, 2, massDiff) && ok;
    ok = ColumnInt(line, 37, 3, code) && ok;
    e.AtWeight = MassNumber(e.AtNum, massDiff);
    ok = ChargeOfCode(code, e.Charge) && ok;
  }
  TBondTally tally(atoms);
  for (Integer j = 1; j <= bonds && complete; ++j) {
    if (Lines.Ended()) {
      complete = false;
      break;
    }
    const String line = Lines.ReadLine();
    Integer a = 0, b = 0, type = 0;
    ok = ColumnInt(line, 1, 3, a) && ok;
    ok = ColumnInt(line, 4, 3, b) && ok;
    ok = ColumnInt(line, 7, 3, type) && ok;
    if (tally.Accept(a, b, type))
      EnterConn(a, b, static_cast<Byte>(type));
    else
      ok = false;
  }
  if (complete) complete = ReadPropertyLines(Lines, ok) == TPropsEnd::End;
  if (!complete || !ok || !StoreScaledCoordinates(raw)) {
    Reset();
    return false;
  }
  MakeSymmetricConnections();
  return true;
}

Boolean TCTab::ReadFromMDLCTabFile(TextFile& InFile) {
  TFileLines lines(InFile);
  bool cleared = false;
  const Boolean ok = ReadCTabLines(lines, cleared);
  if (cleared) Changed();
  return ok;
}

Boolean TCTab::ReadFromMDLCTabStream(TStream& InStream) {
  TStreamLines lines(InStream);
  bool cleared = false;
  const Boolean ok = ReadCTabLines(lines, cleared);
  if (cleared) Changed();
  return ok;
}

Boolean TCTab::ReadMolLines(detail::TCTabLineSource& Lines) {
  const String name = Lines.ReadLine();
  (void)Lines.ReadLine();
  (void)Lines.ReadLine();
  bool cleared = false;
  const Boolean ok = ReadCTabLines(Lines, cleared);
  const bool renamed = FStrucName != name;
  FStrucName = name;
  if (cleared || renamed) Changed();
  return ok;
}

Boolean TCTab::ReadFromMDLMolFile(TextFile& InFile) {
  TFileLines lines(InFile);
  return ReadMolLines(lines);
}

Boolean TCTab::ReadFromMDLMolStream(TStream& InStream) {
  TStreamLines lines(InStream);
  return ReadMolLines(lines);
}

// The molfile part of an SD record: header, counts, atom and bond lines, properties block.
// RecordEnded tells whether "$$$$" was read (also when a number was due there).
Boolean TCTab::ReadSDStructure(TextFile& InFile, bool& RecordEnded) {
  const String name = InFile.ReadLn();
  (void)InFile.ReadLn();
  (void)InFile.ReadLn();
  const String counts = InFile.ReadLn();
  Integer atoms = 0, bonds = 0;
  bool ok = ColumnInt(counts, 1, 3, atoms);
  ok = ColumnInt(counts, 4, 3, bonds) && ok;
  if (!ValidAtomCount(atoms)) return false;
  Clear();
  FStrucName = name;
  FNumValidAtoms = atoms;
  TSDNumbers numbers(InFile, RecordEnded);
  bool complete = true;
  std::vector<std::array<Double, 3>> raw(static_cast<std::size_t>(atoms), {0.0, 0.0, 0.0});
  for (Integer i = 1; i <= atoms && complete; ++i) {
    if (InFile.Eof()) {
      complete = false;
      break;
    }
    auto& xyz = raw[static_cast<std::size_t>(i - 1)];
    for (Double& c : xyz) c = numbers.Real();
    String symbol;
    for (int k = 0; k < 3 && !InFile.Eoln(); ++k) symbol += InFile.ReadChar();
    CTElem& e = FAtomEntries[i];
    e.AtNum = static_cast<Byte>(AtomicNumber(Trim(symbol)));
    const Integer massDiff = numbers.Int();
    const Integer code = numbers.Int();
    InFile.SkipLine();
    e.AtWeight = MassNumber(e.AtNum, massDiff);
    ok = ChargeOfCode(code, e.Charge) && ok;
  }
  TBondTally tally(atoms);
  for (Integer j = 1; j <= bonds && complete; ++j) {
    if (InFile.Eof()) {
      complete = false;
      break;
    }
    const Integer a = numbers.Int();
    const Integer b = numbers.Int();
    const Integer type = numbers.Int();
    InFile.SkipLine();
    if (tally.Accept(a, b, type))
      EnterConn(a, b, static_cast<Byte>(type));
    else
      ok = false;
  }
  if (bonds < 0) ok = false;
  if (complete) {
    TFileLines lines(InFile);
    const TPropsEnd end = ReadPropertyLines(lines, ok);
    RecordEnded = end == TPropsEnd::RecordEnd;
    complete = end == TPropsEnd::End;
  }
  ok = ok && complete && StoreScaledCoordinates(raw);
  if (ok) MakeSymmetricConnections();
  return ok;
}

Boolean TCTab::ReadFromMDLSDFile(TextFile& InFile, TProps& Props) {
  for (Integer k = 1; k <= 20; ++k) Props[k].ID = ShortString<15>();
  // A number that does not convert raises, but only once the record has been read to its end:
  // the first such error is kept and raised again there, so that a caller who catches it can
  // read on from the next record.
  std::exception_ptr fault;
  const auto keepFault = [&fault](const EInOutError& e) {
    if (e.ErrorCode != kNoNumberCode) throw;
    if (!fault) fault = std::current_exception();
  };
  bool recordEnded = false;
  bool ok = false;
  try {
    ok = ReadSDStructure(InFile, recordEnded);
  } catch (const EInOutError& e) {
    keepFault(e);
  }
  // Data items up to the end of the record.
  while (!recordEnded && !InFile.Eof()) {
    const String line = UpperCase(Trim(InFile.ReadLn()));
    if (line == u"$$$$") break;
    String item;
    if (!DataHeaderName(line, item)) continue;
    if (item == u"CAS_RN" || item == u"CASREGNR") {
      SetCASNr(InFile.ReadLn());
      continue;
    }
    if (std::find(std::begin(kSDItems), std::end(kSDItems), item) == std::end(kSDItems)) continue;
    Double value = 0;
    try {
      value = ReadSDValue(InFile);
    } catch (const EInOutError& e) {
      keepFault(e);
      continue;
    }
    for (Integer k = 1; k <= 20; ++k) {
      if (Props[k].ID.Length() == 0) {
        Props[k].ID = StringToAnsi(item);
        Props[k].Par = value;
        break;
      }
    }
  }
  // A refused record leaves nothing of itself (nor of the record before) in the table.
  if (!ok || fault) Reset();
  Changed();
  if (fault) std::rethrow_exception(fault);
  return ok;
}

// ---- writing -------------------------------------------------------------------------------

// Only a program can set an infinite or NaN coordinate (the readers take none); written, it
// would be a text ("INF", "NAN") that no reader converts, so the writers refuse it up front.
void TCTab::CheckCoordinatesWritable() const {
  for (Integer i = 1; i <= FNumValidAtoms; ++i)
    for (Integer d = 1; d <= 3; ++d) {
      const Single c = FAtomEntries[i].Coords[d];
      if (!std::isfinite(c))
        throw EKYTError(u"TCTab: coordinate " + IntToStr(d) + u" of atom " + IntToStr(i) + u" is " +
                        Trim(FixedForm(c, 1, 0)) + u"; only finite coordinates can be written");
    }
}

// A charge below -99 needs four columns where "M  CHG" gives three: some readers would take
// -128 as 128, others as -12, so no text holds it for every reader.
void TCTab::CheckChargesWritable() const {
  for (Integer i = 1; i <= FNumValidAtoms; ++i)
    if (FAtomEntries[i].Charge < kMinChargeField)
      throw EKYTError(u"TCTab: charge " + IntToStr(FAtomEntries[i].Charge) + u" of atom " +
                      IntToStr(i) + u" does not fit a molfile's charge field (" +
                      IntToStr(kMinChargeField) + u" .. 127)");
}

std::vector<String> TCTab::CTabLines() const {
  CheckCoordinatesWritable();
  CheckChargesWritable();
  // Each bond once: from its lower-numbered atom, or from the only side that holds it.
  std::vector<std::array<Integer, 3>> bonds;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    for (Integer k = 1; k <= MaxCTConn; ++k) {
      const Integer p = FAtomEntries[i].ConnTo[k];
      if (!ValidAtom(p) || p == i) continue;
      if (p > i || CheckConnect(p, i) == 0) bonds.push_back({i, p, FAtomEntries[i].TypConn[k]});
    }
  }
  std::vector<String> lines;
  lines.push_back(IntField(FNumValidAtoms, 3) + IntField(static_cast<Integer>(bonds.size()), 3) +
                  u"  0  0  0  0  0  0  0  0999 V2000");
  // Charges beyond +-3 do not fit the atom block: then every charge goes into "M  CHG" lines as
  // well, because a reader that meets such a line takes its charges instead of the atom
  // block's. Every isotope other than the nominal one goes into "M  ISO" lines, which take
  // precedence over the atom block in every reader; the atom line keeps its difference to the
  // nominal mass only where the format allows one.
  std::vector<std::pair<Integer, Integer>> charges, masses;
  bool chargeLines = false;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    if (e.Charge != 0) charges.push_back({i, e.Charge});
    chargeLines = chargeLines || e.Charge < -3 || e.Charge > 3;
    const Integer nominal = IntAtWeight(e.AtNum);
    const Integer mass = HeldMassNumber(e.AtNum, e.AtWeight);
    Integer massDiff = 0;
    if (mass != nominal) {
      masses.push_back({i, mass});
      if (mass - nominal >= kMinAtomLineMassDiff && mass - nominal <= kMaxAtomLineMassDiff)
        massDiff = mass - nominal;
    }
    const Integer code = e.Charge != 0 && e.Charge >= -3 && e.Charge <= 3 ? 4 - e.Charge : 0;
    lines.push_back(CoordField(e.Coords[1]) + CoordField(e.Coords[2]) + CoordField(e.Coords[3]) +
                    u" " + Fixed(CElemSymb(e.AtNum), 3) + IntField(massDiff, 2) +
                    IntField(code, 3) + u"  0  0  0  0  0  0  0  0  0  0");
  }
  for (const auto& b : bonds)
    lines.push_back(IntField(b[0], 3) + IntField(b[1], 3) + IntField(b[2], 3) + u"  0  0  0  0");
  // "M  CHGnn8 aaa vvv ...": at most eight pairs per line, each number a blank and three columns.
  auto propertyLines = [&lines](const String& Tag,
                                const std::vector<std::pair<Integer, Integer>>& v) {
    for (std::size_t first = 0; first < v.size(); first += 8) {
      const std::size_t n = std::min<std::size_t>(8, v.size() - first);
      String line = Tag + IntField(static_cast<Integer>(n), 3);
      for (std::size_t k = first; k < first + n; ++k)
        line += IntField(v[k].first, 4) + IntField(v[k].second, 4);
      lines.push_back(line);
    }
  };
  if (chargeLines) propertyLines(u"M  CHG", charges);
  propertyLines(u"M  ISO", masses);
  lines.push_back(u"M  END");
  return lines;
}

std::vector<String> TCTab::MolHeaderLines(const ShortString<255>& User, StringView ProgName,
                                          Integer Regnum, StringView comment) const {
  Word year, month, day, hour, minute, sec, msec;
  const TDateTime now = Now();
  DecodeDate(now, year, month, day);
  DecodeTime(now, hour, minute, sec, msec);
  bool flat = true;
  for (Integer i = 1; i <= FNumValidAtoms; ++i) flat = flat && FAtomEntries[i].Coords[3] == 0;
  // IIPPPPPPPPMMDDYYHHmmddSSssssssssssEEEEEEEEEEEERRRRRR
  const String second = Fixed(OneLine(AnsiToString(User.View())), 2) + Fixed(OneLine(ProgName), 8) +
                        TwoDigits(month) + TwoDigits(day) + TwoDigits(year) + TwoDigits(hour) +
                        TwoDigits(minute) + (flat ? u"2D" : u"3D") + IntField(0, 2) +
                        FixedForm(0, 10, 5) + FixedForm(0, 12, 5) + IntField(Regnum, 6);
  return {OneLine(FStrucName), second, OneLine(comment)};
}

void TCTab::WriteToMDLCTabFile(TextFile& OutFile) const {
  for (const String& line : CTabLines()) OutFile.WriteLn(line);
}

void TCTab::WriteToMDLCTabStream(TStream& OutStream) const {
  for (const String& line : CTabLines()) WriteLnStream(OutStream, line);
}

std::vector<String> TCTab::MolLines(const ShortString<255>& User, StringView ProgName,
                                    Integer Regnum, StringView comment) const {
  // The block first: a table it refuses leaves the file without a header of it.
  const std::vector<String> block = CTabLines();
  std::vector<String> lines = MolHeaderLines(User, ProgName, Regnum, comment);
  lines.insert(lines.end(), block.begin(), block.end());
  return lines;
}

void TCTab::WriteToMDLMolFile(TextFile& OutFile, const ShortString<255>& User, StringView ProgName,
                              Integer Regnum, StringView comment) const {
  for (const String& line : MolLines(User, ProgName, Regnum, comment)) OutFile.WriteLn(line);
}

void TCTab::WriteToMDLMolStream(TStream& OutStream, const ShortString<255>& User,
                                StringView ProgName, Integer Regnum, StringView comment) const {
  for (const String& line : MolLines(User, ProgName, Regnum, comment))
    WriteLnStream(OutStream, line);
}

}  // namespace kyt
