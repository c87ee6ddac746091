// Design-time library kytcarto_design: puts the map components on the palette page
// "KYT-Carto" (entries and registry: platform/design/design.h).
#pragma once

namespace kyt {

// Loads the package completely and registers TGeoAtlas, TGeoDB, TGeoMap and TSymbolRepository,
// in that order.
void Register();

}  // namespace kyt
