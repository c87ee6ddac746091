// Design-time library kytmolecule_design: puts the chemistry components on the palette page
// "KYT-Molecule" (entries and registry: platform/design/design.h).
#pragma once

namespace kyt {

// Loads the package completely and registers TMolForm, TChemGraph and TCTab, in that order.
void Register();

}  // namespace kyt
