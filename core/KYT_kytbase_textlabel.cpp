// TCustomTextLabel: settings, copying, and the custtextlbl XML element.
#include <optional>
#include <typeinfo>

#include "core/KYT_kytbase.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/numtext.h"

namespace kyt {

TCustomTextLabel::TCustomTextLabel() : FFont(std::make_unique<TFont>()) {}

TCustomTextLabel::~TCustomTextLabel() = default;

void TCustomTextLabel::Changed() {
  if (OnChange) OnChange(this);
}

// ---- setters ---------------------------------------------------------------------------------

namespace {

template <typename T>
void StoreAndNotify(TCustomTextLabel& Label, T& Field, T Value) {
  Field = Value;
  Label.Changed();
}

}  // namespace

void TCustomTextLabel::SetTxtLblPosX(Double Value) {
  StoreAndNotify(*this, FPosX, Value);
}
void TCustomTextLabel::SetTxtLblPosY(Double Value) {
  StoreAndNotify(*this, FPosY, Value);
}
void TCustomTextLabel::SetTxtLblLayer(Integer Value) {
  if (Value >= 1 && Value <= 16) StoreAndNotify(*this, FLayer, Value);
}
void TCustomTextLabel::SetTxtLblColorBkg(TColor Value) {
  StoreAndNotify(*this, FColorBkg, Value);
}
void TCustomTextLabel::SetTxtLblColorBrd(TColor Value) {
  StoreAndNotify(*this, FColorBrd, Value);
}
void TCustomTextLabel::SetTxtLblColorShadow(TColor Value) {
  StoreAndNotify(*this, FColorShadow, Value);
}
void TCustomTextLabel::SetTxtLblShadowDx(Integer Value) {
  StoreAndNotify(*this, FXShadow, Value);
}
void TCustomTextLabel::SetTxtLblShadowDy(Integer Value) {
  StoreAndNotify(*this, FYShadow, Value);
}
void TCustomTextLabel::SetTxtLblVisible(bool Value) {
  StoreAndNotify(*this, FVisible, Value);
}
void TCustomTextLabel::SetTxtLblTranspar(bool Value) {
  StoreAndNotify(*this, FTransPar, Value);
}
void TCustomTextLabel::SetTxtLblAlignment(TAlignment Value) {
  StoreAndNotify(*this, FAlignment, Value);
}
void TCustomTextLabel::SetTxtLblVertAlignment(TVerticalAlignment Value) {
  StoreAndNotify(*this, FVertAlign, Value);
}
void TCustomTextLabel::SetTxtLblScreenPos(TTxtLblAttachMode Value) {
  StoreAndNotify(*this, FAttachDat, Value);
}
void TCustomTextLabel::SetTxtLblMode(TTxtLblMode Value) {
  StoreAndNotify(*this, FMode, Value);
}

void TCustomTextLabel::SetTxtLblFont(TFont* Value) {
  FFont->Assign(Value);
  Changed();
}

void TCustomTextLabel::SetTxtLblCaption(const String& Value) {
  String s = Value;
  for (Char& c : s)
    if (c < 32 && c != 10) c = u' ';
  StoreAndNotify(*this, FCaption, s);
}

// ---- copying ---------------------------------------------------------------------------------

void TCustomTextLabel::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TCustomTextLabel*>(Source);
  if (src == nullptr) {
    TPersistent::Assign(Source);
    return;
  }
  if (src == this) return;
  FPosX = src->FPosX;
  FPosY = src->FPosY;
  FLayer = src->FLayer;
  FXShadow = src->FXShadow;
  FYShadow = src->FYShadow;
  FColorShadow = src->FColorShadow;
  FAlignment = src->FAlignment;
  FVertAlign = src->FVertAlign;
  FAttachDat = src->FAttachDat;
  FColorBkg = src->FColorBkg;
  FColorBrd = src->FColorBrd;
  FTransPar = src->FTransPar;
  FFont->Assign(src->FFont.get());
  FCaption = src->FCaption;
  FMode = src->FMode;
  OnChange = src->OnChange;
  FVisible = src->FVisible;
}

void TCustomTextLabel::AssignTo(TPersistent* Dest) {
  // Only into a label whose class is this label's class or TCustomTextLabel itself (a class
  // that this one derives from).
  auto* dst = dynamic_cast<TCustomTextLabel*>(Dest);
  if (dst != nullptr &&
      (typeid(*dst) == typeid(*this) || typeid(*dst) == typeid(TCustomTextLabel))) {
    dst->Assign(this);
    return;
  }
  TPersistent::AssignTo(Dest);
}

// ---- XML -------------------------------------------------------------------------------------

namespace {

constexpr const char16_t* RootTag = u"custtextlbl";
constexpr const char16_t* ChildIndent = u"  ";

// Six hexadecimal digits of the low 24 bits.
String Hex6(TColor c) {
  return IntToHex(static_cast<Integer>(c & 0x00FFFFFF), 6);
}

String StyleList(TFontStyles Style) {
  String list;
  for (TFontStyle f : {fsBold, fsItalic, fsUnderline, fsStrikeOut}) {
    if (!Style.Contains(f)) continue;
    if (!list.empty()) list += u' ';
    list += xmlFontStyle[f];
  }
  return list;
}

// The index of Text in one of the enumeration-text tables, compared exactly; -1 when absent.
template <std::size_t N>
int TextIndex(const std::array<StringView, N>& Table, StringView Text) {
  for (std::size_t i = 0; i < N; ++i)
    if (Table[i] == Text) return static_cast<int>(i);
  return -1;
}

// A position in the exponent form of width 12 (three decimals); the magnitudes whose three
// decimals round beyond the largest Double (1.798E+0308) in their shortest exact form, which
// reads back as the value.
String PositionText(Double x) {
  return WithinDoubleRange(ExponentForm(x, 12), x);
}

enum TLabelTag : int {
  ltPosXY,
  ltColors,
  ltShadowOfs,
  ltLayer,
  ltTransparent,
  ltVisible,
  ltAlignment,
  ltAttachMode,
  ltFont,
  ltStyle,
  ltCaption,
  ltEnd,
  ltOther
};

// The reader's tag list, in the order of TLabelTag; the last entry stands for any other tag.
const std::vector<String>& LabelTags() {
  static const std::vector<String> tags = {
      u"posxy",      u"colors", u"shadowofs", u"layer",   u"transparent",  u"visible", u"alignment",
      u"attachmode", u"font",   u"style",     u"caption", u"/custtextlbl", u"dummy"};
  return tags;
}

}  // namespace

void TCustomTextLabel::WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& DataID,
                                          Integer Indent) {
  // The texts are checked before the first line: a refused one leaves the file as it was.
  CheckXMLAttr(u"id", DataID);
  CheckXMLElementText(u"caption", FCaption);
  CheckXMLAttr(u"name", FFont->Name());
  TXMLWriter w(F, MultiChar(u' ', Indent));
  w.WriteHeader(CreateHeader, u"TCustomTextLabel");
  w.WriteRootStart(RootTag, DataID);
  w.WriteEmptyElement(ChildIndent, u"posxy",
                      XMLAttr(u"x", PositionText(FPosX)) + XMLAttr(u"y", PositionText(FPosY)));
  w.WriteTextElement(ChildIndent, u"caption", FCaption);
  w.WriteEmptyElement(ChildIndent, u"colors",
                      XMLAttr(u"brd", u"$" + Hex6(FColorBrd)) +
                          XMLAttr(u"bg", u"$" + Hex6(FColorBkg)) +
                          XMLAttr(u"shdw", u"$" + Hex6(FColorShadow)));
  w.WriteEmptyElement(ChildIndent, u"shadowofs",
                      XMLAttr(u"dx", IntToStr(FXShadow)) + XMLAttr(u"dy", IntToStr(FYShadow)));
  w.WriteEmptyElement(ChildIndent, u"layer", XMLAttr(u"val", IntToStr(FLayer)));
  w.WriteEmptyElement(ChildIndent, u"transparent", XMLAttr(u"val", FTransPar ? u"1" : u"0"));
  w.WriteEmptyElement(ChildIndent, u"visible", XMLAttr(u"val", FVisible ? u"1" : u"0"));
  w.WriteEmptyElement(ChildIndent, u"alignment",
                      XMLAttr(u"horiz", xmlAlignment[FAlignment]) +
                          XMLAttr(u"vert", xmlVerticalAlignment[FVertAlign]));
  w.WriteEmptyElement(ChildIndent, u"attachmode", XMLAttr(u"val", xmlTxtLblAttachMode[FAttachDat]));
  w.WriteEmptyElement(ChildIndent, u"font",
                      XMLAttr(u"name", FFont->Name()) + XMLAttr(u"size", IntToStr(FFont->Size())) +
                          XMLAttr(u"color", u"$" + Hex6(FFont->Color())) +
                          XMLAttr(u"style", StyleList(FFont->Style())));
  w.WriteEmptyElement(ChildIndent, u"style", XMLAttr(u"val", xmlTxtLblMode[FMode]));
  w.WriteRootEnd(RootTag);
}

bool TCustomTextLabel::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  if (!FindXMLRoot(F, RootTag, DataID)) return false;
  // The fields go into a copy that takes this label's place only at the end tag, so that an
  // element that ends early or holds a value its field cannot hold leaves the label as it was.
  TCustomTextLabel t;
  t.Assign(this);
  t.OnChange = nullptr;
  String attr, content;
  for (;;) {
    const int ix = ReadNextXMLTag(F, LabelTags(), attr, content);
    detail::TAttrFields f(attr);
    switch (ix) {
      case ltPosXY:
        f.Number(u"x", t.FPosX);
        f.Number(u"y", t.FPosY);
        break;
      case ltColors:
        f.Hex(u"brd", t.FColorBrd, u"$");
        f.Hex(u"bg", t.FColorBkg, u"$");
        f.Hex(u"shdw", t.FColorShadow, u"$");
        break;
      case ltShadowOfs:
        f.Decimal(u"dx", t.FXShadow);
        f.Decimal(u"dy", t.FYShadow);
        break;
      case ltLayer: {
        // the setter's range: a layer outside 1..16 leaves the layer as it was
        Integer layer = 0;
        f.Decimal(u"val", layer);
        if (layer >= 1 && layer <= 16) t.FLayer = layer;
        break;
      }
      case ltTransparent:
      case ltVisible: {
        Integer v = 0;
        f.Decimal(u"val", v);
        (ix == ltTransparent ? t.FTransPar : t.FVisible) = v == 1;
        break;
      }
      case ltAlignment: {
        const int h = TextIndex(xmlAlignment, XMLAttrValue(attr, u"horiz"));
        if (h >= 0) t.FAlignment = static_cast<TAlignment>(h);
        const int v = TextIndex(xmlVerticalAlignment, XMLAttrValue(attr, u"vert"));
        if (v >= 0) t.FVertAlign = static_cast<TVerticalAlignment>(v);
        break;
      }
      case ltAttachMode: {
        const int a = TextIndex(xmlTxtLblAttachMode, XMLAttrValue(attr, u"val"));
        if (a >= 0) t.FAttachDat = static_cast<TTxtLblAttachMode>(a);
        break;
      }
      case ltStyle: {
        const int m = TextIndex(xmlTxtLblMode, XMLAttrValue(attr, u"val"));
        if (m >= 0) t.FMode = static_cast<TTxtLblMode>(m);
        break;
      }
      case ltFont: {
        // The font as written: name, size in points, colour (low 24 bits), style list.
        const String name = XMLAttrValue(attr, u"name");
        if (!name.empty()) t.FFont->SetName(name);
        Integer size = 0;
        f.Decimal(u"size", size);
        if (size > 0) t.FFont->SetSize(size);
        TColor color = t.FFont->Color();
        f.Hex(u"color", color, u"$");
        t.FFont->SetColor(color);
        TFontStyles style;
        const String list = XMLAttrValue(attr, u"style");
        std::size_t p = 0;
        while (p < list.size()) {
          std::size_t e = list.find(u' ', p);
          if (e == String::npos) e = list.size();
          const int fs = TextIndex(xmlFontStyle, StringView(list).substr(p, e - p));
          if (fs >= 0) style.Include(static_cast<TFontStyle>(fs));
          p = e + 1;
        }
        t.FFont->SetStyle(style);
        break;
      }
      case ltCaption:
        t.FCaption = std::move(content);
        break;
      case ltEnd: {
        const TNotifyEvent handler = OnChange;
        // The caption is moved, not copied: it may be as long as the file.
        String caption = std::move(t.FCaption);
        Assign(&t);
        FCaption = std::move(caption);
        OnChange = handler;
        Changed();
        return true;
      }
      default:
        // any other tag is passed over; at the end of the file the element is incomplete
        if (F.Eof()) return false;
        break;
    }
    if (!f.Ok()) return false;
  }
}

}  // namespace kyt
