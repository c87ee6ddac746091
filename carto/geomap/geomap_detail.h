// Helpers shared by the sources of KYT_geomap (private to the maps package).
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "carto/KYT_geomap.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/codepage.h"

namespace kyt::detail {

// A count read from a record, taken within 0 .. Max (a record set by hand may hold anything).
inline Integer ClampedCount(Integer n, Integer Max) {
  return std::clamp(n, 0, Max);
}
inline Integer LineCount(const TCalibData& d) {
  return ClampedCount(d.NumCalLines, MaxCalLines);
}
inline Integer QuadCount(const TCalibData& d) {
  return ClampedCount(d.NumCalQuads, MaxCalQuads);
}
inline Integer PointCount(const TCalibLine& l) {
  return ClampedCount(l.NumPoints, MaxCalLinePoints);
}

// The pixel coordinate nearest to v (halves to even); false when v is not finite or outside
// the Integer range.
inline bool RoundPixel(Double v, Integer& Out) {
  if (!std::isfinite(v) || v < -2147483648.0 || v > 2147483647.0) return false;
  Out = static_cast<Integer>(std::nearbyint(v));
  return true;
}

// The name of a map image given in a calibration read from the file CalFileName (empty for a
// stream): '\' taken as '/', a relative name taken from the file's folder, and, when no entry
// has exactly that name, each missing component matched without regard to the case of letters.
// When nothing matches, the name as built.
String ResolveMapImageName(const String& MapName, const String& CalFileName);

// Raises the error a file stream gives for a name that names no file (EFCreateError "Cannot
// create file ..."), when FName has no file name (empty, or ending with a separator): the files
// named after it would be ".xml", ".bmp" ... in its folder, the current one for the empty name.
void RefuseNameWithoutFile(const String& FName);

// ---- reading the map files ----

// Opens a text file for reading; false when it cannot be opened.
inline bool OpenForReading(TextFile& F, const String& FileName) {
  F.AssignFile(FileName);
  try {
    F.Reset();
  } catch (const EInOutError&) {
    return false;
  }
  return true;
}

// Reads the tags of an open file up to EndTag, handing the attribute text of each ElementTag
// to Take, which returns false for values it cannot take. True when EndTag was met; false for
// an element of any other name (an element the format does not know, or the end of the file
// before EndTag) and when Take refused.
template <class F>
bool ReadElements(TextFile& File, StringView EndTag, StringView ElementTag, F&& Take) {
  TXMLTagScanner Scan(File);
  for (;;) {
    const Integer ix = Scan.Next(GeoMapXmlTags);
    // A tag or element cut off by the end of the file.
    if (!Scan.Closed()) return false;
    const String& tag = GeoMapXmlTags[static_cast<std::size_t>(ix)];
    if (tag == EndTag) return true;
    if (tag != ElementTag || !Take(Scan.Text(Scan.Attributes()))) return false;
  }
}

// The value of an attribute held in the code page, in a field of Kept characters: nothing when
// it is longer (a text is never cut); one holding a character the code page cannot hold raises
// EConvertError naming it and "<Record>, attribute <Name>" (never read as '?').
inline std::optional<AnsiString> CodePageAttr(const String& Attrs, StringView Name,
                                              const String& Record, std::size_t Kept) {
  AnsiString Text = StringToAnsiChecked(XMLAttrValue(Attrs, String(Name)),
                                        Record + u", attribute " + String(Name));
  if (Text.size() > Kept) return std::nullopt;
  return Text;
}

// "true" somewhere in the value (any case).
inline bool TrueAttr(const String& Attrs, const String& Name) {
  return LowerCase(XMLAttrValue(Attrs, Name)).find(u"true") != String::npos;
}
// A symbol kind by its name (any case; lmCross for any other text).
inline TLandMarkElement ElementAttr(const String& Attrs, const String& Name) {
  const String element = LowerCase(XMLAttrValue(Attrs, Name));
  for (std::size_t k = 0; k < LMTypeNames.size(); ++k)
    if (LowerCase(LMTypeNames[k]) == element) return static_cast<TLandMarkElement>(k);
  return lmCross;
}
// The name of a symbol kind (empty for a value outside the enumeration).
inline String ElementName(TLandMarkElement Kind) {
  const auto k = static_cast<std::size_t>(Kind);
  return k < LMTypeNames.size() ? LMTypeNames[k] : String();
}

}  // namespace kyt::detail
