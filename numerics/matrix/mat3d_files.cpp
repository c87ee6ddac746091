// TMat3D: the XML element and the block file.
#include <memory>
#include <new>
#include <span>
#include <vector>

#include "core/KYT_xmlfile_rootline.h"
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/matrix_io.h"

namespace kyt {

namespace {

constexpr StringView ClassText = u"TMat3D";

// One body serves both the stream and the text file. The sizes are listed as columns, rows,
// layers, the same order as the indexes given to Emit.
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
  // The auxiliary sizes go in as pointers so that the shared code can fill them. Their order,
  // columns, rows, layers, must match the size list in WriteMat3DXml, and ReadXML passes the same
  // set.
  return detail::MatXmlTagOf<3, Double>(*this, Tag, Attributes, Content,
                                        {&FAuxNx, &FAuxNy, &FAuxNz}, FirstCell, true);
}

// This template is defined here and not in a header, so only the source types used in this file,
// TStream and TextFile, are instantiated.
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
  // The lambda must read from S, the stream it is handed, and not from InStream directly.
  return ReadSeekableXML(InStream, [&](TStream& S) { return ReadXML(S, DataID); });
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
  // The fourth size is the number of time slots; 0 marks a file without that dimension.
  H.Sizes = {FNumX, FNumY, FNumZ, 0};
  H.DataID = FDataID;
  H.Format = detail::BlockFormatDouble;
  // File order: column fastest, then row, then layer.
  Integer x = 1, y = 1, z = 1;
  WriteFileWhole(FName, [&](TStream& File) {
    detail::WriteBlockFile<Double>(File, H, static_cast<Int64>(FCells.size()), [&] {
      // The value is fetched before the counters move on. A 2 x 1 x 2 array is written as (1, 1,
      // 1), (2, 1, 1), (1, 1, 2), (2, 1, 2). After the last value z is one past FNumZ, but the
      // count passed above stops further calls.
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
  });
}

// Everything is read into locals first, so each negative result and a failed allocation leave the
// array unchanged. An open error gives -1, a nonzero code of the opener is passed on, and a read
// error gives -2.
Integer TMat3D::LoadBinary(const String& FName) {
  detail::TBlockLoad L;
  try {
    L = detail::OpenBlockFileToLoad(FName, 3, detail::BlockFormatDouble, true);
  } catch (const Exception&) {
    return -1;
  }
  if (L.Code != 0) return L.Code;
  // A copy, because the sizes and DataID are still needed after the file object is released.
  detail::TBlockHeader H = L.File->Header();
  std::vector<Double> Cells;
  try {
    Cells.resize(static_cast<std::size_t>(L.Count));
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  const std::size_t NX = static_cast<std::size_t>(H.Sizes[0]);
  const std::size_t NY = static_cast<std::size_t>(H.Sizes[1]);
  const std::size_t NZ = static_cast<std::size_t>(H.Sizes[2]);
  try {
    // File order: column fastest, then row, then layer; the cells keep the layer fastest.
    std::size_t x = 0, y = 0, z = 0;
    // Values arrive in chunks, so x, y and z live outside the lambda and carry the position from
    // one chunk to the next.
    L.File->VisitValues<Double>(0, L.Count, [&](const Double* p, std::size_t n) {
      for (std::size_t i = 0; i < n; ++i) {
        // For 2 x 3 x 4 the second value of the file is column 1, row 0, layer 0 (zero-based) and
        // goes to (1 * 3 + 0) * 4 + 0 = 12.
        Cells[(x * NY + y) * NZ + z] = p[i];
        if (++x == NX) {
          x = 0;
          if (++y == NY) {
            y = 0;
            ++z;
          }
        }
      }
    });
  } catch (const EInOutError&) {
    return -2;
  }
  // The file is let go before any handler runs.
  L.File.reset();
  // Must be worked out before the size fields are overwritten below.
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
  // Runs for every successful load, so a new shape calls Changed twice. Standing outside the try,
  // it lets a handler's error through as it is, unlike the calls above.
  Changed();
  return 0;
}

Boolean TMat3D::ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                 Integer& NrLayers, Integer& NrTimeSlots, String& DataID,
                                 Integer& Format) {
  // The pointers follow the header's order of sizes. The time slot count is reported too, although
  // this class has no such dimension; SaveBinary writes 0 there.
  return detail::ReadClassBlockHeader(FName, 3, detail::BlockFormatDouble,
                                      {&NrColumns, &NrRows, &NrLayers, &NrTimeSlots}, DataID,
                                      Format);
}

}  // namespace kyt
