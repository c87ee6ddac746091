// The gap list against a plain vector: runs of insertions and deletions at the ends, at one
// place inside and at random places, with the whole sequence compared after each change.
#include "platform/classes/gaplist.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kyt {
namespace {

TEST(GapList, ChangesAnywhereKeepTheSequenceOfAPlainVector) {
  // Where a change goes: 0 the start, 1 the end, 2 next to the last change, 3 anywhere.
  struct TCase {
    const char* Name;
    std::vector<int> Places;
  };
  const TCase cases[] = {
      {"ends", {0, 1}}, {"one place", {2}}, {"anywhere", {3}}, {"all", {0, 1, 2, 3}}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    std::mt19937 random(7);
    TGapList<std::string> list;
    std::vector<std::string> model;
    std::size_t last = 0;
    for (int step = 0; step < 3000; ++step) {
      const std::size_t n = model.size();
      const int place = c.Places[random() % c.Places.size()];
      std::size_t at = place == 0   ? 0
                       : place == 1 ? n
                       : place == 2 ? std::min(last, n)
                                    : random() % (n + 1);
      // More insertions than deletions in the first half, the other way round after it.
      const bool insert = n == 0 || random() % 100 < (step < 1500 ? 65u : 35u);
      if (insert) {
        const std::string s = "item " + std::to_string(step);
        list.insert(at, s);
        model.insert(model.begin() + static_cast<std::ptrdiff_t>(at), s);
      } else {
        if (at == n) --at;
        list.erase(at);
        model.erase(model.begin() + static_cast<std::ptrdiff_t>(at));
      }
      last = at;
      ASSERT_EQ(list.size(), model.size()) << "step " << step;
      for (std::size_t i = 0; i < model.size(); ++i)
        ASSERT_EQ(list[i], model[i]) << "step " << step << " item " << i;
    }
    list.clear();
    EXPECT_TRUE(list.empty());
  }
}

}  // namespace
}  // namespace kyt
