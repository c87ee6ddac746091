// TMemBasedLearner::LoadModelXML on an arbitrary file, into a learner that already holds a model;
// the result must be 0 or -1, the count stays inside the neighbour lists, and the loaded model is
// read back through a prediction; a loaded model is stored and loaded again. A refused file
// leaves the table and DataId as they were. The reader takes the file in place: a file it loads
// whose first line is its declaration alone, read through the String forms (ReadNextTagInTextFile,
// ReadNextTagInString and ReadFromXMLString), must give the same identifier and table.
#include <string_view>

#include "core/KYT_streams.h"
#include "core/KYT_stringl.h"
#include "core/KYT_xmlfile.h"
#include "fuzz/membl_common.h"
#include "platform/classes/textfile.h"

namespace {

void CompareWithStringForms(const kyt::String& Name, const kyt::String& DataId,
                            const kyt::TDataTable& Table) {
  const std::vector<kyt::String> tags(kyt::MBLxmlTagNames.begin(), kyt::MBLxmlTagNames.end());
  kyt::TDataTable Ref(nullptr);
  Ref.Resize(2, 4);
  kyt::String Id, Attributes, Content;
  bool Reached = false;
  kyt::TextFile F;
  F.AssignFile(Name);
  F.Reset();
  (void)F.ReadLn();
  while (!F.Eof()) {
    if (kyt::ReadNextTagInTextFile(F, tags, Attributes, Content) != kyt::membl::xmlMBLId) continue;
    Id = kyt::XMLAttrValue(Attributes, u"id");
    kyt::Integer Pos = 1;
    kyt::String InnerAttributes, Inner;
    for (;;) {
      const kyt::Integer t = kyt::ReadNextTagInString(Content, Pos, tags, Inner, InnerAttributes);
      if (t == kyt::membl::xmlModelData) {
        kyt::Integer Start = 1;
        Ref.ReadFromXMLString(Inner, Start, u"");
        Reached = true;
        break;
      }
      if (t < 0 || t >= kyt::membl::xmlInvalid) break;
    }
    break;
  }
  F.CloseFile();
  if (!Reached || Id != DataId || !kyt::fuzz::SameTable(Ref, Table)) __builtin_trap();
}

// True when the file starts with an XML declaration that its first line holds alone: the String
// forms above skip that line whole, so a root on the same line (valid XML) is not compared.
bool DeclarationAlone(const std::uint8_t* Data, std::size_t Size) {
  const std::string_view Text(reinterpret_cast<const char*>(Data), Size);
  std::string_view Line = Text.substr(0, Text.find_first_of("\r\n"));
  while (!Line.empty() && (Line.back() == ' ' || Line.back() == '\t')) Line.remove_suffix(1);
  return Line.starts_with("<?xml") && Line.ends_with("?>") && Line.find("?>") == Line.size() - 2;
}

int OneInput(const std::uint8_t* Data, std::size_t Size) {
  static const kyt::fuzz::ScratchFile file(".xml");
  if (!file.Write(Data, Size)) return 0;
  kyt::TMemBasedLearner L(nullptr);
  L.ModelData->Resize(2, 4);
  kyt::String DataId;
  kyt::Integer rc = 0;
  bool Thrown = false;
  try {
    rc = L.LoadModelXML(file.Name(), DataId);
  } catch (const kyt::EConvertError&) {
    // numnnb that is not an integer
    Thrown = true;
  }
  if (!Thrown && rc != 0) {
    kyt::TDataTable Before(nullptr);
    Before.Resize(2, 4);
    if (!DataId.empty() || !kyt::fuzz::SameTable(Before, *L.ModelData)) __builtin_trap();
  }
  if (!Thrown && rc == 0 && DeclarationAlone(Data, Size))
    CompareWithStringForms(file.Name(), DataId, *L.ModelData);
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
