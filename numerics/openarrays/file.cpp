// Array files: the text form of StoreArray / LoadArray and the binary form (the layout of the
// matrix block files) of SaveBinaryArray / LoadBinaryArray / ReadBinaryArrayHeader.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "numerics/KYT_openarrays.h"
#include "numerics/detail/blockfile.h"
#include "numerics/detail/gemm.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/detail/openarrays_visit.h"
#include "numerics/matrix/matrix_io.h"
#include "platform/classes/streams.h"
#include "platform/rtl/codepage.h"
#include "platform/rtl/numtext.h"
#include "platform/rtl/strings.h"

namespace kyt {

using detail::kRank;
using detail::TCellOf;
using detail::TIndex;
using detail::TShape;

namespace {

// ---- shared: order of the cells in a file ------------------------------------------------

// Calls Fn(index) for every cell of Shape, the dimensions nested as Order gives them from
// the outermost to the innermost; AtLineEnd() after each run of the innermost dimension.
template <std::size_t R, class F, class G>
void WalkInOrder(const TShape<R>& Shape, const std::array<std::size_t, R>& Order, F&& Fn,
                 G&& AtLineEnd) {
  // An empty dimension ends the walk before either callback is called. Without this test a shape
  // of 3 by 0 would still report three line ends, and a shape of 0 by 3 would call Fn with column
  // 0, which does not exist.
  for (std::size_t k = 0; k < R; ++k)
    if (Shape[k] == 0) return;
  TIndex<R> Ix{};
  const std::size_t Inner = Order[R - 1];
  // Works like an odometer: the innermost index runs through a whole line, then the carry loop
  // advances the next index outward. For Shape {2, 3} and Order {0, 1} the calls are (0,0), (0,1),
  // (0,2), line end, (1,0), (1,1), (1,2), line end.
  while (true) {
    for (Ix[Inner] = 0; Ix[Inner] < Shape[Inner]; ++Ix[Inner]) Fn(std::as_const(Ix));
    AtLineEnd();
    Ix[Inner] = 0;
    std::size_t Level = R - 1;
    // Carries outward: an index that reaches its size goes back to 0 and the next outer one is
    // raised. Running out of levels ends the walk, so an array of rank 1 returns right after its
    // single line.
    while (true) {
      if (Level == 0) return;
      --Level;
      const std::size_t d = Order[Level];
      if (++Ix[d] < Shape[d]) break;
      Ix[d] = 0;
    }
  }
}

// Natural order (column outermost, the innermost arrays as lines), or layers first.
template <std::size_t R>
std::array<std::size_t, R> CellOrder(bool LayersFirst) {
  std::array<std::size_t, R> Order{};
  for (std::size_t k = 0; k < R; ++k) Order[k] = k;
  if constexpr (R == 3) {
    // Layer outermost, then column, with the row innermost as in the natural order, so a text line
    // still holds the rows of one column in one layer.
    if (LayersFirst) Order = {2, 0, 1};
  } else if constexpr (R == 4) {
    // Time slot outermost, then layer, column and row. For ranks 1 and 2 the flag changes nothing.
    if (LayersFirst) Order = {3, 2, 0, 1};
  }
  return Order;
}

// ---- text files ----------------------------------------------------------------------------

constexpr std::string_view TextTag = "KYTARRAY";
constexpr std::string_view LayersTag = "LAYERS";

// The type word of the text header. StoreText writes it and LoadText demands the same word for its
// own cell type, so a DOUBLE file is refused by an integer array and the other way round.
template <class T>
constexpr std::string_view TypeName() {
  return std::is_same_v<T, Double> ? "DOUBLE" : "INTEGER";
}

// Shortest text that reads back to the same value.
void AppendNumber(std::string& Out, Double x) {
  // The special values are spelled out here because to_chars would write them in lower case. The
  // sign of a NaN is not kept.
  if (std::isnan(x)) {
    Out += "NAN";
  } else if (std::isinf(x)) {
    Out += x < 0 ? "-INF" : "INF";
  } else {
    // The shortest form of a double takes at most 24 characters, as in -2.2250738585072014e-308,
    // so the conversion cannot run out of buffer and its error code needs no test.
    char Buf[64];
    const auto Res = std::to_chars(Buf, Buf + sizeof Buf, x);
    Out.append(Buf, Res.ptr);
  }
}
void AppendNumber(std::string& Out, Integer x) {
  Out += std::to_string(x);
}

// A value as the matrices' text files take it: NAN, INF and -INF as written and the other
// programs' spellings (nan, -inf, Infinity), a leading '+', a magnitude below the smallest
// subnormal as zero (as Python's float reads them); nothing beyond the Doubles.
bool ParseNumber(std::string_view Token, Double& x) {
  const std::optional<Double> v = detail::ParseMatrixNumber(Token);
  // x is assigned only for a token that was accepted; a refused one leaves it as it was.
  if (v) x = *v;
  return v.has_value();
}
bool ParseNumber(std::string_view Token, Integer& x) {
  // from_chars does not take a leading plus, so it is cut off, but only before a digit: "+7" reads
  // as 7, while "+" and "+-7" stay as they are and are refused.
  if (Token.size() > 1 && Token[0] == '+' && Token[1] >= '0' && Token[1] <= '9')
    Token.remove_prefix(1);
  const auto Res = std::from_chars(Token.data(), Token.data() + Token.size(), x);
  // The whole token has to be used up, which refuses "12.5" and "12abc" although both start with a
  // valid integer. A number outside the Integer range comes back with an error code and is refused
  // too.
  return Res.ec == std::errc() && Res.ptr == Token.data() + Token.size();
}

// Builds the complete file text in memory and writes it in one go at the end, so a refused array
// or comment never reaches the file. Returns 0 when written, -1 when the shape check fails and -3
// when the writing throws. The conversion of the comment lies outside the try block, so an
// exception from there goes to the caller and does not become -3.
template <class A>
Integer StoreText(const String& FileName, const A& Data, bool LayersFirst, const String& Comment) {
  constexpr std::size_t R = kRank<A>;
  using T = TCellOf<A>;
  TShape<R> Shape;
  if (detail::CheckShape(Data, Shape) != 0) return -1;
  std::string Out;
  Out += TextTag;
  Out += ' ';
  Out += TypeName<T>();
  Out += ' ';
  Out += std::to_string(R);
  // The fourth header word is written only from rank 3 on, since LoadText refuses it for lower
  // ranks.
  if (LayersFirst && R >= 3) {
    Out += ' ';
    Out += LayersTag;
  }
  Out += "\r\n";
  // 8-bit text without an escape: a character the code page lacks is refused, nothing written.
  std::string Text = StringToAnsiChecked(Comment, u"comment");
  // The comment must stay on one line, because LoadText takes the third line of the file as the
  // sizes. Each break character becomes a blank, so a CR LF pair turns into two.
  std::replace(Text.begin(), Text.end(), '\r', ' ');
  std::replace(Text.begin(), Text.end(), '\n', ' ');
  Out += Text;
  Out += "\r\n";
  // The sizes are written in index order, column count first, whichever order the values follow.
  for (std::size_t k = 0; k < R; ++k) {
    if (k > 0) Out += ' ';
    Out += std::to_string(Shape[k]);
  }
  Out += "\r\n";
  // Shared by the two callbacks: the blank goes before every value but the first of a line, so
  // lines carry no trailing blank.
  bool LineStart = true;
  WalkInOrder<R>(
      Shape, CellOrder<R>(LayersFirst),
      [&](const TIndex<R>& Ix) {
        if (!LineStart) Out += ' ';
        LineStart = false;
        // The cast to T selects the AppendNumber overload that fits the type word in the header.
        AppendNumber(Out, static_cast<T>(detail::CellAt(Data, Ix)));
      },
      [&] {
        Out += "\r\n";
        LineStart = true;
      });
  try {
    WriteFileWhole(FileName, [&](TStream& File) {
      File.WriteBuffer(Out.data(), static_cast<Int64>(Out.size()));
    });
  } catch (const Exception&) {
    return -3;
  }
  return 0;
}

// Splits a text into lines (LF, CR LF or a CR alone) and the lines into blank-separated tokens.
// A UTF-8 byte order mark before the text (an editor's) is passed over; Utf8 tells whether
// there was one.
class TTextReader {
 public:
  // The reader owns the text, and ReadLine and ReadToken hand out views into it, so a view must
  // not be used after the reader is gone. The mark takes three bytes, hence the starting position
  // 3.
  explicit TTextReader(std::string AText) : Text(std::move(AText)) {
    Utf8 = Text.starts_with("\xEF\xBB\xBF");
    if (Utf8) Pos = 3;
  }
  // An empty line is returned as an empty view with true; false means the end of the text. A last
  // line without a line break is still returned.
  bool ReadLine(std::string_view& Line) {
    if (Pos >= Text.size()) return false;
    std::size_t End = Text.find_first_of("\r\n", Pos);
    if (End == std::string::npos) End = Text.size();
    Line = std::string_view(Text).substr(Pos, End - Pos);
    // After a last line without a break this puts Pos one past the size, so the end tests compare
    // with < and >= and never with equality.
    Pos = End + 1;
    // Takes CR LF as one break. In "a\r\nb" the line ends at 1, Pos becomes 2, finds the LF there
    // and moves on to 3; otherwise an empty line would appear between a and b.
    if (End < Text.size() && Text[End] == '\r' && Pos < Text.size() && Text[Pos] == '\n') ++Pos;
    return true;
  }
  bool Utf8 = false;
  // Goes on from where ReadLine stopped and treats line breaks like any other blank, so the values
  // may be spread over the lines in any way. Returns false when only blanks are left.
  bool ReadToken(std::string_view& Token) {
    while (Pos < Text.size() && IsBlank(Text[Pos])) ++Pos;
    if (Pos >= Text.size()) return false;
    const std::size_t Start = Pos;
    while (Pos < Text.size() && !IsBlank(Text[Pos])) ++Pos;
    Token = std::string_view(Text).substr(Start, Pos - Start);
    return true;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }
  std::string Text;
  std::size_t Pos = 0;
};

// Splits a single line at blanks and tabs. The words are views into Line and live no longer than
// its text; a run of blanks gives no empty words, and a blank line gives an empty list.
std::vector<std::string_view> Words(std::string_view Line) {
  std::vector<std::string_view> Out;
  std::size_t i = 0;
  while (i < Line.size()) {
    while (i < Line.size() && (Line[i] == ' ' || Line[i] == '\t')) ++i;
    const std::size_t Start = i;
    while (i < Line.size() && Line[i] != ' ' && Line[i] != '\t') ++i;
    // Trailing blanks lead to a last pass that finds no word; this test keeps it from adding an
    // empty one.
    if (i > Start) Out.push_back(Line.substr(Start, i - Start));
  }
  return Out;
}

// Reads a whole file; false when it cannot be opened or read.
bool ReadWholeFile(const String& FileName, std::string& Out) {
  // Opening, sizing and reading share one try block, so a failure at any of them gives false. Out
  // may already have been resized by then, so its content counts only after true.
  try {
    TFileStream File(FileName, fmOpenRead);
    const Int64 Size = File.Size();
    Out.resize(static_cast<std::size_t>(Size));
    File.ReadBuffer(Out.data(), Size);
  } catch (const Exception&) {
    return false;
  }
  return true;
}

// A new array of the given shape (every level as long as the shape says).
template <class A>
A Shaped(const Int64* Shape) {
  A Data(static_cast<std::size_t>(Shape[0]));
  if constexpr (kRank < A >> 1) {
    // Each inner array is built by the same function from the rest of the sizes: for the shape 2,
    // 3 the outer array gets two elements, each made from the shape 3.
    for (auto& Inner : Data) Inner = Shaped<typename A::value_type>(Shape + 1);
  }
  return Data;
}

// Reads the header, comment and size lines, then the values. Returns -3 when the file cannot be
// read and -4 when its content does not fit. Data and Comment are assigned only at the very end,
// so each of these failures leaves the caller's values unchanged.
template <class A>
Integer LoadText(const String& FileName, A& Data, String& Comment) {
  constexpr std::size_t R = kRank<A>;
  using T = TCellOf<A>;
  std::string Text;
  if (!ReadWholeFile(FileName, Text)) return -3;
  TTextReader Reader(std::move(Text));
  std::string_view Line;
  if (!Reader.ReadLine(Line)) return -4;
  const auto Head = Words(Line);
  // The type and rank words must match the array being loaded exactly, upper case included: a
  // TInt2DArray takes only "KYTARRAY INTEGER 2".
  if (Head.size() < 3 || Head.size() > 4 || Head[0] != TextTag || Head[1] != TypeName<T>() ||
      Head[2] != std::to_string(R))
    return -4;
  const bool LayersFirst = Head.size() == 4;
  if (LayersFirst && (Head[3] != LayersTag || R < 3)) return -4;
  std::string_view CommentLine;
  // The comment may be empty, but its line must be there.
  if (!Reader.ReadLine(CommentLine)) return -4;
  // StoreText writes the comment in the code page without a byte order mark, so plain files are
  // read that way. A mark shows that the text was saved again as UTF-8, and the comment is then
  // converted accordingly.
  const String NewComment =
      Reader.Utf8 ? Utf8OrAnsiToString(CommentLine) : AnsiToString(CommentLine);
  if (!Reader.ReadLine(Line)) return -4;
  const auto SizeWords = Words(Line);
  if (SizeWords.size() != R) return -4;
  TShape<R> Shape{};
  Int64 Cells = 1;
  for (std::size_t k = 0; k < R; ++k) {
    Integer v = 0;
    // There must be exactly R sizes, each at least 1; a size of 0 is refused.
    if (!ParseNumber(SizeWords[k], v) || v < 1) return -4;
    Shape[k] = v;
    Cells *= v;
    if (Cells > Int64{1} << 40) return -4;
  }
  // The values are read before the array is shaped, so sizes that the file does not back
  // with values never take storage.
  std::vector<T> Values;
  // Too few values, or one that does not parse as T, refuses the whole file. Reading stops after
  // the last expected value, and text behind it is not looked at.
  for (Int64 i = 0; i < Cells; ++i) {
    std::string_view Token;
    T v{};
    if (!Reader.ReadToken(Token) || !ParseNumber(Token, v)) return -4;
    Values.push_back(v);
  }
  A Result = Shaped<A>(Shape.data());
  std::size_t Next = 0;
  // Uses the same CellOrder as StoreText, so the n-th value goes back to the cell it came from.
  // For sizes 2, 1, 2 with layers first, the four values go to (0,0,0), (1,0,0), (0,0,1) and
  // (1,0,1).
  WalkInOrder<R>(
      Shape, CellOrder<R>(LayersFirst),
      [&](const TIndex<R>& Ix) { detail::CellAt(Result, Ix) = Values[Next++]; }, [] {});
  Data = std::move(Result);
  Comment = NewComment;
  return 0;
}

// ---- binary files ----------------------------------------------------------------------------

using detail::BlockFormatDouble;
using detail::BlockFormatInteger;

// File order of the cells of an array of rank R: column fastest, then row, layer, time slot.
template <std::size_t R>
std::array<std::size_t, R> FileOrder() {
  std::array<std::size_t, R> Order{};
  // WalkInOrder runs its last entry fastest, so the dimensions are listed backwards: {2, 1, 0} for
  // rank 3, which leaves the column as the innermost.
  for (std::size_t k = 0; k < R; ++k) Order[k] = R - 1 - k;
  return Order;
}

// Unlike StoreText it has no status to return: an exception raised while writing goes on to the
// caller.
template <class A>
void SaveBinary(const String& FileName, const A& Data, const String& Comment) {
  constexpr std::size_t R = kRank<A>;
  using T = TCellOf<A>;
  TShape<R> Shape;
  // An array that fails the shape check leaves the file untouched.
  if (detail::CheckShape(Data, Shape) != 0) return;
  detail::TBlockHeader H;
  Int64 Count = 1;
  for (std::size_t k = 0; k < R; ++k) {
    // Only the first R sizes are set; the others keep what the header starts with.
    H.Sizes[k] = static_cast<Integer>(Shape[k]);
    Count *= static_cast<Int64>(Shape[k]);
  }
  H.DataID = Comment;
  H.Format = detail::BlockFormatOf<T>();
  // The cells in file order, gathered once (the writer takes them one by one).
  std::vector<T> Cells;
  Cells.reserve(static_cast<std::size_t>(Count));
  WalkInOrder<R>(
      Shape, FileOrder<R>(),
      [&](const TIndex<R>& Ix) { Cells.push_back(static_cast<T>(detail::CellAt(Data, Ix))); },
      [] {});
  std::size_t Next = 0;
  WriteFileWhole(FileName, [&](TStream& File) {
    // The writer gets its cells through this callback, and Next moves on with every call. Count is
    // the product of the sizes and so equals the number of gathered cells, which keeps Next inside
    // the vector.
    detail::WriteBlockFile<T>(File, H, Count, [&] { return Cells[Next++]; });
  });
}

// Loads into a new array and hands it over at the end, so a failure leaves Data and Comment as
// they were. A code from opening the file is passed on, -3 stands for a cell format other than the
// two known here, and -2 for an error while reading the cells.
template <class A>
Integer LoadBinary(const String& FileName, A& Data, String& Comment, bool CheckFormat) {
  constexpr std::size_t R = kRank<A>;
  using T = TCellOf<A>;
  detail::TBlockLoad L =
      detail::OpenBlockFileToLoad(FileName, R, detail::BlockFormatOf<T>(), CheckFormat);
  // The code is tested first because the header may be looked at only after a successful opening.
  if (L.Code == 0 && L.File->Header().Format != BlockFormatDouble &&
      L.File->Header().Format != BlockFormatInteger)
    return -3;
  if (L.Code != 0) return L.Code;
  TShape<R> Shape{};
  for (std::size_t k = 0; k < R; ++k) Shape[k] = L.File->Header().Sizes[k];
  try {
    A Result = Shaped<A>(Shape.data());
    if constexpr (R == 2) {
      // A plane: read in blocks of whole rows and turned into the columns a tile at a time.
      const detail::TColumnPointers<T> Cols(Result);
      detail::ReadPlaneColumns(*L.File, L.Format, Result.size(), static_cast<std::size_t>(Shape[1]),
                               Cols.data(), [](auto v) { return detail::ConvertCell<T>(v); });
    } else {
      // The other ranks are read value by value, and the values have to be asked for in file
      // order. What the file holds decides between NextDouble and NextInteger; ConvertCell then
      // turns the value into the array's own type.
      detail::TBlockValueReader Reader(*L.File, L.Format);
      WalkInOrder<R>(
          Shape, FileOrder<R>(),
          [&](const TIndex<R>& Ix) {
            detail::CellAt(Result, Ix) = Reader.Doubles()
                                             ? detail::ConvertCell<T>(Reader.NextDouble())
                                             : detail::ConvertCell<T>(Reader.NextInteger());
          },
          [] {});
    }
    // Reached only after every cell was read, so an EInOutError halfway drops the partial Result.
    Data = std::move(Result);
    Comment = L.File->Header().DataID;
  } catch (const EInOutError&) {
    return -2;
  }
  return 0;
}

}  // namespace

// ==== text files ==============================================================================

Integer StoreArray(const String& FileName, const TDoubleArray& Data, const String& Comment) {
  // The overloads without a flag write in natural order and leave out the LAYERS word.
  return StoreText(FileName, Data, false, Comment);
}
Integer StoreArray(const String& FileName, const TDouble2DArray& Data, const String& Comment) {
  return StoreText(FileName, Data, false, Comment);
}
Integer StoreArray(const String& FileName, const TDouble3DArray& Data, const String& Comment) {
  return StoreText(FileName, Data, false, Comment);
}
Integer StoreArray(const String& FileName, const TDouble4DArray& Data, const String& Comment) {
  return StoreText(FileName, Data, false, Comment);
}
Integer StoreArray(const String& FileName, const TIntArray& Data, const String& Comment) {
  return StoreText(FileName, Data, false, Comment);
}
Integer StoreArray(const String& FileName, const TInt2DArray& Data, const String& Comment) {
  return StoreText(FileName, Data, false, Comment);
}
Integer StoreArray(const String& FileName, const TInt3DArray& Data, const String& Comment) {
  return StoreText(FileName, Data, false, Comment);
}
Integer StoreArray(const String& FileName, const TInt4DArray& Data, const String& Comment) {
  return StoreText(FileName, Data, false, Comment);
}
// Here StoreFlag chooses layers first. The choice is recorded in the header, so LoadArray needs no
// flag to read the file back.
Integer StoreArray(const String& FileName, const TDouble3DArray& Data, Boolean StoreFlag,
                   const String& Comment) {
  return StoreText(FileName, Data, StoreFlag, Comment);
}
Integer StoreArray(const String& FileName, const TDouble4DArray& Data, Boolean StoreFlag,
                   const String& Comment) {
  return StoreText(FileName, Data, StoreFlag, Comment);
}
Integer StoreArray(const String& FileName, const TInt3DArray& Data, Boolean StoreFlag,
                   const String& Comment) {
  return StoreText(FileName, Data, StoreFlag, Comment);
}
Integer StoreArray(const String& FileName, const TInt4DArray& Data, Boolean StoreFlag,
                   const String& Comment) {
  return StoreText(FileName, Data, StoreFlag, Comment);
}

// The type of Data alone decides which files are accepted, since LoadText compares its cell type
// and rank with the header.
Integer LoadArray(const String& FileName, TIntArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}
Integer LoadArray(const String& FileName, TInt2DArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}
Integer LoadArray(const String& FileName, TInt3DArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}
Integer LoadArray(const String& FileName, TDoubleArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}
Integer LoadArray(const String& FileName, TDouble2DArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}
Integer LoadArray(const String& FileName, TDouble3DArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}
Integer LoadArray(const String& FileName, TInt4DArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}
Integer LoadArray(const String& FileName, TDouble4DArray& Data, String& Comment) {
  return LoadText(FileName, Data, Comment);
}

// ==== binary files ============================================================================

void SaveBinaryArray(const String& FileName, const TInt2DArray& Data, const String& Comment) {
  SaveBinary(FileName, Data, Comment);
}
void SaveBinaryArray(const String& FileName, const TDouble2DArray& Data, const String& Comment) {
  SaveBinary(FileName, Data, Comment);
}
void SaveBinaryArray(const String& FileName, const TDouble3DArray& Data, const String& Comment) {
  SaveBinary(FileName, Data, Comment);
}
void SaveBinaryArray(const String& FileName, const TDouble4DArray& Data, const String& Comment) {
  SaveBinary(FileName, Data, Comment);
}

// LoadFlag goes on to the opening step as its CheckFormat argument, together with the format that
// belongs to the array's cell type.
Integer LoadBinaryArray(const String& FileName, TInt2DArray& Data, String& Comment,
                        Boolean LoadFlag) {
  return LoadBinary(FileName, Data, Comment, LoadFlag);
}
Integer LoadBinaryArray(const String& FileName, TDouble2DArray& Data, String& Comment,
                        Boolean LoadFlag) {
  return LoadBinary(FileName, Data, Comment, LoadFlag);
}
Integer LoadBinaryArray(const String& FileName, TDouble3DArray& Data, String& Comment,
                        Boolean LoadFlag) {
  return LoadBinary(FileName, Data, Comment, LoadFlag);
}
Integer LoadBinaryArray(const String& FileName, TDouble4DArray& Data, String& Comment,
                        Boolean LoadFlag) {
  return LoadBinary(FileName, Data, Comment, LoadFlag);
}

// Reads the sizes, comment and format without loading a cell. The output parameters are assigned
// only after all tests have passed, so after false they still hold the caller's values.
Boolean ReadBinaryArrayHeader(const String& FileName, Integer& NrCols, Integer& NrRows,
                              Integer& NrLayers, Integer& NrTimeSlots, String& Comment,
                              Integer& HeaderInfo) {
  detail::TBlockHeader H;
  try {
    // The file object is a temporary that ends with this statement; H keeps its own copy of the
    // header.
    H = detail::TBlockFile(FileName).Header();
  } catch (const EInOutError&) {
    return false;
  }
  if (H.Format != BlockFormatDouble && H.Format != BlockFormatInteger) return false;
  // A negative size makes the header invalid, whereas a size of 0 is let through.
  for (Integer s : H.Sizes)
    if (s < 0) return false;
  // The sizes stand in the order in which SaveBinary stores them: column, row, layer, time slot.
  NrCols = H.Sizes[0];
  NrRows = H.Sizes[1];
  NrLayers = H.Sizes[2];
  NrTimeSlots = H.Sizes[3];
  Comment = H.DataID;
  // The format code is handed out as it stands in the file, so the caller can tell double cells
  // from integer ones.
  HeaderInfo = H.Format;
  return true;
}

}  // namespace kyt
