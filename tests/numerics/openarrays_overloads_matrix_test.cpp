// Every overload of the matrix, statistics and file routines of the array family exists with
// exactly its parameter and result types, checked at compile time (see
// openarrays_overloads_test.cpp).
#include "tests/numerics/openarrays_overloads.h"

namespace kyt {
namespace {

using namespace overloads;

// ---- inversion trace transposition
KYT_OVERLOAD(I, ReciprocalArray, DA&, D);
// The array is a non-const reference and the scalar goes by value. Changing the scalar to const D&
// would leave ordinary calls compiling, but it changes the function type and stops the build here.
KYT_OVERLOAD(I, ReciprocalArray, DA2&, D);
KYT_OVERLOAD(I, ReciprocalArray, DA3&, D);
KYT_OVERLOAD(I, ReciprocalArray, DA4&, D);
KYT_OVERLOAD(I, InvertArray, BA&);
KYT_OVERLOAD(I, InvertArray, BA2&);
KYT_OVERLOAD(I, InvertArray, DA2&);
// The last parameter has the element type of the matrix, D& for DA2 and I& for IA2, so integer
// input gets an integer output.
KYT_OVERLOAD(I, TraceOfArray, const DA2&, D&);
KYT_OVERLOAD(I, TraceOfArray, const IA2&, I&);
KYT_OVERLOAD(I, TransposeArray, DA2&);
KYT_OVERLOAD(I, TransposeArray, IA2&);
KYT_OVERLOAD(I, TransposeArray, BA2&);
// Source vector, four Integers, then target matrix. The Integers share one type, so exchanging two
// of them in the declaration would still pass this check.
KYT_OVERLOAD(I, CopyVectorToArrayColumn, const DA&, I, I, I, I, DA2&);
KYT_OVERLOAD(I, CopyVectorToArrayColumn, const IA&, I, I, I, I, IA2&);
KYT_OVERLOAD(I, CopyVectorToArrayColumn, const BA&, I, I, I, I, BA2&);
KYT_OVERLOAD(I, CopyVectorToArrayRow, const DA&, I, I, I, I, DA2&);
KYT_OVERLOAD(I, CopyVectorToArrayRow, const IA&, I, I, I, I, IA2&);
KYT_OVERLOAD(I, CopyVectorToArrayRow, const BA&, I, I, I, I, BA2&);

// ---- matrix algebra
KYT_OVERLOAD(I, MultiplyArrays, const IA2&, const DA2&, DA2&);
// One Double operand on either side is enough for a DA2 product; of the 2-D forms only IA2 with
// IA2 writes an IA2.
KYT_OVERLOAD(I, MultiplyArrays, const DA2&, const IA2&, DA2&);
KYT_OVERLOAD(I, MultiplyArrays, const DA2&, const DA2&, DA2&);
KYT_OVERLOAD(I, MultiplyArrays, const IA2&, const IA2&, IA2&);
// Two 1-D operands write a 2-D result here, unlike VectorDotProduct below, which writes a single
// scalar.
KYT_OVERLOAD(I, MultiplyArrays, const DA&, const DA&, DA2&);
KYT_OVERLOAD(I, MultiplyArrays, const IA&, const IA&, IA2&);
KYT_OVERLOAD(I, LUdecomposition, const DA2&, DA2&, DA2&);
// Besides the two DA2 outputs of LUdecomposition, this routine writes an IA2 and an Integer.
KYT_OVERLOAD(I, LUPdecomposition, const DA2&, DA2&, DA2&, IA2&, I&);
// The Double is the return value itself, so a caller gets no separate Integer result as from the
// decompositions around it.
KYT_OVERLOAD(D, Determinant, const DA2&);
KYT_OVERLOAD(I, EigenDecomposition, const DA2&, Boolean, DA2&, DA&);
KYT_OVERLOAD(I, PermuteArray, const DA2&, const IA2&, TApplyColRow, Boolean, DA2&);
KYT_OVERLOAD(I, VectorDotProduct, const DA&, const DA&, D&);
KYT_OVERLOAD(I, VectorDotProduct, const IA&, const IA&, I&);
KYT_OVERLOAD(I, VectorCrossProduct, const DA&, const DA&, DA&);
KYT_OVERLOAD(I, VectorCrossProduct, const IA&, const IA&, IA&);

// ---- normalization statistics
KYT_OVERLOAD(I, NormalizeColumns, DA2&);
KYT_OVERLOAD(I, NormalizeRows, DA2&);
KYT_OVERLOAD(void, MeanCenterColumnsOfArray, DA2&, DA&);
KYT_OVERLOAD(void, MeanCenterRowsOfArray, DA2&, DA&);
KYT_OVERLOAD(D, PearsonCorrCoeffColsOfArray, const DA2&, I, I);
// The Double form takes a D by value before its output array; the integer form has no such
// parameter, so the two differ in arity.
KYT_OVERLOAD(I, CheckLinearity, const DA&, D, IA&);
KYT_OVERLOAD(I, CheckLinearity, const IA&, IA&);
KYT_OVERLOAD(I, DistanceOfObjects, const DA2&, TDistMode, I, I, I, I, D&);
KYT_OVERLOAD(I, CalcHatMatrix, const DA2&, DA2&);
KYT_OVERLOAD(I, MeanVarArray, const DA&, I, I, D&, D&);
// Integer data still write to two D& outputs, so fractional results can be represented.
KYT_OVERLOAD(I, MeanVarArray, const IA&, I, I, D&, D&);
KYT_OVERLOAD(I, MeanVarArray, const DA2&, I, I, I, I, D&, D&);
KYT_OVERLOAD(I, MeanVarArray, const IA2&, I, I, I, I, D&, D&);
KYT_OVERLOAD(D, MeanAbsDev, const DA&, I, D&);
KYT_OVERLOAD(D, MeanAbsDev, const IA&, I, D&);
KYT_OVERLOAD(I, RescaleArray, DA&, I, I, TRescaleMode, D&, D&);
KYT_OVERLOAD(I, RescaleArray, DA2&, I, I, I, I, TRescaleMode, D&, D&);

// ---- array files
KYT_OVERLOAD(I, StoreArray, CS, const DA&, CS);
KYT_OVERLOAD(I, StoreArray, CS, const DA2&, CS);
KYT_OVERLOAD(I, StoreArray, CS, const DA3&, CS);
KYT_OVERLOAD(I, StoreArray, CS, const DA4&, CS);
KYT_OVERLOAD(I, StoreArray, CS, const IA&, CS);
KYT_OVERLOAD(I, StoreArray, CS, const IA2&, CS);
KYT_OVERLOAD(I, StoreArray, CS, const IA3&, CS);
KYT_OVERLOAD(I, StoreArray, CS, const IA4&, CS);
// The 3-D and 4-D arrays have a second form with a Boolean before the last string. It needs its
// own lines because the whole parameter list is compared.
KYT_OVERLOAD(I, StoreArray, CS, const DA3&, Boolean, CS);
KYT_OVERLOAD(I, StoreArray, CS, const DA4&, Boolean, CS);
KYT_OVERLOAD(I, StoreArray, CS, const IA3&, Boolean, CS);
KYT_OVERLOAD(I, StoreArray, CS, const IA4&, Boolean, CS);
// Constness is the reverse of StoreArray: the array and the last string are writable, so a caller
// must pass a String variable there, not a literal.
KYT_OVERLOAD(I, LoadArray, CS, IA&, String&);
KYT_OVERLOAD(I, LoadArray, CS, IA2&, String&);
KYT_OVERLOAD(I, LoadArray, CS, IA3&, String&);
KYT_OVERLOAD(I, LoadArray, CS, DA&, String&);
KYT_OVERLOAD(I, LoadArray, CS, DA2&, String&);
KYT_OVERLOAD(I, LoadArray, CS, DA3&, String&);
KYT_OVERLOAD(I, LoadArray, CS, IA4&, String&);
KYT_OVERLOAD(I, LoadArray, CS, DA4&, String&);
KYT_OVERLOAD(void, SaveBinaryArray, CS, const IA2&, CS);
KYT_OVERLOAD(void, SaveBinaryArray, CS, const DA2&, CS);
KYT_OVERLOAD(void, SaveBinaryArray, CS, const DA3&, CS);
KYT_OVERLOAD(void, SaveBinaryArray, CS, const DA4&, CS);
KYT_OVERLOAD(I, LoadBinaryArray, CS, IA2&, String&, Boolean);
KYT_OVERLOAD(I, LoadBinaryArray, CS, DA2&, String&, Boolean);
KYT_OVERLOAD(I, LoadBinaryArray, CS, DA3&, String&, Boolean);
KYT_OVERLOAD(I, LoadBinaryArray, CS, DA4&, String&, Boolean);
// No array is passed; everything read comes back through six writable references: four Integers, a
// String and a fifth Integer.
KYT_OVERLOAD(Boolean, ReadBinaryArrayHeader, CS, I&, I&, I&, I&, String&, I&);

// ---- array images
KYT_OVERLOAD(I, ConvertToColorMap, IA2&, const TColorArray*);
KYT_OVERLOAD(I, SaveArrayAsImg, CS, const IA2&, I);

}  // namespace
}  // namespace kyt
