// A worker whose Execute runs a given function, for tests of the thread layer and its users.
#pragma once

#include <functional>
#include <utility>

#include "platform/sys/threads.h"

namespace kyt::test {

class TLambdaThread : public TThread {
 public:
  explicit TLambdaThread(std::function<void(TLambdaThread&)> Work) : FWork(std::move(Work)) {}

 protected:
  void Execute() override { FWork(*this); }

 private:
  std::function<void(TLambdaThread&)> FWork;
};

inline TThreadPtr<TLambdaThread> MakeLambdaThread(std::function<void(TLambdaThread&)> Work) {
  return TThreadPtr<TLambdaThread>(new TLambdaThread(std::move(Work)));
}

}  // namespace kyt::test
