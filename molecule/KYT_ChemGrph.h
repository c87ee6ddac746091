// Structure drawing control TChemGraph: a graphic control that owns a connection table
// (TCTab, in Structure) and draws it: bonds as single, double, triple or dashed aromatic lines
// shortened to the atom labels, element labels with implicit hydrogens and charges in one of
// four display modes, per-atom colours and visual attributes, scaled into the control or drawn
// unscaled. It reports the atom under the mouse, finds the ring or chain nearest to a point,
// draws the structure into a box of any canvas and improves a 2-D layout by a random walk.
//
// Coordinates: structure coordinates map to pixels as x * Scale + OffsetX, y * Scale + OffsetY
// (rounded; structure y grows downward on the screen); the transformation of the last drawing
// is kept and converts mouse positions back. Scaled into the control (or a box), the box of the
// atoms' own x and y, wherever it lies, fills the control less 8 pixels on each side (a mean
// bond at most MaxBondLeng pixels) with its middle in the control's middle: a single atom is
// drawn in the middle. Every change notification of Structure repaints
// at once (Paint), unless SuppressPaint is set. Nothing raises.
#pragma once

#include <functional>
#include <memory>

#include "core/KYT_kytbase.h"
#include "molecule/KYT_cstruct.h"
#include "platform/controls/controls.h"

namespace kyt {

enum TCGDispMode : std::uint8_t {
  dmSkeleton,    // carbon skeleton: labels only for atoms without bonds and charged atoms
  dmHeteroOnly,  // labels for all atoms but uncharged carbon atoms with bonds
  dmAllAtoms,    // labels for all atoms
  dmNumbers      // atom numbers instead of labels
};

// The foundation declares a TDirection of its own (dirUpward ...) in namespace kyt; the sides of
// the clip boundary are this unit's TDirection, in namespace kyt::chemgrph.
namespace chemgrph {
enum TDirection : std::uint8_t { diLeft, diTop, diRight, diBottom };
}

// ClosestAtom (0 for an empty structure), its distance and the mouse position in structure
// coordinates.
using TMoveOverStructEvent =
    std::function<void(TObject* Sender, Integer ClosestAtom, Double Dist, TShiftState Shift,
                       Double rMousePosX, Double rMousePosY)>;

class TChemGraph : public TGraphicControl {
 public:
  KYT_CLASSNAME(TChemGraph)
  // 300 x 200, Courier New 14 on the control's canvas, clBtnFace, structure colour $000080,
  // csBWG, fsRaised, dmSkeleton, MaxBondLeng 30, clip boundary 0, 0, 800, 600, an empty
  // structure.
  explicit TChemGraph(TComponent* AOwner = nullptr);
  ~TChemGraph() override;

  // The table drawn (owned by the control; its OnChange repaints the control: a caller that
  // replaces that handler takes over repainting).
  TCTab& Structure() { return *FStructure; }
  const TCTab& Structure() const { return *FStructure; }

  // ---- published properties (a setter stores a new value and repaints) ----
  TColor ColorBkg() const { return FColorBakG; }
  void SetColorBkg(TColor Value);
  // Also the frame line colours: csBWG gray $808080 and white $FFFFFF, csSystem clBtnShadow and
  // clBtnHighlight; the black line is always clBlack.
  TColorScheme ColorScheme() const { return FColorScheme; }
  void SetColorScheme(TColorScheme Value);
  TColor ColorStructure() const { return FMolColor; }
  void SetColorStructure(TColor Value);
  TCGDispMode DisplayMode() const { return FDispMode; }
  void SetDisplayMode(TCGDispMode Value);
  TFrameStyle FrameStyle() const { return FFrameStyle; }
  void SetFrameStyle(TFrameStyle Value);
  // Longest mean bond in pixels when scaling into the control; 0 or less: no limit.
  Integer MaxBondLeng() const { return FMaxBondLeng; }
  void SetMaxBondLeng(Integer Value);
  TMoveOverStructEvent OnMoveOverStruct;

  // ---- public properties ----
  // Draw with scale 1 and no offset instead of fitting the structure into the control.
  Boolean DrawUnscaled() const { return FDrawAsIs; }
  void SetDrawUnscaled(Boolean Value);
  // No painting while true; setting it false paints once.
  Boolean SuppressPaint() const { return FSuppressPaint; }
  void SetSuppressPaint(Boolean Value);
  // An atom's own colour (display word bits 0-25; 0 for an index outside 1..NAtoms). Setting it
  // clears bit 31 so that the colour is used; stored through Structure (which repaints).
  TColor AtColor(Integer AtIx) const;
  void SetAtColor(Integer AtIx, TColor Value);
  // An atom's visual attribute 0..7 (display word bits 28-30): 1 bold, 2 inverse (the label on a
  // box of the atom colour, text in ColorBkg), 4 italic. Values are taken modulo 8.
  Byte AtVisAttrib(Integer AtIx) const;
  void SetAtVisAttrib(Integer AtIx, Byte Value);
  // The clip box of DrawConnections and DispElemSymb with Clip set; setting does not repaint.
  Integer ClipBoundary(chemgrph::TDirection ix) const { return FClipBounds[ix]; }
  void SetClipBoundary(chemgrph::TDirection ix, Integer Value) { FClipBounds[ix] = Value; }
  // Scale, x offset and y offset of the last drawing.
  Double TransformScale() const { return FTransForm[0]; }
  Double TransformOffsetX() const { return FTransForm[1] - FTransForm[0] * FTransOrigin[0]; }
  Double TransformOffsetY() const { return FTransForm[2] - FTransForm[0] * FTransOrigin[1]; }

  // ---- drawing ----
  // The label of an atom and its length: the symbol and a suffix by key = 10 * charge + the sum
  // of its bond types (aromatic counted 4): N and P 0 "H3", 1 "H2", 2 "H", 10 "H4+", 11 "H3+",
  // 12 "H2+", 13 "H+", 14 "+", -9 "H-", -8 and -7 "-"; O and S 1 "H", 11 "H2+", 12 "H+", -9 and
  // -8 "-"; other elements "-" for charge -1 and "+" for +1; otherwise no suffix.
  Integer ConstructElemSymb(Integer AtIx, String& Symb) const;
  // Draws the whole structure with the given transformation (stored as the last one) on Canvas,
  // restoring the canvas's brush style, pen colour and mode, brush colour and font colour.
  void DrawMolRaw(TCGDispMode DispMode, Double Scale, Double OffsetX, Double OffsetY, Boolean Clip,
                  TCanvas& Canvas);
  // The bonds of one atom (with OncePerBond only those to partners of higher index), each
  // shortened at both ends to the border of the atom's label box (half width label length * h,
  // half height h = font size div 2 + 1); Clip clamps the ends into the clip boundary less 4.
  void DrawConnections(Integer AtIx, Boolean OncePerBond, TCGDispMode DispMode, Double Scale,
                       Double OffsetX, Double OffsetY, Boolean Clip, TCanvas& Canvas);
  // The label of one atom centred on its position (with Clip only more than 40 pixels inside
  // the clip boundary).
  void DispElemSymb(Integer AtIx, TCGDispMode DispMode, Double Scale, Double OffsetX,
                    Double OffsetY, Boolean Clip, TCanvas& Canvas);
  // Draws the structure scaled into the box (llx, lly) .. (urx, ury) of any canvas, in Courier
  // New at the size the control's own scaling would give, without background or frame.
  void ShowMoleculeInABox(TCanvas& Canvas, TCGDispMode DispMode, Integer llx, Integer lly,
                          Integer urx, Integer ury, Integer MaxBondLeng);

  // ---- mouse and picking ----
  // Fires OnMoveOverStruct when assigned.
  void MoveOverStruct(Integer ClosestAtom, Double Dist, TShiftState Shift, Double rMousePosX,
                      Double rMousePosY);
  // The ring nearest to (x, y) in structure coordinates: the smallest ring through the nearest
  // atom when it lies in fewer than two, otherwise, of the smallest rings through the six
  // nearest atoms, the one whose atoms are nearest in sum (city-block); size 0 when none.
  // Clears every AtFlag (a ring search).
  void FindRingNextToCursor(Single x, Single y, RingType& Ring);
  // The chain through the atom with at most two bonds nearest to (x, y): followed both ways
  // through atoms with two bonds up to the first atom with one or more than two bonds, listed
  // from the left end (smaller x) to the right; a closed ring of two-bond atoms is listed once
  // around. Returns ChainAtoms.NrAtoms; 0 for an empty structure or without such an atom.
  Integer FindChainNexttoCursor(Single x, Single y, AtListType& ChainAtoms);
  // Improves the x-y layout by 100 * NAtoms random moves (the shared random generator, so a
  // seeded RandSeed repeats it), keeping a move only when it does not lower the score (bonds
  // near IdealDist, atoms two bonds apart near 1.732 * IdealDist, other atoms far apart).
  // Every change of Structure repaints, so the picture follows the layout.
  void OptimizeMolShape(Integer IdealDist);

 protected:
  void Paint() override;
  // WM_MOUSEMOVE: the framework's handling, then the atom nearest to the pointer.
  void WndProc(TMessage& Message) override;

 private:
  void StructureHasChanged(TObject* Sender);
  void WMMoveOverStruct(TMessage& Message);
  // The scale, the middle of the atoms' box (Origin) and the font size that fit the structure
  // into a box of the given spans: pixels are (x - Origin) * Scale + the box's centre.
  void FitTransform(Double SpanX, Double SpanY, Integer MaxBond, Double& Scale,
                    std::array<Double, 2>& Origin, Integer& FontSize) const;
  // DrawMolRaw with offsets taken from the structure point Origin rather than from (0, 0): far
  // from (0, 0) the difference keeps the digits that x * Scale + OffsetX loses.
  void DrawMolAt(const std::array<Double, 2>& Origin, TCGDispMode DispMode, Double Scale,
                 Double OffsetX, Double OffsetY, TCanvas& Canvas);
  TPoint ScreenPos(Integer AtIx, Double Scale, Double OffsetX, Double OffsetY) const;
  Integer LabelLength(Integer AtIx, TCGDispMode DispMode) const;
  Double LayoutScore(Integer IdealDist) const;

  TColor FColorBakG = clBtnFace;
  TColor FMolColor = static_cast<TColor>(0x000080);
  TColor FColBlackLine = clBlack;
  TColor FColGrayLine = static_cast<TColor>(0x808080);
  TColor FColWhiteLine = static_cast<TColor>(0xFFFFFF);
  TColorScheme FColorScheme = csBWG;
  std::array<Double, 3> FTransForm{1.0, 0.0, 0.0};
  // The structure point the last drawing's offsets are taken from (see DrawMolAt).
  std::array<Double, 2> FTransOrigin{};
  // The same while a drawing is under way; (0, 0) at other times.
  std::array<Double, 2> FDrawOrigin{};
  Integer FMaxBondLeng = 30;
  TFrameStyle FFrameStyle = fsRaised;
  std::array<Integer, 4> FClipBounds{0, 0, 800, 600};
  TCGDispMode FDispMode = dmSkeleton;
  Boolean FSuppressPaint = false;
  Boolean FDrawAsIs = false;
  std::unique_ptr<TCTab> FStructure;
};

}  // namespace kyt
