// TCTab: the clear-text records "CONTAB" and "CTABG".
#include <algorithm>

#include "molecule/KYT_cstruct.h"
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

// Reads Count integers, of which the first Keep are returned; reading stops at the end of the
// file (Complete becomes false).
std::vector<Integer> ReadIntegers(TextFile& f, Int64 Count, std::size_t Keep, bool& Complete) {
  std::vector<Integer> v;
  for (Int64 i = 0; i < Count; ++i) {
    if (f.SeekEof()) {
      Complete = false;
      break;
    }
    const Integer x = f.ReadInteger();
    if (v.size() < Keep) v.push_back(x);
  }
  return v;
}

String CoordText(Single Value) {
  // Nine significant digits give every Single back.
  return FloatToStrF(Value, ffGeneral, 9, 0);
}

}  // namespace

Boolean TCTab::ReadClearTextBody(TextFile& InFile, bool Ctabg) {
  if (InFile.Eof()) return false;
  const Int64 L = InFile.ReadInteger();
  const Int64 N = InFile.ReadInteger();
  InFile.SkipLine();
  if (L <= 0) return false;
  bool ok = true;
  Clear();
  const Int64 nameLines = L - (Ctabg ? N : 2 * N);
  for (Int64 i = 0; i < nameLines && !InFile.Eof(); ++i) {
    const String line = InFile.ReadLn();
    if (!line.empty()) FStrucName += line.substr(1);
  }
  constexpr std::size_t kGraphSlots = 8;
  for (Int64 j = 0; j < N; ++j) {
    if (InFile.SeekEof()) {
      ok = false;  // the record ends before its last atom
      break;
    }
    CTElem rec;
    ClearCTElem(rec);
    if (!Ctabg) (void)InFile.ReadInteger();  // the atom's index
    rec.AtNum = static_cast<Byte>(InFile.ReadInteger());
    rec.AtWeight = static_cast<Byte>(InFile.ReadInteger());
    rec.Attrib = static_cast<Byte>(InFile.ReadInteger());
    rec.Charge = static_cast<ShortInt>(InFile.ReadInteger());
    rec.Coords[1] = static_cast<Single>(InFile.ReadReal());
    rec.Coords[2] = static_cast<Single>(InFile.ReadReal());
    if (!Ctabg) rec.Coords[3] = static_cast<Single>(InFile.ReadReal());
    const Int64 k = Ctabg ? Int64{kGraphSlots} : InFile.ReadInteger();
    // Partners past the tenth have no slot; their numbers and types are read and dropped.
    const auto keep = static_cast<std::size_t>(MaxCTConn);
    const std::vector<Integer> partners = ReadIntegers(InFile, k, keep, ok);
    const std::vector<Integer> types = ReadIntegers(InFile, k, keep, ok);
    if (k > MaxCTConn) ok = false;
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
