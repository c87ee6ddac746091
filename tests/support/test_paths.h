// Where the tests find their data files and the build's own libraries. Every test source sees
// this header (the test suites include it on the command line), so that no test source carries
// the absolute paths of one checkout: the compiler cache then serves the same objects to every
// clone of the tree.
#pragma once

namespace kyt::test {

// The tests' data folder (tests/data) of the source tree the suite was configured from.
const char* DataDir();
// The top of the build folder (where core/libkytcore_rt.so lies, for instance).
const char* BinaryDir();

}  // namespace kyt::test

#define KYT_TEST_DATA_DIR (::kyt::test::DataDir())
#define KYT_BINARY_DIR (::kyt::test::BinaryDir())
