// TGeoAtlas: the registry of calibrated maps, the command panel and the embedded map.
#include "carto/KYT_geoatlas.h"

#include <cmath>
#include <mutex>

#include "platform/controls/resources.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/screen.h"
#include "platform/rtl/unicase.h"
#include "platform/sys/files.h"

namespace kyt {

namespace {

// The two buttons share this group number, which is not 0, so pressing one releases the other.
constexpr Integer kButtonGroup = 999;
constexpr TCursor kZoomCursor = 1000;
constexpr TCursor kHandCursor = 1001;

// The package's cursors become the screen cursors 1000 and 1001 once per process.
void InstallCursors() {
  static std::once_flag once;
  // Should a cursor fail to load with an exception, call_once does not count the call as done, and
  // the next atlas created tries again.
  std::call_once(once, [] {
    Screen().SetCursors(kZoomCursor, LoadCursorFromResourceName(u"carto", u"CURGEOZOOM"));
    Screen().SetCursors(kHandCursor, LoadCursorFromResourceName(u"carto", u"CURGEOHAND"));
  });
}

// Owner and Parent differ on purpose: the atlas owns the button, the panel shows it.
TSpeedButton* NewButton(TGeoAtlas* Owner, TWinControl* Parent, Integer Left, const String& Glyph) {
  auto* b = new TSpeedButton(Owner);
  b->SetParent(Parent);
  b->SetBounds(Left, 3, 26, 26);
  b->SetFlat(true);
  b->SetGroupIndex(kButtonGroup);
  TBitmap g;
  g.LoadFromResourceName(u"carto", Glyph);
  b->SetGlyph(&g);
  b->SetNumGlyphs(2);
  return b;
}

}  // namespace

TGeoAtlas::TGeoAtlas(TComponent* AOwner) : TCustomControl(AOwner) {
  TControlStyle style = ControlStyle();
  style.Exclude(csAcceptsControls);
  style.Exclude(csSetCaption);
  style.Include(csFramed);
  style.Include(csOpaque);
  SetControlStyle(style);
  SetBounds(100, 50, 480, 320);

  FCPanel = new TPanel(this);
  FCPanel->SetParent(this);
  FCPanel->SetHeight(33);
  FCPanel->SetAlign(alTop);

  FSBPoint = NewButton(this, FCPanel, 3, u"POINTR");
  FSBPoint->SetDown(true);
  FSBPoint->OnClick = [this](TObject* Sender) { FSBPointClick(Sender); };
  // Each control is placed from the one before: the first button covers 3 to 29, this one starts
  // at 3 + 26 + 3 = 32 and the list at 32 + 26 + 10 = 68. A new button width moves the rest along.
  FSBZoom = NewButton(this, FCPanel, FSBPoint->Left() + FSBPoint->Width() + 3, u"ZOOMIN");
  FSBZoom->OnClick = [this](TObject* Sender) { FSBZoomClick(Sender); };

  FCboxMaps = new TComboBox(this);
  FCboxMaps->SetParent(FCPanel);
  FCboxMaps->SetStyle(csDropDownList);
  FCboxMaps->SetBounds(FSBZoom->Left() + FSBZoom->Width() + 10, 5, 300, FCboxMaps->Height());
  FCboxMaps->OnChange = [this](TObject* Sender) { CBoxMapsChange(Sender); };

  // Created after the buttons and the list because its handlers use them: a mouse press asks
  // FSBZoom, and painting the outlines reads FCboxMaps.
  FGeoMap = new TGeoMap(this);
  FGeoMap->SetParent(this);
  FGeoMap->SetAlign(alClient);
  FGeoMap->OnMouseDown = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                                Integer Y) { FGeoMapMouseDown(Sender, Button, Shift, X, Y); };
  FGeoMap->OnMouseMove = [this](TObject* Sender, TShiftState Shift, Integer X, Integer Y) {
    FGeoMapMouseMove(Sender, Shift, X, Y);
  };
  FGeoMap->OnMouseUp = [this](TObject* Sender, TMouseButton Button, TShiftState Shift, Integer X,
                              Integer Y) { FGeoMapMouseUp(Sender, Button, Shift, X, Y); };
  FGeoMap->OnClick = [this](TObject* Sender) { FGeoMapClick(Sender); };
  FGeoMap->OnKeyPress = [this](TObject* Sender, Char& Key) { FGeoMapKeyPress(Sender, Key); };
  FGeoMap->OnDblClick = [this](TObject* Sender) { FGeoMapDblClick(Sender); };
  FGeoMap->OnDataRendered = [this](TObject* Sender, TCanvas& Canvas) {
    FGeoMapDataRendered(Sender, Canvas);
  };
  FGeoMap->OnMapImageRequest = [this](TObject* Sender, String& FileName) {
    FGeoMapImgRequest(Sender, FileName);
  };

  InstallCursors();
}

TGeoAtlas::~TGeoAtlas() {
  // The map first (it may still paint), then the buttons, the list and the panel; each leaves
  // its owner when deleted.
  delete FGeoMap;
  FGeoMap = nullptr;
  delete FSBZoom;
  FSBZoom = nullptr;
  delete FCboxMaps;
  FCboxMaps = nullptr;
  delete FSBPoint;
  FSBPoint = nullptr;
  delete FCPanel;
  FCPanel = nullptr;
}

void TGeoAtlas::CreateWnd() {
  TCustomControl::CreateWnd();
  FGeoMap->SetEmptyMsg(u"TGeoAtlas: Empty");
}

// ==== registry ==========================================================================

void TGeoAtlas::FillMapList() {
  // Entries stand in registry order, so item i of the list is map i + 1 for the methods that take
  // an index. Sorting the list would break this. The refill leaves nothing selected, so a caller
  // that needs the old selection must read it first.
  TStringList& items = FCboxMaps->Items();
  items.Clear();
  for (Integer i = 0; i < FNumRegMaps; ++i) {
    const TMapDefinition& d = FRegMaps[static_cast<std::size_t>(i)];
    items.Add(d.Caption.empty() ? d.MapFName : d.Caption);
  }
  FCboxMaps->SetItemIndex(-1);
}

Boolean TGeoAtlas::RegisterMap(const String& MapFName) {
  // Parsed into locals before the registry is touched, so a file that is refused changes neither
  // the registry nor the list.
  TCalibData cd;
  TCalibModel model = cmUndefined;
  // A damaged calibration file cannot be parsed either: it is not registered.
  try {
    if (!ParseCalibData(MapFName, u"", cd, model)) return false;
  } catch (const EKYTGeoMapError&) {
    return false;
  }
  // A map already registered under this file name, compared without regard to case, is overwritten
  // in its slot and keeps its index. Only a new name needs a free slot, so a full registry still
  // accepts an update.
  Integer slot = 0;
  while (slot < FNumRegMaps &&
         !AnsiSameText(FRegMaps[static_cast<std::size_t>(slot)].MapFName, MapFName))
    ++slot;
  if (slot == FNumRegMaps) {
    if (FNumRegMaps >= MaxAtlasMaps) return false;
    ++FNumRegMaps;
  }
  FRegMaps[static_cast<std::size_t>(slot)] = {MapFName, cd.Caption, cd.Resolution, cd.Corners};
  FillMapList();
  return true;
}

void TGeoAtlas::UnregisterMap(Integer index) {
  // The index counts from 1, the array from 0. Removing map 2 of 4 copies slots 2 and 3 down to
  // slots 1 and 2, then clears slot 3.
  if (index < 1 || index > FNumRegMaps) return;
  for (Integer i = index; i < FNumRegMaps; ++i)
    FRegMaps[static_cast<std::size_t>(i - 1)] = FRegMaps[static_cast<std::size_t>(i)];
  // The last slot is still a copy of the entry moved down. GetMapDef can read slots beyond
  // FNumRegMaps, so it must not keep the old definition.
  FRegMaps[static_cast<std::size_t>(FNumRegMaps - 1)] = {};
  --FNumRegMaps;
  // The current index follows its map; it goes with it.
  if (FCurrentMapIdx == index)
    FCurrentMapIdx = 0;
  else if (FCurrentMapIdx > index)
    --FCurrentMapIdx;
  // Read before FillMapList resets the selection to -1.
  const Integer selected = FCboxMaps->ItemIndex();
  FillMapList();
  if (selected == index - 1)
    SelectMap(selected + 1);
  else
    FGeoMap->Paint();
}

// Index must be from 1 to FNumRegMaps; the callers check it. When the map reports failure,
// FCurrentMapIdx stays on the map before.
Boolean TGeoAtlas::LoadRegistered(Integer Index) {
  // Its destructor sets the loading index back to 0 on every way out, an exception from the load
  // included. A stale index would keep sending image requests to the wrong folder.
  struct Loading {
    Integer& Idx;
    ~Loading() { Idx = 0; }
  } loading{FLoadingMapIdx};
  // During the load the map may ask for its image through FGeoMapImgRequest. FCurrentMapIdx does
  // not name the new map until the load has succeeded, so this index tells the handler whose
  // folder to use.
  FLoadingMapIdx = Index;
  const Boolean ok =
      FGeoMap->LoadCalDataFromXML(FRegMaps[static_cast<std::size_t>(Index - 1)].MapFName, u"");
  if (ok) FCurrentMapIdx = Index;
  return ok;
}

Boolean TGeoAtlas::SelectMap(Integer Index) {
  if (Index < 1 || Index > FNumRegMaps) return false;
  const Boolean ok = LoadRegistered(Index);
  if (ok) {
    // The list follows only after a successful load; after a failed one it keeps its selection.
    FCboxMaps->SetItemIndex(Index - 1);
    // The load painted while the list still named the map before; the map just chosen shows
    // no outline of its own.
    FGeoMap->Paint();
  }
  return ok;
}

// Goes one step finer: among the maps that contain the position and are finer by more than
// FMinResDiff percent, the one with the largest Resolution wins. With a current resolution of 10
// and FMinResDiff at 20, a map of 8.5 is too close (0.15), 7 and 5 qualify (0.3 and 0.5), and 7 is
// taken. Between equal resolutions the lower index wins.
Boolean TGeoAtlas::ZoomIn(Double CurrentLat, Double CurrentLong, Double CurrentResolution) {
  // The resolution is the divisor below, so 0, infinity and NaN are turned away first.
  if (CurrentResolution == 0 || !std::isfinite(CurrentResolution)) return false;
  Integer found = 0;
  for (Integer i = 1; i <= FNumRegMaps; ++i) {
    const TMapDefinition& d = FRegMaps[static_cast<std::size_t>(i - 1)];
    if (!PositionInMap(CurrentLat, CurrentLong, d.Corners)) continue;
    // Written as a negated "greater than" so that a NaN resolution in a definition is passed over
    // too.
    if (!((CurrentResolution - d.Resolution) / CurrentResolution > FMinResDiff / 100)) continue;
    if (found == 0 || d.Resolution > FRegMaps[static_cast<std::size_t>(found - 1)].Resolution)
      found = i;
  }
  if (found == 0) return false;
  SelectMap(found);
  // Centered only after the selection, because the position has to be placed in the newly loaded
  // map.
  FGeoMap->BringLocationToCenter(CurrentLat, CurrentLong);
  return true;
}

// The coarser map nearest in resolution that contains the position: from 10, with maps of 12 and
// 30, it is 12. FMinResDiff plays no part here, so a step out from 10 to 10.5 is possible where
// ZoomIn, with FMinResDiff at 20, would not step back.
Boolean TGeoAtlas::ZoomOut(Double CurrentLat, Double CurrentLong, Double CurrentResolution) {
  if (CurrentResolution == 0 || !std::isfinite(CurrentResolution)) return false;
  Integer found = 0;
  // Also an upper limit: a map whose resolution is 1E10 or more is not chosen.
  Double best = 1E10;
  for (Integer i = 1; i <= FNumRegMaps; ++i) {
    const TMapDefinition& d = FRegMaps[static_cast<std::size_t>(i - 1)];
    if (!PositionInMap(CurrentLat, CurrentLong, d.Corners)) continue;
    if (d.Resolution > CurrentResolution && d.Resolution < best) {
      best = d.Resolution;
      found = i;
    }
  }
  if (found == 0) return false;
  SelectMap(found);
  FGeoMap->BringLocationToCenter(CurrentLat, CurrentLong);
  return true;
}

TMapDefinition TGeoAtlas::GetMapDef(Integer ix) const {
  // Checked against the size of the array, not the number of maps, so the index of a slot freed by
  // UnregisterMap gives an empty definition.
  if (ix < 1 || ix > MaxAtlasMaps) return {};
  return FRegMaps[static_cast<std::size_t>(ix - 1)];
}

// ==== properties ========================================================================

void TGeoAtlas::SetMapOutlineColor(TColor Value) {
  FMapOLColor = Value;
  FGeoMap->Paint();
}

void TGeoAtlas::SetMapOutlineVisible(Boolean Value) {
  FMapOLVisible = Value;
  FGeoMap->Paint();
}

// ==== handlers of the child controls =====================================================

void TGeoAtlas::ButtonsChanged() {
  // With the zoom button down, a press on the map means a change of map (see FGeoMapMouseDown), so
  // dragging the view is switched off for that time.
  if (FSBZoom->Down()) {
    SetCursor(kZoomCursor);
    FGeoMap->SetAllowPan(false);
  } else {
    SetCursor(crHandPoint);
    FGeoMap->SetAllowPan(true);
  }
  // A press on either button also counts as a click on the atlas, raised before the button's own
  // event.
  Click();
}

void TGeoAtlas::FSBPointClick(TObject*) {
  ButtonsChanged();
  if (OnPointerButClick) OnPointerButClick(this);
}

void TGeoAtlas::FSBZoomClick(TObject*) {
  ButtonsChanged();
  if (OnZoomButClick) OnZoomButClick(this);
}

void TGeoAtlas::CBoxMapsChange(TObject*) {
  const Integer pos = FCboxMaps->ItemIndex();
  // The list already shows the choice, so the map is loaded directly and not through SelectMap,
  // which would set the list and paint again. The event below follows whether or not the load
  // succeeded.
  if (pos >= 0 && pos < FNumRegMaps) LoadRegistered(pos + 1);
  if (OnCBoxMapsChange) OnCBoxMapsChange(this);
}

void TGeoAtlas::FGeoMapMouseDown(TObject*, TMouseButton Button, TShiftState Shift, Integer X,
                                 Integer Y) {
  // Passed on before any zooming, so the atlas's own mouse handling runs while the map that was
  // pressed is still loaded.
  TCustomControl::MouseDown(Button, Shift, X, Y);
  if (!FSBZoom->Down()) return;
  // Position and resolution are copied out first, since zooming loads another map into FGeoMap.
  // Any button other than the left one zooms out.
  const Double lat = FGeoMap->LastClickLatitude();
  const Double lon = FGeoMap->LastClickLongitude();
  const Double res = FGeoMap->CalibData().Resolution;
  if (Button == mbLeft)
    ZoomIn(lat, lon, res);
  else
    ZoomOut(lat, lon, res);
}

void TGeoAtlas::FGeoMapMouseMove(TObject*, TShiftState Shift, Integer X, Integer Y) {
  TCustomControl::MouseMove(Shift, X, Y);
}

void TGeoAtlas::FGeoMapMouseUp(TObject*, TMouseButton Button, TShiftState Shift, Integer X,
                               Integer Y) {
  TCustomControl::MouseUp(Button, Shift, X, Y);
}

void TGeoAtlas::FGeoMapKeyPress(TObject*, Char& Key) {
  // The buttons' keys: a click on the button (which goes down, the other comes up).
  TSpeedButton* b = Key == u'p' || Key == u'P'   ? FSBPoint
                    : Key == u'z' || Key == u'Z' ? FSBZoom
                                                 : nullptr;
  if (b != nullptr) {
    // Marks the key as used. The return below also keeps it from KeyPress, so the atlas's own key
    // handling does not see p or z.
    Key = 0;
    b->SetDown(true);
    b->Click();
    return;
  }
  KeyPress(Key);
}

void TGeoAtlas::FGeoMapClick(TObject*) {
  Click();
}

void TGeoAtlas::FGeoMapDblClick(TObject*) {
  DblClick();
}

// The outlines of the registered maps other than the one selected in the list, through the
// current view (magnification and TopLeft).
void TGeoAtlas::FGeoMapDataRendered(TObject*, TCanvas& Canvas) {
  if (!FMapOLVisible) return;
  Canvas.Pen().SetColor(FMapOLColor);
  // With nothing selected ItemIndex is -1 and this becomes 0, which matches no map, so every
  // outline is drawn.
  const Integer selected = FCboxMaps->ItemIndex() + 1;
  for (Integer i = 1; i <= FNumRegMaps; ++i) {
    if (i == selected) continue;
    const TCornerArray& k = FRegMaps[static_cast<std::size_t>(i - 1)].Corners;
    Integer x = 0, y = 0;
    // The pen starts at the top right corner, and the loop goes round by top left, bottom left and
    // bottom right back to it, which closes the outline. Corners are turned from degrees into
    // image pixels and then into control coordinates, so the outline moves with the view.
    if (FGeoMap->CalcPixelCoords(k[gcoTopRight].Latit, k[gcoTopRight].Longit, x, y)) {
      const TPoint p = FGeoMap->MapImageToControl({x, y});
      Canvas.MoveTo(p.X, p.Y);
    }
    for (TCorners c : {gcoTopLeft, gcoBottomLeft, gcoBottomRight, gcoTopRight})
      if (FGeoMap->CalcPixelCoords(k[c].Latit, k[c].Longit, x, y)) {
        const TPoint p = FGeoMap->MapImageToControl({x, y});
        Canvas.LineTo(p.X, p.Y);
      }
  }
}

// Map images are found next to their calibration files.
void TGeoAtlas::FGeoMapImgRequest(TObject*, String& FileName) {
  // The map being loaded comes before the current one, which during a load is still the previous
  // map.
  const Integer idx = FLoadingMapIdx != 0 ? FLoadingMapIdx : FCurrentMapIdx;
  // Without a registered map to go by, the requested name is left as it came.
  if (idx < 1 || idx > FNumRegMaps) return;
  // Only the file name of the request is kept and its folder dropped: for a calibration file
  // maps/a/north.xml, a request for img/north.bmp becomes maps/a/north.bmp.
  FileName = ExtractFilePath(FRegMaps[static_cast<std::size_t>(idx - 1)].MapFName) +
             ExtractFileName(FileName);
}

}  // namespace kyt
