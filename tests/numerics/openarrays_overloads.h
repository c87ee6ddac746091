// Shared by the overload tests of the array family: a macro that takes the address of one
// overload with exactly the given result and parameter types (a missing or mistyped overload
// fails to compile) and counts it, and short names for the array types.
#pragma once

#include <gtest/gtest.h>

#include "numerics/KYT_openarrays.h"

#define KYT_OVERLOAD(Ret, Name, ...) \
  do {                               \
    Ret (*p)(__VA_ARGS__) = &Name;   \
    EXPECT_NE(p, nullptr);           \
    ++Count;                         \
  } while (0)

namespace kyt::overloads {

using DA = TDoubleArray;
using DA2 = TDouble2DArray;
using DA3 = TDouble3DArray;
using DA4 = TDouble4DArray;
using IA = TIntArray;
using IA2 = TInt2DArray;
using IA3 = TInt3DArray;
using IA4 = TInt4DArray;
using BA = TBoolArray;
using BA2 = TBool2DArray;
using SA = TSingleArray;
using I = Integer;
using D = Double;
using CS = const String&;

}  // namespace kyt::overloads
