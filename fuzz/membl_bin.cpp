// TMemBasedLearner::LoadModelBin on an arbitrary file, into a learner that already holds a
// model; the result must be 0, -1 or -2, a refused file must leave the model as it was, the
// count of neighbours stays inside the neighbour lists, and the loaded model is read back
// through a prediction; a loaded model is stored and loaded again.
#include "fuzz/membl_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".bin");
  if (!file.Write(Data, Size)) return 0;
  kyt::TMemBasedLearner L(nullptr);
  L.ModelData->Resize(2, 4);
  L.SetComment(u"before");
  kyt::String DataId = u"kept";
  const kyt::Integer rc = L.LoadModelBin(file.Name(), DataId);
  if (rc < -2 || rc > 0) __builtin_trap();
  if (rc != 0 && (DataId != u"kept" || L.Comment() != u"before" ||
                  L.ModelData->NrOfColumns() != 2 || L.ModelData->NrOfRows() != 4))
    __builtin_trap();
  if (L.NumNearestNb() < 1 || L.NumNearestNb() > 100) __builtin_trap();
  if (rc == 0)
    kyt::fuzz::RoundTripLearner(L, DataId, &kyt::TMemBasedLearner::StoreModelBin,
                                &kyt::TMemBasedLearner::LoadModelBin);
  kyt::TDoubleArray Sensor(static_cast<std::size_t>(L.ModelData->NrOfColumns()), 0.5);
  if (L.ModelData->NrOfColumns() <= 64 && L.ModelData->NrOfRows() <= 256)
    (void)L.ApplyModel(Sensor, 0, 0);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
