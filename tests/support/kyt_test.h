// Test support shared by every package's tests: exception checks by type and exact message,
// a temporary folder that removes itself, and a scoped value for globals.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <atomic>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

#include "platform/rtl/strings.h"

namespace kyt::test {

namespace detail {

inline std::string MessageText(const char* m) {
  return m;
}
inline std::string MessageText(const std::string& m) {
  return m;
}
inline std::string MessageText(std::string_view m) {
  return std::string(m);
}
inline std::string MessageText(const char16_t* m) {
  return StringToUtf8(String(m));
}
inline std::string MessageText(const String& m) {
  return StringToUtf8(m);
}

}  // namespace detail

}  // namespace kyt::test

// Expects `statement` to raise exactly `ExceptionType` (not a class derived from it) whose
// message equals `message` (UTF-8 or UTF-16 text). Any other outcome is a test failure that
// names the statement, the class raised and its message.
#define KYT_EXPECT_RAISES(statement, ExceptionType, message) \
  KYT_DETAIL_EXPECT_RAISES(statement, ExceptionType, message, (void)0)

// KYT_EXPECT_RAISES for a class with an ErrorCode member (EInOutError): the code must equal
// `code` too.
#define KYT_EXPECT_RAISES_CODE(statement, ExceptionType, message, code)                          \
  KYT_DETAIL_EXPECT_RAISES(statement, ExceptionType, message,                                    \
                           EXPECT_EQ(dynamic_cast<const ExceptionType&>(kyt_e_).ErrorCode, code) \
                               << "error code of " #statement)

// `extra` runs when the class and the message are right, with the exception as kyt_e_.
#define KYT_DETAIL_EXPECT_RAISES(statement, ExceptionType, message, extra)                         \
  do {                                                                                             \
    bool kyt_raised_ = false;                                                                      \
    try {                                                                                          \
      statement;                                                                                   \
    } catch (const std::exception& kyt_e_) {                                                       \
      kyt_raised_ = true;                                                                          \
      if (typeid(kyt_e_) != typeid(ExceptionType)) {                                               \
        ADD_FAILURE() << #statement " raised " << typeid(kyt_e_).name() << " (\"" << kyt_e_.what() \
                      << "\"), expected " #ExceptionType;                                          \
      } else {                                                                                     \
        EXPECT_EQ(std::string(kyt_e_.what()), ::kyt::test::detail::MessageText(message))           \
            << "message of " #statement;                                                           \
        extra;                                                                                     \
      }                                                                                            \
    } catch (...) {                                                                                \
      kyt_raised_ = true;                                                                          \
      ADD_FAILURE() << #statement                                                                  \
          " raised something that is not a std::exception, expected " #ExceptionType;              \
    }                                                                                              \
    if (!kyt_raised_) ADD_FAILURE() << #statement " raised nothing, expected " #ExceptionType;     \
  } while (0)

namespace kyt::test {

// A fresh, uniquely named folder below the system's temporary folder, removed with everything
// in it when the object goes out of scope (also when an assertion ends the test early).
class TempDir {
 public:
  TempDir() {
    std::string t = (std::filesystem::temp_directory_path() / "kyt_test_XXXXXX").string();
    if (::mkdtemp(t.data()) == nullptr) throw std::runtime_error("TempDir: mkdtemp failed");
    path_ = t;
  }
  ~TempDir() {
    std::error_code ec;
    // Entries made read-only by a test must become removable again.
    for (auto it = std::filesystem::recursive_directory_iterator(path_, ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec))
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ec);
    std::filesystem::remove_all(path_, ec);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  // The folder itself (rel empty) or a path inside it, as UTF-8 and as a String.
  std::string Path(const std::string& rel = "") const {
    return rel.empty() ? path_ : path_ + "/" + rel;
  }
  String U(const std::string& rel = "") const { return Utf8ToString(Path(rel)); }
  // Writes / reads a whole file inside the folder, byte for byte.
  void Put(const std::string& rel, const std::string& bytes) const {
    std::ofstream(Path(rel), std::ios::binary) << bytes;
  }
  std::string Get(const std::string& rel) const {
    // In one read: files of megabytes are compared in tests run under the sanitizers.
    std::ifstream f(Path(rel), std::ios::binary | std::ios::ate);
    if (!f) return {};
    std::string Bytes(static_cast<std::size_t>(f.tellg()), '\0');
    f.seekg(0);
    f.read(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    Bytes.resize(static_cast<std::size_t>(f.gcount()));
    return Bytes;
  }
  void Dir(const std::string& rel) const { std::filesystem::create_directories(Path(rel)); }

 private:
  std::string path_;
};

// Sets a variable (typically a process-wide global or hook) for the rest of the scope and
// restores its previous value on exit. Works for std::atomic globals too.
template <class T>
class ScopedValue {
 public:
  template <class U>
  ScopedValue(T& ref, U&& value) : ref_(ref), old_(ref) {
    ref_ = std::forward<U>(value);
  }
  ~ScopedValue() { ref_ = std::move(old_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& ref_;
  T old_;
};

template <class T>
class ScopedValue<std::atomic<T>> {
 public:
  template <class U>
  ScopedValue(std::atomic<T>& ref, U&& value) : ref_(ref), old_(ref.load()) {
    ref_.store(std::forward<U>(value));
  }
  ~ScopedValue() { ref_.store(old_); }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  std::atomic<T>& ref_;
  T old_;
};

template <class T, class U>
ScopedValue(T&, U&&) -> ScopedValue<T>;

// Sets (or, with nullptr, removes) an environment variable for the rest of the scope and
// restores its previous state on exit.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    if (value != nullptr)
      ::setenv(name, value, 1);
    else
      ::unsetenv(name);
  }
  ~ScopedEnv() {
    if (had_)
      ::setenv(name_.c_str(), old_.c_str(), 1);
    else
      ::unsetenv(name_.c_str());
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_, old_;
  bool had_ = false;
};

}  // namespace kyt::test
