/*
 * Checks a notification centre and observable properties, which share the same ideas: owners
 * identify registrations, and callbacks run on the thread that posts or sets. Tests register
 * callbacks that append to a list, then compare that list to see who was called and in which
 * order. Much of the attention goes to changes made during delivery and to owners that are
 * destroyed while registered. Other tests cover delivery on a queue, several threads posting at
 * once, and a recorder that keeps each named post with its thread and clock time.
 */
#include "platform/notification_center.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

#include "platform/observable.h"
#include "platform/queue.h"
#include "platform/test_clock.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/thread.h"

namespace platform {
namespace {

class NotificationCenterTest : public ::testing::Test {
 protected:
  NotificationCenter center_;
  std::vector<std::string> calls_;
  // Only the addresses matter; the values are not read.
  int ownerA_ = 0, ownerB_ = 0, ownerC_ = 0;  // addresses used as owners

  // The callback keeps its own copy of the tag but points back to the fixture, so it must not be
  // called after the test ends.
  NotificationCenter::Callback record(std::string tag) {
    return [this, tag](const Notification&) { calls_.push_back(tag); };
  }
};

TEST_F(NotificationCenterTest, DeliversInRegistrationOrderByNameAndObjectFilter) {
  auto watched = std::make_shared<int>(1);
  // The object filter goes by identity for shared objects, so a post with this one must not reach
  // the observer of the other.
  auto other = std::make_shared<int>(1);  // equal content, different identity
  center_.addObserver(&ownerA_, "X", Value(), record("a-any"));
  center_.addObserver(&ownerB_, "X", Value::object(watched), record("b-watched"));
  // An empty name in a registration means every name, while an empty name in a post reaches
  // nobody, not even this observer.
  center_.addObserver(&ownerC_, "", Value(), record("c-every-name"));
  center_.addObserver(&ownerA_, "Y", Value(), record("a-y"));

  center_.post("X", Value::object(other));
  EXPECT_EQ(calls_, (std::vector<std::string>{"a-any", "c-every-name"}));

  calls_.clear();
  center_.post("X", Value::object(watched), Dictionary{{"k", 1}});
  EXPECT_EQ(calls_, (std::vector<std::string>{"a-any", "b-watched", "c-every-name"}));

  calls_.clear();
  center_.post("", Value::object(watched));  // no name: nothing at all
  EXPECT_TRUE(calls_.empty());
}

TEST_F(NotificationCenterTest, PassesObjectAndUserInfoThrough) {
  Notification got;
  center_.addObserver(&ownerA_, "N", Value(), [&](const Notification& n) { got = n; });
  center_.post("N", Value("obj"), Dictionary{{"b", 2}, {"a", 1}});
  EXPECT_EQ(got.name, "N");
  EXPECT_EQ(got.object.string(), "obj");
  // Keys come back in the order they were given, b before a, not sorted.
  EXPECT_EQ(got.userInfo.keys(), (std::vector<std::string>{"b", "a"}));
}

TEST_F(NotificationCenterTest, ObserverRemovedDuringPostIsNotCalledLaterInIt) {
  center_.addObserver(&ownerA_, "N", Value(), [&](const Notification&) {
    calls_.push_back("a");
    center_.removeObserver(&ownerB_);
    center_.removeObserver(&ownerA_);  // removing itself mid-call is fine too
  });
  center_.addObserver(&ownerB_, "N", Value(), record("b"));
  center_.addObserver(&ownerC_, "N", Value(), record("c"));

  center_.post("N");
  center_.post("N");
  // The first post calls a, which removes b before its turn and then itself, and goes on to c. The
  // second post finds only c.
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "c", "c"}));
}

TEST_F(NotificationCenterTest, ObserverAddedDuringPostWaitsForTheNextPost) {
  center_.addObserver(&ownerA_, "N", Value(), [&](const Notification&) {
    calls_.push_back("a");
    // The size check holds only in the first post. Without it the second post would register b
    // once more.
    if (calls_.size() == 1) center_.addObserver(&ownerB_, "N", Value(), record("b"));
  });
  center_.post("N");
  EXPECT_EQ(calls_, (std::vector<std::string>{"a"}));
  center_.post("N");
  EXPECT_EQ(calls_, (std::vector<std::string>{"a", "a", "b"}));
}

TEST_F(NotificationCenterTest, RemovalByOwnerNameAndObject) {
  center_.addObserver(&ownerA_, "X", Value(), record("x"));
  center_.addObserver(&ownerA_, "Y", Value(1), record("y1"));
  center_.addObserver(&ownerA_, "Y", Value(2), record("y2"));
  center_.addObserver(&ownerB_, "X", Value(), record("bx"));

  // Plain values are matched by content, so a freshly made Value(1) finds the registration and
  // leaves the one for 2.
  center_.removeObserver(&ownerA_, "Y", Value(1));
  center_.post("Y", Value(1));
  center_.post("Y", Value(2));
  EXPECT_EQ(calls_, (std::vector<std::string>{"y2"}));

  // With no object given, the name decides: the owner's "X" goes, while its "Y" registration and
  // the other owner's "X" stay.
  center_.removeObserver(&ownerA_, "X");
  center_.post("X");
  EXPECT_EQ(calls_, (std::vector<std::string>{"y2", "bx"}));

  center_.removeObserver(&ownerA_);
  center_.removeObserver(nullptr);  // no owner: nothing removed
  // The last owner removal took the remaining "Y" entry, so only the second owner's registration
  // is left.
  EXPECT_EQ(center_.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, DestroyedWeakOwnerIsSkippedAndDropped) {
  auto owner = std::make_shared<std::string>("screen");
  center_.addObserver(owner, "N", Value(), record("weak"));
  center_.addObserver(&ownerA_, "N", Value(), record("a"));
  center_.post("N");
  // Registering did not keep the owner alive, so this destroys it and the next post must pass over
  // its callback.
  owner.reset();
  center_.post("N");
  EXPECT_EQ(calls_, (std::vector<std::string>{"weak", "a", "a"}));
  // The dead entry is no longer counted, so it was dropped and not merely skipped.
  EXPECT_EQ(center_.observerCount(), 1u);
}

TEST_F(NotificationCenterTest, WeakOwnerRemovableByAddress) {
  auto owner = std::make_shared<int>(0);
  center_.addObserver(owner, "N", Value(), record("weak"));
  // A raw address is enough to remove an owner that was registered through its shared pointer.
  center_.removeObserver(owner.get());
  center_.post("N");
  EXPECT_TRUE(calls_.empty());
}

TEST_F(NotificationCenterTest, RunsOnThePostingThread) {
  ScopedManualClock clock;
  std::vector<std::string> threads;
  center_.addObserver(&ownerA_, "N", Value(),
                      [&](const Notification&) { threads.push_back(Thread::currentName()); });
  center_.post("N");
  {
    // The block ends only after the join, so the list is complete, and no longer written to, when
    // it is compared.
    Thread poster("poster", [&] { center_.post("N"); });
    poster.join();
  }
  EXPECT_EQ(threads, (std::vector<std::string>{"main", "poster"}));
}

TEST_F(NotificationCenterTest, BlockFormRunsOnItsQueueBeforePostReturns) {
  ScopedManualClock clock;
  auto queue = makeSerialQueue("observers");
  std::string ranOn;
  bool ranOnQueue = false;
  // This form has no owner, so the returned id is the handle for removing it.
  const auto id = center_.addObserver("N", Value(), *queue, [&](const Notification&) {
    ranOnQueue = queue->isCurrent();
    ranOn = "queue";
  });
  center_.post("N");
  EXPECT_EQ(ranOn, "queue");  // post() waited for the queue
  EXPECT_TRUE(ranOnQueue);

  ranOn.clear();
  center_.removeObservation(id);
  center_.post("N");
  EXPECT_TRUE(ranOn.empty());
}

TEST_F(NotificationCenterTest, ConcurrentPostsAndRegistrationsFromSeveralThreads) {
  ScopedManualClock clock;
  std::atomic<int> delivered{0};
  center_.addObserver(&ownerA_, "N", Value(), [&](const Notification&) { delivered++; });
  constexpr int kThreads = 4, kPosts = 500;
  {
    std::vector<std::unique_ptr<Thread>> threads;
    for (int t = 0; t < kThreads; ++t) {
      threads.push_back(std::make_unique<Thread>("poster" + std::to_string(t), [&, t] {
        // The address of this local is the owner. Each pass removes it again, so no registration
        // outlives the variable.
        int self = 0;  // each thread churns an observer of its own
        for (int i = 0; i < kPosts; ++i) {
          // A different name keeps these observers out of the count, which must come to 4 times
          // 500, or 2000.
          center_.addObserver(&self, "Other" + std::to_string(t), Value(), [](const Notification&) {});
          center_.post("N");
          center_.removeObserver(&self);
        }
      }));
    }
    for (auto& t : threads) t->join();
  }
  EXPECT_EQ(delivered.load(), kThreads * kPosts);
  // Only the counting observer is left after all the adding and removing.
  EXPECT_EQ(center_.observerCount(), 1u);
}

TEST(NotificationRecorderTest, CapturesEveryPostWithThreadAndClockTime) {
  ScopedManualClock clock;
  NotificationCenter center;
  // Declared after the centre and so destroyed before it.
  NotificationRecorder recorder(center);
  center.post("First", Value(7), Dictionary{{"k", "v"}});
  VirtualTime::advance(5);
  {
    Thread poster("worker", [&] { center.post("Second"); });
    poster.join();
  }
  center.post("");

  const auto records = recorder.records();
  // The post without a name is not recorded, which leaves two of the three.
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].name, "First");
  EXPECT_EQ(records[0].object.intValue(), 7);
  EXPECT_EQ(records[0].userInfo.stringForKey("k"), "v");
  EXPECT_EQ(records[0].thread, "main");
  EXPECT_EQ(records[1].thread, "worker");
  // The manual clock moved only through the advance by 5 seconds, so the difference is known in
  // advance.
  EXPECT_DOUBLE_EQ(records[1].monotonic - records[0].monotonic, 5.0);
  EXPECT_EQ(recorder.count("Second"), 1u);
}

// Observable properties.

TEST(ObservableTest, ReportsEverySetIncludingEqualValues) {
  Observable<int> status(0);
  int owner = 0;
  std::vector<std::pair<int, int>> seen;
  status.observe(&owner, [&](const int& o, const int& n) { seen.emplace_back(o, n); });
  status.set(4);
  status.set(4);
  status.removeObserver(&owner);
  status.set(5);
  // Setting 4 twice gives the pairs 0 to 4 and 4 to 4, so equal values are reported too. The later
  // 5 is stored but no longer observed.
  EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{0, 4}, {4, 4}}));
  EXPECT_EQ(status.get(), 5);
}

TEST(ObservableTest, InitialOptionCallsAtOnceWithTheCurrentValue) {
  Observable<std::string> tip("ready");
  int owner = 0;
  std::vector<std::string> seen;
  // There is no earlier value yet, so the immediate call passes the current one as both old and
  // new.
  tip.observe(&owner, [&](const std::string& o, const std::string& n) { seen.push_back(o + ">" + n); },
              Observable<std::string>::kInitial);
  EXPECT_EQ(seen, (std::vector<std::string>{"ready>ready"}));
}

TEST(ObservableTest, RemovalDuringNotificationAndDeadWeakOwners) {
  Observable<int> v;
  int first = 0, second = 0;
  auto weakOwner = std::make_shared<int>(0);
  std::vector<std::string> calls;
  v.observe(&first, [&](const int&, const int&) {
    calls.push_back("first");
    v.removeObserver(&second);
  });
  v.observe(&second, [&](const int&, const int&) { calls.push_back("second"); });
  v.observe(weakOwner, [&](const int&, const int&) { calls.push_back("weak"); });
  v.set(1);
  weakOwner.reset();
  v.set(2);
  // In the first set, "first" removes "second" before its turn and "weak" still runs. By the
  // second set the weak owner is gone, so only "first" is called.
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "weak", "first"}));
  EXPECT_EQ(v.observerCount(), 1u);
}

TEST(ObservableTest, RunsOnTheSettingThread) {
  ScopedManualClock clock;
  Observable<int> v;
  int owner = 0;
  std::string thread;
  v.observe(&owner, [&](const int&, const int&) { thread = Thread::currentName(); });
  // The value is set away from the main thread, and the observer must run right there without a
  // hop.
  Thread setter("setter", [&] { v.set(1); });
  setter.join();
  EXPECT_EQ(thread, "setter");
}

}  // namespace
}  // namespace platform
