// TCustomTextLabel of KYT_kytbase (included by core/KYT_kytbase.h): the settings of a text
// label that a graphic control draws over its content, and its XML element custtextlbl.
#pragma once

#include <memory>

#include "core/KYT_kytbase.h"
#include "platform/graphics/graphics_objects.h"

namespace kyt {

class TextFile;

// Position in data coordinates, caption, font, colours, shadow, layer (1..16), alignment and
// how the label follows the data. The label owns its font. Every setter stores its value and
// calls Changed, which calls OnChange with the label as sender.
//
// WriteToOpenXMLFile writes the label as one custtextlbl element of the suite's XML files
// (see core/KYT_xmlfile.h) into a text file open for writing; ReadFromOpenXMLFile finds the
// element with the given data identifier in a text file open for reading and reads it back.
// Errors of the text file (not open, write failure) pass to the caller as EInOutError. A
// caption, font name or DataID holding a character XML 1.0 does not have (a control character
// but TAB, LF and CR, a lone surrogate half, U+FFFE, U+FFFF) raises EConvertError naming it
// before anything is written.
class TCustomTextLabel : public TPersistent {
 public:
  KYT_CLASSNAME(TCustomTextLabel)
  TCustomTextLabel();
  ~TCustomTextLabel() override;

  Double PosX() const { return FPosX; }
  Double PosY() const { return FPosY; }
  Integer Layer() const { return FLayer; }
  Integer ShadowDx() const { return FXShadow; }
  Integer ShadowDy() const { return FYShadow; }
  TColor ColorShadow() const { return FColorShadow; }
  TAlignment Alignment() const { return FAlignment; }
  TVerticalAlignment VertAlignment() const { return FVertAlign; }
  TTxtLblAttachMode AttachMode() const { return FAttachDat; }
  TColor ColorBkg() const { return FColorBkg; }
  TColor ColorBrd() const { return FColorBrd; }
  bool Transparent() const { return FTransPar; }
  TFont* Font() const { return FFont.get(); }
  const String& Caption() const { return FCaption; }
  TTxtLblMode Mode() const { return FMode; }
  bool Visible() const { return FVisible; }

  void SetTxtLblPosX(Double Value);
  void SetTxtLblPosY(Double Value);
  // Values outside 1..16 are ignored (nothing stored, no notice).
  void SetTxtLblLayer(Integer Value);
  void SetTxtLblColorBkg(TColor Value);
  void SetTxtLblColorBrd(TColor Value);
  void SetTxtLblColorShadow(TColor Value);
  void SetTxtLblShadowDx(Integer Value);
  void SetTxtLblShadowDy(Integer Value);
  void SetTxtLblVisible(bool Value);
  void SetTxtLblTranspar(bool Value);
  void SetTxtLblAlignment(TAlignment Value);
  void SetTxtLblVertAlignment(TVerticalAlignment Value);
  void SetTxtLblScreenPos(TTxtLblAttachMode Value);
  void SetTxtLblMode(TTxtLblMode Value);
  // Copies the attributes of Value into the label's own font.
  void SetTxtLblFont(TFont* Value);
  // Every character below code 32 except the line feed becomes a blank.
  void SetTxtLblCaption(const String& Value);

  void Changed();
  // From another TCustomTextLabel: every field, the font's attributes and OnChange; no notice.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // Indent: blanks in front of every line but the empty one, clamped to 1..255. Colours are
  // written as their low 24 bits.
  void WriteToOpenXMLFile(TextFile& F, bool CreateHeader, const String& DataID, Integer Indent);
  // Reads lines up to the start line of a custtextlbl element whose id equals DataID (any
  // element for an empty DataID), then its child elements. True when the element's end tag was
  // reached: the fields read are set and OnChange is called once. False without any change when
  // no such element is found, when the file ends inside the element, or when a value is not of
  // its field's form (a number beyond the Doubles, an integer beyond the Integers, a colour of
  // more than eight hexadecimal digits), or when a tag holds a NUL byte (XML has none; older
  // writers wrote that character as &#0;). A layer outside 1..16 in the file leaves the layer as
  // it was.
  bool ReadFromOpenXMLFile(TextFile& F, const String& DataID);

  TNotifyEvent OnChange;

 private:
  Double FPosX = 100.0;
  Double FPosY = 10.0;
  Integer FLayer = 1;
  Integer FXShadow = 0;
  Integer FYShadow = 0;
  TColor FColorShadow = 8421504;  // grey
  TAlignment FAlignment = taCenter;
  TVerticalAlignment FVertAlign = vaBottom;
  TTxtLblAttachMode FAttachDat = tlamNone;
  TColor FColorBkg = 12632256;  // silver
  TColor FColorBrd = 0;         // black
  bool FTransPar = false;
  std::unique_ptr<TFont> FFont;
  String FCaption;
  TTxtLblMode FMode = tlsimple;
  bool FVisible = true;
};

}  // namespace kyt
