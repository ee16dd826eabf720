// Keeps the thread sanitizer's choice of tests true: a test that starts a
// thread must belong to a suite named *ThreadTest, the suites whose tests
// ctest labels "threads". The unit test binary is linked with
// --wrap=pthread_create, so every thread the program's code starts passes
// through here; a test of another suite that starts one fails, naming the
// rule.
#include <gtest/gtest.h>
#include <pthread.h>

#include <atomic>
#include <string_view>

extern "C" int __real_pthread_create(pthread_t* thread,
                                     const pthread_attr_t* attr,
                                     void* (*start)(void*), void* arg);

namespace {

std::atomic<int> threads_started{0};

class ThreadSuiteCheck : public testing::EmptyTestEventListener {
  void OnTestStart(const testing::TestInfo&) override { threads_started = 0; }
  // Called while the test is still the current one, so a failure raised
  // here is the test's own.
  void OnTestEnd(const testing::TestInfo& info) override {
    if (threads_started == 0 ||
        std::string_view(info.test_suite_name()).ends_with("ThreadTest"))
      return;
    ADD_FAILURE() << "this test started " << threads_started
                  << " thread(s) outside a suite named *ThreadTest: the "
                     "thread sanitizer's run (ctest -L threads) would miss "
                     "it; move it to such a suite";
  }
};

const bool kCheckInstalled = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new ThreadSuiteCheck);
  return true;
}();

}  // namespace

extern "C" int __wrap_pthread_create(pthread_t* thread,
                                     const pthread_attr_t* attr,
                                     void* (*start)(void*), void* arg) {
  ++threads_started;
  return __real_pthread_create(thread, attr, start, arg);
}
