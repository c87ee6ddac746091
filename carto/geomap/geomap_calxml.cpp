// The calibration XML file: writers, readers and ParseCalibData.
#include <algorithm>
#include <limits>
#include <optional>
#include <vector>

#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_stringl_detail.h"
#include "core/KYT_xmlfile.h"
#include "core/KYT_xmlfile_rootline.h"
#include "platform/classes/streams.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/numtext.h"
#include "platform/sys/files.h"

namespace kyt {

namespace detail {

// Where a calibration is read from: an open text file or a stream at its position. A stream
// holds the bytes of the file (Windows-1252), so that both read alike.
class TCalSource {
 public:
  explicit TCalSource(TextFile& F) : FFile(&F) {}
  explicit TCalSource(TStream& S) : FStream(&S) {}
  // Finds the root of the calibration DataID, its whole start line in RootLine; the next tag
  // read is the one after the root's start tag, on the same line or after it.
  bool FindRoot(const String& DataID, String& RootLine) {
    return FFile != nullptr ? FindXMLRootLine(*FFile, u"geomap", DataID, RootLine)
                            : FindXMLRootLine(*FStream, u"geomap", DataID, FCoding, RootLine);
  }
  Integer NextTag(String& Attributes, String& Content) {
    return FFile != nullptr ? ReadNextXMLTag(*FFile, GeoMapXmlTags, Attributes, Content)
                            : ReadNextXMLTag(*FStream, GeoMapXmlTags, Attributes, Content, FCoding);
  }
  // The file's name, empty for a stream.
  String FileName() const { return FFile != nullptr ? FFile->FileName() : String(); }

 private:
  TextFile* FFile = nullptr;
  TStream* FStream = nullptr;
  TStreamText FCoding = TStreamText::CodePage;
};

String ResolveMapImageName(const String& MapName, const String& CalFileName) {
  String name = ReplaceCharInString(MapName, u'\\', u'/');
  if (name.empty()) return name;
  String path = name;
  if (name[0] != u'/' && !CalFileName.empty()) path = ExtractFilePath(CalFileName) + name;
  if (FileExists(path)) return path;
  // Each component that does not exist is looked up in its folder without regard to case.
  String built = path[0] == u'/' ? String(u"/") : String();
  std::size_t start = 0;
  while (start < path.size()) {
    std::size_t end = path.find(u'/', start);
    if (end == String::npos) end = path.size();
    const String comp = path.substr(start, end - start);
    start = end + 1;
    if (comp.empty()) continue;
    String candidate = built + comp;
    if (comp != u"." && comp != u".." && FileGetAttr(candidate) < 0) {
      TSearchRec sr;
      const String lowComp = LowerCase(comp);
      if (FindFirst((built.empty() ? String(u"./") : built) + u"*",
                    faAnyFile | faDirectory | faHidden, sr) == 0) {
        do {
          if (LowerCase(sr.Name) == lowComp) {
            candidate = built + sr.Name;
            break;
          }
        } while (FindNext(sr) == 0);
        FindClose(sr);
      }
    }
    built = candidate + (end < path.size() ? u"/" : u"");
  }
  return built;
}

}  // namespace detail

namespace {

using detail::TCalSource;

// ---- writing ------------------------------------------------------------------------------------

String LatLong(Double v) {
  return strff(v, 1, 5);
}

// A line value in the framework's general form (15 digits); the largest magnitudes, whose 15
// digits would round beyond the largest Double (1.79769313486232E308, which the reader takes
// as 1.7E308), in their shortest exact form, which reads back as the value.
String LineValueText(Double v) {
  return WithinDoubleRange(FloatToStr(v), v);
}

void WriteCalDocument(TXMLWriter& W, Boolean Header, const String& DataID, const TCalibData& D,
                      TCalibModel Model, Boolean StreamForm) {
  // The texts are checked before the first line: a refused one leaves the file or stream as it
  // was.
  CheckXMLAttr(u"id", DataID);
  CheckXMLAttr(u"map", D.MapFName);
  CheckXMLAttr(u"caption", D.Caption);
  W.WriteHeader(Header, u"TGeoMap Calibration");
  W.WriteLine(u"<geomap" + XMLAttr(u"sig", KYTXMLSignature) + XMLAttr(u"vers", KYTXMLVersion) +
              XMLAttr(u"id", DataID) + XMLAttr(u"model", CalibModelIds[Model]) +
              XMLAttr(u"map", D.MapFName) + XMLAttr(u"caption", D.Caption) + u">");
  W.WriteLine(u"<corners>");
  String groups;
  for (const TCoords& c : D.Corners)
    groups += u"[" + LatLong(c.Latit) + u"," + LatLong(c.Longit) + u"] ";
  W.WriteLine(groups);
  W.WriteLine(u"</corners>");
  if (D.Resolution > 0 || StreamForm)
    W.WriteTextElement(u"", u"resolution", strff(D.Resolution, 1, 3));
  if (D.UTMZone >= 1 && D.UTMZone <= 60) {
    W.WriteTextElement(u"", u"utmzone", IntToStr(D.UTMZone));
    W.WriteTextElement(u"", u"utmsouth", BoolToStr(D.UTMSouth, 0));
  }
  W.WriteTextElement(u"", u"ellipsoid", GeoEllipsoidId[D.Ellipsoid]);
  for (Integer k = 0; k < detail::LineCount(D); ++k) {
    const TCalibLine& l = D.CalLines[static_cast<std::size_t>(k)];
    const Integer n = detail::PointCount(l);
    W.WriteLine(
        u"<calline" + XMLAttr(u"type", l.LineType == gtlMeridian ? u"meridian" : u"parallel") +
        XMLAttr(u"value", LineValueText(l.LineValue)) + XMLAttr(u"npoints", IntToStr(n)) + u">");
    String points;
    for (Integer p = 0; p < n; ++p) {
      const TPoint& pt = l.CalPoints[static_cast<std::size_t>(p)];
      points += u"[" + IntToStr(pt.X) + u"," + IntToStr(pt.Y) + u"] ";
    }
    W.WriteLine(points);
    W.WriteLine(u"</calline>");
  }
  const Integer nq = detail::QuadCount(D);
  if (nq > 0 || StreamForm) {
    W.WriteLine(u"<calquads" + XMLAttr(u"npoints", IntToStr(nq)) + u">");
    String quads;
    for (Integer q = 0; q < nq; ++q) {
      const TCalQuad& c = D.CalQuads[static_cast<std::size_t>(q)];
      quads += u"[" + LatLong(c.Latitude) + u"," + LatLong(c.Longitude) + u"," + IntToStr(c.MapX) +
               u"," + IntToStr(c.MapY) + u"] ";
    }
    W.WriteLine(quads);
    W.WriteLine(u"</calquads>");
  }
  W.WriteLine(u"</geomap>");
}

// ---- reading ------------------------------------------------------------------------------------

// How the control's reader and ParseCalibData differ.
struct TCalReadRules {
  String ErrorPrefix;         // "Component "<Name>": " or "ParseCalibData: "
  bool DropShortLines;        // lines with fewer than three points are left out
  bool LowerCaseTypeInError;  // the type in the error message lower-cased
  TCalibModel MissingModel;   // model when the root has no model attribute
};

// The texts between each '[' and the next ']' of Content, in order, handed to Take with their
// number (0-based); reading stops at the first remainder without such a group. Returns the
// number of groups.
template <class F>
Integer ForEachGroup(const String& Content, F&& Take) {
  Integer count = 0;
  std::size_t pos = 0;
  for (;;) {
    const std::size_t open = Content.find(u'[', pos);
    if (open == String::npos) break;
    const std::size_t close = Content.find(u']', open + 1);
    if (close == String::npos) break;
    Take(count, Content.substr(open + 1, close - open - 1));
    ++count;
    pos = close + 1;
  }
  return count;
}

// ---- the numbers of the elements ----
// Every field of an element holds exactly one number, in one of the forms the writers write:
// digits with an optional sign, decimal separator, fraction and (where allowed) exponent, or
// "NAN", "INF", "-INF" and "INFINITY" (any case, either sign) for the values that are not
// finite, as other programs write them. Blanks may stand before a number
// (and around a whole attribute value or element content); any other text in a field makes the
// element damaged, so that no damaged number is taken for another one.

bool IsFieldBlank(Char c) {
  return c == u' ' || c == u'\t' || c == u'\r' || c == u'\n';
}

String TrimField(const String& Text) {
  std::size_t b = 0, e = Text.size();
  while (b < e && IsFieldBlank(Text[b])) ++b;
  while (e > b && IsFieldBlank(Text[e - 1])) --e;
  return Text.substr(b, e - b);
}

// The number of a whole field (leading blanks skipped); false when the field is anything else
// or a number beyond the Doubles.
// DecPChar as for ScanFPNum: 1 the point, 3 the point or the comma.
bool FieldDouble(const String& Field, bool AllowExp, Integer DecPChar, Double& Value) {
  std::size_t i = 0;
  while (i < Field.size() && IsFieldBlank(Field[i])) ++i;
  const String body = LowerCase(Field.substr(i));
  const std::size_t s = !body.empty() && (body[0] == u'+' || body[0] == u'-') ? 1 : 0;
  // The words of the values that are not finite (nan, inf, infinity, signed), as XML numbers.
  if (s < body.size() && body[s] >= u'a' && body[s] <= u'z') {
    const std::optional<Double> v = XMLNumberText(StringView(body));
    if (v) Value = *v;
    return v.has_value();
  }
  // Sign, digits, one separator, digits (at least one digit in all), then the exponent.
  std::size_t k = s;
  std::size_t digits = 0;
  for (; k < body.size() && IsDigit(body[k]); ++k) ++digits;
  if (k < body.size() && (body[k] == u'.' || (DecPChar == 3 && body[k] == u','))) {
    ++k;
    for (; k < body.size() && IsDigit(body[k]); ++k) ++digits;
  }
  if (digits == 0) return false;
  if (AllowExp && k < body.size() && body[k] == u'e') {
    ++k;
    if (k < body.size() && (body[k] == u'+' || body[k] == u'-')) ++k;
    const std::size_t expStart = k;
    while (k < body.size() && IsDigit(body[k])) ++k;
    if (k == expStart) return false;
  }
  if (k != body.size()) return false;
  Integer pos = 1;
  Value = ScanFPNum(body, AllowExp, DecPChar, pos);
  // The scanner clamps a number beyond the Doubles; the field is refused instead.
  return !detail::BeyondDoubles(StringView(body), Value);
}

// The comma-separated fields of a group; false unless there are exactly Count.
bool GroupFields(const String& Group, std::size_t Count, std::vector<String>& Fields) {
  Fields.clear();
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = Group.find(u',', start);
    Fields.push_back(Group.substr(start, comma == String::npos ? String::npos : comma - start));
    if (comma == String::npos) break;
    start = comma + 1;
  }
  return Fields.size() == Count;
}

// The attribute text of the root start tag in its line (after "<geomap", up to '>').
String RootAttributes(const String& Line) {
  const std::size_t p = LowerCase(Line).find(u"<geomap");
  std::size_t start = p + 7;
  std::size_t end = Line.find(u'>', start);
  if (end == String::npos) end = Line.size();
  String attrs = Line.substr(start, end - start);
  if (!attrs.empty() && attrs.back() == u'/') attrs.pop_back();
  return attrs;
}

// Whether the attribute Name stands in Attributes, blanks allowed around its '=' as in XML.
bool HasAttribute(const String& Attributes, const String& Name) {
  const String low = LowerCase(Attributes);
  for (std::size_t p = low.find(Name); p != String::npos; p = low.find(Name, p + 1)) {
    if (p > 0 && !IsFieldBlank(low[p - 1])) continue;
    std::size_t e = p + Name.size();
    while (e < low.size() && IsFieldBlank(low[e])) ++e;
    if (e < low.size() && low[e] == u'=') return true;
  }
  return false;
}

// Finds the root of the calibration DataID and reads it into Rec and Model (which enter
// holding the values to start from). False when there is no such root; a damaged element
// raises with the rules' prefix, leaving Rec and Model unchanged.
bool ReadCalDocument(TCalSource& Src, const String& DataID, const TCalReadRules& Rules,
                     TCalibData& Rec, TCalibModel& Model) {
  String line;
  if (!Src.FindRoot(DataID, line)) return false;
  const String attrs = RootAttributes(line);
  TCalibData d = Rec;
  TCalibModel model = Rules.MissingModel;
  if (HasAttribute(attrs, u"model")) {
    const String id = LowerCase(StripLTBlanks(XMLAttrValue(attrs, u"model")));
    model = cmUndefined;
    for (std::size_t m = 0; m < CalibModelIds.size(); ++m)
      if (CalibModelIds[m] == id) model = static_cast<TCalibModel>(m);
  }
  d.MapFName = StripLTBlanks(XMLAttrValue(attrs, u"map"));
  d.Caption = StripLTBlanks(XMLAttrValue(attrs, u"caption"));
  d.NumCalLines = 0;
  auto countError = [&] {
    throw EKYTGeoMapError(Rules.ErrorPrefix +
                          u"specified number of calibration points and actual number does not "
                          u"match");
  };
  // A field that does not hold one number of its kind: the element is damaged.
  auto numberError = [&](const String& Tag, const String& Text) {
    throw EKYTGeoMapError(Rules.ErrorPrefix + u"invalid number in <" + Tag + u">: \"" + Text +
                          u"\"");
  };
  // A field of a group may have blanks before its number; a whole value or content may have
  // blanks around it.
  auto realOf = [&](const String& Tag, const String& Field, bool AllowExp, Integer DecPChar) {
    Double v = 0;
    if (!FieldDouble(Field, AllowExp, DecPChar, v)) numberError(Tag, Field);
    return v;
  };
  auto integerOf = [&](const String& Tag, const String& Field) {
    const std::optional<Integer> v = XMLIntegerText(StringView(Field));
    if (!v) numberError(Tag, Field);
    return *v;
  };
  std::vector<String> f;
  // The fields of a group of Count numbers.
  auto fieldsOf = [&](const String& Tag, const String& Group, std::size_t Count) {
    if (!GroupFields(Group, Count, f)) numberError(Tag, u"[" + Group + u"]");
  };
  for (;;) {
    String tagAttrs, content;
    const Integer ix = Src.NextTag(tagAttrs, content);
    const String tag = GeoMapXmlTags[static_cast<std::size_t>(ix)];
    if (tag == u"/geomap") break;
    if (tag == u"invalidtag")
      throw EKYTGeoMapError(Rules.ErrorPrefix +
                            u"the element ends before </geomap> or holds an unknown element");
    if (tag == u"calline") {
      const String type = XMLAttrValue(tagAttrs, u"type");
      const String lowType = LowerCase(type);
      TCalibLine l;
      if (lowType == u"parallel")
        l.LineType = gtlParallel;
      else if (lowType == u"meridian")
        l.LineType = gtlMeridian;
      else
        throw EKYTGeoMapError(Rules.ErrorPrefix + u"invalid type of graticule line: type=\"" +
                              (Rules.LowerCaseTypeInError ? lowType : type) + u"\"");
      l.LineValue = realOf(tag, TrimField(XMLAttrValue(tagAttrs, u"value")), true, 3);
      const Integer npoints = integerOf(tag, TrimField(XMLAttrValue(tagAttrs, u"npoints")));
      const Integer groups = ForEachGroup(content, [&](Integer k, const String& g) {
        fieldsOf(tag, g, 2);
        const TPoint pt{integerOf(tag, f[0]), integerOf(tag, f[1])};
        if (k < MaxCalLinePoints) l.CalPoints[static_cast<std::size_t>(k)] = pt;
      });
      if (groups != npoints) countError();
      l.NumPoints = std::min(groups, MaxCalLinePoints);
      // Lines beyond the record's 25 are checked but not kept.
      if (d.NumCalLines < MaxCalLines && !(Rules.DropShortLines && l.NumPoints < 3))
        d.CalLines[static_cast<std::size_t>(d.NumCalLines++)] = l;
    } else if (tag == u"corners") {
      // The comma separates latitude and longitude, so only the point is a decimal separator.
      ForEachGroup(content, [&](Integer k, const String& g) {
        fieldsOf(tag, g, 2);
        const TCoords c{realOf(tag, f[0], true, 1), realOf(tag, f[1], true, 1)};
        if (k < 4) d.Corners[static_cast<std::size_t>(k)] = c;
      });
    } else if (tag == u"resolution") {
      d.Resolution = realOf(tag, TrimField(content), true, 3);
    } else if (tag == u"calquads") {
      const Integer npoints = integerOf(tag, TrimField(XMLAttrValue(tagAttrs, u"npoints")));
      const Integer groups = ForEachGroup(content, [&](Integer k, const String& g) {
        fieldsOf(tag, g, 4);
        const TCalQuad q{realOf(tag, f[0], false, 1), realOf(tag, f[1], false, 1),
                         integerOf(tag, f[2]), integerOf(tag, f[3])};
        if (k < MaxCalQuads) d.CalQuads[static_cast<std::size_t>(k)] = q;
      });
      if (groups != npoints) countError();
      d.NumCalQuads = std::min(groups, MaxCalQuads);
    } else if (tag == u"utmzone") {
      // A zone outside 1 .. 60 is not taken, as the UTMZone property does not take it.
      const Integer zone = integerOf(tag, TrimField(content));
      if (zone >= 1 && zone <= 60) d.UTMZone = zone;
    } else if (tag == u"utmsouth") {
      d.UTMSouth = LowerCase(StripLTBlanks(content)) == u"true";
    } else if (tag == u"ellipsoid") {
      for (Integer e = 0; e < GeoEllipsoidCount; ++e)
        if (GeoEllipsoidId[static_cast<std::size_t>(e)] == content)
          d.Ellipsoid = static_cast<TGeoEllipsoid>(e);
    }
  }
  Rec = std::move(d);
  Model = model;
  return true;
}

const TCalReadRules kParseRules{u"ParseCalibData: ", false, false, cmBiquadraticPn};

}  // namespace

// ==== unit routines
// ================================================================================

void WriteRawCalDataToOpenXMLFile(TextFile& F, Boolean WriteHeader, const String& DataID,
                                  const TCalibData& CalData, TCalibModel CalibModel) {
  TXMLWriter w(F);
  WriteCalDocument(w, WriteHeader, DataID, CalData, CalibModel, false);
}

Boolean ParseCalibData(const String& FName, const String& DataID, TCalibData& CalData,
                       TCalibModel& CalibModel) {
  TextFile f;
  if (!detail::OpenForReading(f, FName)) return false;
  TCalSource src(f);
  return ReadCalDocument(src, DataID, kParseRules, CalData, CalibModel);
}

Boolean ParseCalibData(TMemoryStream& InStream, const String& DataID, TCalibData& CalData,
                       TCalibModel& CalibModel) {
  TCalSource src(InStream);
  return ReadCalDocument(src, DataID, kParseRules, CalData, CalibModel);
}

// ==== TGeoMap
// ======================================================================================

void TGeoMap::WriteCalDoc(TXMLWriter& W, Boolean Header, const String& DataID, Boolean StreamForm) {
  CalcExtentsAndResolution();
  FCalibData.MapFName = FMapImgName;
  WriteCalDocument(W, Header, DataID, FCalibData, FCalibModel, StreamForm);
}

void TGeoMap::WriteCalDataToOpenXMLFile(TextFile& F, Boolean WriteHeader, const String& DataID) {
  TXMLWriter w(F);
  WriteCalDoc(w, WriteHeader, DataID, false);
}

void TGeoMap::SaveCalDataAsXML(const String& FileName, const String& DataID) {
  TextFile f;
  f.AssignFile(FileName);
  f.Rewrite();
  TXMLWriter w(f);
  WriteCalDoc(w, true, DataID, false);
  f.CloseFile();
}

void TGeoMap::SaveCalDataAsXML(TStream& OutStream, const String& DataID) {
  // The bytes of the file form: texts in Windows-1252, not the low byte of each character.
  TXMLWriter w = XMLDocumentWriter(OutStream);
  WriteCalDoc(w, true, DataID, true);
}

Boolean TGeoMap::ReadCalDataIntern(detail::TCalSource& Src, const String& DataID) {
  // The calibration is read into a cleared record and taken over only when all of it reads.
  TCalibData d = FCalibData;
  d.NumCalLines = 0;
  for (TCalibLine& l : d.CalLines) l.NumPoints = 0;
  d.Corners = TCornerArray{};
  d.Resolution = 0;
  d.UTMZone = -1;
  d.UTMSouth = false;
  d.Ellipsoid = gelWGS84;
  d.CalQuads.fill(TCalQuad{});
  d.NumCalQuads = 0;
  TCalibModel model = cmUndefined;
  const TCalReadRules rules{u"Component \"" + Name() + u"\": ", true, true, cmUndefined};
  if (!ReadCalDocument(Src, DataID, rules, d, model)) return false;
  // The image is loaded before the calibration is taken over: an image that fails to load
  // leaves the map as it was (the image too), and nothing after it raises (a model that cannot
  // be fitted reports invalid conversions).
  if (!d.MapFName.empty()) SetMapImgFile(detail::ResolveMapImageName(d.MapFName, Src.FileName()));
  FCalibData = std::move(d);
  FCalibModel = model;
  FEquRectPLSP = {};
  FEquRectSPPL = {};
  FCalParsPLSP = {};
  FCalParsSPPL = {};
  FGratMat->Resize(5, 1);
  FGratMat->Fill(0);
  FGratFitted.assign(1, 0);
  RecalcGratMat();
  FitCurrentModel();
  Paint();
  return true;
}

Boolean TGeoMap::ReadCalDataFromOpenXMLFile(TextFile& F, const String& DataID) {
  detail::TCalSource src(F);
  return ReadCalDataIntern(src, DataID);
}

Boolean TGeoMap::LoadCalDataFromXML(const String& FName, const String& DataID) {
  TextFile f;
  if (!detail::OpenForReading(f, FName)) return false;
  return ReadCalDataFromOpenXMLFile(f, DataID);
}

Boolean TGeoMap::LoadCalDataFromXML(TMemoryStream& InStream, const String& DataID) {
  detail::TCalSource src(InStream);
  return ReadCalDataIntern(src, DataID);
}

}  // namespace kyt
