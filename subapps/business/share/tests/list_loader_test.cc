// Paging a list against the peer: echoed next pages, the footer's states,
// a short first page that still offers the next, retrying a failed page
// with the same values, and a next page answered after a pull dropped.
#include "subapps/business/share/expense_list_loader.h"

#include <gtest/gtest.h>

#include "connection/conn.h"
#include "subapps/business/share/tests/expense_test_support.h"

namespace business::share::testing {
namespace {

using Mode = testpeer::PeerExpense::Mode;

// Numbers run from 1 in list order, so bills(2) holds B1 and B2 and the tests can tell from the
// numbers which pages were joined.
platform::Array bills(int count) {
  platform::Array out;
  for (int i = 1; i <= count; ++i) out.push_back(platform::Dictionary{{"BillNumber", "B" + std::to_string(i)}});
  return out;
}

// Five bills in pages of two give pages of 2, 2 and 1 rows. The replies are counted over the whole
// test, successes and failures alike, and the toast is that of the latest reply.
class ListLoaderTest : public ExpenseTest {
 protected:
  void SetUp() override {
    ExpenseTest::SetUp();
    // The connection holds "demo01" while the peer files the bills under "demo", so rows come back
    // only when the request leaves off the two trailing characters.
    connection::conn::getConn().user_code.set(std::string(kUser) + "01");
    peer_.setTasks(kUser, bills(5));
    peer_.setPageSize(2);
    loader_ = ExpenseListLoader::create(kTaskList, std::nullopt, {},
                                        [this](const ExpenseListLoader::Snapshot&, const std::optional<std::string>& t,
                                               bool) {
                                          ++replies_;
                                          toast_ = t;
                                        });
  }
  void TearDown() override {
    connection::conn::getConn().user_code.set("");
    ExpenseTest::TearDown();
  }
  // `replies` is the total since the test began, not the number still to come: after settle(1),
  // settle(2) waits for one more. A surplus reply also satisfies the wait, so tests about dropped
  // answers check replies_ themselves.
  void settle(int replies) {
    EXPECT_TRUE(platform::VirtualTime::runUntil([&] { return replies_ >= replies; }, 60));
    platform::VirtualTime::settle();
  }
  // The first page shown, the second asked and held back by the server.
  void holdTheSecondPage() {
    // The first page is answered before the delay is switched on, so the second request alone is
    // held.
    loader_->refreshDatas();
    settle(1);
    peer_.setDelay(5);
    peer_.setMode(Mode::Delay);
    loader_->loadMoreDatas();
    // Returning before the server has the request would let the caller's next change of mode apply
    // to it. A failed ASSERT leaves just this helper, which is why callers wrap it in
    // ASSERT_NO_FATAL_FAILURE.
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return peer_.requests().size() == 2; }, 10));
  }
  std::vector<std::string> numbers() const {
    std::vector<std::string> out;
    for (const auto& row : loader_->snapshot().rows) out.push_back(row.at("BillNumber"));
    return out;
  }

  std::shared_ptr<ExpenseListLoader> loader_;
  int replies_ = 0;
  std::optional<std::string> toast_;
};

// The footer goes from More to Loading and ends at AllShown once the third page brings B5.
TEST_F(ListLoaderTest, PagesOnToTheEndOnEchoedValues) {
  loader_->refreshDatas();
  settle(1);
  EXPECT_EQ(loader_->snapshot().footer, FooterState::More);  // two rows, however short
  loader_->loadMoreDatas();
  EXPECT_EQ(loader_->snapshot().footer, FooterState::Loading);
  // Asked while the second page is loading, this sends nothing; the count of three requests below
  // would be four if it did.
  loader_->loadMoreDatas();  // one next page at most
  settle(2);
  loader_->loadMoreDatas();
  settle(3);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B1", "B2", "B3", "B4", "B5"}));
  EXPECT_EQ(loader_->snapshot().footer, FooterState::AllShown);
  const auto seen = peer_.requests();
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0].field("Action"), "1");
  EXPECT_EQ(seen[1].field("Action"), "3");
  // A next page is asked for by the number of the page already shown: "1" fetches B3 and B4, "2"
  // fetches B5. RowCount is the total the peer reported, where the first page had sent its own
  // starting value.
  EXPECT_EQ(seen[1].field("PageCurrent"), "1");
  EXPECT_EQ(seen[1].field("RowCount"), "5");
  EXPECT_EQ(seen[2].field("PageCurrent"), "2");
  EXPECT_TRUE(peer_.violations().empty());
}

TEST_F(ListLoaderTest, AFailedNextPageIsResentWithTheSameValuesAndAPullReplacesTheRows) {
  loader_->refreshDatas();
  settle(1);
  peer_.setMode(Mode::ErrorOnly);
  loader_->loadMoreDatas();
  settle(2);
  // The failure keeps the two rows and the page values, so the following loadMoreDatas asks for
  // the same page again and appends B3 and B4 with no gap or repeat.
  EXPECT_EQ(loader_->snapshot().footer, FooterState::Failed);
  EXPECT_EQ(toast_, std::optional<std::string>(testpeer::PeerExpense::kFailureText));
  peer_.setMode(Mode::Normal);
  loader_->loadMoreDatas();
  settle(3);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B1", "B2", "B3", "B4"}));
  const auto seen = peer_.requests();
  // Whole field lists are compared, so a retry that altered a field outside the paging ones would
  // fail too.
  EXPECT_EQ(seen[2].fields, seen[1].fields);
  loader_->refreshDatas();
  settle(4);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B1", "B2"}));
}

TEST_F(ListLoaderTest, ANextPageAnsweredAfterAPullIsDropped) {
  ASSERT_NO_FATAL_FAILURE(holdTheSecondPage());
  // Back to Normal before the pull, so that its answer overtakes the next page, which the server
  // still holds for 5 seconds.
  peer_.setMode(Mode::Normal);
  loader_->refreshDatas();
  settle(2);
  // Ten seconds outlast the 5-second delay. The late page must neither call back, which would make
  // three replies, nor add B3 and B4 to the refreshed rows.
  platform::VirtualTime::advance(10);  // the held next page arrives now
  EXPECT_EQ(replies_, 2);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(loader_->snapshot().footer, FooterState::More);
}

// The pull supersedes the held page even though it fails itself. The footer must therefore leave
// Loading, or the list would wait for an answer that is going to be dropped and could not page on.
TEST_F(ListLoaderTest, APullThatFailsOverANextPageOffersThatPageAgain) {
  ASSERT_NO_FATAL_FAILURE(holdTheSecondPage());
  peer_.setMode(Mode::ErrorOnly);
  loader_->refreshDatas();
  settle(2);
  platform::VirtualTime::advance(10);  // the superseded next page arrives, dropped
  EXPECT_EQ(replies_, 2);
  EXPECT_EQ(loader_->snapshot().footer, FooterState::More);
  peer_.setMode(Mode::Normal);
  loader_->loadMoreDatas();
  settle(3);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B1", "B2", "B3", "B4"}));
  // Requests count from 0: the first page, the held page, the failed pull, then this one. It sends
  // "1" again because the failed pull left the page values alone.
  EXPECT_EQ(peer_.requests().at(3).field("PageCurrent"), "1");
}

// Here the pull goes out first and the next page second. The pull's answer puts the list back to
// page 1, so B5, asked for from page 2, would land behind B2 if it were accepted.
TEST_F(ListLoaderTest, ANextPageAskedWhileAPullIsOnItsWayIsDroppedWhenThePullAnswers) {
  loader_->refreshDatas();
  settle(1);
  loader_->loadMoreDatas();
  settle(2);  // B1..B4, on page 2
  peer_.setDelay(5);
  peer_.setMode(Mode::Delay);
  loader_->refreshDatas();
  // The limit of 4 seconds is shorter than the pull's 5-second delay, so the pull is still
  // unanswered when the next page is asked for.
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return peer_.requests().size() == 3; }, 4));
  peer_.setDelay(10);  // answered after the pull
  loader_->loadMoreDatas();  // by the old page map: page 3
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return peer_.requests().size() == 4; }, 4));
  EXPECT_EQ(peer_.requests().at(3).field("PageCurrent"), "2");
  settle(3);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B1", "B2"}));
  platform::VirtualTime::advance(15);  // the next page arrives now
  platform::VirtualTime::settle();
  EXPECT_EQ(replies_, 3);
  EXPECT_EQ(numbers(), (std::vector<std::string>{"B1", "B2"}));
  EXPECT_EQ(loader_->snapshot().footer, FooterState::More);
  // The page values are the pull's as well, so a further loadMoreDatas would ask from page 1 and
  // not from the dropped page.
  EXPECT_EQ(loader_->snapshot().page.at("PageCurrent"), "1");
}

// No toast (nullopt) and an empty toast ("") are different results: the empty list gives the
// first, a failure without a text gives the second.
TEST_F(ListLoaderTest, AnEmptyFirstPageShowsNoDataAndAFailureFallsBack) {
  peer_.setTasks(kUser, {});
  loader_->refreshDatas();
  settle(1);
  EXPECT_TRUE(loader_->snapshot().noData);
  EXPECT_EQ(loader_->snapshot().footer, FooterState::None);
  EXPECT_EQ(toast_, std::nullopt);
  peer_.setMode(Mode::NoStatus);
  loader_->refreshDatas();
  settle(2);
  EXPECT_EQ(toast_, std::optional<std::string>(""));  // the to-do list's toast is empty
  // The bill list falls back to its own text.
  auto forms = ExpenseListLoader::create(kFormList, std::string("1"), {},
                                         [this](const ExpenseListLoader::Snapshot&,
                                                const std::optional<std::string>& t, bool) {
                                           ++replies_;
                                           toast_ = t;
                                         });
  forms->refreshDatas();
  // The second loader reports into the same counter, so its first reply is the third of the test.
  // The peer is still in the NoStatus mode set above.
  settle(3);
  EXPECT_EQ(toast_, std::optional<std::string>(kFirstPageFallback));
}

}  // namespace
}  // namespace business::share::testing
