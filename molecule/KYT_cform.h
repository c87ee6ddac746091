// Molecular formulas of the chemistry package: the formula record shared by the formula
// control and the connection table (TCTab::CalcMolecularFormula).
#pragma once

#include "core/KYT_kytbase.h"

namespace kyt {

// Up to 20 entries (element, mass number, count), entries 1..FLeng in use. Counts are Bytes.
struct TFormulaRec {
  Integer FLeng = 0;
  RangeArray<Byte, 1, 20> AtNum{};  // atomic number
  RangeArray<Byte, 1, 20> AtWgt{};  // mass number
  RangeArray<Byte, 1, 20> AtCnt{};  // count
};

}  // namespace kyt
