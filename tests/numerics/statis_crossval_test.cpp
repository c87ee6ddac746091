// Cross-validation driven by model events: the split invariant, RMSEP and confusion counts of
// models worked by hand, abort and failure handling, data ownership; the model comment reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <vector>

#include "numerics/KYT_statis.h"
#include "platform/rtl/random.h"
#include "tests/support/kyt_test.h"

namespace kyt {
namespace {

// A matrix of one column per entry of cols, rows from the entries (all of equal length).
std::unique_ptr<TMatrix> Columns(const std::vector<std::vector<Double>>& cols) {
  auto m = std::make_unique<TMatrix>(nullptr);
  m->Resize(Integer(cols.size()), Integer(cols[0].size()));
  for (std::size_t c = 0; c < cols.size(); ++c)
    for (std::size_t r = 0; r < cols[c].size(); ++r)
      m->SetElem(Integer(c + 1), Integer(r + 1), cols[c][r]);
  return m;
}

// Rows 1 .. n with X(1, o) = o, so that a handler can tell which object it predicts.
std::vector<Double> Serial(Integer n) {
  std::vector<Double> v;
  for (Integer o = 1; o <= n; ++o) v.push_back(o);
  return v;
}

// Records the passes: the training list of each successful model and the objects predicted
// by it; Success is taken from FailPass (true means that pass fails).
struct Recorder {
  std::vector<TIntArray> trainLists;
  std::vector<std::vector<Integer>> predicted;
  std::vector<Boolean> failPass;
  Integer calls = 0;
  Boolean sawRunning = true;

  void Hook(TCrossValidator& cv) {
    cv.OnModelCreateRequest = [this, &cv](TObject* Sender, Integer, const TIntArray& list,
                                          Boolean& Success) {
      EXPECT_EQ(Sender, &cv);
      sawRunning = sawRunning && cv.IsExecuting();
      const std::size_t k = std::size_t(calls++);
      Success = !(k < failPass.size() && failPass[k]);
      trainLists.push_back(list);
      predicted.emplace_back();
    };
    cv.OnModelApplyRequest = [this](TObject*, Integer, const TDoubleArray& x, TDoubleArray& r,
                                    TDoubleArray& t) {
      predicted.back().push_back(Integer(x[0]));
      std::fill(r.begin(), r.end(), 0.0);
      std::fill(t.begin(), t.end(), 0.5);
    };
  }
};

// Every object is predicted exactly once per run, never by a model trained on it; the
// training lists are ascending one-based row numbers.
void ExpectEachTestedOnce(const Recorder& rec, Integer n) {
  std::map<Integer, Integer> seen;
  for (std::size_t p = 0; p < rec.trainLists.size(); ++p) {
    const TIntArray& train = rec.trainLists[p];
    EXPECT_TRUE(std::is_sorted(train.begin(), train.end()));
    const std::set<Integer> trainSet(train.begin(), train.end());
    for (const Integer o : rec.predicted[p]) {
      EXPECT_EQ(trainSet.count(o), 0u) << "object " << o << " trained and tested";
      ++seen[o];
    }
    // The test set and the training list split 1 .. n (a failed pass predicts nothing).
    if (!rec.predicted[p].empty()) {
      EXPECT_EQ(train.size() + rec.predicted[p].size(), std::size_t(n));
    }
  }
  EXPECT_EQ(seen.size(), std::size_t(n));
  for (const auto& [o, count] : seen) {
    EXPECT_TRUE(o >= 1 && o <= n);
    EXPECT_EQ(count, 1) << "object " << o;
  }
}

TEST(CrossValidator, TestSizeDefaultsAndFloor) {
  TCrossValidator cv;
  EXPECT_EQ(cv.SizeTestSet(), 2);
  EXPECT_FALSE(cv.IsExecuting());
  cv.SetTestSize(0);
  EXPECT_EQ(cv.SizeTestSet(), 1);
  cv.SetTestSize(-7);
  EXPECT_EQ(cv.SizeTestSet(), 1);
  cv.SetTestSize(5);
  EXPECT_EQ(cv.SizeTestSet(), 5);
}

TEST(CrossValidator, EveryObjectTestedExactlyOncePerRound) {
  struct Case {
    Integer n, size;
    Integer seed;
  };
  const Case cases[] = {{1, 1, 1},  {2, 1, 2},   {7, 1, 3},      {10, 3, 4},
                        {10, 3, 5}, {13, 4, 99}, {50, 7, 12345}, {9, 100, 6}};
  for (const Case& c : cases) {
    SCOPED_TRACE("n " + std::to_string(c.n) + " size " + std::to_string(c.size));
    test::ScopedValue<Integer> seed(RandSeed, c.seed);
    TCrossValidator cv;
    const auto X = Columns({Serial(c.n)});
    cv.SetXMat(X.get());
    cv.SetYMat(X.get());
    cv.SetTestSize(c.size);
    Recorder rec;
    rec.Hook(cv);
    // Two rounds on the same component: each is complete on its own.
    for (int round = 0; round < 2; ++round) {
      rec = Recorder{};
      rec.Hook(cv);
      ASSERT_TRUE(cv.Execute());
      ExpectEachTestedOnce(rec, c.n);
      EXPECT_TRUE(rec.sawRunning);
      EXPECT_FALSE(cv.IsExecuting());
    }
  }
}

// 10 objects, test size 20: reduced to 10 div 2 + 1 = 6; the first pass tests 6 objects
// (trains on 4), the last one the remaining 4 (trains on 6).
TEST(CrossValidator, OversizedTestSetIsReduced) {
  TCrossValidator cv;
  const auto X = Columns({Serial(10)});
  cv.SetXMat(X.get());
  cv.SetYMat(X.get());
  cv.SetTestSize(20);
  Recorder rec;
  rec.Hook(cv);
  // Progress 100 tested / n: 0 and 60 when the models are requested, 10 .. 100 per
  // prediction.
  std::vector<Integer> percents;
  const auto create = cv.OnModelCreateRequest;
  const auto apply = cv.OnModelApplyRequest;
  cv.OnModelCreateRequest = [&](TObject* s, Integer pd, const TIntArray& l, Boolean& ok) {
    percents.push_back(pd);
    create(s, pd, l, ok);
  };
  cv.OnModelApplyRequest = [&](TObject* s, Integer pd, const TDoubleArray& x, TDoubleArray& r,
                               TDoubleArray& t) {
    percents.push_back(pd);
    apply(s, pd, x, r, t);
  };
  ASSERT_TRUE(cv.Execute());
  EXPECT_EQ(percents, (std::vector<Integer>{0, 10, 20, 30, 40, 50, 60, 60, 70, 80, 90, 100}));
  EXPECT_EQ(cv.SizeTestSet(), 6);
  ASSERT_EQ(rec.trainLists.size(), 2u);
  EXPECT_EQ(rec.trainLists[0].size(), 4u);
  EXPECT_EQ(rec.trainLists[1].size(), 6u);
  ExpectEachTestedOnce(rec, 10);
}

// A model that cannot be built for the first pass: its objects are drawn again later.
TEST(CrossValidator, FailedPassOffersObjectsAgain) {
  test::ScopedValue<Integer> seed(RandSeed, 42);
  TCrossValidator cv;
  const auto X = Columns({Serial(12)});
  cv.SetXMat(X.get());
  cv.SetYMat(X.get());
  cv.SetTestSize(3);
  Recorder rec;
  rec.failPass = {true, false, true, true, false};
  rec.Hook(cv);
  ASSERT_TRUE(cv.Execute());
  EXPECT_TRUE(rec.predicted[0].empty());
  ExpectEachTestedOnce(rec, 12);
  // 12 objects in 4 successful passes of 3, plus 3 failed ones.
  EXPECT_EQ(rec.calls, 7);
}

// Leave-one-out with the training mean as the model, y = 1 2 3 4 (sum 10): the prediction of
// y_i is (10 - y_i) / 3, errors 2, 2/3, -2/3, -2; press = 8 + 8/9 = 80/9; RMSEP =
// sqrt(80 / 9 / 4) = sqrt(20) / 3 = 1.4907119849998598.
TEST(CrossValidator, RmsepOfTrainingMeanModel) {
  TCrossValidator cv;
  const std::vector<Double> y = {1, 2, 3, 4};
  const auto X = Columns({Serial(4)});
  const auto Y = Columns({y});
  cv.SetXMat(X.get());
  cv.SetYMat(Y.get());
  cv.SetTestSize(1);
  Double mean = 0;
  cv.OnModelCreateRequest = [&](TObject*, Integer, const TIntArray& list, Boolean& Success) {
    Double s = 0;
    for (const Integer o : list) s += y[std::size_t(o - 1)];
    mean = s / Double(list.size());
    Success = true;
  };
  cv.OnModelApplyRequest = [&](TObject*, Integer, const TDoubleArray&, TDoubleArray& r,
                               TDoubleArray& t) {
    r[0] = mean;
    t[0] = 0.5;
  };
  ASSERT_TRUE(cv.Execute());
  EXPECT_NEAR(cv.RMSEP(1), 1.4907119849998598, 1e-14);
  EXPECT_EQ(cv.RMSEP(0), 0.0);
  EXPECT_EQ(cv.RMSEP(2), 0.0);
}

// The model predicts X with threshold 0.5. Column 1 (y 1 1 0 0 1 0, x .9 .2 .7 .4 .5 .6):
// tp (.9), fn (.2), fp (.7), tn (.4), fn (.5 = threshold counts as an error), fp (.6): tp 1,
// fn 2, tn 1, fp 2. TPRate 1/3, FNRate 2/3, TNRate 1/3, FPRate 2/3, accuracy 2/6, F1 2/(2+4),
// MCC (1 - 4) / sqrt(3 * 3 * 3 * 3) = -1/3. Column 2 (never 1.0): tn 2 (.2 .4), fp 4 (.9 .7 .6, and
// .5 at the threshold).
TEST(CrossValidator, ConfusionCountsOfZeroOneResponse) {
  test::ScopedValue<Integer> seed(RandSeed, 7);
  TCrossValidator cv;
  const auto X = Columns({{0.9, 0.2, 0.7, 0.4, 0.5, 0.6}});
  const auto Y = Columns({{1, 1, 0, 0, 1, 0}, {0, 0, 0, 0, 0, 0}});
  cv.SetXMat(X.get());
  cv.SetYMat(Y.get());
  cv.OnModelCreateRequest = [](TObject*, Integer, const TIntArray&, Boolean& Success) {
    Success = true;
  };
  cv.OnModelApplyRequest = [](TObject*, Integer, const TDoubleArray& x, TDoubleArray& r,
                              TDoubleArray& t) {
    ASSERT_EQ(r.size(), 2u);
    ASSERT_EQ(t.size(), 2u);
    r[0] = r[1] = x[0];
    t[0] = t[1] = 0.5;
  };
  ASSERT_TRUE(cv.Execute());
  EXPECT_EQ(cv.TPCnt(1), 1);
  EXPECT_EQ(cv.FNCnt(1), 2);
  EXPECT_EQ(cv.TNCnt(1), 1);
  EXPECT_EQ(cv.FPCnt(1), 2);
  EXPECT_DOUBLE_EQ(cv.TPRate(1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(cv.FNRate(1), 2.0 / 3);
  EXPECT_DOUBLE_EQ(cv.TNRate(1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(cv.FPRate(1), 2.0 / 3);
  EXPECT_DOUBLE_EQ(cv.Accuracy(1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(cv.F1Score(1), 1.0 / 3);
  EXPECT_DOUBLE_EQ(cv.MatthewsCorr(1), -1.0 / 3);
  EXPECT_EQ(cv.TPCnt(2), 0);
  EXPECT_EQ(cv.FNCnt(2), 0);
  EXPECT_EQ(cv.TNCnt(2), 2);
  EXPECT_EQ(cv.FPCnt(2), 4);
  EXPECT_EQ(cv.TPRate(2), 0.0);
  EXPECT_EQ(cv.FNRate(2), 1.0);
  EXPECT_DOUBLE_EQ(cv.FPRate(2), 2.0 / 3);

  // A new test size marks the results invalid.
  cv.SetTestSize(3);
  EXPECT_EQ(cv.TPCnt(1), -1);
  EXPECT_EQ(cv.RMSEP(2), -1.0);
}

// Non-finite true values and predictions: a NaN true value belongs to neither class and is
// left out of the counts (it was counted as a negative); a NaN prediction is an error in either
// class; an infinite prediction ranks as the extreme it is. The RMSEP of a column with a NaN
// (or an infinite error) is NaN (infinite). Counts by hand from the table below.
TEST(CrossValidator, NonFiniteTrueValuesAndPredictions) {
  const Double NaN = std::numeric_limits<Double>::quiet_NaN();
  const Double Inf = std::numeric_limits<Double>::infinity();
  test::ScopedValue<Integer> seed(RandSeed, 11);
  TCrossValidator cv;
  // Objects 1 .. 6; column 1: true values with a NaN, predictions finite; column 2: true values
  // finite, predictions NaN (object 1), +Inf (object 2) and -Inf (object 3).
  const auto X = Columns({Serial(6)});
  const auto Y = Columns({{1, NaN, 0, 1, 0, NaN}, {1, 1, 0, 0, 0, 1}});
  cv.SetXMat(X.get());
  cv.SetYMat(Y.get());
  cv.OnModelCreateRequest = [](TObject*, Integer, const TIntArray&, Boolean& Success) {
    Success = true;
  };
  cv.OnModelApplyRequest = [&](TObject*, Integer, const TDoubleArray& x, TDoubleArray& r,
                               TDoubleArray& t) {
    const Integer o = Integer(x[0]);
    const Double Pred2[] = {NaN, Inf, -Inf, 0.9, 0.1, 0.9};
    r[0] = o <= 3 ? 0.9 : 0.1;
    r[1] = Pred2[o - 1];
    t[0] = t[1] = 0.5;
  };
  ASSERT_TRUE(cv.Execute());
  // Column 1: object 1 (1, 0.9) TP, 3 (0, 0.9) FP, 4 (1, 0.1) FN, 5 (0, 0.1) TN; 2 and 6 left
  // out.
  EXPECT_EQ(cv.TPCnt(1), 1);
  EXPECT_EQ(cv.FPCnt(1), 1);
  EXPECT_EQ(cv.FNCnt(1), 1);
  EXPECT_EQ(cv.TNCnt(1), 1);
  EXPECT_TRUE(std::isnan(cv.RMSEP(1)));
  // Column 2: 1 (1, NaN) FN, 2 (1, +Inf) TP, 3 (0, -Inf) TN, 4 (0, 0.9) FP, 5 (0, 0.1) TN,
  // 6 (1, 0.9) TP.
  EXPECT_EQ(cv.TPCnt(2), 2);
  EXPECT_EQ(cv.FNCnt(2), 1);
  EXPECT_EQ(cv.TNCnt(2), 2);
  EXPECT_EQ(cv.FPCnt(2), 1);
  EXPECT_TRUE(std::isnan(cv.RMSEP(2)));
}

void ExpectInvalid(const TCrossValidator& cv) {
  EXPECT_EQ(cv.RMSEP(1), -1.0);
  EXPECT_EQ(cv.TPCnt(1), -1);
  EXPECT_EQ(cv.FPCnt(1), -1);
  EXPECT_EQ(cv.TNCnt(1), -1);
  EXPECT_EQ(cv.FNCnt(1), -1);
  for (const Double v : {cv.TPRate(1), cv.FNRate(1), cv.TNRate(1), cv.FPRate(1), cv.Accuracy(1),
                         cv.F1Score(1), cv.MatthewsCorr(1)})
    EXPECT_EQ(v, -1.0);
}

TEST(CrossValidator, AbortLeavesResultsInvalid) {
  TCrossValidator cv;
  const auto X = Columns({Serial(8)});
  cv.SetXMat(X.get());
  cv.SetYMat(X.get());
  Recorder rec;
  rec.Hook(cv);
  Integer checks = 0;
  cv.OnCheckAbort = [&](TObject*, Boolean& Abort) { Abort = ++checks == 3; };
  EXPECT_FALSE(cv.Execute());
  EXPECT_EQ(checks, 3);
  EXPECT_FALSE(cv.IsExecuting());
  ExpectInvalid(cv);
}

// A model that can never be built: the run gives up after MaxFailedPasses passes, or earlier
// when OnCheckAbort (consulted after failed passes too) asks for it.
TEST(CrossValidator, AlwaysFailingModelEnds) {
  TCrossValidator cv;
  const auto X = Columns({Serial(6)});
  cv.SetXMat(X.get());
  cv.SetYMat(X.get());
  Integer creates = 0;
  cv.OnModelCreateRequest = [&](TObject*, Integer, const TIntArray&, Boolean& Success) {
    ++creates;
    Success = false;
  };
  cv.OnModelApplyRequest = [](TObject*, Integer, const TDoubleArray&, TDoubleArray&,
                              TDoubleArray&) { ADD_FAILURE() << "no model was built"; };
  EXPECT_FALSE(cv.Execute());
  EXPECT_EQ(creates, TCrossValidator::MaxFailedPasses);
  ExpectInvalid(cv);

  creates = 0;
  cv.OnCheckAbort = [&](TObject*, Boolean& Abort) { Abort = creates == 3; };
  EXPECT_FALSE(cv.Execute());
  EXPECT_EQ(creates, 3);
}

// The component copies the matrices: one matrix may be both X and Y, the application may
// change or free its own afterwards (sanitizers catch a double release or a dangling use).
TEST(CrossValidator, KeepsOwnCopiesOfMatrices) {
  TCrossValidator cv;
  auto M = Columns({{1, 0, 1, 0}});
  cv.SetXMat(M.get());
  cv.SetYMat(M.get());
  EXPECT_NE(cv.XMat(), M.get());
  EXPECT_NE(cv.XMat(), cv.YMat());
  M->SetElem(1, 1, 9.0);
  M.reset();
  EXPECT_EQ(cv.XMat()->Elem(1, 1), 1.0);
  EXPECT_EQ(cv.YMat()->Elem(1, 1), 1.0);
  // The model predicts the predictor itself: no errors, two true positives, two true
  // negatives.
  cv.OnModelCreateRequest = [](TObject*, Integer, const TIntArray&, Boolean& Success) {
    Success = true;
  };
  cv.OnModelApplyRequest = [](TObject*, Integer, const TDoubleArray& x, TDoubleArray& r,
                              TDoubleArray& t) {
    r[0] = x[0];
    t[0] = 0.5;
  };
  ASSERT_TRUE(cv.Execute());
  EXPECT_EQ(cv.RMSEP(1), 0.0);
  EXPECT_EQ(cv.TPCnt(1), 2);
  EXPECT_EQ(cv.TNCnt(1), 2);
}

// A handler that shrinks or grows its output arrays cannot make the component read or write
// outside them: the arrays are set back to one entry per response column (new entries 0).
TEST(CrossValidator, HandlerResizingOutputsIsSafe) {
  TCrossValidator cv;
  const auto X = Columns({Serial(4)});
  const auto Y = Columns({{1, 1, 1, 1}, {0, 0, 0, 0}, {1, 1, 1, 1}});
  cv.SetXMat(X.get());
  cv.SetYMat(Y.get());
  cv.OnModelCreateRequest = [](TObject*, Integer, const TIntArray&, Boolean& Success) {
    Success = true;
  };
  cv.OnModelApplyRequest = [](TObject*, Integer, const TDoubleArray&, TDoubleArray& r,
                              TDoubleArray& t) {
    r.assign(1, 1.0);
    t.clear();
  };
  ASSERT_TRUE(cv.Execute());
  // Column 1: response 1 > threshold 0: tp; columns 2 and 3 read response 0, threshold 0.
  EXPECT_EQ(cv.TPCnt(1), 4);
  EXPECT_EQ(cv.FPCnt(2), 4);
  EXPECT_EQ(cv.FNCnt(3), 4);
  EXPECT_DOUBLE_EQ(cv.RMSEP(1), 0.0);
  EXPECT_DOUBLE_EQ(cv.RMSEP(3), 1.0);
}

TEST(CrossValidator, ErrorsBeforeAnythingChanges) {
  TCrossValidator cv;
  cv.SetTestSize(50);
  cv.SetXMat(nullptr);
  KYT_EXPECT_RAISES(cv.Execute(), EKYTStatisError,
                    "TCrossValidator.Execute: data matrix not assigned");
  const auto X = Columns({Serial(4)});
  const auto Y = Columns({Serial(5)});
  cv.SetXMat(X.get());
  cv.SetYMat(nullptr);
  KYT_EXPECT_RAISES(cv.Execute(), EKYTStatisError,
                    "TCrossValidator.Execute: data matrix not assigned");
  cv.SetYMat(Y.get());
  KYT_EXPECT_RAISES(cv.Execute(), EKYTStatisError,
                    "TCrossValidator.Execute: number of rows of XMat and YMat not equal");
  cv.SetYMat(X.get());
  KYT_EXPECT_RAISES(cv.Execute(), EKYTStatisError,
                    "TCrossValidator: OnModelApplyRequest event is not assigned");
  cv.OnModelApplyRequest = [](TObject*, Integer, const TDoubleArray&, TDoubleArray&,
                              TDoubleArray&) {};
  KYT_EXPECT_RAISES(cv.Execute(), EKYTStatisError,
                    "TCrossValidator: OnModelCreateRequest event is not assigned");
  EXPECT_EQ(cv.SizeTestSet(), 50);
  EXPECT_FALSE(cv.IsExecuting());
}

TEST(CrossValidator, HandlerExceptionPassesThrough) {
  TCrossValidator cv;
  cv.OnModelCreateRequest = [](TObject*, Integer, const TIntArray&, Boolean&) {
    throw EKYTStatisError(u"model failed");
  };
  cv.OnModelApplyRequest = [](TObject*, Integer, const TDoubleArray&, TDoubleArray&,
                              TDoubleArray&) {};
  KYT_EXPECT_RAISES(cv.Execute(), EKYTStatisError, "model failed");
  EXPECT_FALSE(cv.IsExecuting());
}

TEST(PLSModelComment, ReadsCommentOrReportsStatus) {
  struct Case {
    const char* text;
    Integer status;
    const char16_t* comment;
  };
  const Case cases[] = {
      {"PLSMODEL\r\nCOMMENT=  wheat protein, 5 factors \r\nNFACT=5\r\n", 0,
       u"wheat protein, 5 factors"},
      {"  PLSMODEL \nNFACT=2\nCOMMENT=\nCOMMENT=second\n", 0, u""},
      {"PLSMODEL\nNFACT=2\n", -3, u""},
      {"PLSMODEL", -3, u""},
      {"", -2, u""},
      {"MLRMODEL\nCOMMENT=x\n", -2, u""},
      {"\nPLSMODEL\nCOMMENT=x\n", -2, u""},
      // Other programs' files: Windows-1252 bytes, lines ended by a CR alone, and a UTF-8 byte
      // order mark with a UTF-8 comment ("caf\xc3\xa9".decode('utf-8-sig') in Python).
      {"PLSMODEL\nCOMMENT=caf\xe9\n", 0, u"caf\u00E9"},
      {"PLSMODEL\rCOMMENT=x\rNFACT=2\r", 0, u"x"},
      {"\xef\xbb\xbfPLSMODEL\r\nCOMMENT=caf\xc3\xa9\r\n", 0, u"caf\u00E9"},
      {"\xef\xbb\xbf MLRMODEL\r\nCOMMENT=x\r\n", -2, u""},
  };
  test::TempDir dir;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    dir.Put("model.txt", c.text);
    String comment = u"old";
    EXPECT_EQ(LoadPLSModelComment(dir.U("model.txt"), comment), c.status);
    EXPECT_EQ(comment, String(c.comment));
  }
  String comment = u"old";
  EXPECT_EQ(LoadPLSModelComment(dir.U("missing.txt"), comment), -1);
  EXPECT_EQ(comment, u"");
  EXPECT_EQ(LoadPLSModelComment(dir.U(), comment), -1);
}

}  // namespace
}  // namespace kyt
