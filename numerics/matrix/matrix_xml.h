// The XML vocabulary of the matrix classes (TMatrix, TIntMatrix, and the three- and
// four-dimensional matrices), part of KYT_matrix.
//
// One matrix element of an XML file looks like this (the root element of the suite's XML
// convention, written through the shared writer of core/KYT_xmlfile.h):
//
//   <matrix sig="KYTLibSet" vers="1.0" id="DataID">
//     <numcols>3</numcols>                the sizes come before the first cell (an element
//                                         without cells takes them at its end tag)
//     <numrows>2</numrows>
//     <cell ix="1" iy="1">-1.25E-7</cell> one element per cell: 1-based indices as attributes
//     ...                                 (iz for a layer; il and it for layer and time slot)
//   </matrix>
//
// Files are Windows-1252 text, and an element in a stream holds the same bytes, so that the
// identifier comes back unchanged from either (a character outside the code page is written as
// its character reference).
// Cell values of the Double matrices are numbers with the point as the only decimal separator
// and an optional exponent (read with the correctly rounded ScanFPNum), written in the
// shortest form that reads back to the same Double; the words NAN, INF and -INF stand for the
// values that have no decimal form; every Double reads back exactly. Cells of the integer
// matrix hold decimal integers.
//
// The enumerators are declared in the nested namespace kyt::matrix, since the data-table unit
// has an enumerator of the same name (xmlInvalid); the type name is also visible in kyt.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "platform/rtl/types.h"

namespace kyt {

// The file and stream classes that the file operations of the matrices take.
class TextFile;
class TStream;
class TMemoryStream;

namespace matrix {

// The tags of the vocabulary; xmlInvalid stands for any tag that is not one of the others.
enum TMatXmlTag : std::uint8_t {
  xmlMatNumCols,
  xmlMatNumRows,
  xmlMatNumLayers,
  xmlMatNumTimeSlots,
  xmlMatCell,
  xmlMatBegin,
  xmlMatEnd,
  xmlInvalid
};

// The tag names, indexed by TMatXmlTag ("numplanes" is the layer count).
inline constexpr std::array<const Char*, 8> MatXmlTagNames = {
    u"numcols", u"numrows", u"numplanes", u"numtimeslots",
    u"cell",    u"matrix",  u"/matrix",   u"invalidtag"};

}  // namespace matrix

using matrix::MatXmlTagNames;
using matrix::TMatXmlTag;

// Sizes that an XML matrix element, or the first line of a text file or the bounds of a stream
// block read with AdjustMatrixSize, may announce for a dense matrix: at most MaxMatFileColumns
// columns and MaxMatFileCells cells in all (128 MiB of Doubles). The readers refuse larger
// sizes before anything is allocated. The XML readers keep the cells they read aside (a cell
// that continues the one before it along one index, as the writers write them, keeps only its
// value; a cell on its own takes at most 32 bytes, so an element that ends early costs about as
// much memory as its input) and resize the matrix only at the element's end tag; the text and
// stream readers resize only once the input is known to hold every cell of the block. A sparse
// integer matrix takes any size (its storage grows with the cells that arrive).
inline constexpr Integer MaxMatFileColumns = 1 << 20;
inline constexpr Int64 MaxMatFileCells = Int64{1} << 24;
// A file or element whose declared sizes come to more cells than this must be backed by its
// text: at most one cell per byte of the element or file (the suite writes at least two bytes a
// cell), so that a few bytes cannot allocate millions of rows and cells (the data table's XML
// and CSV readers, the self-organizing map's XML reader, the dense matrices' XML readers).
inline constexpr Int64 MaxUnbackedFileCells = Int64{1} << 16;

}  // namespace kyt
