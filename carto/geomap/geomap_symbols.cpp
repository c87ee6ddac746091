// TSymbolRepository: a table of named landmark symbols and its XML file.
#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"

namespace kyt {

namespace {

constexpr std::size_t kSymbolBlock = 1000;

using detail::DecimalAttr;
using detail::HexAttr;

TSymbol SymbolFromAttributes(const String& a) {
  TSymbol s = DefaultSymbolRecord();
  TSymbolProperties& p = s.Properties;
  s.Category = DecimalAttr(a, u"category");
  p.Size = DecimalAttr(a, u"size");
  p.Direction = DecimalAttr(a, u"dir");
  p.Length = DecimalAttr(a, u"leng");
  s.Name = ShortString<40>(StringToAnsi(XMLAttrValue(a, u"name")));
  p.FGColor = HexAttr(a, u"colorfg");
  p.BGColor = HexAttr(a, u"colorbg");
  p.Transparent = detail::TrueAttr(a, u"transp");
  p.Kind = detail::ElementAttr(a, u"element");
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
  if (Value < 0) return;
  FSymbols.resize(static_cast<std::size_t>(Value));
  FNEntries = Value;
}

TSymbol TSymbolRepository::Symbols(Integer ix) const {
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
  FSymbolsBak.assign(FSymbols.begin(), FSymbols.begin() + FNEntries);
  FNEntriesBak = FNEntries;
}

void TSymbolRepository::Restore() {
  FSymbols.assign(FSymbolsBak.begin(), FSymbolsBak.begin() + FNEntriesBak);
  FNEntries = FNEntriesBak;
}

void TSymbolRepository::Assign(TPersistent* Source) {
  if (auto* src = dynamic_cast<TSymbolRepository*>(Source)) {
    FSymbols = src->FSymbols;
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
  detail::ReadElements(F, u"/lmsymbols", u"symbol",
                       [&](const String& Attrs) { table.push_back(SymbolFromAttributes(Attrs)); });
  const auto n = static_cast<Integer>(table.size());
  table.resize(std::max(table.size(), kSymbolBlock));
  FSymbols = std::move(table);
  FNEntries = n;
  return true;
}

}  // namespace kyt
