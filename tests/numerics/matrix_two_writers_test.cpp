// Two programs saving different matrices to one file name at once: every load in between and
// afterwards reads one of the two whole, never one's sizes with the other's values.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>

#include "numerics/KYT_matrix.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

struct TMatrixFormat {
  const char* Name;
  std::function<void(TMatrix&, const String&)> Save;
  std::function<bool(TMatrix&, const String&)> Load;
};

const TMatrixFormat kFormats[] = {
    {"XML", [](TMatrix& m, const String& f) { m.SaveAsXMLFile(f, u"m"); },
     [](TMatrix& m, const String& f) { return m.LoadFromXMLFile(f, u"m"); }},
    {"text", [](TMatrix& m, const String& f) { m.StoreOnFile(1, 1, 0x7FFF, 0x7FFF, f); },
     [](TMatrix& m, const String& f) { return m.LoadFromFile(f, true); }},
    {"binary", [](TMatrix& m, const String& f) { m.SaveBinary(f); },
     [](TMatrix& m, const String& f) { return m.LoadBinary(f) == 0; }},
};

// A matrix of Columns x Rows cells, each Value.
void Fill(TMatrix& m, Integer Columns, Integer Rows, Double Value) {
  m.Resize(Columns, Rows);
  for (Integer c = 1; c <= Columns; ++c)
    for (Integer r = 1; r <= Rows; ++r) m.SetVal(c, r, Value);
}

// True when m is one of the two matrices whole: 40 x 25 cells of 1, or 25 x 40 cells of 2.
bool IsOneOfThem(const TMatrix& m) {
  const Double v = m.NrOfColumns() == 40 && m.NrOfRows() == 25   ? 1.0
                   : m.NrOfColumns() == 25 && m.NrOfRows() == 40 ? 2.0
                                                                 : 0.0;
  if (v == 0.0) return false;
  for (Integer c = 1; c <= m.NrOfColumns(); ++c)
    for (Integer r = 1; r <= m.NrOfRows(); ++r)
      if (m.Elem(c, r) != v) return false;
  return true;
}

pid_t StartSaving(const TMatrixFormat& Format, const String& File, Integer Columns, Integer Rows,
                  Double Value) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    int code = 0;
    try {
      TMatrix m(nullptr);
      Fill(m, Columns, Rows, Value);
      for (int i = 0; i < 60; ++i) Format.Save(m, File);
    } catch (...) {
      code = 1;
    }
    ::_exit(code);
  }
  return pid;
}

TEST(MatrixTwoWriters, EveryLoadReadsOneOfTheTwoMatricesWhole) {
  for (const TMatrixFormat& Format : kFormats) {
    SCOPED_TRACE(Format.Name);
    const test::TempDir Dir;
    const String File = Dir.U("m.dat");
    const pid_t a = StartSaving(Format, File, 40, 25, 1.0);
    const pid_t b = StartSaving(Format, File, 25, 40, 2.0);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, 0);
    int Loads = 0, Mixed = 0;
    for (int i = 0; i < 200; ++i) {
      TMatrix m(nullptr);
      bool Loaded = false;
      try {
        Loaded = Format.Load(m, File);
      } catch (const Exception&) {
        // No file yet.
      }
      if (Loaded) {
        ++Loads;
        if (!IsOneOfThem(m)) ++Mixed;
      }
    }
    for (pid_t p : {a, b}) {
      int status = 0;
      ASSERT_EQ(::waitpid(p, &status, 0), p);
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Mixed, 0) << "of " << Loads << " loads";
    TMatrix m(nullptr);
    ASSERT_TRUE(Format.Load(m, File));
    EXPECT_TRUE(IsOneOfThem(m));
  }
}

}  // namespace
}  // namespace kyt
