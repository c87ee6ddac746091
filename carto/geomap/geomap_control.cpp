// TGeoMap: construction, properties, the map image, views, copying, printing and Paint.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <new>

#include "carto/KYT_geomap.h"
#include "carto/geomap/geomap_detail.h"
#include "core/KYT_filesys.h"
#include "core/KYT_kytbase_draw.h"
#include "core/KYT_stringl.h"
#include "platform/classes/streams.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/clipboard.h"
#include "platform/graphics/images.h"
#include "platform/graphics/printer.h"
#include "platform/rtl/math.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"
#include "platform/sys/system.h"

namespace kyt {

namespace detail {

void RefuseNameWithoutFile(const String& FName) {
  if (ExtractFileName(FName).empty())
    throw EFCreateError(u"Cannot create file \"" + FName + u"\". " + SysErrorMessage(ENOENT));
}

}  // namespace detail

const std::array<String, 7> CalibModelIds = {
    u"parabolicip", u"biquadraticpn", u"conicconformal", u"millercylindrical",
    u"equirect",    u"utm",           u"undefined"};

// The position of a name is the value of its symbol kind: ElementAttr casts the index to
// TLandMarkElement and ElementName uses the kind as a subscript, so the order here must follow the
// enumeration.
const std::array<String, 10> LMTypeNames = {u"Plus",      u"Square",      u"Triangle", u"Circle",
                                            u"ArrowFrom", u"ArrowTo",     u"CrossBox", u"Spade",
                                            u"Cross",     u"User-Defined"};

// ReadElements hands this list to the tag scanner and uses the number it gets back as a subscript
// into the same list, so an end tag or element tag missing here could not be matched there.
const std::vector<String> GeoMapXmlTags = {
    u"geomap",       u"/geomap",  u"calline",   u"corners",   u"resolution", u"gmlandmarks",
    u"/gmlandmarks", u"landmark", u"calquads",  u"lmsymbols", u"/lmsymbols", u"symbol",
    u"utmzone",      u"utmsouth", u"ellipsoid", u"invalidtag"};

// Each side value is a cross product whose sign tells on which side of an edge the point lies. For
// corners (latitude, longitude) 0,0 - 0,10 - 10,10 - 10,0 the point 5,5 gives -50 four times and
// is inside; at longitude 15 the second edge gives +50 and the closing edge -150, so it is
// outside. The corners must follow each other around the outline, in either direction.
Boolean PositionInMap(Double Latit, Double Longit, const TCornerArray& Corners) {
  // Side of the point against each edge a -> b; inside when the first three sides have the
  // sign of the closing edge's.
  Double side[4];
  for (int k = 0; k < 4; ++k) {
    const TCoords& a = Corners[static_cast<std::size_t>(k)];
    const TCoords& b = Corners[static_cast<std::size_t>((k + 1) % 4)];
    side[k] = (a.Longit - b.Longit) * (Latit - b.Latit) + (b.Longit - Longit) * (a.Latit - b.Latit);
  }
  // The comparisons are strict, so a point on an edge has a zero side and counts as outside; so
  // does every point when the four corners coincide.
  return side[0] * side[3] > 0 && side[1] * side[3] > 0 && side[2] * side[3] > 0;
}

// ==== life cycle
// ===================================================================================

TGeoMap::TGeoMap(TComponent* AOwner) : TCustomControl(AOwner) {
  SetBounds(Left(), Top(), 500, 400);
  SetTabStop(true);  // the keyboard reaches the map as the mouse does
  try {
    // Landmark storage comes in blocks of 1000, and Assign sizes its copy by the same rule. The
    // vector's size is capacity; FNumLandMarks tells how many entries are in use.
    FLandMarks.resize(1000);
    FMTrace.resize(5000);
  } catch (const std::bad_alloc&) {
    // Running out of memory is reported as the component's own error, naming the component.
    RaiseError(u"insufficient memory");
  }
  FLMClassVisible.fill(1);
  FDefaultLM.SymbolProps = {lmCross, 7, 0xFF0000, 0xFFFFFF, false, 0, 10};
  TLMTextProperties& cap = FDefaultLM.Caption;
  cap.Size = 8;
  cap.FontName = u"MS Sans Serif";
  cap.FGColor = 0;
  cap.BGColor = 0xFFFFFF;
  cap.Transparent = true;
  cap.dx = 0;
  cap.dy = 8;
  cap.Direction = 0;
  cap.HAlignment = taCenter;
  cap.VAlignment = vaTop;
  ClearZoomHistory();
  GrafBmp = std::make_unique<TBitmap>();
  AuxBmp = std::make_unique<TBitmap>();
  AuxBmp->SetPixelFormat(pf15bit);
  FImgCache = std::make_unique<TBitmap>();
  FImgCache->SetPixelFormat(pf15bit);
  FCacheAA = FAntiAlias;
  FGratMat = std::make_unique<TMatrix>(nullptr);
  FGratMat->Resize(5, 1);
  FGratFitted.assign(1, 0);
}

TGeoMap::~TGeoMap() {
  *FAlive = false;
}

// This throws on every call, so callers carry on after it without a return; Assign, for one,
// relies on it not to copy into a vector that could not be sized.
void TGeoMap::RaiseError(const String& Problem) const {
  throw EKYTGeoMapError(u"Component \"" + Name() + u"\": " + Problem);
}

// Copies another map's image, landmarks, calibration, view and mouse state; any other source goes
// to the base class. The mouse trace is left as it is, and nothing is repainted here. A new field
// that belongs to the map's state has to be added to this list by hand.
void TGeoMap::Assign(TPersistent* Source) {
  auto* src = dynamic_cast<TGeoMap*>(Source);
  if (src == nullptr) {
    TCustomControl::Assign(Source);
    return;
  }
  if (src == this) return;
  // Bitmaps and the matrix are held through pointers, so their contents are assigned into this
  // map's own objects and the two maps do not share them.
  AuxBmp->Assign(src->AuxBmp.get());
  FImgCache->Assign(src->FImgCache.get());
  // The cached image travels with the magnification and smoothing setting recorded for it; copied
  // apart, they would describe the wrong pixels.
  FCacheMag = src->FCacheMag;
  FCacheAA = src->FCacheAA;
  FCacheMagLimit = src->FCacheMagLimit;
  {
    // The count is rounded up to a full block: 0 gives 1000, 1000 stays 1000 and 1001 gives 2000.
    // The marks are built in a local vector, so a failed allocation leaves this map's landmarks
    // and their count in agreement.
    const Integer n = src->FNumLandMarks;
    std::vector<TLandMark> marks;
    try {
      marks.resize(static_cast<std::size_t>(n < 1 ? 1000 : ((n - 1) / 1000) * 1000 + 1000));
    } catch (const std::bad_alloc&) {
      RaiseError(u"insufficient memory");
    }
    std::copy_n(src->FLandMarks.begin(), n, marks.begin());
    FLandMarks = std::move(marks);
    FNumLandMarks = n;
  }
  FDefaultLM = src->FDefaultLM;
  FColorBakGnd = src->FColorBakGnd;
  FFrameStyle = src->FFrameStyle;
  FFrameColor = src->FFrameColor;
  FColorGratLine = src->FColorGratLine;
  FColorGratPoints = src->FColorGratPoints;
  FColBlackLine = src->FColBlackLine;
  FColGrayLine = src->FColGrayLine;
  FColWhiteLine = src->FColWhiteLine;
  FEmptyMsg = src->FEmptyMsg;
  FLButtonWasDown = src->FLButtonWasDown;
  FLMClassVisible = src->FLMClassVisible;
  FLMRandSampleLimit = src->FLMRandSampleLimit;
  FMapImgName = src->FMapImgName;
  FMapImgWidth = src->FMapImgWidth;
  FMapImgHeight = src->FMapImgHeight;
  FMagnify = src->FMagnify;
  FZoomState = src->FZoomState;
  FMouseBoxState = src->FMouseBoxState;
  FMouseBoxX1 = src->FMouseBoxX1;
  FMouseBoxX2 = src->FMouseBoxX2;
  FMouseBoxY1 = src->FMouseBoxY1;
  FMouseBoxY2 = src->FMouseBoxY2;
  FWindOldCornerX = src->FWindOldCornerX;
  FWindOldCornerY = src->FWindOldCornerY;
  FWindAnchorX = src->FWindAnchorX;
  FWindAnchorY = src->FWindAnchorY;
  FShowGrat = src->FShowGrat;
  FTopLeft = src->FTopLeft;
  FCalibModel = src->FCalibModel;
  FBiQuadOops = src->FBiQuadOops;
  FParaIpOops = src->FParaIpOops;
  FRestoreBiQuadOK = src->FRestoreBiQuadOK;
  FRestoreParaIpOK = src->FRestoreParaIpOK;
  FSuppressPaint = src->FSuppressPaint;
  FConfinePan = src->FConfinePan;
  FMouseAction = src->FMouseAction;
  FRubberBandOn = src->FRubberBandOn;
  FSelectRectOn = src->FSelectRectOn;
  FRubberBAnchorX = src->FRubberBAnchorX;
  FRubberBAnchorY = src->FRubberBAnchorY;
  FRubberBandOldX = src->FRubberBandOldX;
  FRubberBandOldY = src->FRubberBandOldY;
  FAntiAlias = src->FAntiAlias;
  FGratLineDist = src->FGratLineDist;
  FUTMGridDist = src->FUTMGridDist;
  FCalibData = src->FCalibData;
  FGratMat->Assign(src->FGratMat.get());
  FGratFitted = src->FGratFitted;
  FEquRectSPPL = src->FEquRectSPPL;
  FEquRectPLSP = src->FEquRectPLSP;
  FCalParsPLSP = src->FCalParsPLSP;
  FCalParsSPPL = src->FCalParsSPPL;
  FMillercylPar = src->FMillercylPar;
  FConicPars = src->FConicPars;
  FMillerFitValid = src->FMillerFitValid;
  FConicFitValid = src->FConicFitValid;
  FHighLM = src->FHighLM;
  FHighLMColFG = src->FHighLMColFG;
  FHighLMColBG = src->FHighLMColBG;
  FHighLMTrans = src->FHighLMTrans;
  FTopLeftXAnchor = src->FTopLeftXAnchor;
  FTopLeftYAnchor = src->FTopLeftYAnchor;
  FZoomStack = src->FZoomStack;
  FZStackPoi = src->FZStackPoi;
  FCalDatName = src->FCalDatName;
  MouseAnchorX = src->MouseAnchorX;
  MouseAnchorY = src->MouseAnchorY;
  FLastMClickPosX = src->FLastMClickPosX;
  FLastMClickPosY = src->FLastMClickPosY;
  FLastMMousePosX = src->FLastMMousePosX;
  FLastMMousePosY = src->FLastMMousePosY;
  GrafBmp->Assign(src->GrafBmp.get());
}

// A destination that is a map is handed back to Assign, so both directions of copying share one
// list of fields.
void TGeoMap::AssignTo(TPersistent* Dest) {
  if (dynamic_cast<TGeoMap*>(Dest) != nullptr)
    Dest->Assign(this);
  else
    TCustomControl::AssignTo(Dest);
}

// ==== properties
// ===================================================================================

void TGeoMap::SetAntiAlias(Boolean Value) {
  FAntiAlias = Value;
  Paint();
}

// The limit is kept within 0 to 2/3, so 0.9 is stored as 2/3 and -1 as 0.
void TGeoMap::SetCacheMagLimit(Double Value) {
  const Double limit = 2.0 / 3.0;
  if (!(Value >= 0)) Value = 0;  // also NaN
  FCacheMagLimit = Value > limit ? limit : Value;
  // No stored limit exceeds 2/3, so a magnification of 2/3 or more is not below the limit either
  // before or after the change, and the repaint is spared.
  if (FMagnify < limit) Paint();
}

void TGeoMap::SetColorBackGnd(TColor Value) {
  FColorBakGnd = Value;
  Paint();
}

void TGeoMap::SetColorGraticule(TColor Value) {
  FColorGratLine = Value;
  Paint();
}

void TGeoMap::SetColorCalibPoints(TColor Value) {
  FColorGratPoints = Value;
  Paint();
}

void TGeoMap::SetColorFrame(TColor Value) {
  FFrameColor = Value;
  Paint();
}

void TGeoMap::SetConfinePanToMapImage(Boolean Value) {
  FConfinePan = Value;
  if (Value) PanMapToFillWindow();
}

void TGeoMap::SetEmptyMsg(const String& Value) {
  FEmptyMsg = Value;
  Paint();
}

void TGeoMap::SetFrameStyle(TFrameStyle Value) {
  if (Value == FFrameStyle) return;
  FFrameStyle = Value;
  Paint();
}

void TGeoMap::SetGratLineDist(Double Value) {
  // The result lies within 0 to 60: 75 becomes 60 and -5 becomes 0. NaN fails both comparisons and
  // so becomes 0 too.
  FGratLineDist = Value > 60 ? 60 : (Value > 0 ? Value : 0);
  Paint();
}

void TGeoMap::SetUTMGridDist(Integer Value) {
  FUTMGridDist = std::clamp(Value, 0, 10000000);
  Paint();
}

void TGeoMap::SetUTMZone(Integer Value) {
  // UTM zones are numbered 1 to 60; any other number is ignored and the former zone stays.
  if (Value >= 1 && Value <= 60) FCalibData.UTMZone = Value;
}

void TGeoMap::SetShowGraticule(TShowGrat Value) {
  if (Value == FShowGrat) return;
  FShowGrat = Value;
  Paint();
}

void TGeoMap::SetHighLightLandMark(Integer Value) {
  // Landmarks are counted from 1 here, so FNumLandMarks itself is accepted, and a number out of
  // range becomes 0. This happens before the comparison below, so repeating a bad number causes no
  // second repaint.
  if (Value < 0 || Value > FNumLandMarks) Value = 0;
  if (Value == FHighLM) return;
  FHighLM = Value;
  Paint();
}

void TGeoMap::SetHighLightProperties(TColor ColorFG, TColor ColorBG, Boolean Transparent) {
  FHighLMColFG = ColorFG;
  FHighLMColBG = ColorBG;
  FHighLMTrans = Transparent;
  Paint();
}

void TGeoMap::SetLMRandomDisplayThreshold(Integer Value) {
  // A threshold of 1000 or less is ignored, not raised to the minimum, so the former one stays in
  // force.
  if (Value <= 1000 || Value == FLMRandSampleLimit) return;
  FLMRandSampleLimit = Value;
  Paint();
}

void TGeoMap::SetLMClassVisible(Byte i, Boolean Value) {
  FLMClassVisible[i] = Value;
  Paint();
}

void TGeoMap::SetMagnification(Double Value) {
  // ControlToMapImage and the centring methods divide by FMagnify, so zero, negative and
  // non-finite values are turned away before they reach the view.
  if (!std::isfinite(Value) || Value <= 0) return;
  SetView(Value, FTopLeft.X, FTopLeft.Y);
  Paint();
}

void TGeoMap::SetSuppressPaint(Boolean Value) {
  if (Value == FSuppressPaint) return;
  FSuppressPaint = Value;
  // Clearing the flag paints once, which shows whatever was changed while painting was suppressed.
  if (!Value) Paint();
}

void TGeoMap::SetTopLeft(TPoint Value) {
  SetView(FMagnify, Value.X, Value.Y);
  Paint();
}

void TGeoMap::SetCalibDataFile(const String& Value) {
  // The file name is recorded before loading starts. When there is no such file, the image name
  // and size are emptied, as SetMapImgFile does for a missing image, and FCalDatName keeps its
  // former value.
  if (FileExists(Value)) {
    FCalDatName = Value;
    LoadCalDataFromXML(Value, String());
  } else {
    FMapImgName.clear();
    FMapImgWidth = 0;
    FMapImgHeight = 0;
  }
  Paint();
}

Double TGeoMap::LastClickLatitude() const {
  Boolean valid = false;
  const Double v = CalcLatitude(FLastMClickPosX, FLastMClickPosY, valid);
  // A click that cannot be converted yields 0, which is also the latitude of the equator, so the
  // result alone does not tell the two apart.
  return valid ? v : 0.0;
}

Double TGeoMap::LastClickLongitude() const {
  Boolean valid = false;
  const Double v = CalcLongitude(FLastMClickPosX, FLastMClickPosY, valid);
  return valid ? v : 0.0;
}

// ==== the map image
// ================================================================================

void TGeoMap::RaiseIfTooLarge(Integer W, Integer H) const {
  // The product is taken in 64 bits: 50000 x 50000 is 2,500,000,000, which would overflow an
  // Integer before it could be compared.
  if (Int64{W} * Int64{H} > MaxMapImagePixels)
    RaiseError(u"Cannot use map image, maximum of " + IntToStr(MaxMapImagePixels) +
               u" pixels exceeded (size of map is " + IntToStr(W) + u" x " + IntToStr(H) + u")");
}

// Makes Source the map image under Name: the view starts at the image's top left.
void TGeoMap::TakeImage(TBitmap& Source, const String& Name) {
  // The size is checked before any field changes, so a refused image leaves the current name, size
  // and pixels in place.
  RaiseIfTooLarge(Source.Width(), Source.Height());
  // SetMapImgFile may pass GrafBmp itself, which then needs no copying.
  if (&Source != GrafBmp.get()) GrafBmp->Assign(&Source);
  FMapImgName = Name;
  FMapImgWidth = GrafBmp->Width();
  FMapImgHeight = GrafBmp->Height();
  AuxBmp->SetSize(FMapImgWidth, FMapImgHeight);
  FTopLeft = {0, 0};
}

// The request handler is given a local copy of the name, and that copy is what is looked up and
// loaded; FMapImgName receives the name as the caller gave it.
void TGeoMap::SetMapImgFile(const String& Name) {
  String fileName = Name;
  if (OnMapImageRequest) OnMapImageRequest(this, fileName);
  // Setters accept magnifications above zero, so a recorded value of 0 marks the cached scaled
  // image as belonging to no view. Without this the old picture could be shown for the new one.
  FCacheMag = 0;
  if (FileExists(fileName)) {
    // The image is decoded into a bitmap of its own, so that a refused image leaves the map
    // as it was.
    const String ext = LowerCase(ExtractFileExt(fileName));
    TBitmap loaded;
    // For an extension other than the ones below, the pointer stays on GrafBmp, and the pixels
    // already there are taken under the new name.
    TBitmap* image = GrafBmp.get();
    if (ext == u".jpg" || ext == u".jpeg") {
      TJPEGImage jpeg;
      jpeg.OnProgress = OnDataLoading;
      jpeg.LoadFromFile(fileName);
      loaded.Assign(&jpeg);
      image = &loaded;
    } else if (ext == u".bmp") {
      loaded.OnProgress = OnDataLoading;
      loaded.LoadFromFile(fileName);
      // The progress handler serves the load alone and is removed before the bitmap is passed on.
      loaded.OnProgress = nullptr;
      image = &loaded;
    }
    TakeImage(*image, Name);
  } else {
    FMapImgName.clear();
    FMapImgWidth = 0;
    FMapImgHeight = 0;
  }
  Paint();
}

void TGeoMap::SetMapBitmap(const TBitmap& Value) {
  // Checked here as well as in TakeImage, so that a refused bitmap does not even discard the
  // cached image.
  RaiseIfTooLarge(Value.Width(), Value.Height());
  FCacheMag = 0;
  // The placeholder name matters: CopyEntireMapToClipboard treats an empty name as having no map.
  // TakeImage merely reads from a source that is not GrafBmp, so casting away const does not alter
  // the caller's bitmap.
  TakeImage(const_cast<TBitmap&>(Value), u"$unknown$");
  Paint();
}

// Scales the pixels, then moves the calibration points to the same places in the new image and
// refits the calibration from them. Unusable factors, and those that would leave less than one
// pixel in a direction, change nothing.
void TGeoMap::ResizeMap(Double Magnification) {
  if (!std::isfinite(Magnification) || Magnification <= 0) return;
  // The new size is kept in floating point until it has been checked, since a large factor can
  // exceed the Integer range.
  const Double w = std::nearbyint(GrafBmp->Width() * Magnification);
  const Double h = std::nearbyint(GrafBmp->Height() * Magnification);
  if (w < 1 || h < 1) return;
  if (w * h > MaxMapImagePixels)
    RaiseIfTooLarge(w > 2147483647.0 ? 2147483647 : static_cast<Integer>(w),
                    h > 2147483647.0 ? 2147483647 : static_cast<Integer>(h));
  FCacheMag = 0;
  TBitmap resized(static_cast<Integer>(w), static_cast<Integer>(h), GrafBmp->PixelFormat());
  resized.Canvas().SetStretchMode(FAntiAlias ? HALFTONE : COLORONCOLOR);
  resized.Canvas().StretchBitmap(TRect{0, 0, resized.Width(), resized.Height()}, *GrafBmp,
                                 TRect{0, 0, GrafBmp->Width(), GrafBmp->Height()}, false);
  GrafBmp->Assign(&resized);
  // Halves go to the even neighbour: at factor 0.5, 101 gives 50 and 103 gives 52. A coordinate
  // whose scaled value does not fit an Integer stays unchanged.
  auto scale = [Magnification](Integer v) {
    Integer r = 0;
    return detail::RoundPixel(v * Magnification, r) ? r : v;
  };
  for (Integer k = 0; k < detail::LineCount(FCalibData); ++k) {
    TCalibLine& line = FCalibData.CalLines[static_cast<std::size_t>(k)];
    for (Integer p = 0; p < detail::PointCount(line); ++p) {
      TPoint& pt = line.CalPoints[static_cast<std::size_t>(p)];
      pt = {scale(pt.X), scale(pt.Y)};
    }
  }
  for (Integer q = 0; q < detail::QuadCount(FCalibData); ++q) {
    TCalQuad& quad = FCalibData.CalQuads[static_cast<std::size_t>(q)];
    quad.MapX = scale(quad.MapX);
    quad.MapY = scale(quad.MapY);
  }
  {
    // The refit repaints; the new size must be in place first.
    const Boolean suppressed = FSuppressPaint;
    // The flag is set directly because SetSuppressPaint(false) would itself paint. Its former
    // value is put back on both paths, so a suppression begun by the caller survives this method.
    FSuppressPaint = true;
    try {
      RecalcCalibration();
    } catch (...) {
      FSuppressPaint = suppressed;
      throw;
    }
    FSuppressPaint = suppressed;
  }
  FMapImgWidth = GrafBmp->Width();
  FMapImgHeight = GrafBmp->Height();
  AuxBmp->SetSize(FMapImgWidth, FMapImgHeight);
  FTopLeft = {0, 0};
  Paint();
}

// An image of 4000 x 3000 with a length of 1000 gets the factor 0.25 and becomes 1000 x 750. Mind
// the overloads: ResizeMap(2) asks for a longer edge of 2 pixels, while ResizeMap(2.0) doubles the
// map.
void TGeoMap::ResizeMap(Integer LongerEdgeLength) {
  const Integer longer = std::max(FMapImgWidth, FMapImgHeight);
  if (longer <= 0) return;
  ResizeMap(static_cast<Double>(LongerEdgeLength) / longer);
}

// Writes the calibration and the image side by side under one stem: "/maps/town.bmp" gives
// "/maps/town.xml" and "/maps/town.jpg". The image is written as JPEG whatever extension was
// given.
void TGeoMap::SaveMap(const String& FileName, const String& DataID) {
  const String bare = ExtractFileName(FileName);
  // This comes before the first change, so a refused name writes no file and leaves FMapImgName
  // alone.
  detail::RefuseNameWithoutFile(FileName);
  const String ext = ExtractFileExt(bare);
  // The name is set before the calibration is written, so it already refers to the new JPEG at
  // that point. It holds no folder; the folder is added again for saving the image.
  FMapImgName = bare.substr(0, bare.size() - ext.size()) + u".jpg";
  const String base = FileName.substr(0, FileName.size() - ext.size());
  SaveCalDataAsXML(base + u".xml", DataID);
  TJPEGImage jpeg;
  jpeg.OnProgress = OnDataLoading;
  jpeg.Assign(GrafBmp.get());
  jpeg.SaveToFile(ExtractFilePath(FileName) + FMapImgName);
}

// Just the stem is taken from Name; folder and extension come from the present image, so
// "/maps/old.jpg" stays in "/maps" and keeps ".jpg". Each refusal returns false with FMapImgName
// unchanged.
Boolean TGeoMap::RenameMapImg(const String& Name) {
  // A NUL or a lone surrogate would become '_' below and rename to a name nobody gave.
  if (Name.find(u'\0') != String::npos || HasLoneSurrogate(Name)) return false;
  String bare = ReduceStringToFN83CompliantChars(ExtractFileName(Name));
  bare = bare.substr(0, bare.size() - ExtractFileExt(bare).size());
  if (FMapImgName.empty() || bare.empty() || !FileExists(FMapImgName)) return false;
  const String newName = ExtractFilePath(FMapImgName) + bare + ExtractFileExt(FMapImgName);
  // Linux renames over an existing file: refuse a name that belongs to another file.
  UInt64 dev1 = 0, ino1 = 0, dev2 = 0, ino2 = 0;
  // Equal device and inode numbers mean the target is the present image itself, for instance when
  // it is given its own name again, and the rename may go on. If the present image's identity
  // cannot be read, an existing target is refused.
  if (FileIdentity(newName, dev2, ino2) &&
      !(FileIdentity(FMapImgName, dev1, ino1) && dev1 == dev2 && ino1 == ino2))
    return false;
  if (!RenameFile(FMapImgName, newName)) return false;
  FMapImgName = newName;
  return true;
}

// An empty name and a zero size are what mark the map as absent; the pixels in GrafBmp, the
// landmarks and the zoom history are not touched here.
void TGeoMap::Clear() {
  ClearCalibData();
  FCalibModel = cmUndefined;
  FCalibData.MapFName.clear();
  FCalibData.Caption.clear();
  FNumMTrace = 0;
  FMapImgName.clear();
  FMapImgWidth = 0;
  FMapImgHeight = 0;
  Paint();
}

// ==== views
// ========================================================================================

TPoint TGeoMap::ControlToMapImage(const TPoint& APoint) const {
  // With FMagnify 2 and FTopLeft 100,50 the control point 31,20 becomes 116,60. Going back gives
  // 32,20: rounding to whole image pixels means the two conversions are not exact inverses.
  return {static_cast<Integer>(Round(APoint.X / FMagnify)) + FTopLeft.X,
          static_cast<Integer>(Round(APoint.Y / FMagnify)) + FTopLeft.Y};
}

TPoint TGeoMap::MapImageToControl(const TPoint& APoint) const {
  return {static_cast<Integer>(Round((APoint.X - FTopLeft.X) * FMagnify)),
          static_cast<Integer>(Round((APoint.Y - FTopLeft.Y) * FMagnify))};
}

void TGeoMap::BringMapPixelToCenter(TPoint APoint) {
  // Half the window is measured in image pixels: a width of 500 at magnification 2 gives 125, so
  // centring pixel 300 puts the left edge at 175. PanMapToFillWindow may then shift the view,
  // leaving the point off centre.
  SetView(FMagnify, APoint.X - std::nearbyint(Width() / FMagnify / 2),
          APoint.Y - std::nearbyint(Height() / FMagnify / 2));
  PanMapToFillWindow();
  Paint();
}

void TGeoMap::BringLocationToCenter(Double Latitude, Double Longitude) {
  Integer x = 0, y = 0;
  // A location that has no pixel under the present calibration leaves the view as it is.
  if (!CalcPixelCoords(Latitude, Longitude, x, y)) return;
  const Double hx = std::nearbyint(Width() / FMagnify / 2);
  const Double hy = std::nearbyint(Height() / FMagnify / 2);
  // The view is held inside the image: for width 1000, a half window of 125 and pixel 950, the
  // left edge is 750 instead of 825. The lower bound of 0 is applied last because the right-hand
  // limit is negative when the image is narrower than the window.
  const Double X = std::min(x - hx, GrafBmp->Width() - 2 * hx);
  const Double Y = std::min(y - hy, GrafBmp->Height() - 2 * hy);
  SetView(FMagnify, std::max(X, 0.0), std::max(Y, 0.0));
  Paint();
}

Boolean TGeoMap::IsPositionWithinMap(Double Latit, Double Longit) const {
  return PositionInMap(Latit, Longit, FCalibData.Corners);
}

// ==== painting
// =====================================================================================

// Renders the view of map-image pixel TopLeft at MagFact, Width x Height pixels, into AuxBmp.
void TGeoMap::RenderView(const TPoint& TopLeft, Double MagFact, Integer Width, Integer Height) {
  // The drawing code works from the view fields, so they are exchanged for the requested view and
  // put back afterwards, also when drawing throws. Otherwise copying or printing would move the
  // view on screen.
  const TPoint oldTopLeft = FTopLeft;
  const Double oldMag = FMagnify;
  FTopLeft = TopLeft;
  FMagnify = MagFact;
  FViewW = Width;
  FViewH = Height;
  try {
    ConstructInternalMapImg();
  } catch (...) {
    FTopLeft = oldTopLeft;
    FMagnify = oldMag;
    FViewW = FViewH = 0;
    throw;
  }
  FTopLeft = oldTopLeft;
  FMagnify = oldMag;
  FViewW = FViewH = 0;
}

// ==== copying and printing
// =========================================================================

void TGeoMap::CopyToClipboard() {
  // Takes the pixels AuxBmp holds at this moment, without rendering again, leaves out a border of
  // 2 pixels and draws a black frame in it.
  const Integer W = Width(), H = Height();
  TBitmap bmp(W, H);
  TCanvas& c = bmp.Canvas();
  c.SetCopyMode(cmSrcCopy);
  const TRect r{2, 2, W - 2, H - 2};
  c.CopyRect(r, AuxBmp->Canvas(), r);
  c.Pen().SetColor(clBlack);
  c.MoveTo(1, 1);
  c.LineTo(W - 2, 1);
  c.LineTo(W - 2, H - 2);
  c.LineTo(1, H - 2);
  c.LineTo(1, 1);
  Clipboard().Assign(&bmp);
}

void TGeoMap::CopyToBMP(TBitmap& DestBmp, const TPoint& TopLeft, Double MagFact, Integer PosHoriz,
                        Integer PosVert, Integer Width, Integer Height) {
  if (!std::isfinite(MagFact) || MagFact <= 0 || Width <= 0 || Height <= 0) return;
  CheckImageSize(Width, Height);
  // The sums are taken in 64 bits so that a large position cannot overflow. The destination grows
  // when needed and is not shrunk: 300 pixels wide with 100 to be placed at 250 becomes 350.
  const Int64 needW = std::max<Int64>(DestBmp.Width(), Int64{PosHoriz} + Width);
  const Int64 needH = std::max<Int64>(DestBmp.Height(), Int64{PosVert} + Height);
  CheckImageSize(needW, needH);
  if (needW > DestBmp.Width() || needH > DestBmp.Height())
    DestBmp.SetSize(static_cast<Integer>(needW), static_cast<Integer>(needH));
  // The view lands in AuxBmp first, replacing what was there, and is then copied from its top left
  // corner to the requested position.
  RenderView(TopLeft, MagFact, Width, Height);
  TCanvas& c = DestBmp.Canvas();
  c.SetCopyMode(cmSrcCopy);
  c.CopyRect(TRect{PosHoriz, PosVert, PosHoriz + Width, PosVert + Height}, AuxBmp->Canvas(),
             TRect{0, 0, Width, Height});
}

void TGeoMap::CopyEntireMapToClipboard() {
  if (FMapImgName.empty() || FMapImgWidth <= 0 || FMapImgHeight <= 0) return;
  TBitmap bmp;
  // Magnification 1 from the top left corner gives one output pixel for each pixel of the map
  // image.
  CopyToBMP(bmp, TPoint{0, 0}, 1.0, 0, 0, FMapImgWidth, FMapImgHeight);
  Clipboard().Assign(&bmp);
}

// Expects a print job already begun, as PrintIt does. The view is rendered at its screen size and
// then stretched, and x and y are moved on to the lower right corner: 500 x 400 at ScaleF 4 covers
// 2000 x 1600, so x goes from 100 to 2100.
void TGeoMap::CopyToOpenPrinter(Integer& x, Integer& y, Double ScaleF) {
  if (!std::isfinite(ScaleF) || ScaleF <= 0) return;
  TBitmap view;
  CopyToBMP(view, FTopLeft, FMagnify, 0, 0, Width(), Height());
  const auto w = static_cast<Integer>(Round(Width() * ScaleF));
  const auto h = static_cast<Integer>(Round(Height() * ScaleF));
  TCanvas& c = Printer().Canvas();
  c.SetStretchMode(HALFTONE);
  c.StretchDraw(TRect{x, y, x + w, y + h}, view);
  x += w;
  y += h;
}

// Scale is a percentage: a window of 400 x 300 at 250 gives 1000 x 750. Both results stay 0 when
// the scale is below 1 or either extent does not fit an Integer, and CopyToOpenPrinter takes that
// as nothing to print. A window with swapped corners gives positive extents all the same.
void TGeoMap::CalcExtentsOfPrint(const TRect& MapWindow, Integer Scale, Integer& Width,
                                 Integer& Height) {
  Width = 0;
  Height = 0;
  if (Scale < 1) return;
  Integer w = 0, h = 0;
  if (detail::RoundPixel(static_cast<Double>(MapWindow.Width()) * Scale / 100.0, w) &&
      detail::RoundPixel(static_cast<Double>(MapWindow.Height()) * Scale / 100.0, h)) {
    Width = std::abs(w);
    Height = std::abs(h);
  }
}

void TGeoMap::CopyToOpenPrinter(const TRect& MapWindow, Integer Scale, Integer PosHoriz,
                                Integer PosVert) {
  Integer w = 0, h = 0;
  CalcExtentsOfPrint(MapWindow, Scale, w, h);
  if (w <= 0 || h <= 0) return;
  TBitmap view;
  // The window is rendered at the print magnification itself, so it is drawn without stretching.
  // The smaller coordinates are taken as the top left, which matches the absolute extents computed
  // above for swapped corners.
  CopyToBMP(
      view,
      TPoint{std::min(MapWindow.Left, MapWindow.Right), std::min(MapWindow.Top, MapWindow.Bottom)},
      Scale / 100.0, 0, 0, w, h);
  Printer().Canvas().Draw(PosHoriz, PosVert, view);
}

// Width and Height are measured in map image pixels, as TopLeft is, and not in printer pixels;
// Scale is applied to them afterwards.
void TGeoMap::CopyToOpenPrinter(const TPoint& TopLeft, Integer Scale, Integer PosHoriz,
                                Integer PosVert, Integer Width, Integer Height) {
  CopyToOpenPrinter(TRect{TopLeft.X, TopLeft.Y, TopLeft.X + Width, TopLeft.Y + Height}, Scale,
                    PosHoriz, PosVert);
}

void TGeoMap::PrintIt(Double ScaleF) {
  TPrinter& p = Printer();
  // The job is begun outside the try block, so Abort is called just for a job that did begin; a
  // failure while drawing discards it and passes the error on.
  p.BeginDoc();
  try {
    Integer x = 0, y = 0;
    CopyToOpenPrinter(x, y, ScaleF);
  } catch (...) {
    p.Abort();
    throw;
  }
  p.EndDoc();
}

}  // namespace kyt
