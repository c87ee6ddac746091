// Shared by the overload checks of the array family: a compile-time check that the overload of
// Name with exactly the given result and parameter types exists (taking its address selects it;
// a missing or mistyped overload fails to compile), and short names for the array types.
#pragma once

#include <type_traits>

#include "numerics/KYT_openarrays.h"

// The cast to the exact function pointer type resolves the overload set in an unevaluated
// context; it compiles only when that overload exists.
#define KYT_OVERLOAD(Ret, Name, ...)                                                            \
  static_assert(                                                                                \
      std::is_same_v<decltype(static_cast<Ret (*)(__VA_ARGS__)>(&Name)), Ret (*)(__VA_ARGS__)>, \
      #Name)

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
