// The round trip shared by the learner's fuzz targets: a model that loaded is stored and loaded
// again through one of the learner's file forms.
#pragma once

#include "fuzz/datatable_common.h"
#include "numerics/KYT_membl.h"

namespace kyt::fuzz {

// Whether two learners hold the same settings, comment, name and model table.
inline bool SameLearner(const TMemBasedLearner& a, const TMemBasedLearner& b) {
  return a.Comment() == b.Comment() && a.ModelName() == b.ModelName() &&
         a.NumNearestNb() == b.NumNearestNb() && a.DistMode() == b.DistMode() &&
         a.ScalingMode() == b.ScalingMode() && a.LocalModel() == b.LocalModel() &&
         SameTable(*a.ModelData, *b.ModelData);
}

// A learner that loaded (a model of a few thousand cells at the most) is stored by Store and
// loaded by Load twice. The first round may take what the file cannot hold (the XML file: values
// with ten digits, texts as the code page holds them; the binary file: characters beyond one
// byte, control characters, blanks around names); the second must give the first's learner and
// identifier.
inline void RoundTripLearner(TMemBasedLearner& L, const String& DataId,
                             void (TMemBasedLearner::*Store)(const String&, const String&),
                             Integer (TMemBasedLearner::*Load)(const String&, String&)) {
  if (Int64{L.ModelData->NrOfColumns()} * L.ModelData->NrOfRows() > 4096) return;
  static const ScratchFile back(".back");
  TMemBasedLearner Once(nullptr), Twice(nullptr);
  String Id1, Id2;
  (L.*Store)(back.Name(), DataId);
  if ((Once.*Load)(back.Name(), Id1) != 0) __builtin_trap();
  (Once.*Store)(back.Name(), Id1);
  if ((Twice.*Load)(back.Name(), Id2) != 0) __builtin_trap();
  if (Id1 != Id2 || !SameLearner(Once, Twice)) __builtin_trap();
}

}  // namespace kyt::fuzz
