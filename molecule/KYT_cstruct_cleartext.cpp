// TCTab: the clear-text records "CONTAB" and "CTABG".
#include <algorithm>
#include <cmath>

#include "molecule/KYT_cstruct.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {
namespace {

// Reads up to a "/" followed by a word (up to and including the next blank) whose first eight
// characters contain Keyword; other "/" words are skipped. False at the end of the file.
bool FindKeyword(TextFile& f, StringView Keyword) {
  while (!f.Eof()) {
    if (f.ReadChar() != u'/') continue;
    String word;
    while (!f.Eof()) {
      const Char c = f.ReadChar();
      word += c;
      if (c == u' ') break;
    }
    if (StringView(word).substr(0, 8).find(Keyword) != StringView::npos) return true;
  }
  return false;
}

// The numbers of a record's atom entries. The record ends at the end of the file or where the
// next record's "/" stands, which is no number: a number due there reads as 0 without reading
// on and makes the record Short, so that a record cut short leaves the next one in the file.
class TEntryNumbers {
 public:
  explicit TEntryNumbers(TextFile& f) : F(f) {}
  bool AtEnd() { return F.SeekEof() || F.Buffered().front() == '/'; }
  Integer Int() { return Due() ? F.ReadInteger() : 0; }
  Double Real() { return Due() ? F.ReadReal() : 0; }
  bool Short = false;

 private:
  bool Due() {
    Short = Short || AtEnd();
    return !Short;
  }
  TextFile& F;
};

// Reads Count integers, of which the first Keep are returned; reading stops at the end of the
// record.
std::vector<Integer> ReadIntegers(TEntryNumbers& f, Int64 Count, std::size_t Keep) {
  std::vector<Integer> v;
  for (Int64 i = 0; i < Count && !f.Short; ++i) {
    const Integer x = f.Int();
    if (v.size() < Keep && !f.Short) v.push_back(x);
  }
  return v;
}

// A coordinate as the table's Single holds it (the nearest Single). A number beyond the Single
// range would become an infinity, which no writer can put into a file: it is refused (false,
// Value 0).
bool SingleCoord(Double Read, Single& Value) {
  Value = static_cast<Single>(Read);
  if (std::isfinite(Value)) return true;
  Value = 0;
  return false;
}

String CoordText(Single Value) {
  // Nine significant digits give every Single back; a zero keeps its sign, which the general
  // form drops ("-0" reads back as -0).
  if (Value == 0) return std::signbit(Value) ? u"-0" : u"0";
  return FloatToStrF(Value, ffGeneral, 9, 0);
}

}  // namespace

Boolean TCTab::ReadClearTextBody(TextFile& InFile, bool Ctabg) {
  if (InFile.Eof()) return false;
  const Int64 L = InFile.ReadInteger();
  if (InFile.SeekEof()) return false;  // the record ends before its atom count
  const Int64 N = InFile.ReadInteger();
  InFile.SkipLine();
  if (L <= 0) return false;
  // The record is read into the table and taken only when it is read whole and sound: any
  // fault puts the table back as it was (also when the text file raises).
  TSnapshot saved = Snapshot();
  try {
    if (ReadClearTextEntries(InFile, Ctabg, L, N)) return true;
  } catch (...) {
    RestoreSnapshot(std::move(saved));
    throw;
  }
  RestoreSnapshot(std::move(saved));
  return false;
}

Boolean TCTab::ReadClearTextEntries(TextFile& InFile, bool Ctabg, Int64 L, Int64 N) {
  bool ok = true;
  Clear();
  const Int64 nameLines = L - (Ctabg ? N : 2 * N);
  for (Int64 i = 0; i < nameLines && !InFile.Eof(); ++i) {
    const String line = InFile.ReadLn();
    if (!line.empty()) FStrucName += line.substr(1);
  }
  constexpr std::size_t kGraphSlots = 8;
  TEntryNumbers numbers(InFile);
  for (Int64 j = 0; j < N; ++j) {
    if (numbers.AtEnd()) {
      ok = false;  // the record ends before its last atom
      break;
    }
    CTElem rec;
    ClearCTElem(rec);
    if (!Ctabg) (void)numbers.Int();  // the atom's index
    // A value beyond its field (a byte, the charge's -128 .. 127) cannot be taken.
    const auto Field = [&](Integer Lo, Integer Hi) {
      const Integer x = numbers.Int();
      if (x < Lo || x > Hi) ok = false;
      return x;
    };
    rec.AtNum = static_cast<Byte>(Field(0, 255));
    rec.AtWeight = static_cast<Byte>(Field(0, 255));
    rec.Attrib = static_cast<Byte>(Field(0, 255));
    rec.Charge = static_cast<ShortInt>(Field(-128, 127));
    for (Integer d = 1; d <= (Ctabg ? 2 : 3); ++d)
      ok = SingleCoord(numbers.Real(), rec.Coords[d]) && ok;
    const Int64 k = Ctabg ? Int64{kGraphSlots} : numbers.Int();
    // Partners past the tenth have no slot; their numbers and types are read and dropped.
    const auto keep = static_cast<std::size_t>(MaxCTConn);
    const std::vector<Integer> partners = ReadIntegers(numbers, k, keep);
    const std::vector<Integer> types = ReadIntegers(numbers, k, keep);
    // An entry cut short is kept as far as it was read.
    if (k > MaxCTConn || numbers.Short) ok = false;
    Integer slot = 0;
    for (std::size_t m = 0; m < partners.size(); ++m) {
      const Integer p = partners[m];
      if (Ctabg && p == 0) continue;  // no partner in this slot
      if (p < 1 || p > N) {
        ok = false;
        continue;
      }
      ++slot;
      rec.ConnTo[slot] = static_cast<Byte>(p);
      rec.TypConn[slot] = m < types.size() ? static_cast<Byte>(types[m]) : Byte{0};
    }
    if (!AddAtom(rec)) ok = false;
  }
  return ok;
}

Boolean TCTab::ReadConnTabBody(TextFile& InFile) {
  const Boolean ok = ReadClearTextBody(InFile, false);
  Changed();
  return ok;
}

Boolean TCTab::ReadFromClearTextFile(TextFile& InFile) {
  (void)FindKeyword(InFile, u"CONTAB");
  const Boolean ok = ReadConnTabBody(InFile);
  Changed();
  return ok;
}

Boolean TCTab::ReadFromClearTextFileCTABG(TextFile& InFile) {
  (void)FindKeyword(InFile, u"CTABG");
  const Boolean ok = ReadClearTextBody(InFile, true);
  Changed();
  return ok;
}

void TCTab::WriteConnTab(TextFile& OutFile, const String& FirstLineTail) const {
  CheckCoordinatesWritable();
  // The name goes on as many lines as it has (LF and CR LF end a line, a lone CR is a character
  // of its line, as the text file reads them); each is preceded by the blank the reader skips.
  // A record needs L > 0 to be read back: a table without atoms and name gets one empty name
  // line.
  std::vector<String> names;
  String piece;
  const String& text = FStrucName;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    // The end of the name ends its last line.
    const Char c = i < text.size() ? text[i] : u'\n';
    if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') continue;
    if (c != u'\n') {
      piece += c;
    } else if (!piece.empty()) {
      names.push_back(piece);
      piece.clear();
    }
  }
  // The record is 8-bit text without an escape: a name the code page cannot hold is refused
  // before a line is written.
  for (const String& name : names) CheckCodePageText(name, u"TCTab: structure name");
  if (names.empty() && FNumValidAtoms == 0) names.emplace_back();
  const Integer L = static_cast<Integer>(names.size()) + 2 * FNumValidAtoms;
  OutFile.WriteLn(u"/CONTAB " + IntToStr(L) + u" " + IntToStr(FNumValidAtoms) + FirstLineTail);
  for (const String& name : names) OutFile.WriteLn(u" " + name);
  for (Integer i = 1; i <= FNumValidAtoms; ++i) {
    const CTElem& e = FAtomEntries[i];
    OutFile.WriteLn(IntToStr(i) + u" " + IntToStr(e.AtNum) + u" " + IntToStr(e.AtWeight) + u" " +
                    IntToStr(e.Attrib) + u" " + IntToStr(e.Charge) + u" " + CoordText(e.Coords[1]) +
                    u" " + CoordText(e.Coords[2]) + u" " + CoordText(e.Coords[3]));
    String partners, types;
    Integer k = 0;
    for (Integer s = 1; s <= MaxCTConn; ++s) {
      if (e.ConnTo[s] == 0) continue;
      ++k;
      partners += u" " + IntToStr(e.ConnTo[s]);
      types += u" " + IntToStr(e.TypConn[s]);
    }
    OutFile.WriteLn(IntToStr(k) + partners + types);
  }
}

void TCTab::WriteToClearTextFile(TextFile& OutFile) const {
  WriteConnTab(OutFile, String());
}

void TCTab::WriteToMolConnXFile(Integer RecNr, TextFile& OutFile) const {
  WriteConnTab(OutFile, u" " + IntToStr(RecNr));
}

}  // namespace kyt
