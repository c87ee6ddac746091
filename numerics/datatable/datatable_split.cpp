// TDataTable: splitting the objects (rows or columns) of a table into parts written as files.
#include <algorithm>
#include <numeric>

#include "numerics/KYT_datatable.h"
#include "numerics/datatable/datatable_detail.h"
#include "platform/classes/stringlist.h"
#include "platform/rtl/random.h"
#include "platform/rtl/strings.h"
#include "platform/sys/files.h"

namespace kyt {

using detail::Ix;

// Shares the N objects out evenly, the first N % SplitSize parts taking one more: 10 objects in 3
// parts give 4, 3 and 3. A SplitSize from 2 to N keeps each part non-empty. The result is the
// number of files SplitDataSet has to write, two for each pair of test and training set; on -1
// DataCnts stays as it was.
Integer TDataTable::PrepareSplitCounts(TDataSetSplitMode SplitMode, Integer SplitSize,
                                       Boolean CreateAllPairs, TIntArray& DataCnts) const {
  const Integer N = SplitMode == splitColumns ? FNrOfCols : FNrOfRows;
  if (SplitMode > splitTstTrn || SplitSize < 2 || SplitSize > N) return -1;
  TIntArray Counts(static_cast<std::size_t>(SplitSize), N / SplitSize);
  for (Integer i = 0; i < N % SplitSize; ++i) ++Counts[Ix(i + 1)];
  DataCnts = std::move(Counts);
  if (SplitMode != splitTstTrn) return SplitSize;
  return CreateAllPairs ? 2 * SplitSize : 2;
}

// Objects holds 1-based row or column numbers, and its entry k becomes line k of Out. Out must be
// another table, since it is resized before this one is read.
void TDataTable::ExtractObjects(const TIntArray& Objects, Boolean Rows, TDataTable& Out) const {
  const auto n = static_cast<Integer>(Objects.size());
  Out.Resize(Rows ? FNrOfCols : n, Rows ? n : FNrOfRows);
  Out.FComment = FComment;
  if (Rows) {
    Out.FColName = FColName;
    Out.FColAtt = FColAtt;
    Out.FVType = FVType;
  } else {
    Out.FRowName = FRowName;
    Out.FRowAtt = FRowAtt;
  }
  for (Integer k = 1; k <= n; ++k) {
    const Integer o = Objects[Ix(k)];
    if (Rows) {
      Out.FRowName[Ix(k)] = FRowName[Ix(o)];
      Out.FRowAtt[Ix(k)] = FRowAtt[Ix(o)];
      for (Integer c = 1; c <= FNrOfCols; ++c) {
        Out.FMat->SetVal(c, k, FMat->GetVal(c, o));
        Out.State(c, k) = State(c, o);
      }
    } else {
      Out.FColName[Ix(k)] = FColName[Ix(o)];
      Out.FColAtt[Ix(k)] = FColAtt[Ix(o)];
      Out.FVType[Ix(k)] = FVType[Ix(o)];
      for (Integer r = 1; r <= FNrOfRows; ++r) {
        Out.FMat->SetVal(k, r, FMat->GetVal(o, r));
        Out.State(k, r) = State(o, r);
      }
    }
  }
}

// Returns the number of files written, -1 for unusable arguments, -2 when a target exists and may
// not be overwritten, -3 for a template without a file name or a failed write. With -1 and -2
// FileNames keeps its old content.
Integer TDataTable::SplitDataSet(TDataSetSplitMode SplitMode, TDataSelMode SelMode,
                                 Integer SplitSize, Boolean CreateAllPairs,
                                 const String& FNameTemplate, Boolean AllowOverWrite,
                                 TStringList* FileNames) const {
  TIntArray Counts;
  const Integer NFiles = PrepareSplitCounts(SplitMode, SplitSize, CreateAllPairs, Counts);
  if (NFiles < 0 || SelMode > selmInterleave) return -1;
  // A template without a file name (empty, or ending with a separator) would write "_1.xml" ...
  // into its folder, the current one for the empty template.
  if (ExtractFileName(FNameTemplate).empty()) {
    if (FileNames != nullptr) FileNames->Clear();
    return -3;
  }
  const Integer N = SplitMode == splitColumns ? FNrOfCols : FNrOfRows;
  // The objects in the order in which the parts take them, block after block.
  TIntArray Order(static_cast<std::size_t>(N));
  std::iota(Order.begin(), Order.end(), 1);
  // Shuffles from the end: position i + 1 is swapped with a random one from 1 to i + 1, so a place
  // once filled is not touched again.
  if (SelMode == selmRandSel)
    for (Integer i = N - 1; i >= 1; --i) std::swap(Order[Ix(i + 1)], Order[Ix(Random(i + 1) + 1)]);
  std::vector<TIntArray> Parts(static_cast<std::size_t>(SplitSize));
  // Left counts the places still free in the current part. With counts 4, 3, 3 the blocks are
  // objects 1-4, 5-7 and 8-10, while interleaving deals out 1, 4, 7, 10, then 2, 5, 8, then 3, 6,
  // 9, which gives the same part sizes.
  for (Integer j = 0, Part = 0, Left = Counts[0]; j < N; ++j) {
    if (SelMode == selmInterleave) {
      Parts[Ix(j % SplitSize + 1)].push_back(j + 1);
      continue;
    }
    while (Left == 0) Left = Counts[Ix(++Part + 1)];
    Parts[Ix(Part + 1)].push_back(Order[Ix(j + 1)]);
    --Left;
  }
  // The random choice decides only which part an object joins; within a part the objects keep the
  // order of the table.
  for (TIntArray& p : Parts) std::sort(p.begin(), p.end());
  // The files: every part, or test and training sets, named after the template.
  const String Ext = ExtractFileExt(FNameTemplate);
  const String Base = FNameTemplate.substr(0, FNameTemplate.size() - Ext.size());
  const String FileExt = Ext.empty() ? String(u".xml") : Ext;
  std::vector<std::pair<String, TIntArray>> Files;
  if (SplitMode != splitTstTrn) {
    for (Integer i = 1; i <= SplitSize; ++i)
      Files.emplace_back(Base + u'_' + IntToStr(i) + FileExt, Parts[Ix(i)]);
  } else {
    // Part i is the test set and all other parts together form its training set. NFiles / 2 is
    // SplitSize when all pairs are wanted, otherwise 1.
    for (Integer i = 1; i <= NFiles / 2; ++i) {
      TIntArray Train;
      for (Integer p = 1; p <= SplitSize; ++p)
        if (p != i) Train.insert(Train.end(), Parts[Ix(p)].begin(), Parts[Ix(p)].end());
      // The parts were appended one after the other, so their objects have to be merged back into
      // table order.
      std::sort(Train.begin(), Train.end());
      Files.emplace_back(Base + u"_tst" + IntToStr(i) + FileExt, Parts[Ix(i)]);
      Files.emplace_back(Base + u"_trn" + IntToStr(i) + FileExt, std::move(Train));
    }
  }
  // All names are checked before the first file is written, so -2 leaves nothing half done.
  if (!AllowOverWrite)
    for (const auto& f : Files)
      if (FileExists(f.first)) return -2;
  if (FileNames != nullptr) FileNames->Clear();
  // Only .csv, in upper or lower case, selects CSV; every other extension gets XML content.
  const bool CSV = LowerCase(FileExt) == u".csv";
  Integer Written = 0;
  for (const auto& [Name, Objects] : Files) {
    TDataTable Part(nullptr);
    ExtractObjects(Objects, SplitMode != splitColumns, Part);
    try {
      if (CSV) {
        if (!Part.ExportAsCSV(Name, 0, csvComma, true, true, true, true).empty()) return -3;
      } else {
        Part.SaveAsXMLFile(Name, 0, ExtractFileName(Name));
      }
    } catch (const Exception&) {
      return -3;
    }
    // A name is listed only after its file was written, so after a failed write FileNames tells
    // which files were completed.
    if (FileNames != nullptr) FileNames->Add(Name);
    ++Written;
  }
  return Written;
}

}  // namespace kyt
