// A small table of short texts: filled, sorted by two columns, searched, edited, and its
// numbers written in engineering notation and as Roman numerals.
#include <cstdio>

#include "core/KYT_dstruct.h"
#include "numerics/KYT_math1.h"

using namespace kyt;

namespace {
void Show(const TStringArray& t, const char* title) {
  std::printf("%s\n", title);
  for (Integer r = 1; r <= t.NrOfRows(); ++r) {
    for (Integer c = 1; c <= t.NrOfColumns(); ++c)
      std::printf("  %-10s", StringToUtf8(AnsiToString(t.GetString(c, r).View())).c_str());
    std::printf("\n");
  }
}
}  // namespace

int main() {
  TStringArray t(nullptr);
  t.Resize(3, 5);
  const char* rows[5][2] = {{"resistor", "4700"},
                            {"capacitor", "0.0000022"},
                            {"Inductor", "0.01"},
                            {"resistor", "1000"},
                            {"capacitor", "0.0000001"}};
  for (Integer r = 1; r <= 5; ++r) {
    t.SetString(1, r, rows[r - 1][0]);
    t.SetString(2, r, rows[r - 1][1]);
    // Column 3: the value in engineering notation, computed from column 2.
    t.SetString(3, r, StringToAnsi(EEngStr(t.AsNumber(2, r), 3)));
  }
  Show(t, "as entered:");

  t.Sort(1, 2, true, false);  // by part (case folded), then by value descending as text
  Show(t,
       "sorted by part (A-Z folded, so Inductor comes between the c and the r), then by value\n"
       "descending, compared as text:");

  Integer col = 0, row = 0;
  if (t.FindCell(u"induct", false, -1, -1, -1, -1, col, row))
    std::printf("'induct' found in column %d, row %d\n", col, row);

  t.InsertRow(2);  // an empty row shown at position 2; the others keep their order
  t.SetString(1, 2, "(new)");
  Show(t, "after inserting a row at position 2, marked (new); the table is not sorted again:");

  std::printf("%d rows; 2020 + %d as a Roman numeral: %s (MM = 2000, XX = 20, then the rows)\n",
              t.NrOfRows(), t.NrOfRows(), StringToUtf8(Roman(t.NrOfRows() + 2020)).c_str());
  return 0;
}
