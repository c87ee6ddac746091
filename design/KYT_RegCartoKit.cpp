/*
 * Hands the map component classes to the design-time registry in one call, and names the library
 * whose entry points the closing macro declares.
 */
#include "design/KYT_RegCartoKit.h"

#include "carto/KYT_GeoDB.h"
#include "carto/KYT_geoatlas.h"
#include "carto/KYT_geomap.h"
#include "platform/design/design.h"

namespace kyt {

void Register() {
  ForceDemandLoadState(dlDisable);
  RegisterComponents(u"KYT-Carto", {ClassOf<TGeoAtlas>(), ClassOf<TGeoDB>(), ClassOf<TGeoMap>(),
                                    ClassOf<TSymbolRepository>()});
}

}  // namespace kyt

KYT_DESIGN_ENTRIES(u"kytcarto_design")
