// The calibrated raster map: TGeoMap shows a map image (BMP or JPEG file, or a bitmap handed
// over in memory) scaled and panned inside the control, relates its pixels to latitude and
// longitude through a calibration, and carries a list of landmarks; TSymbolRepository keeps
// named landmark symbols for an application's users to pick from.
//
// Two pixel spaces: map-image pixels address the loaded image (GrafBmp), (0, 0) at its top
// left, x to the right and y downwards; control pixels address the client area. TopLeft is
// the map-image pixel shown at the control's top-left corner and Magnification the number of
// control pixels per map-image pixel. Latitudes and longitudes are degrees (positive north and
// east), lengths metres.
//
// Calibration. Six models relate pixels and positions (TCalibModel): cmParabolicIp from
// calibration lines (pixels on meridians and parallels, each line fitted by a parabola, a
// position interpolated between the two nearest lines of each kind), the other five from
// calibration quads (a position and its pixel): cmBiquadraticPn (full second-order polynomial
// both ways), cmConicConformal (distance from an apex linear in latitude, the angle about it
// linear in longitude), cmMillerCylindrical, cmEquiRect (affine), cmUTM (affine between pixels
// and UTM northing/easting of the zone UTMZone, then the UTM inverse). The least-squares fits
// use SolveBySingValDecomp, a failed solve leaving its coefficients 0. Every change of the
// reference data refits the current model at once. Conversions never raise: they report an
// invalid result through their flag (a model without enough data, coefficients that make a
// formula divide by zero or leave the numbers: the result is then 0, never NaN). Nor do the
// fits: a Miller or conic calibration whose straight-line fits are undefined (all quads on one
// meridian, or at one distance from every apex the conic search tries) is kept and reports
// every conversion invalid until a later change of the quads can be fitted; the conic search
// passes over a candidate apex that cannot be fitted.
//  - cmParabolicIp uses only lines with at least three points (fitted lines); with fewer than
//    two fitted meridians or parallels every conversion is invalid. Position to pixel iterates
//    at most 15 times and reports false as soon as a coordinate leaves +-50000 pixels.
//  - cmUTM projects positions about the central meridian of UTMZone in both directions (so a
//    position across a zone border comes back to its pixel), with UTMSouth's false northing.
//    The conversion holds where the transverse Mercator series of KYT_geobasics.h do: within
//    6 degrees of longitude of the central meridian (3 beyond the zone's borders) a pixel
//    comes back to itself. Farther off the series depart from the projection, the faster the
//    nearer the pole (tens of metres 300 km east of the central meridian at 83 degrees
//    north), and a pixel -> position -> pixel round trip may end pixels away; calibration
//    points and positions there are taken as they stand, without an error.
//
// Files (all 8-bit Windows-1252 text, lines ending in CR LF, one element per line, texts and
// attribute values escaped as the suite's XML files are, line breaks and characters outside
// Windows-1252 as character references; the stream forms of the calibration write and read the
// same Windows-1252 bytes as the file forms; a text or name holding a character XML 1.0 lacks,
// see core/KYT_xmlfile.h, raises EConvertError naming it before anything is written, and a file
// written whole keeps its previous content):
//  - calibration ("geomap", several per file told apart by their id): written by
//    WriteRawCalDataToOpenXMLFile, WriteCalDataToOpenXMLFile and SaveCalDataAsXML, read by
//    ReadCalDataFromOpenXMLFile, LoadCalDataFromXML and ParseCalibData. The root start tag
//    carries sig, vers, id, model, map and caption in this order; corners and quads are written
//    with 5 decimals, the resolution with 3, line values in the 15-digit general form (the
//    shortest exact form for the largest magnitudes, whose 15 digits round beyond the largest
//    Double; read with point or comma; corners and quads with the point only, as the comma
//    separates their numbers). A reader takes the calibration only when the whole element reads
//    without error: a damaged element raises EKYTGeoMapError and leaves the control (or the
//    caller's record) as it was, also when the map image named then fails to load. Damaged
//    are: a group with another count of numbers than its element's, and a field (a number of
//    a group, a line's value or npoints, the resolution or the zone) that holds anything but
//    one number of its kind ("invalid number in <tag>: "<text>""); pixels and counts must be
//    decimal integers within the Integer range; values that are not finite are written and
//    read as "NAN", "INF" and "-INF". A zone outside 1 .. 60 is not taken (the zone stays as
//    it was: none for the control). At most 25 lines of 10 points and 200 quads are kept; the
//    rest of a longer element is checked but dropped.
//  - map image names in a calibration keep their case. When the calibration comes from a file,
//    a relative name is taken from that file's folder ('\' and '/' both separate folders), and
//    when no file has exactly that name, one whose name differs only in the case of letters is
//    taken. Data identifiers compare without regard to case.
//  - landmarks ("gmlandmarks", written by WriteLandMarksToOpenXMLFile and SaveLandmarks): one
//    empty element "landmark" per landmark with the attributes lat, long, alti, class, usertag,
//    colorfg, colorbg, size, transp, dir, leng, element, id, date, captext, capsize, capfnm,
//    capfgcol, capbgcol, captransp, capdir, capdx, capdy, caphal, capval, capfst. Numbers are
//    written in their shortest exact form (NAN, INF and -INF for the values without one),
//    colours as 8 hexadecimal digits, the time as "yyyy-mm-dd hh:nn:ss" (read with ScanDateTime
//    and "yyyy-MM-dd HH:mm:ss"; the milliseconds are not kept), capfst as four "0"/"1"
//    characters (bold, italic, underline, strike-out). A time that form cannot hold (NaN,
//    an infinity, outside the years 1 .. 9999) raises EKYTGeoMapError before anything is
//    written. The readers refuse (false, the landmarks as they were) a file that ends before
//    its end tag, an element they do not know, and values beyond their fields.
//  - symbol repository ("lmsymbols"): see TSymbolRepository.
//
// Limits: a map image holds at most 3000000 pixels; larger images (loaded, handed over or made
// by ResizeMap) are refused with EKYTGeoMapError and the map stays as it was.
//
// Painting. "Repaint" means calling Paint at once (nothing happens while SuppressPaint is
// true): Paint builds the internal image AuxBmp (15 bits per pixel) layer by layer and copies
// it to the control. Setters repaint directly.
//
// Keys: the map is a tab stop, and a click focuses it (in an atlas Tab goes from the map
// selector to the map). With MouseAction maPan (maPanHoriz,
// maPanVert: only that way) the arrows pan the view by a tenth of its width or height (at
// least a map-image pixel), as a drag does; with maZoomDrag Up and "+" zoom in and Down and "-"
// zoom out about the centre by 10 %, as a drag by a tenth of the height does. Each step
// repaints, fires OnZoomPan and pushes the view on the zoom ring, as the mouse's release
// does. The other actions (maNone, zoom windows, selection rectangles, rubber bands, traces, and
// MouseBox) take a keyboard pointer, a cross on the map: the arrows move it by 10 pixels
// (with Shift by 1), and it acts as the mouse at its point, firing the same events: a move
// moves the mouse there (the left button held while Enter holds it); Enter presses the left
// button, which for a zoom window, a selection rectangle, a trace and a mouse box stays held
// until the next Enter releases it (the drawing moves with the pointer), and is a click
// otherwise (a rubber band begins or ends; with Ctrl it continues); Shift+Enter is a click of
// the right button. Escape cancels a zoom window or a mouse box as the right button does,
// drops a selection rectangle without OnSelectRect, ends a trace's stroke and ends a rubber
// band at the pointer. With maNone, Enter belongs to the map only while an OnMouseDown,
// OnMouseUp or OnClick handler is assigned (otherwise it goes to the form's default button),
// and Escape only while something is under way. While focused the map shows a focus frame
// inside its edge.
//
// Decisions where the behaviour is open:
//  - Magnification refuses values that are not finite or not above 0; so does the mouse: a zoom
//    drag or a zoom window that would make the magnification zero, negative or not finite
//    leaves the view as it was (no repaint, no OnZoomPan).
//  - The view stays where a drag can bring the map back. Every change of the view (the
//    Magnification and TopLeft setters, the mouse, the zoom ring, BringMapPixelToCenter,
//    BringLocationToCenter, ZoomFitPage) keeps the magnification at least max(Width, Height,
//    1) / 2^29, so that the window spans at most 2^29 map-image pixels and a zoom keeps its
//    centre exactly; and, while there is an image, TopLeft.X within Min(0, 1 - Ceil(Width /
//    Magnification)) .. MapImgWidth - 1 (Y likewise with Height), so that some of the image
//    is always in the window. A smaller magnification or a TopLeft beyond takes the nearest
//    value of the range. The range is taken when the view is set: resizing the control later
//    moves nothing.
//  - A zoom window, selection rectangle or mouse box released outside the control ends at the
//    corner drawn on the screen: the release point clamped to the control as the rectangle's
//    corner was while it was dragged.
//  - Painting reads only the image pixels inside the window and writes only the control
//    pixels they cover, so it costs what the visible area costs at any view (also the views
//    that CopyToBMP and the printing routines render, which are not kept within the range).
//  - ResizeMap(Magnification) refuses a factor that is not finite or not above 0 and a result
//    with a side below 1 (no change); a result above the pixel limit raises the limit error.
//    ResizeMap(LongerEdgeLength) without an image does nothing.
//  - LandMarkData(i) outside 1 .. NumLandMarks gives LandMarkDefault.
//  - RemoveLandMark(Lat, Long, ClassFlag) returns the number removed (0 or 1).
//  - RenameMapImg refuses (false) a new name that belongs to another existing file, so that
//    no file is overwritten.
//  - The UTM AddCalibPoint also refuses (zone error) a zone outside 1 .. 60. CalibQuality
//    under cmUTM converts the quads' northing and easting with CalcPixelCoordsUTM.
//  - CalcUTMyFromNorthingX / CalcUTMxFromEastingY return 0 when their formula divides by 0 or
//    the result is not a finite Integer.
//  - Printing and copying render the same layers as Paint: CopyToBMP renders the view of the
//    map-image pixel TopLeft at MagFact into DestBmp (grown to hold it) at (PosHoriz,
//    PosVert), Width x Height pixels. CopyToOpenPrinter(x, y, ScaleF) draws the control's
//    current view, ScaleF printer pixels per control pixel, with its top-left corner at (x, y)
//    of the printer's canvas, and returns in x, y the bottom-right corner of the printed area.
//    The MapWindow and TopLeft forms print a window of map-image pixels at Scale percent
//    (Scale printer pixels per 100 map-image pixels) at (PosHoriz, PosVert); CalcExtentsOfPrint
//    gives that size in printer pixels (0 for a Scale below 1). PrintIt(ScaleF) prints the
//    current view as one page (BeginDoc, CopyToOpenPrinter at (0, 0), EndDoc).
//    CopyEntireMapToClipboard puts the whole image with its layers at magnification 1 on the
//    clipboard (nothing without an image). A render larger than the bitmap limit raises
//    EInvalidGraphicOperation.
//  - WriteLandMarksToOpenXMLFile(F, WriteHeader, DataID) writes the header lines when asked
//    (the declaration, an empty line, the comment naming TGeoMap Landmarks), then the root.
//  - Unknown ellipsoid identifiers in a calibration keep gelWGS84; corner groups beyond the
//    fourth are ignored.
//
// One thread: the control and its routines run on the user-interface thread.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <vector>

#include "carto/KYT_geobasics.h"
#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "platform/controls/controls.h"
#include "platform/graphics/bitmap.h"
#include "platform/rtl/datetime.h"

namespace kyt {

class TextFile;
class TMemoryStream;
class TXMLWriter;
namespace detail {
class TCalSource;
}  // namespace detail

// Error class of this unit; component errors read "Component "<Name>": <problem>".
KYT_DECLARE_EXCEPTION(EKYTGeoMapError, EKYTError);

// ==== records and enumerations ===================================================================
// Arrays that the framework numbers from 1 (calibration lines, points, quads) are std::arrays
// numbered from 0 here: line k is CalLines[k - 1].

struct TCoords {
  Double Latit = 0;
  Double Longit = 0;
};
enum TCorners : std::uint8_t { gcoTopLeft, gcoBottomLeft, gcoBottomRight, gcoTopRight };
// The geographic positions of the four corners of the map image, indexed by TCorners.
using TCornerArray = std::array<TCoords, 4>;

// A view: the TopLeft and the magnification.
struct TgmZoomStackEntry {
  Integer Left = 0;
  Integer Top = 0;
  Double MagF = 0;
};

enum TGratLineKind : std::uint8_t { gtlMeridian, gtlParallel };

inline constexpr Integer MaxCalLines = 25;
inline constexpr Integer MaxCalLinePoints = 10;
inline constexpr Integer MaxCalQuads = 200;
// The most pixels a map image may hold.
inline constexpr Integer MaxMapImagePixels = 3000000;
// The most points a mouse trace holds.
inline constexpr Integer MaxMouseTracePoints = 5000;

// A calibration line: map-image pixels on the meridian (LineValue = its longitude) or the
// parallel (its latitude).
struct TCalibLine {
  TGratLineKind LineType = gtlMeridian;
  Double LineValue = 0;
  Integer NumPoints = 0;
  std::array<TPoint, MaxCalLinePoints> CalPoints{};
};

// A calibration quad: a position and its map-image pixel (under cmUTM, Latitude holds the
// northing and Longitude the easting, metres).
struct TCalQuad {
  Double Latitude = 0;
  Double Longitude = 0;
  Integer MapX = 0;
  Integer MapY = 0;
};

enum TCalibModel : std::uint8_t {
  cmParabolicIp,
  cmBiquadraticPn,
  cmConicConformal,
  cmMillerCylindrical,
  cmEquiRect,
  cmUTM,
  cmUndefined
};
// "parabolicip", "biquadraticpn", "conicconformal", "millercylindrical", "equirect", "utm",
// "undefined": the model attribute of the calibration file.
extern const std::array<String, 7> CalibModelIds;

// The calibration. Counts beyond the arrays (a record set by hand) are read as the arrays'
// sizes.
struct TCalibData {
  String MapFName;  // map image file
  String Caption;
  TCornerArray Corners{};
  Double Resolution = 0;  // metres per map-image pixel along the horizontal middle line
  Integer NumCalLines = 0;
  std::array<TCalibLine, MaxCalLines> CalLines{};
  Integer NumCalQuads = 0;
  std::array<TCalQuad, MaxCalQuads> CalQuads{};
  Integer UTMZone = 0;  // 1 .. 60 for a UTM calibration
  Boolean UTMSouth = false;
  TGeoEllipsoid Ellipsoid = gelWGS84;
};

// What the grid layer shows.
enum TShowGrat : std::uint8_t {
  sgNone,
  sgPoints,
  sgLines,
  sgPointsAndLines,
  sgUTMGrid,
  sgPointsAndUTMGrid
};

using TLMIdentifier = ShortString<15>;
using TLMText = ShortString<80>;
using TFontName = String;

// The symbol kinds of landmarks and of the symbol repository.
enum TLandMarkElement : std::uint8_t {
  lmPlus,
  lmSquare,
  lmTriangle,
  lmCircle,
  lmArrowFrom,
  lmArrowTo,
  lmCrossBox,
  lmSpade,
  lmCross,
  lmUserDef
};
// "Plus", "Square", "Triangle", "Circle", "ArrowFrom", "ArrowTo", "CrossBox", "Spade",
// "Cross", "User-Defined".
extern const std::array<String, 10> LMTypeNames;

struct TSymbolProperties {
  TLandMarkElement Kind = lmPlus;
  Integer Size = 0;
  TColor FGColor = 0;
  TColor BGColor = 0;
  Boolean Transparent = false;
  Integer Direction = 0;  // degrees, 0 up, clockwise
  Integer Length = 0;
};

struct TLMTextProperties {
  TLMText Text;
  Integer Size = 0;  // font size
  TFontName FontName;
  TFontStyles FontStyles;
  TColor FGColor = 0;
  TColor BGColor = 0;
  Boolean Transparent = false;
  Integer dx = 0;  // caption offset, control pixels
  Integer dy = 0;
  Integer Direction = 0;  // degrees, counter-clockwise
  TAlignment HAlignment = taLeftJustify;
  TVerticalAlignment VAlignment = vaTop;
};

struct TLandMark {
  Double Latitude = 0;
  Double Longitude = 0;
  Double Altitude = 0;
  Byte ClassFlag = 0;
  Integer Tag = 0;
  TSymbolProperties SymbolProps;
  TLMTextProperties Caption;
  TLMIdentifier Identifier;
  TDateTime Time = 0;
};

enum TLandMarkAction : std::uint8_t { lmaAdd, lmaRemove };

// The tags of the calibration, landmark and symbol files, in this order; the last entry stands
// for every other tag.
extern const std::vector<String> GeoMapXmlTags;

// ---- events ----
using TRenderEvent = std::function<void(TObject* Sender, TCanvas& Canvas)>;
using TDrawLandMarkEvent = std::function<void(TObject* Sender, bool& Handled, TCanvas& Canvas,
                                              TPoint APoint, const TLandMark& LandMarkData)>;
using TLandMarkActionEvent = std::function<void(
    TObject* Sender, bool& Allowed, TLandMarkAction Action, const TLandMark& LandMarkData)>;
using TMapImgRequestEvent = std::function<void(TObject* Sender, String& FileName)>;
// Draws generated map data (empty maps).
using TOnDrawMapDataEvent = void (*)(TObject* Sender, TCanvas* MapCanvas, Double LatLow,
                                     Double LongLow, Double LatHigh, Double LongHigh, Integer Wid,
                                     Integer Hgt);

// ==== unit routines ==============================================================================

// True when the position lies strictly inside the quadrilateral of the corners (longitude as
// x, latitude as y, corners in the order top left, bottom left, bottom right, top right, either
// way round); a point on an edge or a degenerate quadrilateral gives false.
Boolean PositionInMap(Double Latit, Double Longit, const TCornerArray& Corners);

// Draws a landmark symbol centred at (x, y) with the canvas's pen and brush, Size s, Length L
// (arrows) and Direction in degrees (0 up, clockwise); the pen and brush colours it sets stay
// set. lmUserDef draws nothing; any other value a small plus. Size and Length are taken in
// 0 .. 10000.
void DrawLandMarkSymbolOnCanvas(TCanvas& Canvas, Integer x, Integer y, TLandMarkElement Element,
                                TColor ColorFG, TColor ColorBG, Integer Size, Integer Direction,
                                Integer Length, Boolean Transparent);

// Writes a calibration document into a text file open for writing (the header line when
// WriteHeader is true). Errors of the file pass to the caller.
void WriteRawCalDataToOpenXMLFile(TextFile& F, Boolean WriteHeader, const String& DataID,
                                  const TCalibData& CalData, TCalibModel CalibModel);

// Reads the calibration with that id (any when DataID is empty) into CalData and CalibModel
// without a control: true when the root was found and read. A missing model attribute gives
// cmBiquadraticPn, an unknown one cmUndefined; lines with fewer than three points are kept;
// fields whose elements are absent keep the caller's values (the line count starts at 0).
// The file form gives false when the file cannot be opened; the stream form reads from the
// stream's position. A damaged element raises EKYTGeoMapError "ParseCalibData: ..." with
// CalData and CalibModel unchanged.
Boolean ParseCalibData(const String& FName, const String& DataID, TCalibData& CalData,
                       TCalibModel& CalibModel);
Boolean ParseCalibData(TMemoryStream& InStream, const String& DataID, TCalibData& CalData,
                       TCalibModel& CalibModel);

// ==== TGeoMap ====================================================================================

class TGeoMap : public TCustomControl {
 public:
  KYT_CLASSNAME(TGeoMap)
  // 500 x 400, no image, model cmUndefined, 1000 landmark slots, every class visible.
  explicit TGeoMap(TComponent* AOwner = nullptr);
  ~TGeoMap() override;

  // Copies another TGeoMap's state (not its mouse trace and event handlers); no repaint.
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;

  // Builds the internal image and copies it to the control (nothing while SuppressPaint).
  void Paint() override;

  // ---- map image ----
  // The file name as given (empty without an image, "$unknown$" for a bitmap handed over).
  const String& MapImgFile() const { return FMapImgName; }
  // Loads a ".bmp", ".jpg" or ".jpeg" file (extension in any case; the file named by
  // OnMapImageRequest when it changes the name); another extension loads nothing and keeps
  // the image held. A missing file empties the map. Resets TopLeft to (0, 0), repaints.
  // Images above MaxMapImagePixels raise EKYTGeoMapError and change nothing; the loaders'
  // errors pass unchanged.
  void SetMapImgFile(const String& Name);
  TBitmap& MapBitmap() { return *GrafBmp; }
  // Copies a bitmap in (same limit); MapImgFile becomes "$unknown$".
  void SetMapBitmap(const TBitmap& Value);
  Integer MapImgWidth() const { return FMapImgWidth; }
  Integer MapImgHeight() const { return FMapImgHeight; }
  // Resamples the image itself (halftone when AntiAlias, nearest pixel otherwise), scales the
  // reference pixels and refits; see the decisions above.
  void ResizeMap(Double Magnification);
  void ResizeMap(Integer LongerEdgeLength);
  // Writes the calibration to FileName with the extension ".xml" and the image as JPEG
  // "<bare name>.jpg" into FileName's folder; MapImgFile becomes that bare name. A FileName
  // without a file name (empty, or ending with a separator) raises EFCreateError first.
  void SaveMap(const String& FileName, const String& DataID);
  // Renames the image file within its folder (Name reduced to file-name characters, without
  // path and extension; the extension stays). False, nothing changed, when there is no image
  // file, the name is empty or holds a NUL or a lone surrogate, the file is missing, the new
  // name belongs to another file or the rename fails.
  Boolean RenameMapImg(const String& Name);
  // Empties calibration, model, caption, map name, image size and mouse trace; landmarks stay.
  void Clear();

  // ---- views and pixels ----
  TPoint ControlToMapImage(const TPoint& APoint) const;
  TPoint MapImageToControl(const TPoint& APoint) const;
  void BringMapPixelToCenter(TPoint APoint);
  void BringLocationToCenter(Double Latitude, Double Longitude);
  Boolean IsPositionWithinMap(Double Latit, Double Longit) const;
  // Clamps TopLeft so that the window does not run past the image (no repaint).
  void PanMapToFillWindow();
  // Fits the whole image into the control (magnification the smaller of the two ratios),
  // TopLeft (0, 0), repaints; no event, no push. Nothing without an image.
  void ZoomFitPage();
  // The zoom ring: 16 recent views. The mouse pushes the view at each release after a pan or a
  // zoom drag; ClearZoomHistory empties the ring and pushes the current view.
  void ZoomStateOnStack();
  void ClearZoomHistory();
  // Returns to the view Index (0 the last pushed, -1 the one before ... -15) and repaints; no
  // event, the ring unchanged. Other indexes and empty entries change nothing.
  void ZoomHistory(Integer Index);
  // The entry StackIx (0 the last pushed ... -15); other indexes give the current view without
  // changing anything.
  TgmZoomStackEntry GetZoomStackEntry(Integer StackIx) const;
  TgmZoomStackEntry ZoomStack(Integer StackIx) const { return GetZoomStackEntry(StackIx); }

  // ---- mouse ----
  // Lets the user draw a rectangle with the mouse and waits for it: runs the application's
  // message loop (Application().ProcessMessagesUntil) until a button is pressed, dragged and
  // released (true, the corners in control pixels ordered low to high), or the right button or
  // MouseBoxAbort cancels (false, the corners unchanged). MouseAction is maNone meanwhile and
  // restored afterwards. A second call while one waits returns false at once. The wait ends
  // with false too when the application terminates or the control no longer shows or goes: it
  // or its form hidden or closed, or either released or deleted (LoopForControlEnds). The
  // loop's EMessageLoopLimit passes to the caller, the control restored.
  Boolean MouseBox(Integer& xLo, Integer& yLo, Integer& xHi, Integer& yHi);
  void MouseBoxAbort();
  // Fire OnZoomPan / OnSelectRect when assigned.
  void DoZoomPanEvent();
  void DoSelectRectEvent(Integer Layer, Double LoX, Double LoY, Double HiX, Double HiY);

  // ---- mouse trace (at most MaxMouseTracePoints map-image pixels, appended by the mouse in
  // maDrawMTrace) ----
  // Draws the trace onto the bitmap for the current view (pen and brush settings restored).
  void DrawMouseTrace(TBitmap& Bitmap);
  // Empties the trace and repaints.
  void ClearMouseTrace();
  // Point idx (1 .. NumMTracePoints) with X the longitude and Y the latitude when its pixel
  // converts validly, else the pixel with Flag $FFFF; any other idx gives Flag $FFFF.
  TColoredPoint GetMTracePoint(Integer idx) const;
  TColoredPoint MouseTrace(Integer idx) const { return GetMTracePoint(idx); }

  // ---- generated empty maps ----
  // A blank map of the box LatLow .. LatHigh, LongLow .. LongHigh (degrees; each pair put in
  // order) with a labelled grid dLat / dLong apart (spacings <= 0 become 1) in a frame 30
  // pixels inside the bitmap of Wid x Hgt (at least 100 x 100) pixels; OnDrawMapData (may be
  // nullptr) draws on it afterwards. Bounds that are equal or not finite and a size above
  // MaxMapImagePixels raise EKYTGeoMapError before anything is drawn or written; at most 10^4
  // grid lines per axis are drawn.
  // CreateAndLoadEmptyMap writes FName's name with ".bmp" (4 bits per pixel) and ".xml" (the
  // calibration, model cmBiquadraticPn, id "KYT_geomap_caldata", with the resolution that
  // the calibration gives; an existing file is overwritten) and loads them; file errors pass to the
  // caller, and an FName without a file name (empty, or ending with a separator) raises
  // EFCreateError before anything is drawn or written. The calibration names the bitmap as given
  // when FName is absolute, otherwise by its bare name, which the reader finds in the calibration
  // file's folder.
  void CreateAndLoadEmptyMap(const String& FName, Double LatLow, Double LongLow, Double LatHigh,
                             Double LongHigh, Double dLat, Double dLong, Integer Wid, Integer Hgt,
                             TOnDrawMapDataEvent OnDrawMapData);
  // The same bitmap (24 bits per pixel, the grid only when ShowGrid) as MapBitmap, calibrated
  // with cmEquiRect.
  void CreateEmptyMapInMemory(Double LatLow, Double LongLow, Double LatHigh, Double LongHigh,
                              Double dLat, Double dLong, Integer Wid, Integer Hgt, Boolean ShowGrid,
                              TOnDrawMapDataEvent OnDrawMapData);

  // ---- copying and printing (see the decisions above) ----
  void CopyToClipboard();
  void CopyEntireMapToClipboard();
  void CopyToBMP(TBitmap& DestBmp, const TPoint& TopLeft, Double MagFact, Integer PosHoriz,
                 Integer PosVert, Integer Width, Integer Height);
  void PrintIt(Double ScaleF);
  void CopyToOpenPrinter(Integer& x, Integer& y, Double ScaleF);
  void CopyToOpenPrinter(const TRect& MapWindow, Integer Scale, Integer PosHoriz, Integer PosVert);
  void CopyToOpenPrinter(const TPoint& TopLeft, Integer Scale, Integer PosHoriz, Integer PosVert,
                         Integer Width, Integer Height);
  void CalcExtentsOfPrint(const TRect& MapWindow, Integer Scale, Integer& Width, Integer& Height);

  // ---- calibration: reference data ----
  // Adds a point to the line of that kind and value (a new line when there is none): needs
  // cmParabolicIp. False when the line has 10 points or 25 lines exist without a match.
  Boolean AddCalibPoint(TGratLineKind GratLineKind, Double LineValue, Integer PixPosX,
                        Integer PixPosY);
  // Adds a quad: needs cmBiquadraticPn, cmConicConformal, cmMillerCylindrical or cmEquiRect.
  // False with 200 quads.
  Boolean AddCalibPoint(Double Latit, Double Longit, Integer PixPosX, Integer PixPosY);
  // Adds a UTM quad: needs cmUTM, and Zone and Hemisphere equal to UTMZone and UTMHemisphere
  // (else "UTM zone parameter changed"). False with 200 quads.
  Boolean AddCalibPoint(Double Northing, Double Easting, Integer Zone, THemisphere Hemisphere,
                        Integer PixPosX, Integer PixPosY);
  // Removes that point from the first line of that kind and value: needs cmParabolicIp.
  Boolean RemoveCalibPoint(TGratLineKind GratLineKind, Double LineValue, Integer PixPosX,
                           Integer PixPosY);
  // Removes the reference point nearest to the pixel (kept for RestoreLastDeletedCalPoint).
  Boolean RemoveCalibPoint(Integer PixPosX, Integer PixPosY);
  void RestoreLastDeletedCalPoint();
  // Empties the reference data, corners and resolution, UTMZone -1, gelWGS84 (MapFName,
  // Caption, model and undo records stay); repaints.
  void ClearCalibData();
  // Line matrix, model fit, corners and resolution, repaint.
  void RecalcCalibration();
  // Rebuilds the line matrix (GratMat); true with at least two fitted parallels and two fitted
  // meridians, otherwise the matrix is 5 x 1 of zeros.
  Boolean RecalcGratMat();
  // Standard deviations (pixels) of the differences between the quads' pixels and those the
  // model gives for their positions; 0 below three quads and for cmParabolicIp and
  // cmUndefined.
  void CalibQuality(Double& QualX, Double& QualY);
  // Corners and resolution from the calibration and the image size: the corners are the
  // positions of the pixels (0, 0), (0, H), (W, H) and (W, 0); the resolution is the length
  // of the middle line from (0, H div 2) to (W, H div 2), on a sphere of radius 6378000 m,
  // divided by W: the great-circle distance of its ends, or, when the line spans more than 180
  // degrees of longitude, the length along the parallel of its ends' mean latitude (0 for
  // W < 1). Files keep the resolution they were written with.
  void CalcExtentsAndResolution();

  // ---- calibration: conversions ----
  Double CalcLatitude(Integer x, Integer y, Boolean& valid) const;
  Double CalcLatitude(const TPoint& APoint, Boolean& valid) const {
    return CalcLatitude(APoint.X, APoint.Y, valid);
  }
  Double CalcLongitude(Integer x, Integer y, Boolean& valid) const;
  Double CalcLongitude(const TPoint& APoint, Boolean& valid) const {
    return CalcLongitude(APoint.X, APoint.Y, valid);
  }
  // The pixel of a position; false (and for most models x = y = 0) when it cannot be computed.
  Boolean CalcPixelCoords(Double Lat, Double Long, Integer& x, Integer& y) const;
  // The pixel of a UTM position (cmUTM only, else false and 0, 0).
  Boolean CalcPixelCoordsUTM(Double Northing, Double Easting, Integer& x, Integer& y) const;
  // y of the pixel with that northing in column x; x of the pixel with that easting in row y.
  Integer CalcUTMyFromNorthingX(Double Northing, Integer x) const;
  Integer CalcUTMxFromEastingY(Double Easting, Integer y) const;
  // The table of calibration-line parabolas: 5 columns (kind 1 parallel / 0 meridian, value,
  // c0, c1, c2), one row per line.
  const TMatrix& GratMat() const { return *FGratMat; }

  // ---- calibration: files ----
  void WriteCalDataToOpenXMLFile(TextFile& F, Boolean WriteHeader, const String& DataID);
  void SaveCalDataAsXML(const String& FileName, const String& DataID);
  // Appends the document at the stream's position (header, resolution and quads always).
  void SaveCalDataAsXML(TStream& OutStream, const String& DataID);
  Boolean ReadCalDataFromOpenXMLFile(TextFile& F, const String& DataID);
  // False, nothing changed, when the file cannot be opened or holds no such calibration.
  Boolean LoadCalDataFromXML(const String& FName, const String& DataID);
  Boolean LoadCalDataFromXML(TMemoryStream& InStream, const String& DataID);

  // ---- landmarks ----
  void AddLandMark(Double Lat, Double Long, Double Altitude);
  void AddLandMark(Double Lat, Double Long, Double Altitude, const TLMIdentifier& Identifier,
                   TDateTime Time);
  void AddLandMark(Double Lat, Double Long, Double Altitude, const String& CaptionText,
                   Integer CaptionSize, TColor CaptionColor);
  void AddLandMark(Double Lat, Double Long, Double Altitude, const TLMIdentifier& Identifier,
                   TDateTime Time, const String& CaptionText, Integer CaptionSize,
                   TColor CaptionColor);
  void AddLandMark(Double Lat, Double Long, Double Altitude, TLandMarkElement Element,
                   Byte ClassFlag, const TLMIdentifier& Identifier, TDateTime Time, Integer Tag,
                   TColor ColorFG, TColor ColorBG, Integer Size, Boolean Transparent,
                   Integer Direction, Integer Length);
  // ClassFlag -1 (or any value outside 0 .. 255) selects every class. Results: the number
  // removed; RemoveLandMark(LmIndex) the number of the landmark removed, 0 when none.
  Integer RemoveLandMark(Double Lat, Double Long, Integer ClassFlag, Double Radius);
  Integer RemoveLandMark(const TRectDouble& Rect, Integer ClassFlag);
  Integer RemoveLandMark(Double Lat, Double Long, Integer ClassFlag);
  Integer RemoveLandMark(Integer LmIndex);
  // Number of the landmark of the class nearest to the position, 0 when none.
  Integer FindLandMark(Double Lat, Double Long, Integer ClassFlag) const;
  void RemoveLastLandMark();
  void RemoveAllLandMarks(Byte ClassFlag);
  void RemoveAllLandMarks();
  Boolean LoadLandMarks(const String& FName, const String& DataID);
  Boolean ReadLandMarksFromOpenXMLFile(TextFile& F, const String& DataID);
  void WriteLandMarksToOpenXMLFile(TextFile& F, Boolean WriteHeader, const String& DataID);
  void SaveLandmarks(const String& FileName, const String& DataID);
  TLandMark LandMarkData(Integer i) const;
  void SetLandMarkData(Integer i, const TLandMark& Value);
  Integer NumLandMarks() const { return FNumLandMarks; }
  // Length of the landmark array (a multiple of 1000).
  Integer LandMarkCapacity() const { return static_cast<Integer>(FLandMarks.size()); }
  const TLandMark& LandMarkDefault() const { return FDefaultLM; }
  void SetLandMarkDefault(const TLandMark& Value) { FDefaultLM = Value; }
  Boolean LMClassVisible(Byte i) const { return FLMClassVisible[i]; }
  void SetLMClassVisible(Byte i, Boolean Value);
  Integer HighLightLandMark() const { return FHighLM; }
  void SetHighLightLandMark(Integer Value);
  void SetHighLightProperties(TColor ColorFG, TColor ColorBG, Boolean Transparent);
  Integer LMRandomDisplayThreshold() const { return FLMRandSampleLimit; }
  void SetLMRandomDisplayThreshold(Integer Value);

  // ---- properties ----
  Boolean AllowPan() const { return FMouseAction == maPan; }
  void SetAllowPan(Boolean Value) { FMouseAction = Value ? maPan : maNone; }
  Boolean AntiAlias() const { return FAntiAlias; }
  void SetAntiAlias(Boolean Value);
  TCalibModel CalibModel() const { return FCalibModel; }
  void SetCalibModel(TCalibModel Value);
  Double CacheMagLimit() const { return FCacheMagLimit; }
  void SetCacheMagLimit(Double Value);
  TColor ColorBackGnd() const { return FColorBakGnd; }
  void SetColorBackGnd(TColor Value);
  TColor ColorGraticule() const { return FColorGratLine; }
  void SetColorGraticule(TColor Value);
  TColor ColorCalibPoints() const { return FColorGratPoints; }
  void SetColorCalibPoints(TColor Value);
  TColor ColorFrame() const { return FFrameColor; }
  void SetColorFrame(TColor Value);
  Boolean ConfinePanToMapImage() const { return FConfinePan; }
  void SetConfinePanToMapImage(Boolean Value);
  const String& EmptyMsg() const { return FEmptyMsg; }
  void SetEmptyMsg(const String& Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  Double GratLineDist() const { return FGratLineDist; }
  void SetGratLineDist(Double Value);
  Integer UTMGridDist() const { return FUTMGridDist; }
  void SetUTMGridDist(Integer Value);
  Integer UTMZone() const { return FCalibData.UTMZone; }
  void SetUTMZone(Integer Value);
  THemisphere UTMHemisphere() const { return FCalibData.UTMSouth ? hemiSouth : hemiNorth; }
  void SetUTMHemisphere(THemisphere Value) { FCalibData.UTMSouth = Value == hemiSouth; }
  TMouseActMode MouseAction() const { return FMouseAction; }
  void SetMouseAction(TMouseActMode Value) { FMouseAction = Value; }
  TColor MouseTraceColor() const { return FColorMTrace; }
  void SetMouseTraceColor(TColor Value) { FColorMTrace = Value; }
  Boolean MouseTraceInvert() const { return FMTraceInvert; }
  void SetMouseTraceInvert(Boolean Value) { FMTraceInvert = Value; }
  TShowGrat ShowGraticule() const { return FShowGrat; }
  void SetShowGraticule(TShowGrat Value);
  const TCalibData& CalibData() const { return FCalibData; }
  void SetCalibData(const TCalibData& Value) { FCalibData = Value; }
  const String& CalibDataFile() const { return FCalDatName; }
  // Loads the calibration file when it exists (LoadCalDataFromXML with an empty DataID),
  // otherwise empties the map; repaints.
  void SetCalibDataFile(const String& Value);
  const String& Caption() const { return FCalibData.Caption; }
  void SetCaption(const String& Value) { FCalibData.Caption = Value; }
  // Position of the last mouse press (0 when the conversion is not valid) and the map-image
  // pixels of the last press and move.
  Double LastClickLatitude() const;
  Double LastClickLongitude() const;
  Integer LastClickPosX() const { return FLastMClickPosX; }
  Integer LastClickPosY() const { return FLastMClickPosY; }
  Integer LastMousePosX() const { return FLastMMousePosX; }
  Integer LastMousePosY() const { return FLastMMousePosY; }
  Double Magnification() const { return FMagnify; }
  void SetMagnification(Double Value);
  Integer NumMTracePoints() const { return FNumMTrace; }
  Boolean SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(Boolean Value);
  TPoint TopLeft() const { return FTopLeft; }
  void SetTopLeft(TPoint Value);
  TZoomState ZoomState() const { return FZoomState; }
  // The internal image as last rendered.
  const TBitmap& InternalImage() const { return *AuxBmp; }

  // ---- events ----
  TOnRubberBandActionEvent OnBeginRubberBand;
  TOnRubberBandActionEvent OnContinueRubberBand;
  TOnRubberBandActionEvent OnEndRubberBand;
  TProgressEvent OnDataLoading;  // progress of loading the image and of saving it
  TRenderEvent OnBeforeRenderData;
  TRenderEvent OnDataRendered;
  TDrawLandMarkEvent OnDrawLandmark;
  TSelectRectEvent OnSelectRect;
  TMapImgRequestEvent OnMapImageRequest;
  TLandMarkActionEvent OnLandMarkAction;
  TZoomPanEvent OnZoomPan;

 protected:
  // Mouse actions by MouseAction (see the header comment); the inherited handlers fire
  // OnMouseDown and OnMouseMove at the end, OnMouseUp at the start.
  void MouseDown(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  void MouseMove(TShiftState Shift, Integer X, Integer Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, Integer X, Integer Y) override;
  // Pan and zoom keys by MouseAction (see the header comment).
  void KeyDown(Word& Key, TShiftState Shift) override;
  void KeyPress(Char& Key) override;
  void WndProc(TMessage& Message) override;
  // Draws every layer into AuxBmp for the view (FTopLeft, FMagnify) of ViewWidth() x
  // ViewHeight() control pixels.
  void ConstructInternalMapImg();
  // The size of the view being rendered: the control's, or that of a copy or print.
  Integer ViewWidth() const { return FViewW > 0 ? FViewW : Width(); }
  Integer ViewHeight() const { return FViewH > 0 ? FViewH : Height(); }

 private:
  using TCoef3 = std::array<std::array<Double, 3>, 2>;
  using TCoef6 = std::array<std::array<Double, 6>, 2>;

  [[noreturn]] void RaiseError(const String& Problem) const;
  void RaiseIfTooLarge(Integer W, Integer H) const;
  void TakeImage(TBitmap& Source, const String& Name);
  void CalcEquiRectCalibration();
  void CalcBiquadraticCalibration();
  void CalcMillerCylCalibration();
  void CalcConicCalibration();
  void FitCurrentModel();
  Boolean ParabolicIp(Boolean Latitude, Integer x, Integer y, Double& Result) const;
  Double PixelToPosition(Integer x, Integer y, Boolean Latitude, Boolean& valid) const;
  Boolean ParabolicInverse(Double Lat, Double Long, Integer& x, Integer& y) const;
  void AddRemoveRefit(Boolean LineMatrix);
  Boolean AddQuad(const TCalQuad& Quad);
  void WriteCalDoc(TXMLWriter& W, Boolean Header, const String& DataID, Boolean StreamForm);
  Boolean ReadCalDataIntern(detail::TCalSource& Src, const String& DataID);
  void GrowLandMarks(Integer Count);
  TLandMark NewLandMark(Double Lat, Double Long, Double Altitude) const;
  void StoreNewLandMark(const TLandMark& LM);
  Boolean RemovalAllowed(const TLandMark& LM);
  Integer RemoveMarked(std::vector<Integer>& Marked);
  Integer ClassArg(Integer ClassFlag) const;
  void RenderView(const TPoint& TopLeft, Double MagFact, Integer Width, Integer Height);
  // The least magnification of a view and the view itself set within its range (see the
  // decisions above); no repaint.
  Double MinMagnification() const;
  void SetView(Double Mag, Double Left, Double Top);
  // A zoom about the centre by Factor (refused when the result is not a finite positive
  // number): the view, the repaint and OnZoomPan, as a zoom drag does.
  void ZoomAboutCentre(Double Factor);
  // Ends a pan or zoom made by a key: repaint, OnZoomPan, the view pushed on the zoom ring.
  void KeyViewChanged();
  // The keyboard's pointer (see the header comment). KeyPointerMode: the action takes the
  // pointer; KeyPointerBusy: a press or drawing under way that Escape ends; KeyPointerTakesEnter:
  // Enter presses or releases on the map rather than going to the form.
  bool KeyPointerMode() const;
  bool KeyPointerBusy() const;
  bool KeyPointerTakesEnter() const;
  // Handles a key of the pointer: true when it was one.
  bool KeyPointerKey(Word Key, TShiftState Shift);
  void MoveKeyPointer(Integer DX, Integer DY);
  void KeyPointerEnter(TShiftState Shift);
  void KeyPointerEscape();
  // Shows the pointer (placed in the middle the first time) and draws or erases its cross.
  void ShowKeyPointer();
  void XorKeyPointer();
  // The control point of a map-image position, kept within the Integer range.
  TPoint ControlPointOf(Double MapX, Double MapY) const;
  void DrawGridLayer(TCanvas& c);
  void DrawParabola(TCanvas& c, const TCalibLine& Line);
  void DrawGraticule(TCanvas& c);
  void DrawUTMGrid(TCanvas& c);
  void DrawLandMarkLayer(TCanvas& c);
  bool DrawLandMark(TCanvas& c, const TLandMark& LM, bool HighLight);
  void DrawCaption(TCanvas& c, const TLMTextProperties& Cap, TPoint P);
  void DrawHighLightedLandMark(TCanvas& c);
  void XorShape(Integer X1, Integer Y1, Integer X2, Integer Y2, bool Rect, bool Dotted);
  TPoint RubberCorner(Integer X, Integer Y, Integer Lo) const;
  void MoveRubberCorner(Integer AX, Integer AY, Integer& X, Integer& Y, Integer Lo, bool Dotted);
  void AppendTracePoint(Integer X, Integer Y);
  Integer ZoomSlot(Integer Index) const;
  void PrepareEmptyMap(Double& LatLow, Double& LongLow, Double& LatHigh, Double& LongHigh,
                       Double& dLat, Double& dLong, Integer& Wid, Integer& Hgt) const;

  std::unique_ptr<TBitmap> AuxBmp;
  std::unique_ptr<TBitmap> FImgCache;
  Double FCacheMag = 0;
  Boolean FCacheAA = true;
  Double FCacheMagLimit = 2.0 / 3.0;
  Integer FNumLandMarks = 0;
  std::vector<TLandMark> FLandMarks;
  TLandMark FDefaultLM;
  TColor FColorBakGnd = 0xC0C0C0;
  TFrameStyle FFrameStyle = fsSimple;
  TColor FFrameColor = 0;
  TColor FColorGratLine = 0xFF0000;
  TColor FColorGratPoints = 0x0000FF;
  TColor FColBlackLine = 0;
  TColor FColGrayLine = 0x808080;
  TColor FColWhiteLine = 0xFFFFFF;
  String FEmptyMsg = u"GeoMap: empty";
  Boolean FLButtonWasDown = false;
  std::array<Bool, 256> FLMClassVisible{};
  Integer FLMRandSampleLimit = 20000;
  String FMapImgName;
  Integer FMapImgWidth = 0;
  Integer FMapImgHeight = 0;
  Double FMagnify = 1.0;
  TZoomState FZoomState = zsNormal;
  TMouseBoxState FMouseBoxState = msNormal;
  Integer FMouseBoxX1 = 0, FMouseBoxX2 = 0, FMouseBoxY1 = 0, FMouseBoxY2 = 0;
  std::vector<TColoredPoint> FMTrace;
  Integer FNumMTrace = 0;
  TColor FColorMTrace = 0xFFFFFF;
  Boolean FMTraceInvert = true;
  Integer FWindOldCornerX = 0, FWindOldCornerY = 0, FWindAnchorX = 0, FWindAnchorY = 0;
  TShowGrat FShowGrat = sgNone;
  TPoint FTopLeft{};
  TCalibModel FCalibModel = cmUndefined;
  TCalQuad FBiQuadOops{};
  TCalibLine FParaIpOops{};
  Boolean FRestoreBiQuadOK = false;
  Boolean FRestoreParaIpOK = false;
  Boolean FSuppressPaint = false;
  Boolean FConfinePan = true;
  TMouseActMode FMouseAction = maPan;
  Boolean FRubberBandOn = false;
  Boolean FSelectRectOn = false;
  Integer FRubberBAnchorX = 0, FRubberBAnchorY = 0, FRubberBandOldX = 0, FRubberBandOldY = 0;
  Boolean FAntiAlias = true;
  Double FGratLineDist = 0;
  Integer FUTMGridDist = 0;
  TCalibData FCalibData;
  std::unique_ptr<TMatrix> FGratMat;
  // Whether row k of FGratMat holds a fitted parabola (its line has at least three points).
  std::vector<Bool> FGratFitted;
  TCoef3 FEquRectSPPL{};
  TCoef3 FEquRectPLSP{};
  TCoef6 FCalParsPLSP{};
  TCoef6 FCalParsSPPL{};
  std::array<std::array<Double, 2>, 2> FMillercylPar{};
  std::array<Double, 6> FConicPars{};
  // False when the last Miller (conic) fit could not be made: the model converts nothing.
  Boolean FMillerFitValid = true;
  Boolean FConicFitValid = true;
  Integer FHighLM = 0;
  TColor FHighLMColFG = 0xFF0000;
  TColor FHighLMColBG = 0x00FFFF;
  Boolean FHighLMTrans = false;
  Integer FTopLeftXAnchor = 0, FTopLeftYAnchor = 0;
  std::array<TgmZoomStackEntry, 16> FZoomStack{};
  Integer FZStackPoi = 2;
  String FCalDatName;
  Integer MouseAnchorX = 0, MouseAnchorY = 0;
  Integer FLastMClickPosX = 0, FLastMClickPosY = 0;
  Integer FLastMMousePosX = 0, FLastMMousePosY = 0;
  std::unique_ptr<TBitmap> GrafBmp;
  Integer FViewW = 0, FViewH = 0;    // size of a copy or print being rendered, 0 for the control
  Boolean FMouseBoxWaiting = false;  // a MouseBox call waits
  TPoint FKeyPointer{-1, -1};        // control point of the keyboard's pointer; -1: not placed
  Boolean FKeyPointerShown = false;  // its cross is drawn
  Boolean FKeyButtonHeld = false;    // Enter pressed the left button, the next releases it
  // False once the control is deleted; a waiting MouseBox holds a copy.
  std::shared_ptr<bool> FAlive = std::make_shared<bool>(true);
};

// ==== TSymbolRepository ==========================================================================

// A named landmark symbol.
struct TSymbol {
  TSymbolProperties Properties;
  ShortString<40> Name;
  Integer Category = 0;
};

// The default entry: lmCross, size 8, black on red (255), not transparent, direction 90,
// length 40, no name, category 0.
TSymbol DefaultSymbolRecord();

// A table of named symbols with a backup copy and an XML file:
//   <?xml version="1.0" encoding="windows-1252"?>
//   (an empty line)
//   <!-- TGeoMap Landmark Repository / KYT Library Set -->
//   <lmsymbols sig="KYTLibSet" vers="1.0" id="DataID">
//   <symbol element="Cross" name="..." category="0" colorfg="00000000" colorbg="000000FF"
//     size="8" transp="FALSE" dir="90" leng="40" />          (one line per entry)
//   </lmsymbols>
// Values are escaped; names are cut to 40 characters on reading.
class TSymbolRepository : public TComponent {
 public:
  KYT_CLASSNAME(TSymbolRepository)
  explicit TSymbolRepository(TComponent* AOwner = nullptr);
  ~TSymbolRepository() override;

  Integer NumEntries() const { return FNEntries; }
  // A value >= 0 becomes the count (new entries zero-filled records); negative values are
  // ignored.
  void SetNumEntries(Integer Value);
  // Entry ix (1 .. NumEntries); DefaultSymbolRecord outside. Writes outside are ignored.
  TSymbol Symbols(Integer ix) const;
  void SetSymbols(Integer ix, const TSymbol& Value);
  // Every entry becomes DefaultSymbolRecord (the count stays).
  void Clear();
  void Backup();
  void Restore();
  void Assign(TPersistent* Source) override;
  void AssignTo(TPersistent* Dest) override;
  // Creates or overwrites the file; errors of the file pass to the caller.
  void StoreOnFile(const String& FName, const String& DataID);
  // False, table unchanged, when the file cannot be opened or holds no such table.
  Boolean LoadFromFile(const String& FName, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);

 private:
  std::vector<TSymbol> FSymbols;
  std::vector<TSymbol> FSymbolsBak;
  Integer FNEntries = 0;
  Integer FNEntriesBak = 0;
};

}  // namespace kyt
