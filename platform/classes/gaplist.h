// TGapList: a sequence of items in one vector, with free room before the first item, after the
// last one and in a gap inside, at the place of the last insertion or deletion there. An item
// added or deleted at either end moves no other item; one inserted or deleted inside moves the
// items between the gap and its place (none when it is where the last change was), so that
// changes one after another at or near one place cost a move each however long the list is.
// When a room is full the items move once into a vector with room for half as many items there
// and an eighth at the two other places.
#pragma once

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

namespace kyt {

template <class T>
class TGapList {
 public:
  std::size_t size() const { return (FGap - FBegin) + (FEnd - FGapEnd); }
  bool empty() const { return size() == 0; }
  T& operator[](std::size_t I) { return FItems[Slot(I)]; }
  const T& operator[](std::size_t I) const { return FItems[Slot(I)]; }

  // No items; the room they took stays for the items added next (as a vector keeps its
  // capacity).
  void clear() {
    for (std::size_t i = 0, n = size(); i < n; ++i) FItems[Slot(i)] = T();
    FBegin = FGap = FGapEnd = FEnd = 0;
  }
  // The items from First to Last (in place of those held).
  template <class It>
  void assign(It First, It Last) {
    FItems.assign(First, Last);
    FBegin = 0;
    FGap = FGapEnd = FEnd = FItems.size();
  }
  void push_back(T Value) { insert(size(), std::move(Value)); }

  // Inserts Value before item I (I == size(): at the end).
  void insert(std::size_t I, T Value) {
    const std::size_t n = size();
    // At either end, in the room there; inside, in the gap. A full room or gap makes room.
    if (I == 0 && n > 0) {
      if (FBegin == 0) Relayout(0);
      FItems[--FBegin] = std::move(Value);
    } else if (I == n) {
      if (FEnd == FItems.size()) Relayout(n);
      FItems[FEnd++] = std::move(Value);
    } else {
      if (FGap == FGapEnd) Relayout(I);
      MoveGap(I);
      FItems[FGap++] = std::move(Value);
    }
  }

  // Deletes item I.
  void erase(std::size_t I) {
    const std::size_t n = size();
    if (I == 0) {
      T& first = FItems[Slot(0)];
      first = T();
      if (FGap == FBegin) {
        // The first item follows the gap: the gap takes it.
        ++FGapEnd;
      } else {
        ++FBegin;
      }
      Normalize();
      return;
    }
    if (I + 1 == n) {
      FItems[Slot(I)] = T();
      if (FGapEnd == FEnd) {
        --FGap;
      } else {
        --FEnd;
      }
      Normalize();
      return;
    }
    MoveGap(I);
    FItems[FGapEnd++] = T();
    Normalize();
  }

 private:
  std::size_t Slot(std::size_t I) const {
    const std::size_t p = FBegin + I;
    return p < FGap ? p : p + (FGapEnd - FGap);
  }
  // An empty gap, or one at either end of the items, becomes part of that end's room.
  void Normalize() {
    if (FGap == FBegin) {
      FBegin = FGap = FGapEnd;
    } else if (FGapEnd == FEnd) {
      FEnd = FGapEnd = FGap;
    }
  }
  // Moves the gap so that it lies before item I.
  void MoveGap(std::size_t I) {
    const std::size_t to = FBegin + I;
    if (FGap == FGapEnd) {
      FGap = FGapEnd = to;
      return;
    }
    while (FGap > to) FItems[--FGapEnd] = std::move(FItems[--FGap]);
    while (FGap < to) FItems[FGap++] = std::move(FItems[FGapEnd++]);
  }
  // Moves the items into a new vector with room at both ends and a gap before item I: half as
  // many places as items where the change goes (the start for I == 0, the end for I == size(),
  // else the gap), an eighth at the two others.
  void Relayout(std::size_t I) {
    const std::size_t n = size(), room = std::max<std::size_t>(16, n / 8),
                      wide = std::max<std::size_t>(16, n / 2);
    const std::size_t front = I == 0 ? wide : room, end = I == n ? wide : room,
                      gap = I == 0 || I == n ? room : wide;
    std::vector<T> items(front + n + gap + end);
    for (std::size_t i = 0; i < n; ++i)
      items[front + i + (i < I ? 0 : gap)] = std::move(FItems[Slot(i)]);
    FItems = std::move(items);
    FBegin = front;
    FGap = front + I;
    FGapEnd = FGap + gap;
    FEnd = front + n + gap;
  }

  // The items are FItems[FBegin, FGap) and FItems[FGapEnd, FEnd).
  std::vector<T> FItems;
  std::size_t FBegin = 0, FGap = 0, FGapEnd = 0, FEnd = 0;
};

}  // namespace kyt
