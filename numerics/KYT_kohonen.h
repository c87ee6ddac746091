// KYT_kohonen: the self-organizing map TKohonen (a Kohonen network).
//
// A rectangular grid of SizeX x SizeY cells, each holding a weight vector with one weight per
// input variable (NrOfInSens), is adapted to a set of training objects (the rows of
// TrainData, one column per input variable) so that neighbouring cells respond to similar
// objects. Distances are squared Euclidean distances in the space of the training data as
// stored, i.e. in standardized units after StandardizeData. An object whose values leave
// 2^-250 .. 2^250 is compared with the cells in units of a power of two near its largest
// magnitude (exact), so that huge data do not overflow to infinite distances (nor the weights
// to NaN) and tiny data keep distinct distances.
//
// Training (Trainit: random weights in [-0.1, 0.1) from the shared generator, then
// ContinueTraining from step 1) runs the steps FCurStep .. NrOfTrnSteps - 1; step s has
// r = (NrOfTrnSteps - s) / NrOfTrnSteps, the radius Round((InitialNeighbors - 1) r^2 + 1)
// and the learning rate InitialAlpha r^2 (Round: halves to even). For each object in row
// order the winning cell (smallest distance, the first one on ties, cells scanned x outer,
// y inner) and every cell of the square window of that radius around it are pulled towards
// the object with the rate alpha / (sqrt(d^2 - d^2min) + 1), where d^2 is the cell's distance
// before the update: the neighbourhood function acts in data space, not on the grid. Without
// Cyclic the window is clipped to the grid; with Cyclic the grid is a torus and the radius is
// limited to SizeX div 2 - 1 (SizeY div 2 - 1), at least 0. After each step OnFeedback gets
// Round(step * 100 / NrOfTrnSteps); AbortTraining (also from that handler, or from another
// thread) stops training at the end of the current step, and ContinueTraining resumes at the
// next one.
//
// Changing SizeX, SizeY, NrOfInSens or TrainData discards the weights (all 0) and resets the
// means to 0 and the standard deviations to 1. Weights(ix, iy, k) and ApplyIt speak the units
// of the unstandardized data through the stored means and standard deviations.
//
// Errors: setters ignore sizes and counts below 1. Trainit and ContinueTraining raise
// EKYTError "ContinueTraining: NrOfTrnSteps must be at least 1" (nothing changed) when
// NrOfTrnSteps < 1, and "ContinueTraining: the training data hold NaN (object r, variable
// c)" (or "an infinity"; nothing changed) for the first value of the training data, column
// by column, that is not finite. EKYTMatrixError / EKYTVectorError out-of-memory errors of the
// containers pass. Threads: one thread at a time uses a map; only AbortTraining may be called from
// another thread. Trainit draws from the framework's process-wide random generator.
//
// XML: one element of the suite's XML convention (core/KYT_xmlfile.h; a text holding a
// character XML 1.0 lacks raises EConvertError naming it before anything is written):
//
//   <kohonen sig="KYTLibSet" vers="1.0" id="DataID">
//     <sizex>4</sizex>                         grid and parameters, one element each
//     <sizey>3</sizey>
//     <nrinsens>2</nrinsens>
//     <comment>free text, escaped</comment>
//     <maxneighb>2</maxneighb>
//     <maxsteps>200</maxsteps>
//     <maxalpha>1</maxalpha>
//     <currentstep>200</currentstep>
//     <cyclic>FALSE</cyclic>
//     <meanstddev iw="1" mean="12.5" stddev="3.25" />   one per input variable
//     <cell ix="1" iy="1">-0.5 1.25</cell>               one per cell: its NrOfInSens weights
//   </kohonen>                                           (standardized units), blank-separated
//
// Files are Windows-1252 text, and an element in a stream holds the same bytes, so that the
// comment and the identifier come back unchanged from either (a character outside the code page
// is written as its character reference).
// Numbers are written in the shortest form that reads back exactly (NAN, INF, -INF for the
// values without one). The reader takes the element aside and changes the map only when the
// whole element was read to its end tag and made sense: sizex, sizey and nrinsens (each at
// least 1, at most 2^24 weights in all, 2^20 columns and 2^20 input variables; more than
// MaxUnbackedFileCells weights only when the element has at least one byte per weight) come
// before the first cell or meanstddev and do not change after it; every cell
// and meanstddev lies inside and a cell holds exactly NrOfInSens numbers; integers are whole
// decimal numbers, currentstep at least 0 and below 2^31 - 1, cyclic TRUE or FALSE; no tag
// outside the vocabulary. Elements that are missing keep their current value (weights not
// given are 0, means 0 and standard deviations 1). When the number of input variables
// changes, the training data become zeros of that many columns (as SetNrOfInSens does);
// otherwise they stay. LoadFromXMLFile raises the file's EInOutError when it cannot be opened.
// The writers raise EKYTMatrixError before writing anything when the map holds more than 2^24
// weights or 2^20 columns, which the reader would refuse.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>

#include "core/KYT_kytbase.h"
#include "numerics/KYT_matrix.h"
#include "numerics/KYT_vector.h"

namespace kyt {

class TextFile;
class TStream;

namespace kohonen {

// The tags of the map's XML element; xmlInvalid stands for any other tag.
enum TKohonenXMLTag : std::uint8_t {
  xmlSizeX,
  xmlSizeY,
  xmlComment,
  xmlNrInsens,
  xmlMaxNeighb,
  xmlMaxSteps,
  xmlMaxAlpha,
  xmlCurStep,
  xmlCyclic,
  xmlCell,
  xmlMeanStdDev,
  xmlEndKohonen,
  xmlInvalid
};

// The tag texts, indexed by TKohonenXMLTag.
inline constexpr std::array<const Char*, 13> KohonenXMLTagNames = {
    u"sizex",       u"sizey",  u"comment", u"nrinsens",   u"maxneighb", u"maxsteps",  u"maxalpha",
    u"currentstep", u"cyclic", u"cell",    u"meanstddev", u"/kohonen",  u"invalidtag"};

// The texts of the cyclic flag, indexed by its value (false, true).
inline constexpr std::array<const Char*, 2> KohonenBoolTexts = {u"FALSE", u"TRUE"};

// The root element's name.
inline constexpr const Char* KohonenXMLRoot = u"kohonen";

}  // namespace kohonen

using kohonen::KohonenBoolTexts;
using kohonen::KohonenXMLTagNames;
using kohonen::TKohonenXMLTag;

namespace detail {
struct TKohonenTestAccess;
struct TKohonenXmlStage;
}  // namespace detail

class TKohonen : public TComponent {
 public:
  KYT_CLASSNAME(TKohonen)
  // A 1 x 1 map of one input variable and one training object (value 0), mean 0, standard
  // deviation 1, InitialNeighbors 2, NrOfTrnSteps 200, InitialAlpha 1.0, not cyclic, Comment
  // empty; then random weights (one draw from the shared generator).
  explicit TKohonen(TComponent* AOwner = nullptr);
  ~TKohonen() override;

  // ---- published properties ----
  const String& Comment() const { return FComment; }
  void SetComment(const String& Value) { FComment = Value; }
  Boolean Cyclic() const { return FCyclic; }
  void SetCyclic(Boolean Value) { FCyclic = Value; }
  // Learning rate of the first step (any value; 1.0 moves the winner onto the object).
  Double InitialAlpha() const { return FMaxAlpha; }
  void SetInitialAlpha(Double Value) { FMaxAlpha = Value; }
  // Neighbourhood radius of the first step, in cells.
  Integer InitialNeighbors() const { return FMaxNeighb; }
  void SetInitialNeighbors(Integer Value) { FMaxNeighb = Value; }
  // Number of input variables; a value >= 1 replaces the map (zeros), the training data
  // (zeros, the current number of objects), the means (0) and standard deviations (1).
  Integer NrOfInSens() const { return FNrInSens; }
  void SetNrOfInSens(Integer Value);
  // Number of training steps (at least 1 when training starts).
  Integer NrOfTrnSteps() const { return FMaxSteps; }
  void SetNrOfTrnSteps(Integer Value) { FMaxSteps = Value; }
  // Grid size; a value >= 1 replaces the map by zeros (means and standard deviations stay).
  Integer SizeX() const { return FSizeX; }
  Integer SizeY() const { return FSizeY; }
  void SetSizeX(Integer Value);
  void SetSizeY(Integer Value);
  // Progress after each training step, in percent; the handler may call AbortTraining.
  TOnPercentDoneEvent OnFeedback;

  // ---- public properties ----
  // The training data owned by the map: column k = input variable k, row j = object j.
  // Values may be changed in place; its size is set through SetTrainData or SetNrOfInSens.
  TMatrix& TrainData() { return *FDataMat; }
  const TMatrix& TrainData() const { return *FDataMat; }
  // A copy of Mat becomes the training data (later changes of Mat do not reach the map):
  // NrOfInSens := its columns, the number of objects := its rows; the map becomes zeros, the
  // means 0 and the standard deviations 1.
  void SetTrainData(const TMatrix& Mat);
  // Weight wi of cell (ix, iy) in the units of the data: weight * StdDev[wi] + Mean[wi]. A
  // weight outside the map reads 0 and so does a mean or deviation with wi outside: a cell
  // outside gives Mean[wi], a wi outside gives 0.
  Double Weights(Integer ix, Integer iy, Integer wi) const;

  // ---- training and use ----
  // Standardizes the columns of the training data in place (TMatrix::StandardizeColumns) and
  // keeps each column's mean and standard deviation (a constant column stays as it is and
  // gets the standard deviation 0).
  void StandardizeData();
  // FCurStep := 1, random weights, then ContinueTraining.
  void Trainit();
  // Runs the training steps from the current one (at least one step) up to NrOfTrnSteps - 1,
  // or until AbortTraining.
  void ContinueTraining();
  // Training stops after the current step. Safe to call from any thread.
  void AbortTraining() { FAbort.store(true, std::memory_order_relaxed); }
  // The best-matching cell for InData, given in the units of the data (element k = input
  // variable k; missing elements read 0): each element is standardized with the stored mean
  // and standard deviation (only centred where that is 0) and Distance is the smallest squared
  // Euclidean distance to a cell's weights, the first such cell in x-outer, y-inner order.
  // Distances of every magnitude are compared (a distance beyond the Doubles reads +infinity);
  // when no distance is a number (NaN distances), Distance is uc_MaxDouble and BestIx and
  // BestIy stay as they were.
  void ApplyIt(const TVector& InData, Integer& BestIx, Integer& BestIy, Double& Distance) const;

  // ---- XML (layout above) ----
  void SaveAsXMLFile(const String& FName, const String& DataID) const;
  void WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID) const;
  void WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) const;
  // True when a map element with the id DataID (any for an empty DataID) was read and taken.
  Boolean LoadFromXMLFile(const String& FName, const String& DataID);
  Boolean ReadFromXMLStream(TStream& InStream, const String& DataID);
  Boolean ReadFromOpenXMLFile(TextFile& F, const String& DataID);

 private:
  friend struct detail::TKohonenTestAccess;

  void DoFeedback(Integer Percent);
  void SetWeigtsToRandom();
  // The map := SizeX x SizeY x NrOfInSens zeros, with the given sizes stored only once the
  // storage was obtained.
  void NewMap(Integer NX, Integer NY, Integer NW);
  // Means := NW zeros, standard deviations := NW ones.
  void ResetScaling(Integer NW);
  // One training step with the current radius and rate over every training object.
  void TrainStep();
  template <class Sink>
  void WriteXML(Sink& Dest, Boolean CreateHeader, const String& DataID) const;
  template <class Source>
  Boolean ReadXML(Source& Src, const String& DataID);
  void TakeXml(detail::TKohonenXmlStage& S);

  Integer FMaxNeighb = 2;
  String FComment;
  Integer FCurNeighb = 0;
  Integer FMaxSteps = 200;
  Integer FCurStep = 1;
  Double FMaxAlpha = 1.0;
  Double FCurAlpha = 0.0;
  std::unique_ptr<TMat3D> FKohMat;
  Integer FSizeX = 1;
  Integer FSizeY = 1;
  Integer FNrInSens = 1;
  Integer FNrTrnObj = 1;
  std::unique_ptr<TVector> MeanVec;
  std::unique_ptr<TVector> StdDevVec;
  Boolean FCyclic = false;
  std::atomic<bool> FAbort{false};
  std::unique_ptr<TMatrix> FDataMat;
};

}  // namespace kyt
