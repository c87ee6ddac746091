/*
 * Hands the chemistry component classes to the design-time registry in one call, under the palette
 * page and library name given here.
 */
#include "design/KYT_RegMoleculeKit.h"

#include "molecule/KYT_ChemGrph.h"
#include "molecule/KYT_cform.h"
#include "molecule/KYT_cstruct.h"
#include "platform/design/design.h"

namespace kyt {

void Register() {
  ForceDemandLoadState(dlDisable);
  RegisterComponents(u"KYT-Molecule",
                     {ClassOf<TMolForm>(), ClassOf<TChemGraph>(), ClassOf<TCTab>()});
}

}  // namespace kyt

KYT_DESIGN_ENTRIES(u"kytmolecule_design")
