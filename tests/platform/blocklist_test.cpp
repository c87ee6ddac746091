// The block list, and the gap list each of its blocks is, against a plain vector: runs of
// insertions and deletions at the ends, at one place inside and at random places, with blocks small
// enough that they split and join all the time, emptied once on the way and filled again (in the
// room the emptied blocks kept), the whole sequence compared after each change, and each item's
// neighbours read with one search.
#include "platform/classes/blocklist.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace kyt {
namespace {

// Where a change goes: 0 the start, 1 the end, 2 next to the last change, 3 anywhere.
struct TPlaces {
  const char* Name;
  std::vector<int> Places;
};
const TPlaces kPlaces[] = {
    {"ends", {0, 1}}, {"one place", {2}}, {"anywhere", {3}}, {"all", {0, 1, 2, 3}}};

// A list of blocks (with BlockCount, ForEach and FindIf), not a single gap list.
template <class L>
concept Blocked = requires(const L& List) {
  List.BlockCount();
};

// The list and the model hold the same items, read by index (and for a list of blocks by
// ForEach and by FindIf).
template <class L>
void ExpectSame(const L& List, const std::vector<std::string>& Model, int Step) {
  ASSERT_EQ(List.size(), Model.size()) << "step " << Step;
  ASSERT_EQ(List.empty(), Model.empty()) << "step " << Step;
  for (std::size_t i = 0; i < Model.size(); ++i)
    ASSERT_EQ(List[i], Model[i]) << "step " << Step << " item " << i;
  if constexpr (Blocked<L>) {
    std::vector<std::string> visited;
    List.ForEach([&visited](const std::string& S) { visited.push_back(S); });
    ASSERT_EQ(visited, Model) << "step " << Step;
    if (!Model.empty()) {
      const std::size_t middle = Model.size() / 2;
      ASSERT_EQ(List.FindIf([&](const std::string& S) { return S == Model[middle]; }), middle);
    }
    ASSERT_EQ(List.FindIf([](const std::string& S) { return S == "none"; }), Model.size());
  }
}

// Items I - 1, I and I + 1 of a list of blocks as Around finds them, against the model.
template <class L>
void ExpectNeighbours(L& List, const std::vector<std::string>& Model, int Step) {
  for (std::size_t i = 0; i < Model.size(); ++i) {
    const auto n = List.Around(i);
    ASSERT_EQ(*n.Item, Model[i]) << "step " << Step << " item " << i;
    if (i == 0) {
      ASSERT_EQ(n.Before, nullptr) << "step " << Step;
    } else {
      ASSERT_NE(n.Before, nullptr) << "step " << Step << " item " << i;
      ASSERT_EQ(*n.Before, Model[i - 1]) << "step " << Step << " item " << i;
    }
    if (i + 1 == Model.size()) {
      ASSERT_EQ(n.After, nullptr) << "step " << Step;
    } else {
      ASSERT_NE(n.After, nullptr) << "step " << Step << " item " << i;
      ASSERT_EQ(*n.After, Model[i + 1]) << "step " << Step << " item " << i;
    }
  }
}

// Random changes of a list (of blocks of at most MaxBlock items) against a vector; the list
// grows in the first half of the steps and shrinks in the second, to nothing at the end, and is
// emptied by clear once while it grows. Returns how often the number of blocks rose and fell.
template <class L, std::size_t MaxBlock = 0>
std::pair<int, int> RunAgainstVector(const TPlaces& Case, int Steps) {
  std::mt19937 random(7);
  L list;
  std::vector<std::string> model;
  std::size_t last = 0, blocks = 0;
  int rises = 0, falls = 0;
  for (int step = 0; step < Steps || !model.empty(); ++step) {
    const std::size_t n = model.size();
    const int place = Case.Places[random() % Case.Places.size()];
    std::size_t at = place == 0   ? 0
                     : place == 1 ? n
                     : place == 2 ? std::min(last, n)
                                  : random() % (n + 1);
    const bool insert = step < Steps && (n == 0 || random() % 100 < (step < Steps / 2 ? 70u : 30u));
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
    if (step == Steps / 4) {
      list.clear();
      model.clear();
    }
    if constexpr (Blocked<L>) {
      rises += list.BlockCount() > blocks;
      falls += list.BlockCount() < blocks;
      blocks = list.BlockCount();
      // No block is empty, none holds more than MaxBlock items.
      EXPECT_LE(blocks, model.size()) << "step " << step;
      EXPECT_GE(blocks * MaxBlock, model.size()) << "step " << step;
    }
    ExpectSame(list, model, step);
    if constexpr (Blocked<L>) ExpectNeighbours(list, model, step);
    if (::testing::Test::HasFatalFailure()) return {rises, falls};
  }
  EXPECT_TRUE(list.empty());
  return {rises, falls};
}

TEST(BlockList, ChangesAnywhereKeepTheSequenceOfAPlainVector) {
  for (const TPlaces& c : kPlaces) {
    SCOPED_TRACE(c.Name);
    // Blocks of 4 and 7 items (the least, and an odd size) split and join at every few
    // changes; blocks of the default size hold these lists in a few.
    const auto [rises4, falls4] = RunAgainstVector<TBlockList<std::string, 4>, 4>(c, 1200);
    const auto [rises7, falls7] = RunAgainstVector<TBlockList<std::string, 7>, 7>(c, 1200);
    RunAgainstVector<TBlockList<std::string>, 512>(c, 3000);
    EXPECT_GT(rises4, 50);
    EXPECT_GT(falls4, 50);
    EXPECT_GT(rises7, 20);
    EXPECT_GT(falls7, 20);
  }
}

TEST(GapList, ChangesAnywhereKeepTheSequenceOfAPlainVector) {
  // The blocks' own list: one gap list holding the whole sequence.
  for (const TPlaces& c : kPlaces) {
    SCOPED_TRACE(c.Name);
    RunAgainstVector<TGapList<std::string>>(c, 3000);
  }
}

TEST(BlockList, AssignClearAndPushBackKeepTheSequence) {
  // Lists assigned from vectors of these sizes (across one and several blocks of 6), then
  // items added at the end, at the front and deleted from the middle.
  for (const std::size_t size : {0u, 1u, 2u, 3u, 4u, 5u, 6u, 7u, 13u, 100u}) {
    SCOPED_TRACE(size);
    std::vector<std::string> model;
    for (std::size_t i = 0; i < size; ++i) model.push_back("a" + std::to_string(i));
    TBlockList<std::string, 6> list;
    list.push_back("before");
    list.assign(model.begin(), model.end());
    ExpectSame(list, model, 0);
    for (int i = 0; i < 20; ++i) {
      list.push_back("end " + std::to_string(i));
      model.push_back("end " + std::to_string(i));
      list.insert(0, "front " + std::to_string(i));
      model.insert(model.begin(), "front " + std::to_string(i));
      list.erase(model.size() / 2);
      model.erase(model.begin() + static_cast<std::ptrdiff_t>(model.size() / 2));
      ExpectSame(list, model, i);
    }
    list[0] = "changed";
    model[0] = "changed";
    const TBlockList<std::string, 6> copy = list;
    ExpectSame(copy, model, 20);
    list.clear();
    ExpectSame(list, {}, 21);
    EXPECT_EQ(list.BlockCount(), 0u);
    list.push_back("again");
    ExpectSame(list, {"again"}, 22);
    // A copy takes the items, and a list assigned over one with spare room holds them alone.
    TBlockList<std::string, 6> other = copy;
    other.clear();
    other = list;
    ExpectSame(other, {"again"}, 23);
    other.assign(model.begin(), model.end());
    ExpectSame(other, model, 24);
  }
}

// FirstWhere against std::lower_bound and std::upper_bound on a plain vector: sorted lists with
// runs of equal items longer than a block (so that equal items lie across block edges), built by
// adding at the end (full blocks), by assign (half-full blocks) and by sorted insertion (blocks
// split anywhere), searched over every subrange edge pair from a set, for every value and the
// values outside.
template <class L>
void CheckFirstWhere(const char* How, const std::vector<int>& Model, const L& List) {
  const std::size_t n = Model.size();
  ASSERT_EQ(List.size(), n) << How;
  std::vector<std::size_t> edges;
  for (std::size_t i = 0; i <= n; i += 1 + i % 5) edges.push_back(i);
  edges.push_back(n);
  for (std::size_t lo : edges)
    for (std::size_t hi : edges) {
      if (hi < lo) continue;
      for (int v = -1; v <= 11; ++v) {
        const auto first = Model.begin() + static_cast<std::ptrdiff_t>(lo);
        const auto last = Model.begin() + static_cast<std::ptrdiff_t>(hi);
        const auto low = static_cast<std::size_t>(std::lower_bound(first, last, v) - Model.begin());
        const auto up = static_cast<std::size_t>(std::upper_bound(first, last, v) - Model.begin());
        ASSERT_EQ(List.FirstWhere(lo, hi, [v](int x) { return x >= v; }), low)
            << How << " not before " << v << " in [" << lo << ", " << hi << ")";
        ASSERT_EQ(List.FirstWhere(lo, hi, [v](int x) { return x > v; }), up)
            << How << " after " << v << " in [" << lo << ", " << hi << ")";
      }
    }
}

template <class L>
void FirstWhereCases() {
  struct TCase {
    const char* Name;
    std::size_t Count;
    int Values;  // items drawn from 0 .. Values - 1 (one value: the whole list equal)
  };
  const TCase cases[] = {{"empty", 0, 10},    {"one", 1, 10},         {"all equal", 40, 1},
                         {"two runs", 37, 2}, {"long runs", 120, 10}, {"short runs", 90, 40}};
  std::mt19937 random(7);
  for (const TCase& c : cases) {
    std::vector<int> model(c.Count);
    for (int& x : model) x = static_cast<int>(random() % static_cast<unsigned>(c.Values));
    std::sort(model.begin(), model.end());
    L pushed, assigned, inserted;
    for (int x : model) pushed.push_back(x);
    assigned.assign(model.begin(), model.end());
    std::vector<int> sorted;
    for (std::size_t i = 0; i < c.Count; ++i) {
      const int x = static_cast<int>(random() % static_cast<unsigned>(c.Values));
      const auto at = std::upper_bound(sorted.begin(), sorted.end(), x);
      inserted.insert(static_cast<std::size_t>(at - sorted.begin()), x);
      sorted.insert(at, x);
    }
    SCOPED_TRACE(c.Name);
    CheckFirstWhere("added", model, pushed);
    CheckFirstWhere("assigned", model, assigned);
    CheckFirstWhere("inserted", sorted, inserted);
  }
}

TEST(BlockList, FirstWhereFindsWhatLowerAndUpperBoundFind) {
  FirstWhereCases<TBlockList<int, 4>>();
  FirstWhereCases<TBlockList<int, 7>>();
  FirstWhereCases<TBlockList<int>>();
}

}  // namespace
}  // namespace kyt
