// Root unit of the suite: the shared types, the base exception EKYTError and the process-wide
// progress and abort hooks.
//
// Progress protocol followed by long routines: once per pass of the main loop a routine adds
// 1 to ProcStat and, when MathFeedBackProc is assigned, calls it with the new value; a routine
// that can be stopped then reads AbortMathProc and stops when it is true (some routines clear
// it when they start). The foundation itself only clears ProcStat at load.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "platform/classes/classes.h"
#include "platform/graphics/color_type.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/range_array.h"
#include "platform/rtl/types.h"
#include "platform/rtl/variant.h"

namespace kyt {

// Base exception of the whole suite: a message text and nothing more.
KYT_DECLARE_EXCEPTION(EKYTError, Exception);

// The error classes of the foundation's units (colour palette, string library, data
// structures, file system, processor information), declared here once for every package.
KYT_DECLARE_EXCEPTION(EKYTColArrayError, EKYTError);
KYT_DECLARE_EXCEPTION(EKYTStringlError, EKYTError);
KYT_DECLARE_EXCEPTION(EKYTDStructError, EKYTError);
KYT_DECLARE_EXCEPTION(EKYTFileSysError, EKYTError);
KYT_DECLARE_EXCEPTION(EKYTCpuIdError, EKYTError);

// ---- dynamic arrays ----------------------------------------------------------------------
// Zero-based values (an assignment copies). A type of two or more levels is an array of
// arrays whose inner arrays may differ in length; the array routines take the outer index as
// the column and the inner index as the row.
using TDoubleArray = std::vector<Double>;
using TDouble2DArray = std::vector<TDoubleArray>;
using TDouble3DArray = std::vector<TDouble2DArray>;
using TDouble4DArray = std::vector<TDouble3DArray>;
using TArrayOfDouble2DArray = std::vector<TDouble2DArray>;
using TSingleArray = std::vector<Single>;
using TIntArray = std::vector<Integer>;
using TInt2DArray = std::vector<TIntArray>;
using TInt3DArray = std::vector<TInt2DArray>;
using TInt4DArray = std::vector<TInt3DArray>;
using TBoolArray = std::vector<Bool>;  // one byte per element, 0 = false
using TBool2DArray = std::vector<TBoolArray>;
using TStrArray = std::vector<String>;
using TStr2DArray = std::vector<TStrArray>;
using TVariantArray = std::vector<Variant>;
// TBytes (std::vector<Byte>) comes from the run-time layer.

// ---- records -----------------------------------------------------------------------------
struct TPointDouble {
  Double X;
  Double Y;
};

// Left/Top/Right/Bottom and TopLeft/BottomRight name the same four Doubles: TopLeft.X is
// Left, TopLeft.Y is Top, BottomRight.X is Right, BottomRight.Y is Bottom. Writing through
// one name and reading through the other is intended (the compilers we build with define
// reading a union member other than the one last written).
struct TRectDouble {
  union {
    struct {
      Double Left;
      Double Top;
      Double Right;
      Double Bottom;
    };
    struct {
      TPointDouble TopLeft;
      TPointDouble BottomRight;
    };
  };
};

using TPDblArray = std::vector<TPointDouble>;
using TPIntArray = std::vector<TPoint>;

struct TColoredPoint {
  Double X;
  Double Y;
  Word Flag;
  TColor Color;
};

// Column, row, layer and time slot of a cell of a four-dimensional matrix.
struct TCellPosition4D {
  Integer X;
  Integer Y;
  Integer L;
  Integer T;
};

using TQuad = std::array<TPoint, 4>;

// ---- fixed buffers and short text --------------------------------------------------------
using TBuf4096 = std::array<Byte, 4096>;
using TBuf16K = std::array<Byte, 16384>;
// A view of bytes that the caller owns (indices 0 .. size()-1); it owns nothing itself.
using TDataBuffer = std::span<Byte>;
// A name of at most 50 characters (longer text is cut on assignment).
using TNameStr = ShortString<50>;

// ---- enumerations ------------------------------------------------------------------------
// Ordinal values run from 0 in the order given; the member names are also the texts under
// which the values are written to XML files.
enum TShapeKind : std::uint8_t { skRectangle, skEllipse, skCircle, skRing };
enum TBkgFill : std::uint8_t { bfSimple, bfStretch, bfTile };
enum TBoundingBox : std::uint8_t { bbNone, bbFrame, bbFaces };
// Black/white/grey or the system colours.
enum TColorScheme : std::uint8_t { csBWG, csSystem };
// Decimal separator accepted when numbers are scanned.
enum TDecPSep : std::uint8_t { dsSystem, dsDot, dsComma, dsBoth };
// Kind of labels on a chart axis.
enum TFigType : std::uint8_t { ftNoFigs, ftNum, ftTime, ftDateTime, ftUserText };
// Position of a chart axis: x at the bottom or top, y at the left or right.
enum TScaleType : std::uint8_t { sctXB, sctXT, sctYL, sctYR };
enum TVerticalAlignment : std::uint8_t { vaTop, vaCenter, vaBottom };
// Year shown with no, two or four digits.
enum TYearLength : std::uint8_t { ylNone, ylYY, ylYYYY };
enum TDateOrder : std::uint8_t { doMMDDYY, doDDMMYY, doYYMMDD };
// Where a date accompanies time labels.
enum TDateForTime : std::uint8_t { dtNone, dtOnePerChart, dtOnePerDay, dtAllTicks };
enum TShadowStyle : std::uint8_t { ssFlying, ssBox };
// Frame drawn around a control.
enum TFrameStyle : std::uint8_t { fsNone, fsSimple, fsLowered, fsRaised, fsEmbossed, fsEngraved };
// Distance measure between objects (texts in DistModeId).
enum TDistMode : std::uint8_t { dmJaccard, dmManhattan, dmEuclid, dmEuclidSqr, dmDice, dmUserDef };
// Time-of-day text format.
enum TTimeFormat : std::uint8_t { tfHHMMSS, tfHHhMM, tfAMPM };
// Direction of growth.
enum TDirection : std::uint8_t { dirUpward, dirDownward, dirLeftward, dirRightward };
enum TOrientation : std::uint8_t { orVert, orHoriz };
// Whether an operation works on columns or on rows (texts in IDS_APPLYCOLROW).
enum TApplyColRow : std::uint8_t { apColumns, apRows };
// Reduction applied along an array edge.
enum TEdgeOp : std::uint8_t { eopMin, eopMax, eopSum, eopMean, eopStdDev };
enum TAxis : std::uint8_t { atXAxis, atYAxis, atZAxis };
// Dimension of a matrix: columns, rows, layers, time slots.
enum TDims : std::uint8_t { dimX, dimY, dimL, dimT };
// Three-valued logic.
enum TTriState : std::uint8_t { tsFalse, tsTrue, tsUndefined };
// Shape of a cross-hair.
enum TCrossHMode : std::uint8_t { chOff, chHoriz, chVert, chBoth, chCrossBox, chBox };
// Which coordinates of a text label follow the data.
enum TTxtLblAttachMode : std::uint8_t { tlamNone, tlamXOnly, tlamYOnly, tlamBoth };
// How a text label is drawn.
enum TTxtLblMode : std::uint8_t { tlOff, tlsimple, tlBox, tlUnderline, tlShadow };
// Text format of an angle.
enum TDegreeFormat : std::uint8_t { dfDeg, dfDegMin, dfDegMinSec, dfNumeric };
// Delimiter of a CSV text (characters in CSVDELIMITERS, names in CSVDELIMITERIDS).
enum TCSVDelimiters : std::uint8_t {
  csvUnknown,
  csvBlank,
  csvSemicolon,
  csvComma,
  csvColon,
  csvTab
};
// What a drag on a colour scale does.
enum TZoomPanMode : std::uint8_t { zpmPan, zpmColZoomLeft, zpmColZoomRight };
// Language of month, day and number names; row index of the language tables.
enum TLanguage : std::uint8_t { lgUnknown, lgEnglish, lgGerman, lgFrench, lgSpanish };
// Rescaling of data columns or rows (texts in IDS_RESCALEMODE).
enum TRescaleMode : std::uint8_t {
  sctMeanCenter,
  sctStandardize,
  sctConstSum,
  sctConstSquaredSum,
  sctMaxAbs,
  sctRange,
  sctQNormalize,
  sctSquash,
  sctUndefined
};

// Kind of the elements behind an untyped array (for the sorting and insertion routines of
// the numerics). The member Bool shares its name with the one-byte Boolean type of
// the run-time layer, so the enumeration lives in kyt::varkind and every member but Bool is
// brought into kyt; write that one as TVarKind::Bool.
namespace varkind {
enum TVarKind : std::uint8_t { rnum, dnum, snum, inum, lnum, Bool, strg };
}  // namespace varkind
using varkind::dnum;
using varkind::inum;
using varkind::lnum;
using varkind::rnum;
using varkind::snum;
using varkind::strg;
using varkind::TVarKind;

// State of a rubber-band rectangle.
enum TMouseBoxState : std::uint8_t { msNormal, msFirstCorner, msRectDraw, msFinished };
// What a mouse drag does in a graphic control.
enum TMouseActMode : std::uint8_t {
  maNone,
  maPan,
  maPanHoriz,
  maPanVert,
  maPanGrid,
  maRubberBand,
  maZoom,
  maZoomWind,
  maZoomWindPos,
  maZoomDrag,
  maDragCrossH,
  maDragLabel,
  maRotate,
  maRotAndZoom,
  maRotXOnly,
  maRotZOnly,
  maSelectRect,
  maDrawMTrace,
  maZoomPanColors
};
// State of a zoom-window drag.
enum TZoomState : std::uint8_t { zsNormal, zsDrawWin };

// ---- events and procedure types ----------------------------------------------------------
// Events are std::function members of the classes that fire them (empty = no handler);
// in-out parameters are references.
using TOnPercentDoneEvent = std::function<void(TObject* Sender, Integer PercentDone)>;
// The handler sets Abort to true to stop the operation.
using TOnCheckAbortEvent = std::function<void(TObject* Sender, Boolean& Abort)>;
using TSortExchgEvent = std::function<void(TObject* Sender, Byte ExchgWhat, LongInt index1,
                                           LongInt index2, LongInt first, LongInt last)>;
using TExportTextEvent =
    std::function<void(TObject* Sender, Integer mode, Integer index, String& OutText)>;
using TZoomPanEvent = std::function<void(TObject* Sender)>;
using TSelectRectEvent = std::function<void(TObject* Sender, Integer Layer, Double LoX, Double LoY,
                                            Double HiX, Double HiY)>;
using TOnRubberBandActionEvent = std::function<void(TObject* Sender, TPoint APoint)>;

// Plain procedure that receives the progress counter (the type of MathFeedBackProc).
using FeedBackProcType = void (*)(Double StateCnt);
// Plain procedure that receives a progress count and a percentage.
using TFeedbackProc = void (*)(TObject* Sender, Double StateCnt, Double PercentDone);

// ---- shared text tables ------------------------------------------------------------------
// All constant data, ready before any start-up runs; nothing writes them.

// Language tables: indexed by TLanguage, then by number (months 1..12, weekdays 1..7 from
// Monday, number words 0..12). An entry is a short text of Windows-1252 characters whose
// maximum length is part of its type; AnsiToString(MonthLong[lgGerman][3].View()) gives the
// String "März". The lgUnknown rows hold "M01".."M12", "D01".."D07" and "N00".."N12".
template <typename T>
using TByLanguage = RangeArray<T, lgUnknown, lgSpanish>;
using TMonthShortTable = TByLanguage<RangeArray<ShortString<4>, 1, 12>>;
using TMonthLongTable = TByLanguage<RangeArray<ShortString<10>, 1, 12>>;
using TWeekDayShortTable = TByLanguage<RangeArray<ShortString<3>, 1, 7>>;
using TWeekDayLongTable = TByLanguage<RangeArray<ShortString<10>, 1, 7>>;
using TNumWordsTable = TByLanguage<RangeArray<ShortString<6>, 0, 12>>;
using TLanguageIDTable = TByLanguage<TByLanguage<ShortString<15>>>;
extern const TMonthShortTable MonthShort;
extern const TMonthLongTable MonthLong;
extern const TWeekDayShortTable WeekDayShort;
extern const TWeekDayLongTable WeekDayLong;
extern const TNumWordsTable NumWords;
// LanguageID[language written in][language named], e.g. [lgGerman][lgFrench] = "französisch";
// every entry of the lgUnknown row and column is "???".
extern const TLanguageIDTable LanguageID;
// Language codes of ISO 639-1 ("en") and ISO 639-2 ("eng"); "??" and "???" for lgUnknown.
extern const TByLanguage<ShortString<2>> ISO639_2Char;
extern const TByLanguage<ShortString<3>> ISO639_3Char;

// Texts under which enumeration values are written to and read from XML files, indexed by
// the enumeration: the member names, except xmlVarKind[TVarKind::Bool] = "bool".
extern const std::array<StringView, vaBottom + 1> xmlVerticalAlignment;
extern const std::array<StringView, taCenter + 1> xmlAlignment;
extern const std::array<StringView, bfTile + 1> xmlBkgFill;
extern const std::array<StringView, bbFaces + 1> xmlBoundingBox;
extern const std::array<StringView, csSystem + 1> xmlColorScheme;
extern const std::array<StringView, ftUserText + 1> xmlFigType;
extern const std::array<StringView, sctYR + 1> xmlScaleType;
extern const std::array<StringView, ylYYYY + 1> xmlYearLength;
extern const std::array<StringView, doYYMMDD + 1> xmlDateOrder;
extern const std::array<StringView, dtAllTicks + 1> xmlDateForTime;
extern const std::array<StringView, ssBox + 1> xmlShadowStyle;
extern const std::array<StringView, fsEngraved + 1> xmlFrameStyle;
extern const std::array<StringView, tfAMPM + 1> xmlTimeFormat;
extern const std::array<StringView, dirRightward + 1> xmlDirection;
extern const std::array<StringView, lgSpanish + 1> xmlLanguage;
extern const std::array<StringView, strg + 1> xmlVarKind;
extern const std::array<StringView, msFinished + 1> xmlMouseBoxState;
extern const std::array<StringView, maZoomPanColors + 1> xmlMouseActMode;
extern const std::array<StringView, zsDrawWin + 1> xmlZoomState;
extern const std::array<StringView, chBox + 1> xmlCrossHMode;
extern const std::array<StringView, tlShadow + 1> xmlTxtLblMode;
extern const std::array<StringView, tlamBoth + 1> xmlTxtLblAttachMode;
extern const std::array<StringView, fsStrikeOut + 1> xmlFontStyle;

// Member names of TRescaleMode and TApplyColRow, and readable names of the distance measures
// ("Jaccard coefficient" .. "user defined").
extern const std::array<StringView, sctUndefined + 1> IDS_RESCALEMODE;
extern const std::array<StringView, apRows + 1> IDS_APPLYCOLROW;
extern const std::array<StringView, dmUserDef + 1> DistModeId;
// The delimiter character of each TCSVDelimiters value (csvUnknown: character code 0) and
// its name ("undefined", "blank", "semicolon", "comma", "colon", "tab").
extern const std::array<Char, csvTab + 1> CSVDELIMITERS;
extern const std::array<StringView, csvTab + 1> CSVDELIMITERIDS;
// HTML 4.01 entity reference of each code point 160..255 of ISO 8859-1, with its ampersand
// and semicolon: HTMLLat1Entities[160] = "&nbsp;" .. HTMLLat1Entities[255] = "&yuml;".
extern const RangeArray<ShortString<8>, 160, 255> HTMLLat1Entities;

// ---- global hooks ------------------------------------------------------------------------
extern std::atomic<Double> ProcStat;      // progress counter, 0 after load
extern std::atomic<Double> LastProcStat;  // for the application; no routine of the suite uses it
extern std::atomic<bool> AbortMathProc;   // set by the application to stop a running routine
extern std::atomic<FeedBackProcType> MathFeedBackProc;  // null after load

// One progress step of the protocol: ProcStat += 1 and the feedback call when one is assigned.
void StepProcStat();

}  // namespace kyt

// The drawing helpers and the chart settings objects of this unit.
#include "core/KYT_kytbase_draw.h"
// The text label of this unit, in a header of its own.
#include "core/KYT_kytbase_textlabel.h"
