#include "tests/support/test_paths.h"

namespace kyt::test {

// The build passes the two folders to this file alone.
const char* DataDir() {
  return KYT_TEST_DATA_PATH;
}

const char* BinaryDir() {
  return KYT_BINARY_PATH;
}

}  // namespace kyt::test
