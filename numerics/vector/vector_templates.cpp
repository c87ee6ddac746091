// The one translation unit that instantiates the vector templates: the topic sources of
// TVectorBase are included here, so that each element type is instantiated exactly once.
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <new>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/KYT_streams.h"
#include "numerics/KYT_math1.h"
#include "numerics/KYT_vector.h"
#include "numerics/detail/container_stats.h"
#include "numerics/detail/container_support.h"
#include "numerics/detail/openarrays_cells.h"
#include "numerics/detail/openarrays_shape.h"
#include "numerics/matrix/matrix_io.h"
#include "numerics/vector/vector_text.h"
#include "platform/classes/textfile.h"
#include "platform/rtl/math.h"
#include "platform/rtl/random.h"

// clang-format off
#include "numerics/vector/vector_core.inl"
#include "numerics/vector/vector_stats.inl"
#include "numerics/vector/vector_compute.inl"
#include "numerics/vector/vector_stream.inl"
#include "numerics/vector/vector_textfile.inl"
#include "numerics/vector/vector_asc.inl"
// clang-format on

namespace kyt {

template class TVectorBase<Double>;
template class TVectorBase<Integer>;

}  // namespace kyt
