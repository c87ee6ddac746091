// Test helper: checks that a call raises exception class E with exactly the given message.
#pragma once

#include <gtest/gtest.h>

#include <functional>

namespace kyt::test {

template <class E>
void ExpectError(const std::function<void()>& f, const char* message) {
  try {
    f();
    ADD_FAILURE() << "no exception, expected \"" << message << "\"";
  } catch (const E& e) {
    EXPECT_STREQ(e.what(), message);
  }
}

}  // namespace kyt::test
