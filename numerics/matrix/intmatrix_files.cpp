// TIntMatrix: the XML element, the ASC data file, the text and stream forms of a block, the
// block file and the element-list file of the sparse form.
#include <algorithm>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "core/KYT_xmlfile_rootline.h"
#include "numerics/KYT_matrix.h"
#include "numerics/matrix/intmatrix_impl.h"
#include "numerics/matrix/matrix_io.h"

namespace kyt {

namespace {
constexpr StringView ClassText = u"TIntMatrix";
// First line of the element-list file; LoadSparseMat refuses a file that begins with another word.
constexpr std::string_view SparseFileTag = "KYTSPARSEINT";
}  // namespace

// ---- XML ---------------------------------------------------------------------------------------

Integer TIntMatrix::ProcessXmlTag(TMatXmlTag Tag, const String& Attributes, const String& Content) {
  return detail::MatrixXmlTag<Integer>(*this, Tag, Attributes, Content, FAuxCol, FAuxRow, FirstCell,
                                       !FIsSparse);
}

template <class Source>
Boolean TIntMatrix::ReadXML(Source& Src, const String& DataID) {
  return detail::ReadMatrixXml<Integer>(*this, Src, DataID, FAuxCol, FAuxRow, FirstCell,
                                        !FIsSparse);
}

// Two layouts: a dense matrix writes its cells through the shared matrix writer, a sparse one
// emits position and value of each element itself.
template <class Sink>
void TIntMatrix::WriteXML(Sink& Dest, Boolean CreateHeader, const String& DataID) {
  if (!FIsSparse) {
    detail::WriteMatrixXml<Integer>(*this, Dest, CreateHeader, ClassText, DataID);
    return;
  }
  // A sparse matrix writes its elements, zeros included, so that the list reads back as it is.
  detail::WriteMatXmlElement<2, Integer>(
      Dest, CreateHeader, ClassText, DataID, {FNCol, FNRow},
      [&](auto&& Emit) {
        for (const TSpMatElemInt* e = SparseBegin(); e != SparseEnd(); ++e)
          Emit({e->colidx, e->rowidx}, e->value);
      },
      false);
}

void TIntMatrix::WriteToXMLStream(TStream& OutStream, Boolean CreateHeader, const String& DataID) {
  WriteXML(OutStream, CreateHeader, DataID);
}

void TIntMatrix::WriteToOpenXMLFile(TextFile& F, Boolean CreateHeader, const String& DataID) {
  WriteXML(F, CreateHeader, DataID);
}

void TIntMatrix::SaveAsXMLFile(const String& FName, const String& DataID) {
  detail::SaveMatXmlFile(*this, FName, DataID);
}

Boolean TIntMatrix::ReadFromXMLStream(TStream& InStream, const String& DataID) {
  return ReadSeekableXML(InStream, [&](TStream& S) { return ReadXML(S, DataID); });
}

Boolean TIntMatrix::ReadFromOpenXMLFile(TextFile& F, const String& DataID) {
  return ReadXML(F, DataID);
}

Boolean TIntMatrix::LoadFromXMLFile(const String& FName, const String& DataID) {
  return detail::LoadMatXmlFile(*this, FName, DataID);
}

// ---- ASC ---------------------------------------------------------------------------------------

Integer TIntMatrix::ExportAsASC(const String& FName, const String& Comment) {
  // GetVal makes the export work in both modes; positions of a sparse matrix without an element
  // come out as 0. The nullptr stands for an export without custom data.
  return detail::WriteMatrixASC(FName, ClassText, Comment, FNCol, FNRow, nullptr,
                                [&](Integer c, Integer r) { return IntToStr(GetVal(c, r)); });
}

Integer TIntMatrix::ExportAsASC(const String& FName, const String& Comment,
                                const TStr2DArray& CustData) {
  return detail::WriteMatrixASC(FName, ClassText, Comment, FNCol, FNRow, &CustData,
                                [&](Integer c, Integer r) { return IntToStr(GetVal(c, r)); });
}

Integer TIntMatrix::ImportASC(const String& FName, String& Comment) {
  return detail::ImportMatrixASC<Integer>(*this, FName, Comment, nullptr);
}

Integer TIntMatrix::ImportASC(const String& FName, String& Comment, TStr2DArray& CustData) {
  return detail::ImportMatrixASC<Integer>(*this, FName, Comment, &CustData);
}

// ---- text and stream forms ---------------------------------------------------------------------

Boolean TIntMatrix::StoreOnFile(Integer LoC, Integer LoR, Integer HiC, Integer HiR,
                                const String& FileName) {
  // The last argument, here as in the other block calls, tells the helper whether the matrix is
  // dense.
  return detail::StoreMatrixBlockText(*this, LoC, LoR, HiC, HiR, FileName, !FIsSparse);
}

Boolean TIntMatrix::LoadFromFile(const String& FileName, Boolean AdjustMatrixSize) {
  return detail::LoadMatrixBlockText<Integer>(*this, FileName, AdjustMatrixSize, !FIsSparse);
}

void TIntMatrix::SaveToStream(std::unique_ptr<TMemoryStream>& OutStream, Integer LoC, Integer LoR,
                              Integer HiC, Integer HiR) {
  // An empty pointer gets a new memory stream, which the caller then owns; an existing stream is
  // written to as it is.
  if (!OutStream) OutStream = std::make_unique<TMemoryStream>();
  SaveToStream(*OutStream, LoC, LoR, HiC, HiR);
}

void TIntMatrix::SaveToStream(TStream& OutStream, Integer LoC, Integer LoR, Integer HiC,
                              Integer HiR) {
  detail::SaveMatrixBlockToStream<Integer>(*this, OutStream, LoC, LoR, HiC, HiR, !FIsSparse);
}

Boolean TIntMatrix::LoadFromStream(TStream* InStream, Boolean AdjustMatrixSize) {
  return detail::LoadMatrixBlockFromStream<Integer>(*this, InStream, AdjustMatrixSize, !FIsSparse);
}

// ---- block file
// ----------------------------------------------------------------------------------

void TIntMatrix::SaveBinary(const String& FName) {
  if (FIsSparse) {
    // A sparse matrix has no column store to hand over, so the writer asks for n rows from the
    // 0-based row Y and gets them row after row. With 3 columns, Y = 2 and n = 1 the buffer
    // receives the cells (1, 3), (2, 3), (3, 3); it must hold n * FNCol values.
    detail::SaveMatrixBlockFile<Integer>(FName, FDataID, FNCol, FNRow,
                                         [&](Integer* Buf, std::size_t Y, std::size_t n) {
                                           for (std::size_t y = Y; y < Y + n; ++y)
                                             for (Integer c = 1; c <= FNCol; ++c)
                                               *Buf++ = GetVal(c, static_cast<Integer>(y + 1));
                                         });
    return;
  }
  detail::SaveMatrixColumnsBlockFile(FName, FDataID, Mat, FNRow);
}

Integer TIntMatrix::LoadBinary(const String& FName) {
  // The file goes into local cells first, so a non-zero code or a failed allocation leaves the
  // matrix as it was.
  detail::TIntColumnStore Cells;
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
  if (FIsSparse) {
    // TakeCells replaces the list and rectangle but not FNCol and FNRow, so Resize has to set
    // these. Zero cells of the file get no element.
    Resize(Nc, Nr);
    TakeCells(std::move(Cells));
  } else {
    // As TMatrix::LoadBinary: Resize finds the new cells at their size and allocates nothing.
    Mat.swap(Cells);
    Resize(Nc, Nr);
  }
  FDataID = std::move(ID);
  Changed();
  return 0;
}

Boolean TIntMatrix::ReadBinaryHeader(const String& FName, Integer& NrColumns, Integer& NrRows,
                                     String& DataID, Integer& Format) {
  // The matrix itself is not passed on, so a look at the header changes nothing in it.
  return detail::ReadMatrixBlockHeader(FName, NrColumns, NrRows, DataID, Format,
                                       detail::BlockFormatInteger);
}

// ---- element list ------------------------------------------------------------------------------

Boolean TIntMatrix::StoreSparseMat(const String& FileName) {
  // A sparse matrix writes stored zeros as well; a dense one writes its non-zero cells, in the
  // same column order.
  std::vector<TSpMatElemInt> Elems;
  if (FIsSparse)
    Elems.assign(SparseBegin(), SparseEnd());
  else
    ForCells(1, FNCol, 1, FNRow, [&](Integer c, Integer r, Integer v) {
      if (v != 0) Elems.push_back({c, r, v});
    });
  try {
    TextFile F;
    F.AssignFile(FileName);
    F.Rewrite();
    // Layout: the tag, a line with columns, rows and number of elements, then one line per element
    // with column, row and value. A matrix of 3 columns and 4 rows holding 7 at (2, 1) gives 3 4 1
    // and then 2 1 7.
    F.WriteLn(AnsiToString(SparseFileTag));
    F.WriteLn(IntToStr(FNCol) + u' ' + IntToStr(FNRow) + u' ' + IntToStr(Int64(Elems.size())));
    for (const TSpMatElemInt& e : Elems)
      F.WriteLn(IntToStr(e.colidx) + u' ' + IntToStr(e.rowidx) + u' ' + IntToStr(e.value));
    F.CloseFile();
  } catch (const Exception&) {
    // A file error becomes a false result; closing is inside the try as well, so an error there
    // counts too.
    return false;
  }
  return true;
}

Boolean TIntMatrix::LoadSparseMat(const String& FileName) {
  // The file is read to its end before anything changes.
  detail::TFileWords File;
  std::string_view w;
  if (!File.Open(FileName) || !File.Next(w) || w != SparseFileTag) return false;
  // Columns, rows and element count; a negative or unreadable number rejects the file.
  Integer Head[3];
  for (Integer& h : Head) {
    if (!File.Next(w)) return false;
    const std::optional<Integer> v = detail::ParseMatrixInteger(w);
    if (!v || *v < 0) return false;
    h = *v;
  }
  const auto [Nc, Nr, Count] = Head;
  std::vector<TSpMatElemInt> Elems;
  Integer v[3];
  std::size_t k = 0;
  // k gathers the words by threes: column, row, value. The count is tested first, so no word
  // beyond the last announced element is taken as a number.
  while (Elems.size() < static_cast<std::size_t>(Count) && File.Next(w)) {
    const std::optional<Integer> x = detail::ParseMatrixInteger(w);
    if (!x) return false;
    v[k++] = *x;
    if (k < 3) continue;
    k = 0;
    if (v[0] < 1 || v[0] > Nc || v[1] < 1 || v[1] > Nr) return false;
    Elems.push_back({v[0], v[1], v[2]});
  }
  // Fewer elements than announced; or the rest of the file cannot be read.
  if (Elems.size() < static_cast<std::size_t>(Count)) return false;
  // Words after the last element are skipped; reading on serves to find out whether the file
  // failed.
  while (File.Next(w)) {
  }
  if (File.Failed()) return false;
  auto Before = [](const TSpMatElemInt& a, const TSpMatElemInt& b) {
    return a.colidx < b.colidx || (a.colidx == b.colidx && a.rowidx < b.rowidx);
  };
  // The file may list elements in any order, but SparseTakeElements needs them sorted. Sorting
  // also brings equal positions together for the check below; a position given twice rejects the
  // file, as the list holds each position once.
  std::sort(Elems.begin(), Elems.end(), Before);
  if (std::adjacent_find(Elems.begin(), Elems.end(),
                         [](const TSpMatElemInt& a, const TSpMatElemInt& b) {
                           return a.colidx == b.colidx && a.rowidx == b.rowidx;
                         }) != Elems.end())
    return false;
  // A matrix that was dense gets a step of 1; a sparse one keeps its own. The step must be set
  // before SparseTakeElements rounds by it.
  if (!FIsSparse) FAllocBy = 1;
  SparseTakeElements(std::move(Elems));
  Mat = {};
  FIsSparse = true;
  // The announced sizes and not the rectangle, so empty columns and rows at the edge survive
  // saving and loading.
  FNCol = Nc;
  FNRow = Nr;
  Resized();
  Changed();
  return true;
}

}  // namespace kyt
