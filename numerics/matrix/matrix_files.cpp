// TMatrix: the XML element, the ASC data file, the text and stream forms of a block and the
// block file.
#include <vector>

#include "core/KYT_xmlfile_rootline.h"
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/matrix_io.h"

namespace kyt {

namespace {
constexpr StringView ClassText = u"TMatrix";
}

// ---- XML ---------------------------------------------------------------------------------------

Integer TMatrix::ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content) {
  return detail::MatrixXmlTag<Double>(*this, Tag, Attributes, Content, FAuxCol, FAuxRow, FirstCell,
                                      true);
}

template <class Source>
Boolean TMatrix::ReadXML(Source& Src, const String& DataID) {
  return detail::ReadMatrixXml<Double>(*this, Src, DataID, FAuxCol, FAuxRow, FirstCell, true);
}

void TMatrix::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID) {
  detail::WriteMatrixXml<Double>(*this, OutStream, CreateHeader, ClassText, DataID);
}

void TMatrix::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) {
  detail::WriteMatrixXml<Double>(*this, F, CreateHeader, ClassText, DataID);
}

void TMatrix::SaveAsXMLFile(const String& FName, const String& DataID) {
  detail::SaveMatXmlFile(*this, FName, DataID);
}

Boolean TMatrix::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadSeekableXML(InStream, [&](TStream& S) { return ReadXML(S, DataID); });
}

Boolean TMatrix::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return ReadXML(F, DataID);
}

Boolean TMatrix::LoadFromXMLFile(const String& FName, const String& DataID) {
  return detail::LoadMatXmlFile(*this, FName, DataID);
}

// ---- ASC ---------------------------------------------------------------------------------------

namespace {

// The ASC data file of the matrix; -3 (nothing written) when a cell holds NaN, which the reader
// would take as 0.
Integer ExportMatrixASC(const TMatrix& M, const String& FName, Integer Precision,
                        const String& Comment, const TStr2DArray* CustData) {
  const Integer NC = M.NrOfColumns(), NR = M.NrOfRows();
  for (Integer c = 1; c <= NC; ++c)
    for (Integer r = 1; r <= NR; ++r)
      if (std::isnan(M.GetVal(c, r))) return -3;
  return detail::WriteMatrixASC(
      FName, ClassText, Comment, NC, NR, CustData,
      [&](Integer c, Integer r) { return detail::ASCValueText(M.GetVal(c, r), 12, Precision); });
}

}  // namespace

Integer TMatrix::ExportAsASC(const String& FName, Integer Precision, const String& Comment) {
  return ExportMatrixASC(*this, FName, Precision, Comment, nullptr);
}

Integer TMatrix::ExportAsASC(const String& FName, Integer Precision, const String& Comment,
                             const TStr2DArray& CustData) {
  return ExportMatrixASC(*this, FName, Precision, Comment, &CustData);
}

Integer TMatrix::ImportASC(const String& FName, String& Comment) {
  return detail::ImportMatrixASC<Double>(*this, FName, Comment, nullptr);
}

Integer TMatrix::ImportASC(const String& FName, String& Comment, TStr2DArray& CustData) {
  return detail::ImportMatrixASC<Double>(*this, FName, Comment, &CustData);
}

// ---- text and stream forms ---------------------------------------------------------------------

Boolean TMatrix::StoreOnFile(Integer LoC, Integer LoR, Integer HiC, Integer HiR,
                             const String& FileName) {
  return detail::StoreMatrixBlockText(*this, LoC, LoR, HiC, HiR, FileName);
}

Boolean TMatrix::LoadFromFile(const String& FileName, Boolean AdjustMatrixSize) {
  return detail::LoadMatrixBlockText<Double>(*this, FileName, AdjustMatrixSize, true);
}

Boolean TMatrix::LoadFromFile(const String& FileName, Boolean AdjustMatrixSize,
                              Boolean AutoDetect) {
  if (!AutoDetect) return LoadFromFile(FileName, AdjustMatrixSize);
  // One row per line that holds a digit, one column per word of it.
  detail::TDigitRows Rows;
  if (!detail::ReadDigitRows(FileName, Rows) || !detail::AllWordsNumbers(Rows.Ok)) return false;
  if (AdjustMatrixSize && !Rows.RowEnds.empty()) {
    // The widest row sets the columns of every row, so a short file can ask for far more cells
    // than it holds: the block form's limits apply (the counts are below Integer's range once
    // each is within them).
    if (Rows.Cols > static_cast<std::size_t>(MaxMatFileColumns) ||
        Rows.RowEnds.size() > static_cast<std::size_t>(MaxMatFileCells))
      return false;
    const std::array<Integer, 2> Size = {static_cast<Integer>(Rows.Cols),
                                         static_cast<Integer>(Rows.RowEnds.size())};
    if (!detail::MatFileSizeAllowed(Size)) return false;
    Resize(Size[0], Size[1]);
  }
  std::size_t i = 0;
  for (std::size_t r = 0; r < Rows.RowEnds.size(); ++r)
    for (Integer c = 1; i < Rows.RowEnds[r]; ++c, ++i)
      SetVal(c, static_cast<Integer>(r + 1), Rows.Values[i]);
  Changed();
  return true;
}

void TMatrix::SaveToStream(std::unique_ptr<TMemoryStream>& OutStream, Integer LoC, Integer LoR,
                           Integer HiC, Integer HiR) {
  if (!OutStream) OutStream = std::make_unique<TMemoryStream>();
  SaveToStream(*OutStream, LoC, LoR, HiC, HiR);
}

void TMatrix::SaveToStream(TStream& OutStream, Integer LoC, Integer LoR, Integer HiC, Integer HiR) {
  detail::SaveMatrixBlockToStream<Double>(*this, OutStream, LoC, LoR, HiC, HiR);
}

Boolean TMatrix::LoadFromStream(TStream* InStream, Boolean AdjustMatrixSize) {
  return detail::LoadMatrixBlockFromStream<Double>(*this, InStream, AdjustMatrixSize, true);
}

// ---- block file
// ----------------------------------------------------------------------------------

void TMatrix::SaveBinary(const String& FName) {
  detail::SaveMatrixColumnsBlockFile(FName, FDataID, Mat, FNRow);
}

Integer TMatrix::LoadBinary(const String& FName) {
  detail::TColumnStore Cells;
  String ID;
  Integer rc = 0;
  try {
    rc = detail::LoadMatrixBlockFile(FName, Cells, ID);
  } catch (const std::bad_alloc&) {
    RaiseHeapError();
  }
  if (rc != 0) return rc;
  const auto Nc = static_cast<Integer>(Cells.size());
  const auto Nr = static_cast<Integer>(Cells.Rows());
  // The cells take their place before Resize, which then finds the block at its size and
  // allocates nothing.
  Mat.swap(Cells);
  Resize(Nc, Nr);
  FDataID = std::move(ID);
  Changed();
  return 0;
}

Boolean TMatrix::ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                  String& DataID, Integer& Format) {
  return detail::ReadMatrixBlockHeader(FName, NrColumns, NrRows, DataID, Format,
                                       detail::BlockFormatDouble);
}

}  // namespace kyt
