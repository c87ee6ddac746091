// Records the notifications of a numeric container (OnChange, OnResize, OnSortExchange) as
// short texts in the order they arrive, checking that each one names the container as Sender.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/classes/classes.h"

namespace kyt::test {

class TEventRecorder {
 public:
  // Attaches handlers to Obj's OnChange, OnResize and, where it has one, OnSortExchange.
  template <class C>
  explicit TEventRecorder(C& Obj) {
    TObject* Self = &Obj;
    Obj.OnChange = [this, Self](TObject* Sender) { Record(Sender, Self, "change"); };
    Obj.OnResize = [this, Self](TObject* Sender) { Record(Sender, Self, "resize"); };
    if constexpr (requires { Obj.OnSortExchange; })
      Obj.OnSortExchange = [this, Self](TObject* Sender, Byte What, LongInt i1, LongInt i2,
                                        LongInt First, LongInt Last) {
        Record(Sender, Self,
               "exchange " + std::to_string(What) + " " + std::to_string(i1) + " " +
                   std::to_string(i2) + " " + std::to_string(First) + " " + std::to_string(Last));
      };
  }

  const std::vector<std::string>& Events() const { return FEvents; }
  void Clear() { FEvents.clear(); }
  // The number of OnChange events recorded.
  std::size_t Changes() const { return Count("change"); }

  // A list of n copies of Event, for expected sequences.
  static std::vector<std::string> Repeat(const std::string& Event, std::size_t n) {
    return std::vector<std::string>(n, Event);
  }

 private:
  void Record(TObject* Sender, TObject* Self, std::string Event) {
    EXPECT_EQ(Sender, Self) << "Sender of " << Event;
    FEvents.push_back(std::move(Event));
  }
  std::size_t Count(const std::string& Event) const {
    std::size_t n = 0;
    for (const auto& e : FEvents) n += e == Event ? 1 : 0;
    return n;
  }
  std::vector<std::string> FEvents;
};

// Concatenates expected event lists.
inline std::vector<std::string> Seq(std::initializer_list<std::vector<std::string>> Parts) {
  std::vector<std::string> All;
  for (const auto& p : Parts) All.insert(All.end(), p.begin(), p.end());
  return All;
}

}  // namespace kyt::test
