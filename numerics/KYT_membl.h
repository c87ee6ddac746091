// KYT_membl: the memory-based (k-nearest-neighbour) learner.
//
// TMemBasedLearner keeps a model table (ModelData): every row is a reference object, every
// column a variable, and each column has a role held in its column attribute (TMBLVarType:
// ignored, independent or target). ApplyModel takes the values of a new object, finds its
// NumNearestNb nearest model objects over the independent variables and estimates every target
// variable from those neighbours with one of four local models. The learner also lists the
// nearest neighbours of every model object (CalcNNOfModelData) and cross-tabulates a class
// variable against its neighbours' classes (CalcContingencyTable).
//
// Distances (over the independent columns, values read through ModelData.Elem, so nominal and
// ordinal values are rounded; sensor values are taken as they are):
//  - mblDistEuclid: sqrt(sum (a - b)^2); mblDistManhattan: sum |a - b|. With mblStandardized
//    each value is first replaced by (x - mean) / s with the column's mean and standard
//    deviation s from the column statistics (formed directly where the variance left the
//    Double range), or by x - mean when s is 0. Unscaled and Mahalanobis distances of data
//    whose largest magnitude lies outside 2^-250 .. 2^250 are formed in units of a power of
//    two near it (exact), the unscaled ones multiplied back, so that tiny or huge data keep
//    their distances and neighbours.
//  - mblDistMahalanobis: sqrt((a - b)^T S^-1 (a - b)) with S the sample covariance (divisor
//    n - 1, from the deviations about the means) of the independent columns over all model
//    rows. It does not depend on the scaling mode. S is factored as L L^T (Cholesky); S counts
//    as singular when a variable is constant or, to within 1 part in 10^12 of its variance, a
//    linear combination of the others (also whenever there are no more rows than independent
//    variables). A Mahalanobis distance on a singular S raises EKYTMemBasedLearnerError
//    "Component "<name>": covariance matrix of the independent variables is singular
//    (Mahalanobis distance)", or, where an independent value is not finite, "Component
//    "<name>": variable <c> of object <r> is NaN (Mahalanobis distance)" (or +Inf, -Inf).
//
// Neighbour lists hold 100 entries: object numbers (0 for an unused entry) and distances
// (the largest Double for an unused entry) in ascending order of distance; among equal distances
// the object met later (higher row number) ranks first. NumNearestNb always lies in 1 .. 100; the
// property's setter also limits it to the number of model rows.
//
// Column statistics (mean and sample variance of every column over all rows, raw values) are
// recomputed by DataTableChanged, the handler of ModelData.OnChange. The learner's search data
// (a contiguous copy of the transformed independent values) are rebuilt when the table, the
// roles, the scale types, the size, the distance or the scaling mode changed; changes of values
// reach them through DataTableChanged, so a handler put on ModelData.OnChange in its place must
// call DataTableChanged.
//
// A learner is used by one thread at a time; its events run synchronously on that thread.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_datatable.h"
#include "numerics/KYT_matrix.h"

namespace kyt {

// Error class of the learner unit.
KYT_DECLARE_EXCEPTION(EKYTMemBasedLearnerError, EKYTError);

// Role of a model-data column (stored as the column attribute's value).
enum TMBLVarType : std::uint8_t { mblVarIgnore, mblVarIndep, mblVarTarget };
enum TMBLDistMode : std::uint8_t { mblDistEuclid, mblDistManhattan, mblDistMahalanobis };
enum TMBLScalingMode : std::uint8_t { mblUnscaled, mblStandardized };
enum TMBLLocalModel : std::uint8_t { mblLMAverage, mblLMWgtGauss, mblLMMajority, mblLMRegress };
// Elements of the learner's XML model file; xmlInvalid stands for any other tag. The
// enumerators live in the nested namespace kyt::membl (spelled membl::xmlComment ...), since the
// report-list unit has tags of the same names; the type and the tag words are also visible in kyt.
namespace membl {

enum TMBLxmlTags : std::uint8_t {
  xmlMBLId,
  xmlComment,
  xmlModelName,
  xmlModelData,
  xmlDistMode,
  xmlSclMode,
  xmlLocalModel,
  xmlNumNNb,
  xmlInvalid
};
// Tag words of the XML model file, indexed by TMBLxmlTags ("$invalidtag$" for any other tag).
inline constexpr std::array<StringView, xmlInvalid + 1> MBLxmlTagNames = {
    u"membasedlearner", u"comment",  u"modelname", u"modeldata",   u"distmode",
    u"scaling",         u"locmodel", u"numnnb",    u"$invalidtag$"};

}  // namespace membl

using membl::MBLxmlTagNames;
using membl::TMBLxmlTags;

// Display names of the settings, indexed by the enumerations.
inline constexpr std::array<StringView, mblDistMahalanobis + 1> MBLDistModeID = {
    u"Euclidean", u"Manhattan", u"Mahalanobis"};
inline constexpr std::array<StringView, mblStandardized + 1> MBLScalingModeID = {u"Unscaled",
                                                                                 u"Standardized"};
inline constexpr std::array<StringView, mblLMRegress + 1> MBLLocalModelID = {
    u"Average", u"Weighted Average", u"Majority Vote", u"Regression"};

// Length of the neighbour lists (ApplyModel's and CalcNNOfModelData's).
inline constexpr Integer MBLMaxNeighbours = 100;

// Called by ApplyModel: the 100-entry lists of object numbers and distances, and the status.
using TOnMBLModelApplied =
    std::function<void(TObject* Sender, Integer Tag, const TIntArray& NearNix,
                       const TDoubleArray& NearNDist, Integer errnum)>;

namespace detail {
struct TMBLSearch;
}  // namespace detail

class TMemBasedLearner : public TComponent {
 public:
  KYT_CLASSNAME(TMemBasedLearner)

  // A learner with a new 1 x 1 model table: ModelName "undefined", empty Comment,
  // NumNearestNb 3, mblLMAverage, mblDistEuclid, mblUnscaled, no handlers. ModelData's
  // OnChange and OnPercentDone are hooked to DataTableChanged and PercDone.
  explicit TMemBasedLearner(TComponent* AOwner = nullptr);
  ~TMemBasedLearner() override;
  TMemBasedLearner(const TMemBasedLearner&) = delete;
  TMemBasedLearner& operator=(const TMemBasedLearner&) = delete;

  // ---- settings ----
  const String& Comment() const { return FComment; }
  void SetComment(const String& Value) { FComment = Value; }
  const String& ModelName() const { return FModelName; }
  void SetModelName(const String& Value) { FModelName = Value; }
  TMBLDistMode DistMode() const { return FDistMode; }
  void SetDistMode(TMBLDistMode Value) { FDistMode = Value; }
  TMBLLocalModel LocalModel() const { return FLocModel; }
  void SetLocalModel(TMBLLocalModel Value) { FLocModel = Value; }
  TMBLScalingMode ScalingMode() const { return FScalingMode; }
  void SetScalingMode(TMBLScalingMode Value) { FScalingMode = Value; }
  Integer NumNearestNb() const { return FNumNearestNb; }
  // Stores max(1, min(Value, ModelData.NrOfRows, 100)).
  void SetNumNearestNb(Integer Value);

  // ---- roles of the columns ----
  // The role of column ix (ModelData.ColAttrib(ix)); mblVarIgnore outside 1 .. NrOfColumns and
  // for an attribute that is not one of the three roles.
  TMBLVarType VarType(Integer ix) const { return GetVarType(ix); }
  TMBLVarType GetVarType(Integer ix) const;
  // Sets ModelData.ColAttrib(ix) (its OnChangeAttrib); ignored outside 1 .. NrOfColumns.
  void SetVarType(Integer ix, TMBLVarType Value);
  void SetAllVars(TMBLVarType VarType);
  Integer CountIndependentVars() const;
  Integer CountTargetVars() const;

  // ---- estimation ----
  // Estimates the targets of the object whose independent values Sensor holds (Sensor[c - 1] is
  // variable c): the target positions receive the estimates of the local model from the
  // NumNearestNb nearest model objects, skipping object ExcludeObj (0 or a number outside the
  // table excludes nothing). Then OnModelApplied(this, Tag, objects, distances, status).
  // Status: 0 done; -1 a local regression failed (the estimate is still stored; a regression
  // that produced no coefficients stores NaN); -2 NumNearestNb is not below the number of
  // model rows (Sensor zeroed, event fired); -3 Sensor's length differs from the number of
  // columns (Sensor zeroed, no event); -4 an independent value of Sensor is a NaN or an
  // infinity, or fewer than NumNearestNb model objects lie at a finite distance (a model
  // object whose distance is NaN or infinite, as from a NaN cell, is never a neighbour nor a
  // candidate): the targets become NaN, event fired.
  // Local models (k neighbours y_1 .. y_k at distances d_1 .. d_k, ascending):
  //  - mblLMAverage: the mean of the y_i.
  //  - mblLMWgtGauss: sum w_i y_i / sum w_i with w_i = exp(-(d_i / sd)^2), sd the standard
  //    deviation of the distances to all candidate objects (0 below three); the weights are
  //    formed relative to the nearest neighbour (the same ratio, no underflow to 0 / 0). With
  //    sd = 0 every neighbour weighs the same.
  //  - mblLMMajority: the y of the first neighbour that has the most neighbours within one
  //    standard deviation of the column; ModelData.Elem(c, 1) for a constant column.
  //  - mblLMRegress: the local least-squares plane over the independent variables
  //    (MultiLinReg with a constant term) evaluated at the sensor's values.
  // EKYTMemBasedLearnerError for the Mahalanobis distance on a singular covariance.
  Integer ApplyModel(TDoubleArray& Sensor, Integer ExcludeObj, Integer Tag);
  // Distance between Sensor and model object ObjIx (values 0.0 for an object outside the
  // table, and for positions beyond Sensor's length); 0 for a distance mode outside the three.
  Double CalcDist(const TDoubleArray& Sensor, Integer ObjIx);
  // Neighbour lists of every model object (the object itself included, normally at rank 1 with
  // distance 0): 100 lists of NrOfRows entries. No event.
  void CalcNNOfModelData();
  // Class variable VarIx (a nominal or ordinal column, class codes 1 .. n) against the classes
  // of every object's neighbours at ranks 2 .. NumNb + 1 (CalcNNOfModelData runs first):
  // ContTab is (n + 1) x (n + 1), ContTab[c1 - 1][c2 - 1] the count of pairs, row and column n
  // the totals, ContTab[n][n] the grand total. n = hi - lo + 1 from the smallest and largest
  // valid code. Codes outside 1 .. n (the column's smallest code above 1, invalid cells) are
  // not counted, and the ranks are limited to 1 .. min(NumNb, 99, NrOfRows - 1). Status 0;
  // -2 not a nominal or ordinal column; -3 n outside 2 .. 100; -4 smallest code below 1
  // (ContTab untouched on a negative status).
  Integer CalcContingencyTable(Integer VarIx, Integer NumNb, TInt2DArray& ContTab);

  // ---- neighbour lists of the model data (after CalcNNOfModelData) ----
  // Object at rank k (1 .. 100) from object obj; -1 outside the lists.
  Integer kNNOfModelData(Integer k, Integer obj) const { return GetkNNofModelData(k, obj); }
  Integer GetkNNofModelData(Integer k, Integer obj) const;
  // Its distance; -1.0 outside the lists.
  Double kNNDistOfModelData(Integer k, Integer obj) const { return GetkNNDistofModelData(k, obj); }
  Double GetkNNDistofModelData(Integer k, Integer obj) const;

  // ---- handlers on ModelData ----
  // OnChange of ModelData: recomputes the column statistics.
  void DataTableChanged(TObject* Sender);
  // OnPercentDone of ModelData: forwards to OnPercentDone(this, Percent).
  void PercDone(TObject* Sender, Integer Percent);

  // Column statistics: Elem(c, 1) mean, Elem(c, 2) sample variance of column c (1.0 below
  // three rows). Owned by the learner.
  const TMatrix* MeanVarRange() const { return FMeanVarRange.get(); }

  // ---- model files ----
  // XML text file (Windows-1252, lines end in CR LF), written through the suite's shared XML
  // writer, so that the comment, the name and the DataID are escaped (the reader also takes
  // unescaped text; a text holding a character XML 1.0 lacks, see core/KYT_xmlfile.h, raises
  // EConvertError naming it):
  //   <?xml version="1.0"?>
  //   <membasedlearner sig="KYTLibSet" vers="1.001" id="DataID">
  //   <!-- TMemBasedLearner / Quorvex -->
  //   <comment>Comment</comment>
  //   <modelname>ModelName</modelname>
  //   <numnnb>NumNearestNb</numnnb>
  //   <distmode>euclidean | manhattan | mahalanobis</distmode>
  //   <scaling>unscaled | standardized</scaling>
  //   <locmodel>average | weighted average | majority vote | regression</locmodel>
  //   <modeldata>
  //   ModelData's element (TDataTable::WriteToOpenXMLFile: no header, precision 10, "MBLModel")
  //   </modeldata>
  //   </membasedlearner>
  // StoreModelXML replaces FName; file errors raise EInOutError. LoadModelXML reads the first
  // membasedlearner element (the declaration line may be missing: the file is then UTF-8 when its
  // bytes are valid UTF-8, else Windows-1252): DataId receives its id, then
  // its elements are taken in order until modeldata (the table, read with ReadFromXMLString and
  // an empty DataID). Result 0 when modeldata was read whole, -1 otherwise: an element cut
  // short, one outside the vocabulary, numnnb that is not an integer, a table the table's
  // reader refuses; then the learner, its table and DataId stay as they were. Setting names
  // are found without regard to case (an unknown one changes nothing); numnnb is kept in
  // 1 .. 100; a file that cannot be opened raises EInOutError.
  //
  // Binary file, through TMixedFStream: int = 4 bytes, double = 8 bytes, both little-endian;
  // byte = 1 byte; str = int count, the characters one byte each in Windows-1252 (control
  // characters other than TAB are left out, as the reader drops them), CR LF; line = str
  // without the count. In this order:
  //   str "TMemBasedLearner/Quorvex", str "vers=1.001", str "DataID=" + DataID, str Comment,
  //   str ModelName, int NumNearestNb, int DistMode, int ScalingMode, int LocalModel,
  //   str ModelData's comment, int C (columns), int R (rows), int 151;
  //   per column: int scale type (TMScaleType), for a nominal or ordinal column followed by 151
  //   lines, its identifiers 0 .. 150;
  //   C str column names and R str row names (without surrounding blanks); C int column
  //   attributes (the roles), R int row attributes; R x C double values (row by row, column
  //   fastest, as Elem reads them); R x C byte cell states.
  // StoreModelBin replaces FName; file errors raise EFCreateError / EWriteError; a model that
  // LoadModelBin would refuse (no rows or no columns, more than MaxTableFileColumns columns or
  // MaxMatFileCells cells) raises EKYTMemBasedLearnerError before anything is written, and a
  // DataID, Comment, ModelName or ModelData comment holding a character that Windows-1252 lacks
  // raises EConvertError naming it ("comment: the character U+XXXX cannot be written in the
  // code page Windows-1252") before anything is written.
  // LoadModelBin reads and checks the whole file before anything changes. Result 0: loaded, DataId
  // is the third line without its first "dataid=" (found in any case). -1: the first line is not
  // the header. -2: the file cannot be read or is damaged (a field cut short, a size below 1 or
  // above MaxTableFileColumns columns, MaxMatFileCells cells or the file's length, a setting or
  // scale type outside its enumeration). On -1 and -2 the learner and DataId stay as they were.
  // In files of version "vers=1.000" identifier line j is that of position j (the last one is
  // dropped). NumNearestNb is kept in 1 .. 100. ModelData's OnChange is away during the load
  // (its other events arrive); afterwards it is hooked again and the statistics are recomputed.
  void StoreModelXML(const String& FName, const String& DataID);
  Integer LoadModelXML(const String& FName, String& DataId);
  void StoreModelBin(const String& FName, const String& DataID);
  Integer LoadModelBin(const String& FName, String& DataId);

  // ---- events ----
  TOnMBLModelApplied OnModelApplied;
  TOnPercentDoneEvent OnPercentDone;

 private:
  // One element of the XML model file, as the scanner Element has just read it (its tag; its
  // content, raw bytes of the file): 0, or -1 for xmlInvalid.
  Integer ProcessXmlTag(TMBLxmlTags Tag, const TXMLTagScanner& Element);
  // NumNearestNb taken from a model file: limited to 1 .. 100 (the neighbour lists), not to
  // the number of rows (the table may be read after it).
  void SetNumNearestNbFromFile(Integer Value);
  // ModelData.OnChange to DataTableChanged, or taken away (a loader that must not announce
  // every step); hooking it again does not recompute the statistics.
  void HookModelDataChange();
  void UnhookModelDataChange();

  // Search data for the current table and settings (rebuilt when stale); the Mahalanobis
  // factor is checked here.
  detail::TMBLSearch& Search(bool WithModelCopy);
  void RaiseSingularCovariance() const;

  String FModelName;
  String FComment;
  std::unique_ptr<TMatrix> FMeanVarRange;
  Integer FNumNearestNb = 3;
  TMBLLocalModel FLocModel = mblLMAverage;
  TMBLDistMode FDistMode = mblDistEuclid;
  TMBLScalingMode FScalingMode = mblUnscaled;
  TOnCheckAbortEvent FOnCheckCVDAbort;
  TInt2DArray FNNList;     // FNNList[k - 1][i - 1]: object at rank k from object i
  TDouble2DArray FNNDist;  // the matching distances
  // Counts the changes of the column statistics, so that the search data know when to rebuild.
  std::uint64_t FStatVersion = 0;
  std::unique_ptr<detail::TMBLSearch> FSearch;
  std::unique_ptr<TDataTable> FModelData;

 public:
  // The model: rows are objects, columns variables; ColAttrib of a column is its role. Owned by
  // the learner, never null.
  TDataTable* const ModelData;
};

}  // namespace kyt
