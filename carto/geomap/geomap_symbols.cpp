// TSymbolRepository: a table of named landmark symbols and its XML file.
#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"

namespace kyt {

namespace {

// Least number of slots the table has after construction and after a load. Slots past FNEntries
// are spare, so loops and bounds go by FNEntries, not by FSymbols.size().
constexpr std::size_t kSymbolBlock = 1000;

// The symbol of one element's attributes (the Index-th, 1-based); nullopt when a value cannot
// be taken, EConvertError for a name the code page cannot hold.
std::optional<TSymbol> SymbolFromAttributes(const String& a, std::size_t Index) {
  TSymbol s = DefaultSymbolRecord();
  TSymbolProperties& p = s.Properties;
  detail::TAttrFields f(a);
  // Attributes an element does not give read as 0, as they always have.
  s.Category = p.Size = p.Direction = p.Length = 0;
  p.FGColor = p.BGColor = 0;
  // f gathers the outcome of the number fields, so no call is checked on its own: f.Ok() below
  // decides for the whole element.
  f.Decimal(u"category", s.Category);
  f.Decimal(u"size", p.Size);
  f.Decimal(u"dir", p.Direction);
  f.Decimal(u"leng", p.Length);
  // The name is cut to its field.
  s.Name = ShortString<40>(
      StringToAnsiChecked(XMLAttrValue(a, u"name"),
                          u"symbol " + IntToStr(static_cast<Int64>(Index)) + u", attribute name",
                          ShortString<40>::MaxLength()));
  f.Hex(u"colorfg", p.FGColor);
  f.Hex(u"colorbg", p.BGColor);
  p.Transparent = detail::TrueAttr(a, u"transp");
  p.Kind = detail::ElementAttr(a, u"element");
  if (!f.Ok()) return std::nullopt;
  return s;
}

}  // namespace

TSymbol DefaultSymbolRecord() {
  TSymbol s;
  s.Properties = {lmCross, 8, 0, 255, false, 90, 40};
  return s;
}

TSymbolRepository::TSymbolRepository(TComponent* AOwner)
    : TComponent(AOwner), FSymbols(kSymbolBlock) {}

TSymbolRepository::~TSymbolRepository() = default;

void TSymbolRepository::SetNumEntries(Integer Value) {
  // A negative count is ignored; the cast below would turn -1 into a huge size.
  if (Value < 0) return;
  // Resizing comes first: if it throws, FNEntries still matches the old table. A smaller count
  // drops the entries past it, but not the copy kept by Backup.
  FSymbols.resize(static_cast<std::size_t>(Value));
  FNEntries = Value;
}

TSymbol TSymbolRepository::Symbols(Integer ix) const {
  // Indexes run from 1: with FNEntries 3, ix 3 reads slot 2, while 0 and 4 give the default
  // symbol.
  if (ix < 1 || ix > FNEntries) return DefaultSymbolRecord();
  return FSymbols[static_cast<std::size_t>(ix - 1)];
}

void TSymbolRepository::SetSymbols(Integer ix, const TSymbol& Value) {
  if (ix < 1 || ix > FNEntries) return;
  FSymbols[static_cast<std::size_t>(ix - 1)] = Value;
}

void TSymbolRepository::Clear() {
  for (Integer i = 0; i < FNEntries; ++i)
    FSymbols[static_cast<std::size_t>(i)] = DefaultSymbolRecord();
}

void TSymbolRepository::Backup() {
  // Copies the entries in use without the spare slots; FSymbols must hold at least FNEntries
  // slots.
  FSymbolsBak.assign(FSymbols.begin(), FSymbols.begin() + FNEntries);
  FNEntriesBak = FNEntries;
}

void TSymbolRepository::Restore() {
  // The table ends up with exactly the saved entries and no spare slots. The backup stays, so it
  // can be restored again.
  FSymbols.assign(FSymbolsBak.begin(), FSymbolsBak.begin() + FNEntriesBak);
  FNEntries = FNEntriesBak;
}

void TSymbolRepository::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSymbolRepository*>(Source)) {
    FSymbols = src->FSymbols;
    // The backup goes along: Restore on the copy brings back the state the source had saved.
    FSymbolsBak = src->FSymbolsBak;
    FNEntries = src->FNEntries;
    FNEntriesBak = src->FNEntriesBak;
    return;
  }
  TComponent::Assign(Source);
}

void TSymbolRepository::AssignTo(TPersistent* Dest) {
  if (Dest != nullptr && Dest->ClassName() == ClassName())
    Dest->Assign(this);
  else
    TComponent::AssignTo(Dest);
}

void TSymbolRepository::StoreOnFile(const String& FName, const String& DataID) {
  TextFile f;
  f.AssignFile(FName);
  f.Rewrite();
  TXMLWriter w(f);
  w.WriteHeader(true, u"TGeoMap Landmark Repository");
  w.WriteRootStart(u"lmsymbols", DataID);
  for (Integer i = 0; i < FNEntries; ++i) {
    const TSymbol& s = FSymbols[static_cast<std::size_t>(i)];
    const TSymbolProperties& p = s.Properties;
    // Colours go out as 8 hexadecimal digits because SymbolFromAttributes reads them with f.Hex.
    w.WriteEmptyElement(
        u"", u"symbol",
        XMLAttr(u"element", detail::ElementName(p.Kind)) +
            XMLAttr(u"name", AnsiToString(s.Name.View())) +
            XMLAttr(u"category", IntToStr(s.Category)) + XMLAttr(u"colorfg", Hex(p.FGColor, 8)) +
            XMLAttr(u"colorbg", Hex(p.BGColor, 8)) + XMLAttr(u"size", IntToStr(p.Size)) +
            XMLAttr(u"transp", BoolToStr(p.Transparent, 0)) +
            XMLAttr(u"dir", IntToStr(p.Direction)) + XMLAttr(u"leng", IntToStr(p.Length)));
  }
  w.WriteRootEnd(u"lmsymbols");
  f.CloseFile();
}

Boolean TSymbolRepository::LoadFromFile(const String& FName, const String& DataID) {
  TextFile f;
  if (!detail::OpenForReading(f, FName)) return false;
  const Boolean result = ReadFromOpenXMLFile(f, DataID);
  f.CloseFile();
  return result;
}

Boolean TSymbolRepository::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  if (!FindXMLRoot(F, u"lmsymbols", DataID)) return false;
  // Read into a table of its own, taken over at the end.
  std::vector<TSymbol> table;
  const bool Whole = detail::ReadElements(F, u"/lmsymbols", u"symbol", [&](const String& Attrs) {
    // While each element so far was accepted, table.size() + 1 is the number of this one: after
    // two symbols an error names "symbol 3".
    const std::optional<TSymbol> s = SymbolFromAttributes(Attrs, table.size() + 1);
    if (s) table.push_back(*s);
    return s.has_value();
  });
  // FSymbols and FNEntries are still untouched here, so a load that fails keeps the old table.
  if (!Whole) return false;
  // The count is taken before the padding: 3 symbols give FNEntries 3 in a table of 1000 slots,
  // 1200 symbols give 1200 in both.
  const auto n = static_cast<Integer>(table.size());
  table.resize(std::max(table.size(), kSymbolBlock));
  FSymbols = std::move(table);
  FNEntries = n;
  return true;
}

}  // namespace kyt
