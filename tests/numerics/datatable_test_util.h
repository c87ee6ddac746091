// Helpers for the data-table tests: an event recorder over the table's notifications and a
// builder of tables from columns of values.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "numerics/KYT_datatable.h"

namespace kyt::test {

// Records the table's notifications in order as short texts: "change", "setup", "names",
// "attrib", "state", "resize oc or nc nr", "exchange w i1 i2 f l", "percent p"; every one must
// name the table as Sender.
class TTableRecorder {
 public:
  explicit TTableRecorder(TDataTable& T) : FTable(&T) {
    T.OnChange = Note("change");
    T.OnChangeSetup = Note("setup");
    T.OnChangeNames = Note("names");
    T.OnChangeAttrib = Note("attrib");
    T.OnChangeCellState = Note("state");
    T.OnResize = [this](TObject* Sender, Integer oc, Integer orr, Integer nc, Integer nr) {
      Record(Sender, "resize " + Join({oc, orr, nc, nr}));
    };
    T.OnSortExchange = [this](TObject* Sender, Byte w, LongInt i1, LongInt i2, LongInt f,
                              LongInt l) {
      Record(Sender, "exchange " + Join({w, i1, i2, f, l}));
    };
    T.OnPercentDone = [this](TObject* Sender, Integer p) {
      Record(Sender, "percent " + std::to_string(p));
    };
  }

  const std::vector<std::string>& Events() const { return FEvents; }
  // The events recorded so far, cleared afterwards.
  std::vector<std::string> Take() { return std::exchange(FEvents, {}); }
  void Clear() { FEvents.clear(); }

 private:
  TNotifyEvent Note(const char* Name) {
    return [this, Name](TObject* Sender) { Record(Sender, Name); };
  }
  void Record(TObject* Sender, std::string Event) {
    EXPECT_EQ(Sender, FTable) << "Sender of " << Event;
    FEvents.push_back(std::move(Event));
  }
  static std::string Join(std::initializer_list<Integer> v) {
    std::string s;
    for (const Integer x : v) s += (s.empty() ? "" : " ") + std::to_string(x);
    return s;
  }
  TDataTable* FTable;
  std::vector<std::string> FEvents;
};

// A table whose columns hold Columns (Columns[c - 1][r - 1] is cell (c, r)), no handlers.
inline std::unique_ptr<TDataTable> MakeTable(const std::vector<std::vector<Double>>& Columns) {
  auto t = std::make_unique<TDataTable>(nullptr);
  t->Resize(static_cast<Integer>(Columns.size()), static_cast<Integer>(Columns[0].size()));
  for (std::size_t c = 0; c < Columns.size(); ++c)
    for (std::size_t r = 0; r < Columns[c].size(); ++r)
      t->SetElem(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, Columns[c][r]);
  return t;
}

// Sets the states of a table from columns of states.
inline void SetStates(TDataTable& t, const std::vector<std::vector<Byte>>& Columns) {
  for (std::size_t c = 0; c < Columns.size(); ++c)
    for (std::size_t r = 0; r < Columns[c].size(); ++r)
      t.SetCellState(static_cast<Integer>(c) + 1, static_cast<Integer>(r) + 1, Columns[c][r]);
}

// The values of a column as stored in the matrix.
inline std::vector<Double> StoredColumn(const TDataTable& t, Integer c) {
  std::vector<Double> v;
  for (Integer r = 1; r <= t.NrOfRows(); ++r) v.push_back(t.NumericData()->GetVal(c, r));
  return v;
}

inline std::vector<Byte> StateColumn(const TDataTable& t, Integer c) {
  std::vector<Byte> v;
  for (Integer r = 1; r <= t.NrOfRows(); ++r) v.push_back(t.CellState(c, r));
  return v;
}

inline std::vector<std::string> RowNames(const TDataTable& t) {
  std::vector<std::string> v;
  for (Integer r = 1; r <= t.NrOfRows(); ++r) v.push_back(t.RowName(r).Str());
  return v;
}

inline std::vector<std::string> ColNames(const TDataTable& t) {
  std::vector<std::string> v;
  for (Integer c = 1; c <= t.NrOfColumns(); ++c) v.push_back(t.ColName(c).Str());
  return v;
}

}  // namespace kyt::test
