// TCTab: MDL CTab blocks, molfiles and SD records in the V2000 column layout.
#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <exception>
#include <iterator>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/KYT_streams.h"
#include "molecule/KYT_CData.h"
#include "molecule/KYT_cstruct.h"
#include "platform/rtl/codepage.h"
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
  // Whether the source ended at an SD record's "$$$$" (rather than at the end of the input).
  virtual bool RecordEnded() const { return false; }
};

}  // namespace detail

namespace {

// Runs Undo when the scope is left by an exception (a read of the text that fails, say).
template <class F>
class TUndoOnThrow {
 public:
  explicit TUndoOnThrow(F Undo) : FUndo(std::move(Undo)) {}
  ~TUndoOnThrow() {
    if (std::uncaught_exceptions() > FExceptions) FUndo();
  }
  TUndoOnThrow(const TUndoOnThrow&) = delete;
  TUndoOnThrow& operator=(const TUndoOnThrow&) = delete;

 private:
  F FUndo;
  int FExceptions = std::uncaught_exceptions();
};

// A line of a molfile as text: UTF-8 where its bytes are valid UTF-8 (RDKit writes names so,
// and so do our writers), else Windows-1252. Lines end with LF, CR LF or a CR alone. A UTF-8
// byte order mark at the start of a line is no part of it: an editor puts one before a file,
// and files joined one after another (cat a.sdf b.sdf) carry it to the start of a later
// record's name line, which may still be Windows-1252.
template <class Source>
String ReadMolLine(Source& In) {
  std::string bytes;
  (void)ReadLnBytes(In, bytes);
  std::string_view line = bytes;
  if (line.starts_with("\xEF\xBB\xBF")) line.remove_prefix(3);
  return Utf8OrAnsiToString(line);
}

class TFileLines final : public detail::TCTabLineSource {
 public:
  explicit TFileLines(TextFile& f) : F(f) {}
  bool Ended() override { return F.Eof(); }
  String ReadLine() override { return ReadMolLine(F); }

 private:
  TextFile& F;
};

// A stream has ended when no byte is left, which is what the end of a text file means: a last
// line end is not followed by an empty line.
class TStreamLines final : public detail::TCTabLineSource {
 public:
  explicit TStreamLines(TStream& s) : S(s) {}
  bool Ended() override { return S.Position() >= S.Size(); }
  String ReadLine() override { return ReadMolLine(S); }

 private:
  TStream& S;
};

// An SD file's record end: a line "$$$$" (blanks and control characters around it ignored).
bool IsRecordEnd(StringView Line) {
  return Trim(Line) == u"$$$$";
}

// The lines of one SD record, read from a text file up to its "$$$$": the record end is consumed
// (RecordEnded tells so) and never given out, and the source has then ended, so that nothing
// read through it reaches into the next record. Ended looks one line ahead; the line it reads
// is the one ReadLine gives next.
class TSDRecordLines final : public detail::TCTabLineSource {
 public:
  explicit TSDRecordLines(TextFile& f) : F(f) {}
  bool Ended() override {
    Fill();
    return !FHasNext;
  }
  String ReadLine() override {
    Fill();
    FHasNext = false;
    return std::move(FNext);
  }
  // A line of the record's header (its name, program and comment lines, read first): taken as
  // it stands, so that a name "$$$$" is a name, as RDKit and Open Babel read it, and does not
  // end the record.
  String ReadHeaderLine() { return FRecordEnded || F.Eof() ? String() : ReadMolLine(F); }
  bool RecordEnded() const override { return FRecordEnded; }

 private:
  void Fill() {
    if (FHasNext || FRecordEnded || F.Eof()) return;
    FNext = ReadMolLine(F);
    FRecordEnded = IsRecordEnd(FNext);
    FHasNext = !FRecordEnded;
    if (FRecordEnded) FNext.clear();
  }

  TextFile& F;
  String FNext;
  bool FHasNext = false;
  bool FRecordEnded = false;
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

// A free text line of the header (name, comment) for the file's bytes: beyond ASCII as UTF-8,
// as RDKit writes it and the readers take it back; each byte as the code-page character the
// line writers put out as that byte.
String Utf8Line(StringView Text) {
  const String line = OneLine(Text);
  if (std::all_of(line.begin(), line.end(), [](Char c) { return c < 0x80; })) return line;
  return AnsiToString(StringToUtf8(line));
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

// Whether an "M  ISO" mass can be held: its low byte must stand for it again. So fermium 258
// (byte 2) and lawrencium 256 (byte 0, the nominal mass) are held, but not fermium 256 (byte 0
// is that of an atom without a mass number), nor lead 48 or uranium 50, whose bytes stand for
// 304 and 306 (96 and 68 above the nominal mass): the file would give them back as those.
bool IsotopeMassFits(Byte AtNum, Integer Mass) {
  return Mass >= 1 && HeldMassNumber(AtNum, static_cast<Byte>(Mass & 0xFF)) == Mass;
}

// An atom line's element and mass byte. "D" and "T" are hydrogen of mass 2 and 3, their mass
// difference not added (the symbol names the isotope; other programs either drop the difference
// or add it to hydrogen's mass 1, so it has no one meaning). Any other symbol is looked up
// (AtomicNumber; the query atoms "A", "Q", "*" and "L", and the blank symbol that older files of
// ours hold, are atoms without element, 0) and its
// nominal mass plus the difference taken in Byte arithmetic, so that fermium 258 is byte 2; a
// sum of 0 (hydrogen -1) is an atom without a mass number, as other programs read it. False
// for a symbol of no element of the table (a typo such as "Xx", and the elements beyond
// lawrencium, which the table does not hold) and for a negative sum (hydrogen -2): no mass
// number, and its byte would stand for one near 255.
bool AtomOfLine(const String& Symbol, Integer MassDiff, CTElem& Elem) {
  if (Symbol == u"D" || Symbol == u"T") {
    Elem.AtNum = 1;
    Elem.AtWeight = Symbol == u"D" ? 2 : 3;
    return true;
  }
  Elem.AtNum = static_cast<Byte>(AtomicNumber(Symbol));
  if (Elem.AtNum == 0 && Symbol != u"A" && Symbol != u"Q" && Symbol != u"*" && Symbol != u"L" &&
      !Symbol.empty())
    return false;
  const Integer mass = IntAtWeight(Elem.AtNum) + MassDiff;
  Elem.AtWeight = static_cast<Byte>(static_cast<std::uint32_t>(mass) & 0xFFu);
  return mass >= 0;
}

// The symbol of an atom line: the element's, "*" (any atom) for an atom without element, which
// every reader takes back as such. An atomic number beyond the element table has no symbol.
String AtomSymbol(Integer AtIx, Byte AtNum) {
  if (AtNum == 0) return u"*";
  const String symbol = CElemSymb(AtNum);
  if (symbol.empty())
    throw EKYTError(u"TCTab: atomic number " + IntToStr(AtNum) + u" of atom " + IntToStr(AtIx) +
                    u" names no element; a molfile holds 1 .. 103, and 0 as *");
  return symbol;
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
std::exception_ptr NoNumberFault() {
  return std::make_exception_ptr(EInOutError("Invalid numeric format", kNoNumberCode));
}

// The value of a numeric SD data item: the first token of its value line (blanks and tabs
// around it, the rest of the line ignored), converted as the text file converts a number. False
// for a line without a token or whose token is no number.
bool SDValue(const String& Line, Double& Value) {
  const auto blank = [](Char c) { return c == u' ' || c == u'\t' || c == u'\r'; };
  std::size_t b = 0;
  while (b < Line.size() && blank(Line[b])) ++b;
  std::size_t e = b;
  while (e < Line.size() && !blank(Line[e])) ++e;
  return e > b && TryStrToFloat(StringView(Line).substr(b, e - b), Value);
}

}  // namespace

// ---- reading -------------------------------------------------------------------------------

bool TCTab::StoreScaledCoordinates(const std::vector<std::array<Double, 3>>& Raw) {
  if (Raw.empty()) return true;
  // The bounds of the coordinates themselves: any start value would be a bound that coordinates
  // all beyond it (1e20 and 2e20) never replace.
  std::array<Double, 3> lo = Raw.front(), hi = Raw.front();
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

TCTab::TSnapshot TCTab::Snapshot() const {
  return {FNumValidAtoms, FStrucName, FCASNr, FCoordUnit, FAtomEntries};
}

void TCTab::RestoreSnapshot(TSnapshot&& Saved) {
  FNumValidAtoms = Saved.NumValidAtoms;
  FStrucName = std::move(Saved.StrucName);
  FCASNr = Saved.CASNr;
  FCoordUnit = Saved.CoordUnit;
  FAtomEntries = Saved.AtomEntries;
}

Boolean TCTab::ReadCTabLines(detail::TCTabLineSource& Lines, bool& NoNumber) {
  NoNumber = false;
  const String counts = Lines.ReadLine();
  Integer atoms = 0, bonds = 0;
  bool ok = ColumnInt(counts, 1, 3, atoms);
  ok = ColumnInt(counts, 4, 3, bonds) && ok;
  if (!ValidAtomCount(atoms)) return false;
  if (bonds < 0) {
    ok = false;
    bonds = 0;
  }
  TSnapshot saved = Snapshot();
  // A line that cannot be read (an error of the disk) raises with the table as it was.
  const TUndoOnThrow Undo([&] { RestoreSnapshot(TSnapshot(saved)); });
  Reset();
  FNumValidAtoms = atoms;
  bool complete = true;
  // Columns of the atom and bond lines that do not convert; other faults go to ok alone.
  bool numbers = true;
  std::vector<std::array<Double, 3>> raw(static_cast<std::size_t>(atoms), {0.0, 0.0, 0.0});
  for (Integer i = 1; i <= atoms && complete; ++i) {
    if (Lines.Ended()) {
      complete = false;
      break;
    }
    const String line = Lines.ReadLine();
    CTElem& e = FAtomEntries[i];
    for (std::size_t d = 0; d < 3; ++d)
      numbers =
          ColumnReal(line, 1 + 10 * d, 10, raw[static_cast<std::size_t>(i - 1)][d]) && numbers;
    Integer massDiff = 0, code = 0;
    numbers = ColumnInt(line, 35, 2, massDiff) && numbers;
    numbers = ColumnInt(line, 37, 3, code) && numbers;
    ok = AtomOfLine(Column(line, 32, 3), massDiff, e) && ok;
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
    numbers = ColumnInt(line, 1, 3, a) && numbers;
    numbers = ColumnInt(line, 4, 3, b) && numbers;
    numbers = ColumnInt(line, 7, 3, type) && numbers;
    if (tally.Accept(a, b, type))
      EnterConn(a, b, static_cast<Byte>(type));
    else
      ok = false;
  }
  // An SD record's "$$$$" where an atom or bond line is due stands where numbers are due.
  if (!complete && Lines.RecordEnded()) numbers = false;
  NoNumber = !numbers;
  if (complete) complete = ReadPropertyLines(Lines, ok) == TPropsEnd::End;
  if (!complete || !ok || !numbers || !StoreScaledCoordinates(raw)) {
    RestoreSnapshot(std::move(saved));
    return false;
  }
  MakeSymmetricConnections();
  return true;
}

Boolean TCTab::ReadFromMDLCTabFile(TextFile& InFile) {
  TFileLines lines(InFile);
  bool noNumber = false;
  const Boolean ok = ReadCTabLines(lines, noNumber);
  if (ok) Changed();
  return ok;
}

Boolean TCTab::ReadFromMDLCTabStream(TStream& InStream) {
  TStreamLines lines(InStream);
  bool noNumber = false;
  const Boolean ok = ReadCTabLines(lines, noNumber);
  if (ok) Changed();
  return ok;
}

Boolean TCTab::ReadMolLines(detail::TCTabLineSource& Lines) {
  const String name = Lines.ReadLine();
  (void)Lines.ReadLine();
  (void)Lines.ReadLine();
  bool noNumber = false;
  const Boolean ok = ReadCTabLines(Lines, noNumber);
  if (!ok) return false;
  FStrucName = name;
  Changed();
  return true;
}

Boolean TCTab::ReadFromMDLMolFile(TextFile& InFile) {
  TFileLines lines(InFile);
  return ReadMolLines(lines);
}

Boolean TCTab::ReadFromMDLMolStream(TStream& InStream) {
  TStreamLines lines(InStream);
  return ReadMolLines(lines);
}

Boolean TCTab::ReadFromMDLSDFile(TextFile& InFile, TProps& Props) {
  for (Integer k = 1; k <= 20; ++k) Props[k].ID = ShortString<15>();
  // Every line of the record, data items included, is read through one source that stops at
  // its "$$$$". The molfile part is the molfile reader's; a column of its atom and bond lines
  // that holds no number, and a numeric data item without a number, raise the text file's
  // error, but only once the record has been read to its end: the first such fault is kept and
  // raised there, so that a caller who catches it can read on from the next record.
  TSDRecordLines lines(InFile);
  std::exception_ptr fault;
  const String name = lines.ReadHeaderLine();
  (void)lines.ReadHeaderLine();
  (void)lines.ReadHeaderLine();
  TSnapshot saved = Snapshot();
  // A line of the data items that cannot be read raises with the table as it was.
  const TUndoOnThrow Undo([&] { RestoreSnapshot(TSnapshot(saved)); });
  bool noNumber = false;
  const bool ok = ReadCTabLines(lines, noNumber);
  if (ok) FStrucName = name;
  if (noNumber) fault = NoNumberFault();
  std::optional<Integer> cas;  // the last valid CAS number of the record's items
  // Data items up to the end of the record.
  while (!lines.Ended()) {
    const String line = UpperCase(Trim(lines.ReadLine()));
    String item;
    if (!DataHeaderName(line, item)) continue;
    const bool isCas = item == u"CAS_RN" || item == u"CASREGNR";
    const bool numeric =
        std::find(std::begin(kSDItems), std::end(kSDItems), item) != std::end(kSDItems);
    if (!isCas && !numeric) continue;
    // The value line; none when the record or the file ends after the header.
    const bool valued = !lines.Ended();
    const String value = lines.ReadLine();
    if (isCas) {
      Integer n = 0;
      if (valued && ConvertStrToCASNr(value, n)) cas = n;
      continue;
    }
    Double number = 0;
    if (!valued || !SDValue(value, number)) {
      if (!fault) fault = NoNumberFault();
      continue;
    }
    for (Integer k = 1; k <= 20; ++k) {
      if (Props[k].ID.Length() == 0) {
        Props[k].ID = StringToAnsi(item);
        Props[k].Par = number;
        break;
      }
    }
  }
  // A refused record leaves the table as it was before.
  if (!ok || fault) {
    if (ok) RestoreSnapshot(TSnapshot(saved));
    if (fault) std::rethrow_exception(fault);
    return false;
  }
  if (cas) FCASNr = *cas;
  Changed();
  return true;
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
  // The readers take 1 .. 63 atoms, as the format's counts line is read by others too.
  if (FNumValidAtoms < 1)
    throw EKYTError(u"TCTab: an empty table has no molfile form; a molfile holds 1 .. " +
                    IntToStr(MaxCTAtoms) + u" atoms");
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
                    u" " + Fixed(AtomSymbol(i, e.AtNum), 3) + IntField(massDiff, 2) +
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
  // The program's columns are 8-bit text without an escape: a character the code page lacks is
  // refused (the name and comment lines take UTF-8 instead).
  const String prog = Fixed(OneLine(ProgName), 8);
  CheckCodePageText(prog, u"TCTab: program name");
  const String second = Fixed(OneLine(AnsiToString(User.View())), 2) + prog + TwoDigits(month) +
                        TwoDigits(day) + TwoDigits(year) + TwoDigits(hour) + TwoDigits(minute) +
                        (flat ? u"2D" : u"3D") + IntField(0, 2) + FixedForm(0, 10, 5) +
                        FixedForm(0, 12, 5) + IntField(Regnum, 6);
  return {Utf8Line(FStrucName), second, Utf8Line(comment)};
}

void TCTab::WriteToMDLCTabFile(TextFile& OutFile) const {
  for (const String& line : CTabLines()) OutFile.WriteLn(line);
}

void TCTab::WriteToMDLCTabStream(TStream& OutStream) const {
  for (const String& line : CTabLines()) WriteLnStream(OutStream, line, TStreamText::CodePage);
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
  // The file's Windows-1252 bytes: the low byte of a character could be another one, U+20AC
  // the byte of U+00AC, a half of a surrogate pair a NUL.
  for (const String& line : MolLines(User, ProgName, Regnum, comment))
    WriteLnStream(OutStream, line, TStreamText::CodePage);
}

}  // namespace kyt
