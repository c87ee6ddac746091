// TMat3D: the XML element and the block file.
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "numerics/KYT_matrix.h"
#include "numerics/matrix/matrix_io.h"

namespace kyt {

namespace {

constexpr StringView ClassText = u"TMat3D";

// The header test of a three-dimensional block file: layers, no time slots, Doubles.
bool IsMat3DHeader(const detail::TBlockHeader& H) {
  return H.Sizes[2] > 0 && H.Sizes[3] == 0 && H.Format == detail::BlockFormatDouble;
}

template <class Sink>
void WriteMat3DXml(const TMat3D& M, Sink& Dest, Boolean CreateHeader, const String& DataID) {
  detail::WriteMatXmlElement<3, Double>(Dest, CreateHeader, ClassText, DataID,
                                        {M.NrOfColumns(), M.NrOfRows(), M.NrOfLayers()},
                                        [&](auto&& Emit) {
                                          for (Integer x = 1; x <= M.NrOfColumns(); ++x)
                                            for (Integer y = 1; y <= M.NrOfRows(); ++y)
                                              for (Integer z = 1; z <= M.NrOfLayers(); ++z)
                                                Emit({x, y, z}, M.GetVal(x, y, z));
                                        });
}

}  // namespace

// ---- XML ---------------------------------------------------------------------------------------

Integer TMat3D::ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content) {
  return detail::MatXmlTagOf<3, Double>(*this, Tag, Attributes, Content,
                                        {&FAuxNx, &FAuxNy, &FAuxNz}, FirstCell, true);
}

template <class Source>
Boolean TMat3D::ReadXML(Source& Src, const String& DataID) {
  return detail::ReadMatXmlOf<3, Double>(*this, Src, DataID, {FNumX, FNumY, FNumZ},
                                         {&FAuxNx, &FAuxNy, &FAuxNz}, FirstCell, true);
}

void TMat3D::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID) {
  WriteMat3DXml(*this, OutStream, CreateHeader, DataID);
}

void TMat3D::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) {
  WriteMat3DXml(*this, F, CreateHeader, DataID);
}

void TMat3D::SaveAsXMLFile(const String& FName, const String& DataID) {
  detail::SaveMatXmlFile(*this, FName, DataID);
}

Boolean TMat3D::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadXML(InStream, DataID);
}

Boolean TMat3D::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return ReadXML(F, DataID);
}

Boolean TMat3D::LoadFromXMLFile(const String& FName, const String& DataID) {
  return detail::LoadMatXmlFile(*this, FName, DataID);
}

// ---- block file --------------------------------------------------------------------------------

void TMat3D::SaveBinary(const String& FName) {
  detail::TBlockHeader H;
  H.Sizes = {FNumX, FNumY, FNumZ, 0};
  H.DataID = FDataID;
  H.Format = detail::BlockFormatDouble;
  TFileStream File(FName, fmCreate);
  // File order: column fastest, then row, then layer.
  Integer x = 1, y = 1, z = 1;
  detail::WriteBlockFile<Double>(File, H, static_cast<Int64>(FCells.size()), [&] {
    const Double v = FCells[Index(x, y, z)];
    if (++x > FNumX) {
      x = 1;
      if (++y > FNumY) {
        y = 1;
        ++z;
      }
    }
    return v;
  });
}

Integer TMat3D::LoadBinary(const String& FName) {
  std::unique_ptr<TFileStream> File;
  try {
    File = std::make_unique<TFileStream>(FName, fmOpenRead);
  } catch (const Exception&) {
    return -1;
  }
  detail::TBlockHeader H;
  std::vector<Double> Cells;
  try {
    const Int64 FileSize = File->Size();
    if (FileSize < static_cast<Int64>(detail::BlockRecordSize)) return -2;
    std::vector<Byte> Rec(detail::BlockRecordSize);
    File->ReadBuffer(Rec.data(), static_cast<Int64>(detail::BlockRecordSize));
    H = detail::DecodeBlockHeader(Rec.data());
    if (!IsMat3DHeader(H)) return -3;
    if (H.Sizes[0] < 1 || H.Sizes[1] < 1) return -4;
    // The sizes must be backed by the file before anything is allocated for them.
    const Int64 Count =
        detail::BlockValueCount(std::span<const Integer>(H.Sizes.data(), 3), FileSize, H.Format);
    if (Count < 0) return -2;
    Cells.resize(static_cast<std::size_t>(Count));
    const std::size_t NX = static_cast<std::size_t>(H.Sizes[0]);
    const std::size_t NY = static_cast<std::size_t>(H.Sizes[1]);
    const std::size_t NZ = static_cast<std::size_t>(H.Sizes[2]);
    detail::TBlockValueReader Reader(*File, H.Format);
    for (std::size_t z = 0; z < NZ; ++z)
      for (std::size_t y = 0; y < NY; ++y)
        for (std::size_t x = 0; x < NX; ++x) Cells[(x * NY + y) * NZ + z] = Reader.NextDouble();
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  } catch (const Exception&) {
    return -2;
  }
  File.reset();
  const bool NewShape = H.Sizes[0] != FNumX || H.Sizes[1] != FNumY || H.Sizes[2] != FNumZ;
  FCells = std::move(Cells);
  FNumX = H.Sizes[0];
  FNumY = H.Sizes[1];
  FNumZ = H.Sizes[2];
  FDataID = std::move(H.DataID);
  if (NewShape) {
    // The events of Resize, reported as Resize reports them.
    try {
      Changed();
      Resized();
    } catch (...) {
      RaiseHeapError();
    }
  }
  Changed();
  return 0;
}

Boolean TMat3D::ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                 Integer& NrLayers, Integer& NrTimeSlots, String& DataID,
                                 Integer& Format) {
  detail::TBlockHeader H;
  if (!detail::ReadBlockFileHeader(FName, H)) return false;
  NrColumns = H.Sizes[0];
  NrRows = H.Sizes[1];
  NrLayers = H.Sizes[2];
  NrTimeSlots = H.Sizes[3];
  DataID = H.DataID;
  Format = H.Format;
  return IsMat3DHeader(H);
}

}  // namespace kyt
