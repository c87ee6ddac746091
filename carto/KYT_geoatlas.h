// The atlas: TGeoAtlas browses several calibrated maps in one embedded TGeoMap. It keeps a
// registry of up to 200 calibration files, shows the one picked from the combo box of its
// command panel, and with the zoom button down a press on the map switches to the registered
// map with the next finer (left button) or coarser (other buttons) resolution at the pressed
// position. The outlines of the other registered maps are drawn over the current one.
//
// The command panel (aligned to the top, 33 pixels high) holds the pointer button and the zoom
// button (an exclusive pair, group 999, glyphs "POINTR" and "ZOOMIN" of the package) and the
// combo box of the registered maps. The embedded map fills the rest; the atlas occupies its
// mouse, click, double-click, key-press, render and image-request events and fires its own
// mouse, click and double-click events for it (with the map's coordinates). The first atlas of a
// process installs the package's cursors "CURGEOZOOM" and "CURGEOHAND" as Screen().Cursors 1000 and
// 1001; later ones reuse them. With the zoom button down the atlas shows cursor 1000 and the
// map does not pan; with the pointer button down it shows crHandPoint and the map pans.
//
// Keys: Tab reaches the combo box, then the map. On the map, "p" and "z" (either case) click
// the pointer and the zoom button (the button goes down); with the zoom button down the map's
// keyboard pointer (the arrows) and Enter zoom to the finer map at the pointer, Shift+Enter
// to the coarser one, as the left and the right button do there (see TGeoMap). The atlas also
// occupies the map's OnKeyPress and fires its own OnKeyPress for the other characters.
//
// Decisions where the behaviour is open:
//  - RegisterMap with 200 maps registered and a file not among them returns false and changes
//    nothing.
//  - File names: the registry compares them ignoring the case of letters (the same file
//    registered in two spellings is one entry) but keeps the spelling of the latest
//    registration, since the file system tells cases apart.
//  - The map image request while no registered map is current (before the first SelectMap or
//    choice in the combo box) leaves the requested file name unchanged.
//  - ZoomIn and ZoomOut at a resolution of 0 (or one that is not finite) return false.
//  - The registry index of the current map changes only when a map was loaded: a SelectMap or
//    a choice in the combo box whose load fails keeps the map shown and its index; the image
//    request during a load takes the folder of the file being loaded. Unregistering a map
//    before the current one moves the index with it; unregistering the current map leaves no
//    map current.
//  - The child controls (CmdPanel, CurrentMap, MapSelector, PointerButton, ZoomButton) are
//    owned by the atlas and can be read, not replaced.
//
// One thread: the control runs on the user-interface thread.
#pragma once

#include <array>

#include "carto/KYT_geomap.h"
#include "platform/controls/buttons.h"
#include "platform/controls/controls.h"
#include "platform/controls/extctrls.h"
#include "platform/controls/stdctrls.h"

namespace kyt {

// A registered map: its calibration file, the caption, resolution (metres per map-image
// pixel) and corners read from that file.
struct TMapDefinition {
  String MapFName;
  String Caption;
  Double Resolution = 0;
  TCornerArray Corners{};
};

// The number of registry slots.
inline constexpr Integer MaxAtlasMaps = 200;

class TGeoAtlas : public TCustomControl {
 public:
  KYT_CLASSNAME(TGeoAtlas)
  // 480 x 320 at (100, 50), no maps registered, outlines visible in blue ($FF0000),
  // MinResDiff 10 percent, the pointer button down.
  explicit TGeoAtlas(TComponent* AOwner = nullptr);
  ~TGeoAtlas() override;

  // Reads the calibration file's caption, resolution and corners (ParseCalibData) into the
  // entry of that file, or a new last entry, and refills the combo box (nothing selected).
  // False, nothing changed, when the file cannot be opened or parsed (no calibration in it, or
  // a damaged element) or the registry is full.
  Boolean RegisterMap(const String& MapFName);
  // Removes entry index (1 .. NumRegMaps; others do nothing) and refills the combo box; when
  // the removed map was the one selected in the list, the map now at that position is selected
  // (none when there is none: the embedded map keeps showing the removed one), otherwise the
  // embedded map is repainted.
  void UnregisterMap(Integer index);
  // Loads the calibration file of entry Index into the embedded map and selects it in the
  // combo box: the load's result; false for an index outside 1 .. NumRegMaps. Errors of the
  // calibration file or the image pass to the caller.
  Boolean SelectMap(Integer Index);
  // Switches to the registered map containing the position with the largest resolution finer
  // than CurrentResolution by more than MinResDiff percent (the first on equal values) and
  // centres the position: true when one was found (also when its load failed).
  Boolean ZoomIn(Double CurrentLat, Double CurrentLong, Double CurrentResolution);
  // The same with the smallest resolution coarser than CurrentResolution (below 1E10).
  Boolean ZoomOut(Double CurrentLat, Double CurrentLong, Double CurrentResolution);
  // Slot ix (1 .. 200; slots above NumRegMaps hold no map); an empty definition outside.
  TMapDefinition GetMapDef(Integer ix) const;
  TMapDefinition Maps(Integer ix) const { return GetMapDef(ix); }
  Integer NumRegMaps() const { return FNumRegMaps; }

  Boolean CmdPanelVisible() const { return FCPanel->Visible(); }
  void SetCmdPanelVisible(Boolean Value) { FCPanel->SetVisible(Value); }
  TColor MapOutlineColor() const { return FMapOLColor; }
  // Stores the colour and repaints the embedded map.
  void SetMapOutlineColor(TColor Value);
  Boolean MapOutlineVisible() const { return FMapOLVisible; }
  // Stores the setting and repaints the embedded map.
  void SetMapOutlineVisible(Boolean Value);
  // Percent by which a map must be finer to be chosen by ZoomIn.
  Double MinResDiff() const { return FMinResDiff; }
  void SetMinResDiff(Double Value) { FMinResDiff = Value; }

  TPanel* CmdPanel() const { return FCPanel; }
  TGeoMap* CurrentMap() const { return FGeoMap; }
  TComboBox* MapSelector() const { return FCboxMaps; }
  TSpeedButton* PointerButton() const { return FSBPoint; }
  TSpeedButton* ZoomButton() const { return FSBZoom; }

  TNotifyEvent OnZoomButClick;
  TNotifyEvent OnPointerButClick;
  TNotifyEvent OnCBoxMapsChange;

 protected:
  // Sets the embedded map's EmptyMsg to "TGeoAtlas: Empty".
  void CreateWnd() override;

 private:
  void FSBPointClick(TObject* Sender);
  void FSBZoomClick(TObject* Sender);
  void ButtonsChanged();
  void CBoxMapsChange(TObject* Sender);
  void FGeoMapMouseDown(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                        Integer Y);
  void FGeoMapMouseMove(TObject* Sender, TShiftState Shift, Integer X, Integer Y);
  void FGeoMapMouseUp(TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                      Integer Y);
  void FGeoMapKeyPress(TObject* Sender, Char& Key);
  void FGeoMapClick(TObject* Sender);
  void FGeoMapDblClick(TObject* Sender);
  void FGeoMapDataRendered(TObject* Sender, TCanvas& Canvas);
  void FGeoMapImgRequest(TObject* Sender, String& FileName);
  // Loads the calibration file of entry Index; FCurrentMapIdx becomes Index when that succeeds.
  Boolean LoadRegistered(Integer Index);
  void FillMapList();

  TGeoMap* FGeoMap = nullptr;
  TPanel* FCPanel = nullptr;
  TSpeedButton* FSBZoom = nullptr;
  TSpeedButton* FSBPoint = nullptr;
  TComboBox* FCboxMaps = nullptr;
  TColor FMapOLColor = 0xFF0000;
  Boolean FMapOLVisible = true;
  Double FMinResDiff = 10.0;
  Integer FNumRegMaps = 0;
  std::array<TMapDefinition, MaxAtlasMaps> FRegMaps{};
  Integer FCurrentMapIdx = 0;
  Integer FLoadingMapIdx = 0;  // the entry being loaded, 0 outside a load
};

}  // namespace kyt
