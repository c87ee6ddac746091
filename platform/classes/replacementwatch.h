// Test hook of the file replacement: a look at each new file the moment it is made.
#pragma once

#include <functional>
#include <string>

namespace kyt::detail {

// While a TReplacementWatch lives, each TFileReplacement on the thread that made it calls
// Created with the new file's name and handle as soon as the file is made, before anything
// else is done to it. Watches nest; the latest holds.
class TReplacementWatch {
 public:
  explicit TReplacementWatch(std::function<void(const std::string& Name, int Handle)> Created);
  ~TReplacementWatch();
  TReplacementWatch(const TReplacementWatch&) = delete;
  TReplacementWatch& operator=(const TReplacementWatch&) = delete;
  void Created(const std::string& Name, int Handle) const { FCreated(Name, Handle); }

 private:
  std::function<void(const std::string&, int)> FCreated;
  const TReplacementWatch* FPrevious;
};

}  // namespace kyt::detail
