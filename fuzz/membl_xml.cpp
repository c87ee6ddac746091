// TMemBasedLearner::LoadModelXML on an arbitrary file, into a learner that already holds a model;
// the result must be 0 or -1 (a count of neighbours that is not an integer raises the
// conversion error), the count stays inside the neighbour lists, and the loaded model is read
// back through a prediction; a loaded model is stored and loaded again.
#include "fuzz/membl_common.h"

namespace {

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data, Size)) return 0;
  kyt::TMemBasedLearner L(nullptr);
  L.ModelData->Resize(2, 4);
  kyt::String DataId;
  kyt::Integer rc = 0;
  try {
    rc = L.LoadModelXML(file.Name(), DataId);
  } catch (const kyt::EConvertError&) {
    // numnnb that is not an integer
  }
  if (rc != 0 && rc != -1) __builtin_trap();
  if (L.NumNearestNb() < 1 || L.NumNearestNb() > 100) __builtin_trap();
  if (rc == 0)
    kyt::fuzz::RoundTripLearner(L, DataId, &kyt::TMemBasedLearner::StoreModelXML,
                                &kyt::TMemBasedLearner::LoadModelXML);
  kyt::TDoubleArray Sensor(static_cast<std::size_t>(L.ModelData->NrOfColumns()), 0.5);
  if (L.ModelData->NrOfColumns() <= 64 && L.ModelData->NrOfRows() <= 256)
    (void)L.ApplyModel(Sensor, 0, 0);
  return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  return kyt::fuzz::Guarded([&] { return OneInput(Data, Size); });
}
