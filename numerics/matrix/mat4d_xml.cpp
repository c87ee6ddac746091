// TMat4D: the XML element.
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/matrix_io.h"

namespace kyt {

// Carries a four-dimensional matrix to and from an XML element by handing the object, its sizes
// and its auxiliary size fields to shared templates. Loading and saving by file name pass the
// object itself on, while the open-file calls work on a TextFile the caller has opened. The tag
// handler and the open-file reader both pass the four FAux pointers in the order x, y, z, t, so
// the two lists must stay in step.
Integer TMat4D::ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content) {
  return detail::MatXmlTagOf<4, Double>(*this, Tag, Attributes, Content,
                                        {&FAuxNx, &FAuxNy, &FAuxNz, &FAuxNt}, FirstCell, true);
}

void TMat4D::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) {
  // The indices start at 1 and x changes fastest: sizes 2, 1, 1, 2 emit (1,1,1,1), (2,1,1,1),
  // (1,1,1,2), (2,1,1,2).
  detail::WriteMatXmlElement<4, Double>(F, CreateHeader, u"TMat4D", DataID,
                                        {FNumX, FNumY, FNumZ, FNumT}, [&](auto&& Emit) {
                                          // In storage order: column fastest, then row, layer, time
                                          // slot.
                                          for (Integer t = 1; t <= FNumT; ++t)
                                            for (Integer z = 1; z <= FNumZ; ++z)
                                              for (Integer y = 1; y <= FNumY; ++y)
                                                for (Integer x = 1; x <= FNumX; ++x)
                                                  Emit({x, y, z, t}, GetVal(x, y, z, t));
                                        });
}

void TMat4D::SaveAsXMLFile(const String& FName, const String& DataID) {
  detail::SaveMatXmlFile(*this, FName, DataID);
}

Boolean TMat4D::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return detail::ReadMatXmlOf<4, Double>(*this, F, DataID, {FNumX, FNumY, FNumZ, FNumT},
                                         {&FAuxNx, &FAuxNy, &FAuxNz, &FAuxNt}, FirstCell, true);
}

Boolean TMat4D::LoadFromXMLFile(const String& FName, const String& DataID) {
  return detail::LoadMatXmlFile(*this, FName, DataID);
}

}  // namespace kyt
