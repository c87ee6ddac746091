// TPanel: a container with a caption and bevels.
//
// A panel is a windowed control that accepts children. Its bevels are the framework's bevel
// frame (controls.h: BevelKind bkTile, BevelOuter bvRaised, BevelInner bvNone, BevelWidth 1
// to begin with), so the client area, and with it the room of aligned children, lies inside
// them. The caption is drawn in one line centred in height, placed across by Alignment.
#pragma once

#include "platform/controls/controls.h"

namespace kyt {

class TCustomPanel : public TCustomControl {
 public:
  KYT_CLASSNAME(TCustomPanel)
  // A 185 x 41 panel, colour clBtnFace, a raised outer bevel, the caption centred.
  explicit TCustomPanel(TComponent* AOwner = nullptr);

  using TControl::Caption;
  using TControl::SetCaption;
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment Value);
  // Whether the caption shows (otherwise only the bevels and children do).
  bool ShowCaption() const { return FShowCaption; }
  void SetShowCaption(bool Value);

 protected:
  void Paint() override;
  void TextChanged() override { Invalidate(); }

 private:
  TAlignment FAlignment = taCenter;
  bool FShowCaption = true;
};

class TPanel : public TCustomPanel {
 public:
  KYT_CLASSNAME(TPanel)
  using TCustomPanel::TCustomPanel;
};

}  // namespace kyt
