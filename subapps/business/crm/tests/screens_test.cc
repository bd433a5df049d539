// The customer book's screens against the peer's router on a window of
// their own: the list's pages, footer, failures and no-access state, the
// goods search's edits and late replies, the detail's two pages, and
// goldens of each screen at 375 and 414 points.
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/device_profile.h"
#include "platform/home.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/progress_overlay.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "subapps/business/crm/crm_form_screen.h"
#include "subapps/business/crm/crm_rows.h"
#include "subapps/business/crm/crm_screens.h"
#include "subapps/business/crm/tests/crm_screen_fixture.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business::crm::testing {
namespace {

using Mode = testpeer::PeerCrmRouter::Mode;

// ---- the list ----

TEST_F(CrmScreensTest, TheFooterComesWithSixRecords) {
  // Both sides of the limit: five records give no footer, six do. Both counts fit on one page, so
  // the footer depends on the number of records and not on there being a next page.
  for (int count : {5, 6}) {
    SCOPED_TRACE(count);
    peer_.setCustomers(kEmpNo, customers(count));
    auto list = openList();
    EXPECT_EQ(list->dataList().size(), static_cast<std::size_t>(count));
    EXPECT_EQ(list->hasFooter(), count >= 6);
  }
}

// Fourteen customers at ten a page make one full page, one of four and an empty third. The page
// number moves on only when a page brings records, which is why page 3 is asked for again and
// again.
TEST_F(CrmScreensTest, PagesComeInAsTheListScrollsAndAnEmptyPageIsAskedAgain) {
  peer_.setCustomers(kEmpNo, customers(14));
  auto list = openList();
  ASSERT_EQ(list->dataList().size(), 10u);
  EXPECT_EQ(list->pageNo(), 1);
  ASSERT_TRUE(list->hasFooter());
  scrollToEnd(*list);
  ASSERT_TRUE(wait([&] { return list->dataList().size() == 14; }));
  EXPECT_EQ(list->pageNo(), 2);
  EXPECT_EQ(list->dataList()[13].name, "客户14");
  // Page 3 is empty: pageNo stays, so the next scroll asks for 3 again.
  scrollToEnd(*list);
  // An empty page changes nothing in the list, so the test waits on the peer's request log
  // instead.
  ASSERT_TRUE(wait([&] { return peer_.requestsOf("list").size() == 3; }));
  EXPECT_EQ(list->pageNo(), 2);
  scrollToEnd(*list);
  ASSERT_TRUE(wait([&] { return peer_.requestsOf("list").size() == 4; }));
  // A failed next page leaves the footer ready for the next scroll too.
  peer_.setMode(Mode::ServerError);
  scrollToEnd(*list);
  ASSERT_TRUE(wait([&] { return peer_.requestsOf("list").size() == 5; }));
  peer_.setMode(Mode::Normal);
  scrollToEnd(*list);
  ASSERT_TRUE(wait([&] { return peer_.requestsOf("list").size() == 6; }));
  // The first page is asked for with an empty page text, not with 1. The four requests for page 3
  // are two empty replies, the failed one, and the retry after it.
  EXPECT_EQ(listPagesAsked(), (std::vector<std::string>{"", "2", "3", "3", "3", "3"}));
  EXPECT_EQ(list->dataList().size(), 14u);

  // Back from a detail: page 1 again, the later pages dropped.
  list->mainTable()->setContentOffset(list->mainTable()->minimumContentOffset());
  // The list has just been moved back to its top; settling lets the first rows be laid out before
  // one of them is tapped by its text.
  driver_.settle();
  ASSERT_TRUE(driver_.tapText("客户3"));
  ASSERT_TRUE(wait([&] { return dynamic_cast<CrmDetailViewController*>(nav_->topViewController()) != nullptr; }));
  nav_->popViewController(true);
  ASSERT_TRUE(wait([&] { return peer_.requestsOf("list").size() == 7; }));
  // The request is logged before its reply is shown, so the records are checked only once the
  // overlay has gone. Until then the list could still hold all fourteen.
  ASSERT_TRUE(wait([&] { return !overlayOn(*list); }));
  EXPECT_EQ(listPagesAsked().back(), "");
  EXPECT_EQ(list->dataList().size(), 10u);
  EXPECT_EQ(list->pageNo(), 1);
}

TEST_F(CrmScreensTest, AFailedFirstPageShowsItsTextKeepsTheListAndTriesAgain) {
  peer_.setCustomers(kEmpNo, customers(3));
  auto list = openList();
  ASSERT_EQ(list->dataList().size(), 3u);
  peer_.setMode(Mode::ServerError);
  // Sends the event the header sends when the user pulls to refresh, so the first page is asked
  // for again.
  list->header()->sendActionsForControlEvents(ui::kControlEventValueChanged);
  ASSERT_TRUE(wait([&] { return driver_.findByText("Request failed: status 500") != nullptr; }));
  // A status 500 must not be taken for missing access: the table stays up with its old records,
  // and the right button keeps its picture.
  EXPECT_FALSE(list->isNoAccess());
  EXPECT_EQ(list->dataList().size(), 3u);
  EXPECT_TRUE(ui::UIDriver::isShown(*list->mainTable()));
  EXPECT_FALSE(list->rightButton()->imageForState(ui::kControlStateNormal).isNull());
  peer_.setMode(Mode::Normal);
  // One customer more than before, so the four records can only come from the new reply and not
  // from the list that was kept.
  peer_.setCustomers(kEmpNo, customers(4));
  list->header()->sendActionsForControlEvents(ui::kControlEventValueChanged);
  ASSERT_TRUE(wait([&] { return list->dataList().size() == 4; }));
}

TEST_F(CrmScreensTest, Code9909ShowsOnlyTheNoAccessPicture) {
  // Two clerks without access, one with customers on file, one without.
  peer_.setCustomers("kong", customers(3));
  // The answer has to be the same with and without customers on file, because the no-access reply
  // decides and not the number of records.
  for (const char* clerk : {kEmpNo, "kong"}) {
    SCOPED_TRACE(clerk);
    peer_.setNoAccess(clerk);
    // The peer knows the clerk by the plain number, while the app's user code has 01 after it. It
    // is set before the list opens, since opening sends the first request.
    connection::conn::getConn().user_code.set(std::string(clerk) + "01");
    auto list = openList();
    EXPECT_TRUE(list->isNoAccess());
    EXPECT_TRUE(ui::UIDriver::isShown(*list->noRightIcon()));
    // The list is empty here as well, but the picture for an empty list must not appear beside the
    // no-access one.
    EXPECT_FALSE(ui::UIDriver::isShown(*list->noDataView()));
    EXPECT_FALSE(ui::UIDriver::isShown(*list->mainTable()));
    EXPECT_FALSE(ui::UIDriver::isShown(*list->searchBar()));
    EXPECT_TRUE(list->rightButton()->imageForState(ui::kControlStateNormal).isNull());
  }
}

TEST_F(CrmScreensTest, AnEmptyListUncoversTheAddPicture) {
  // The peer was given no customers, so the first page succeeds with nothing in it. That is a
  // different state from no access, and each has its own picture.
  auto list = openList();
  EXPECT_TRUE(list->dataList().empty());
  EXPECT_FALSE(list->isNoAccess());
  EXPECT_TRUE(ui::UIDriver::isShown(*list->noDataView()));
  EXPECT_FALSE(ui::UIDriver::isShown(*list->noRightIcon()));
}

// ---- the search ----

TEST_F(CrmScreensTest, SearchEditsKeepTenCharactersAtMost) {
  // A range is a start and a length. An insert of more than ten characters is refused whole, and
  // so is an insert into a full field. Otherwise the result is cut to ten: putting ten characters
  // after the fifth of seven keeps those five and the first five new ones, and the old tail 六七
  // drops off. Deleting from a full field still works.
  auto search = show(std::make_shared<CRMSearchViewController>());
  ui::TextField& field = search->searchBar()->searchField();
  const struct {
    const char* before;
    ui::TextRange range;
    const char* insert;
    bool accepted;
    const char* after;
  } cases[] = {
      {"一二三四五六七", {5, 0}, "甲乙丙丁戊己庚辛壬癸", true, "一二三四五甲乙丙丁戊"},
      {"", {0, 0}, "甲乙丙丁戊己庚辛壬癸子", false, ""},
      {"一二三", {1, 0}, "甲乙丙丁戊己庚辛壬癸子", false, "一二三"},
      {"一二三四五六七八九十", {10, 0}, "子", false, "一二三四五六七八九十"},
      {"一二三四五六七八九十", {9, 1}, "", true, "一二三四五六七八九"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.insert);
    // Each case starts from its own text, so a refused edit can be checked against exactly what
    // was there before.
    field.setText(c.before);
    EXPECT_EQ(field.replaceCharacters(c.range, c.insert), c.accepted);
    EXPECT_EQ(search->searchBar()->text(), c.after);
  }
}

TEST_F(CrmScreensTest, ALateReplyForAnEarlierKeywordIsDropped) {
  peer_.setCustomers(kEmpNo, platform::Array{customer("C1", "鞋客", {{"2", "鞋服", "鞋子"}}),
                                             customer("C2", "服客", {{"2", "鞋服", "外套"}})});
  auto search = show(std::make_shared<CRMSearchViewController>());
  ui::TextField& field = search->searchBar()->searchField();
  peer_.setDelay(5);
  peer_.setMode(Mode::Delay);
  ASSERT_TRUE(field.replaceCharacters({0, 0}, "鞋"));
  // The peer must have received the first keyword while it is still in Delay mode. Switching back
  // sooner would let that request be answered at once, and no late reply would be left to test.
  ASSERT_TRUE(runUntil([&] { return peer_.requestsOf("search").size() == 1; }));
  peer_.setMode(Mode::Normal);
  ASSERT_TRUE(field.replaceCharacters({1, 0}, "子"));
  // Only the first customer has 鞋子 among the goods, so a single row shows that the second
  // keyword's reply has been taken.
  ASSERT_TRUE(wait([&] { return search->dataList().size() == 1; }));
  EXPECT_EQ(search->dataList()[0].name, "鞋客");
  // "鞋" matches both; its reply comes last and is dropped.
  platform::VirtualTime::advance(10);
  driver_.settle();
  // Still two requests: the late reply must not set off another search either. Two rows in the
  // list would mean that it had replaced the newer result.
  EXPECT_EQ(peer_.requestsOf("search").size(), 2u);
  ASSERT_EQ(search->dataList().size(), 1u);
  EXPECT_TRUE(ui::UIDriver::isShown(*search->mainTable()));

  // Clearing sends the empty keyword and leaves an empty, hidden list.
  ASSERT_TRUE(field.replaceCharacters({0, 2}, ""));
  // Both conditions are needed, because the request is counted as soon as it arrives and the list
  // is settled only after its reply.
  ASSERT_TRUE(wait([&] { return peer_.requestsOf("search").size() == 3 && !overlayOn(*search); }));
  EXPECT_EQ(peer_.requestsOf("search").back().paramsText, R"({"productName":""})");
  EXPECT_TRUE(search->dataList().empty());
  EXPECT_FALSE(ui::UIDriver::isShown(*search->mainTable()));
}

// ---- the detail ----

TEST_F(CrmScreensTest, TitlesAndSwipesSelectThePageAndMoveTheUnderline) {
  auto detail = std::make_shared<CrmDetailViewController>();
  // The record is handed over before the screen is shown, as the icon and the first page are built
  // from it.
  detail->customerData = customerFromJson(platform::Value(fullCustomer("C1", "王芳", "退休")));
  show(detail);
  EXPECT_EQ(detail->iconImgView()->image().name(), "icon_客户属性_退休");
  EXPECT_TRUE(detail->isPageAdded(0));
  // The second page is made only when it is first selected.
  EXPECT_FALSE(detail->isPageAdded(1));
  EXPECT_TRUE(detail->titleButton(0)->isSelected());
  const double firstCentre = detail->titleUnderline()->center().x;

  ASSERT_TRUE(driver_.tap(*detail->titleButton(1)));
  // Together with the next step this brackets the animation: it is still running 0.2 seconds after
  // the tap and done by 0.3.
  platform::VirtualTime::advance(0.2);
  EXPECT_FALSE(detail->isPageAdded(1));  // added when the animation ends
  platform::VirtualTime::advance(0.1);
  driver_.settle();
  EXPECT_TRUE(detail->isPageAdded(1));
  EXPECT_TRUE(detail->titleButton(1)->isSelected());
  EXPECT_FALSE(detail->titleButton(0)->isSelected());
  EXPECT_NEAR(detail->titleUnderline()->center().x, detail->titleButton(1)->center().x, 0.5);
  EXPECT_EQ(detail->scrollView()->contentOffset().x, detail->scrollView()->bounds().width());
  // Kept only to compare identity later: coming back to the page must show this same view and not
  // a new one.
  ui::View* goodsView = detail->page(1)->view().get();

  ASSERT_TRUE(driver_.swipe(*detail->scrollView(), ui::kSwipeRight));
  ASSERT_TRUE(wait([&] { return detail->titleButton(0)->isSelected(); }));
  EXPECT_NEAR(detail->titleUnderline()->center().x, firstCentre, 0.5);
  EXPECT_EQ(detail->scrollView()->contentOffset().x, 0);
  ASSERT_TRUE(driver_.swipe(*detail->scrollView(), ui::kSwipeLeft));
  ASSERT_TRUE(wait([&] { return detail->titleButton(1)->isSelected(); }));
  // The goods page was added once and stays the same view.
  EXPECT_EQ(detail->page(1)->view().get(), goodsView);
}

TEST_F(CrmScreensTest, EditFetchesTheRecordAndOpensTheForm) {
  // The record is placed at the peer as well as on the screen, because editing asks for it again
  // by its id and fills the form from the reply.
  peer_.setCustomers(kEmpNo, platform::Array{fullCustomer("C7", "赵敏", "学生")});
  auto detail = std::make_shared<CrmDetailViewController>();
  detail->customerData = customerFromJson(platform::Value(fullCustomer("C7", "赵敏", "学生")));
  show(detail);
  detail->updateCustomer();
  ASSERT_TRUE(wait([&] { return nav_->viewControllers().size() == 2; }));
  EXPECT_EQ(peer_.requestsOf("query").at(0).paramsText, R"({"customerId":"C7"})");
  auto* form = dynamic_cast<CrmCreateUserViewController*>(nav_->topViewController());
  ASSERT_NE(form, nullptr);
  // Tells the form opened for a change from one opened for a new customer.
  EXPECT_TRUE(form->isFromUpdate());
  EXPECT_EQ(form->form().record().name, "赵敏");
  EXPECT_FALSE(overlayOn(*detail));
}

// ---- goldens ----

TEST_F(CrmScreensTest, Goldens) {
  platform::Array book;
  const char* groups[] = {"上班族", "学生", "家庭主妇", "退休", nullptr, "其它"};
  const char* names[] = {"张伟", "王秀英", "李娜", "刘洋", "陈静", "杨帆"};
  // The fifth customer has a null group, so the book also draws a row for a record without one.
  for (int i = 0; i < 6; ++i) book.push_back(fullCustomer("C" + std::to_string(i), names[i], groups[i]));
  book.push_back(customer("C9", "周婷"));
  const struct {
    platform::DeviceProfile profile;
    const char* suffix;
  } profiles[] = {{platform::DeviceProfile::iPhone6(), "375"}, {platform::DeviceProfile::iPhone6Plus(), "414"}};
  for (const auto& p : profiles) {
    SCOPED_TRACE(p.suffix);
    // The old window goes before its profile and the new one is made after the new profile is in
    // place, so nothing on screen was measured for the other width.
    dropWindow();
    profile_.reset();
    profile_.emplace(p.profile);
    makeWindow();
    const std::string at = std::string("-") + p.suffix + ".png";
    peer_.setCustomers(kEmpNo, book);
    auto list = openList();
    golden("crm-list" + at);
    list->goSearchVC();
    ASSERT_TRUE(wait([&] { return nav_->viewControllers().size() == 2; }));
    auto* search = dynamic_cast<CRMSearchViewController*>(nav_->topViewController());
    ASSERT_NE(search, nullptr);
    ASSERT_TRUE(search->searchBar()->searchField().replaceCharacters({0, 0}, "鞋"));
    // Waiting for the overlay as well keeps it out of the golden.
    ASSERT_TRUE(wait([&] { return !search->dataList().empty() && !overlayOn(*search); }));
    golden("crm-search" + at);
    ASSERT_TRUE(driver_.tapText("张伟"));
    ASSERT_TRUE(wait([&] { return nav_->viewControllers().size() == 3; }));
    golden("crm-detail-basic" + at);
    auto* detail = dynamic_cast<CrmDetailViewController*>(nav_->topViewController());
    ASSERT_NE(detail, nullptr);
    ASSERT_TRUE(driver_.tap(*detail->titleButton(1)));
    // Well past the page change, which ends within 0.3 seconds, so the underline and the goods
    // page are at rest in the picture.
    platform::VirtualTime::advance(0.5);
    golden("crm-detail-goods" + at);

    peer_.setNoAccess("kong");
    // The no-access state belongs to another clerk, so the first clerk's book is left as it was
    // for the next width. The window is made anew because the old one is three screens deep.
    connection::conn::getConn().user_code.set("kong01");
    dropWindow();
    makeWindow();
    openList();
    golden("crm-no-access" + at);
    // Put back for the next pass of the loop, which would otherwise open its list as the clerk
    // without access.
    connection::conn::getConn().user_code.set(std::string(kEmpNo) + "01");
  }
}

}  // namespace
}  // namespace business::crm::testing
