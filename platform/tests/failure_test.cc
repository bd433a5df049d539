/*
 * Tests how exceptions and reported failures reach one process-wide handler, and what happens once
 * it has run. Code run under a guard has its exceptions turned into records of name, reason and
 * call stack; direct reports take the same path. The handler and the abort setting are global, so
 * a test that changes them puts them back before it ends. The cases that really end the process
 * run as death tests, in a child process.
 */
#include "platform/failure.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

namespace platform {
namespace {

// Has no std::exception base, so there is no what() to take a reason from.
struct CustomError {};

TEST(FailureTest, GuardedExceptionsReachTheHandlerWithTypeReasonAndStack) {
  ScopedFailureCapture failures;
  runGuarded([] { throw std::invalid_argument("bad json"); });
  runGuarded([] { throw 42; });
  runGuarded([] { throw CustomError{}; });
  // A function that returns normally adds no record, which is why three are expected from four
  // calls.
  runGuarded([] {});

  const auto got = failures.failures();
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].name, "std::invalid_argument");
  EXPECT_EQ(got[0].reason, "bad json");
  EXPECT_FALSE(got[0].callStack.empty());
  EXPECT_EQ(got[1].name, "int");
  EXPECT_EQ(got[1].reason, "");
  // The name is the readable, fully qualified type, namespaces included.
  EXPECT_EQ(got[2].name, "platform::(anonymous namespace)::CustomError");
}

TEST(FailureTest, ReportFailureCarriesNameAndReason) {
  ScopedFailureCapture failures;
  reportFailure("Deadlock", "main waits for 'worker'");
  ASSERT_EQ(failures.count(), 1u);
  EXPECT_EQ(failures.failures()[0].name, "Deadlock");
  EXPECT_EQ(failures.failures()[0].reason, "main waits for 'worker'");
}

TEST(FailureTest, CaptureRestoresThePreviousHandler) {
  int outer = 0;
  UncaughtHandler before = setUncaughtHandler([&](const UncaughtFailure&) { ++outer; });
  // Without this the report to the outer handler below would end the test process.
  setAbortOnUncaught(false);
  {
    ScopedFailureCapture inner;
    reportFailure("x", "y");
    EXPECT_EQ(inner.count(), 1u);
  }
  reportFailure("x", "y");
  // One, not two: the report made while the capture was alive went to the capture alone.
  EXPECT_EQ(outer, 1);
  setAbortOnUncaught(true);
  setUncaughtHandler(before);
}

TEST(FailureTest, HandlerThatThrowsDoesNotEscape) {
  UncaughtHandler before = setUncaughtHandler([](const UncaughtFailure&) { throw std::runtime_error("oops"); });
  setAbortOnUncaught(false);
  // An exception from the handler itself is swallowed, so code that reports a failure need not
  // guard the call.
  EXPECT_NO_THROW(reportFailure("x", "y"));
  setAbortOnUncaught(true);
  setUncaughtHandler(before);
}

TEST(FailureDeathTest, UncaughtExceptionAbortsAfterTheHandler) {
  // This style runs the test binary afresh for the child instead of only forking, so threads left
  // by other tests cannot disturb it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        setUncaughtHandler(nullptr);
        runGuarded([] { throw std::runtime_error("lost connection"); });
      },
      "Uncaught std::runtime_error: lost connection");
}

TEST(FailureDeathTest, TerminateHookNamesTheActiveException) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_DEATH(
      {
        installTerminateHook();
        try {
          throw std::logic_error("broken invariant");
        } catch (...) {
          // Called inside the catch block, while the exception is still the current one; that is
          // how the hook can find its type and reason.
          std::terminate();
        }
      },
      "Uncaught std::logic_error: broken invariant");
}

}  // namespace
}  // namespace platform
