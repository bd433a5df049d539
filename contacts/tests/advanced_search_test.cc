// The advanced search on the demo company: the demo user logs in to the
// local peer the way the application does (the organisation, ranks,
// professions and areas synced from it), plus a South region of 84 staff
// accountants so a department outgrows the 80-person limit. The screen
// builds the temporary tree by rank, business and area, opens one department
// per depth, ticks people and departments into a selection of its own and
// hands the picker only the people it lacks.
#include "contacts/advanced_search_view_controller.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "agent/commands.h"
#include "connection/features.h"
#include "connection/tests/conn_peer_env.h"
#include "contacts/contact_screens.h"
#include "contacts/person_info_view_controller.h"
#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/advanced_query.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"
#include "testpeer/peer_fixture.h"

namespace contacts {
namespace {

namespace ui = platform::ui;

constexpr std::uint32_t kSouthDept = 6;
constexpr std::uint32_t kFirstSouthStaff = 3000;
constexpr int kSouthStaff = 84;

// A member picker holding its chosen people.
class RecordingPicker : public AdvancedSearchPicker {
 public:
  std::vector<std::shared_ptr<store::Emp>>& nowSelectedEmpArray() override { return chosen; }
  std::vector<std::shared_ptr<store::Emp>> chosen;
};

class AdvancedSearchTest : public connection::testing::ConnPeerTest {
 protected:
  AdvancedSearchTest() : device_(platform::DeviceProfile::golden()) {}

  void SetUp() override {
    ConnPeerTest::SetUp();
    // The demo company instead of the default one.
    peer_.reset();
    auto loaded = testpeer::loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json");
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    fixture_ = std::move(loaded).value();
    fixture_.departments.push_back({kSouthDept, 2, "华南区", "South region", 2, "010-8820"});
    for (int i = 0; i < kSouthStaff; ++i) {
      testpeer::PeerEmployee e;
      e.id = kFirstSouthStaff + static_cast<std::uint32_t>(i);
      e.code = "south" + std::to_string(i);
      e.name = e.englishName = "South " + std::to_string(i);
      e.sex = static_cast<std::uint8_t>(i % 2);
      e.departments.push_back({kSouthDept, static_cast<std::uint16_t>(i + 1), 1, 2, 2, 1});
      fixture_.employees.push_back(std::move(e));
    }
    peer_ = std::make_unique<testpeer::TestPeer>(fixture_);
    ASSERT_TRUE(peer_->ok());
    configure({});
    // The build's organisation switches and the application's features.
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptParentDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    connection::installFeatures(c());
    useAccount("demo", "demo1234");

    EXPECT_TRUE(ui::loadPinnedFonts().isOk());
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
    foundation::LanUtil::setUserlanguage("zh-Hans");
    window_->makeKeyAndVisible();
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitIdle());
    // Ranks, professions and areas follow the end of the offline phase.
    ASSERT_TRUE(platform::VirtualTime::runUntil(
        [] { return !store::AdvanceQueryDAO::getDataBase().getAllArea(0).empty(); }, 60));
    ASSERT_TRUE(waitIdle());
    installContactScreens();
  }

  // The features stay installed for every later test, as on the phone.
  bool restoresFeatures() const override { return false; }

  void TearDown() override {
    dismissAlerts();
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    ConnPeerTest::TearDown();
  }

  // The screen opened by name over a root screen, as a picker pushes it.
  std::shared_ptr<AdvancedSearchViewController> open(const platform::Dictionary& arguments = {}) {
    auto screen = std::dynamic_pointer_cast<AdvancedSearchViewController>(ui::makeScreen("AdvancedSearchViewController"));
    EXPECT_TRUE(screen);
    if (!screen) return nullptr;
    if (!arguments.empty()) {
      const auto st = screen->setOpenArguments(arguments);
      EXPECT_TRUE(st.isOk()) << st.message();
    }
    screen->setDelegete(picker_);
    nav_ = std::make_shared<ui::NavigationController>(std::make_shared<ui::ViewController>());
    window_->setRootViewController(nav_);
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }

  // rank, business (and city) chosen, the search run.
  std::shared_ptr<AdvancedSearchViewController> search(const std::string& rank, const std::string& business,
                                                       const std::string& city = "") {
    platform::Dictionary arguments{{"rank", rank}, {"business", business}};
    if (!city.empty()) arguments.set("city", city);
    auto screen = open(arguments);
    if (screen) screen->highButtonPressed();
    driver_.settle();
    return screen;
  }

  static void tap(AdvancedSearchViewController& screen, std::size_t row) {
    screen.didSelectRow(*screen.chooseTable(), ui::IndexPath::forRow(row, AdvancedSearchViewController::kResultSection));
  }

  // "name@depth" per result row, "+" marking an open department.
  static std::vector<std::string> rows(const AdvancedSearchViewController& screen) {
    std::vector<std::string> out;
    for (const auto& r : screen.chooseArray().rows()) {
      out.push_back((r.isDept() ? r.dept->dept_name + (r.isExtended() ? "+" : "") : r.emp->emp_name().value_or("?")) +
                    "@" + std::to_string(r.level));
    }
    return out;
  }
  static std::size_t rowNamed(const AdvancedSearchViewController& screen, const std::string& name) {
    const auto& all = screen.chooseArray();
    for (std::size_t i = 0; i < all.size(); ++i) {
      const auto& r = all[i];
      if ((r.isDept() && r.dept->dept_name == name) || (!r.isDept() && r.emp->emp_name() == name)) return i;
    }
    ADD_FAILURE() << name << " is not a row";
    return all.size();
  }
  static std::vector<std::int32_t> selectedIds(const AdvancedSearchViewController& screen) {
    std::vector<std::int32_t> ids;
    for (const auto& e : screen.nowSelectedEmpArray()) ids.push_back(e->emp_id);
    return ids;
  }

  std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogTitle() + "/" + dialogs.back()->dialogMessage();
  }
  void dismissAlerts() {
    for (int i = 0; i < 10 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }

  platform::ScopedDeviceProfile device_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<ui::NavigationController> nav_;
  std::shared_ptr<RecordingPicker> picker_ = std::make_shared<RecordingPicker>();
  ui::UIDriver driver_;
};

// Every login's offline phase ends by asking for ranks, professions and
// areas; a reconnect asks again only for a kind whose server stamp moved.
TEST_F(AdvancedSearchTest, ReconnectsAskForRanksProfessionsAndAreasOnlyWhenTheirStampMoved) {
  auto asked = [&] {
    return std::array<std::size_t, 3>{im().received(agent::CMD_GETUSERRANK).size(),
                                      im().received(agent::CMD_GETUSERPROF).size(),
                                      im().received(agent::CMD_GETUSERAREA).size()};
  };
  auto reconnect = [&] {
    im().dropConnections();
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return im().open() == 0; }, 10));
    platform::VirtualTime::advance(2);
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitIdle());
  };
  EXPECT_EQ(asked(), (std::array<std::size_t, 3>{1, 1, 1}));
  for (int i = 0; i < 3; ++i) reconnect();
  EXPECT_EQ(asked(), (std::array<std::size_t, 3>{1, 1, 1}));

  im().updateFixture([](testpeer::PeerFixture& f) { f.session.stamps.at(testpeer::stamp_index::kRanks) += 10; });
  reconnect();
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return asked()[0] == 2; }, 10));
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(asked(), (std::array<std::size_t, 3>{2, 1, 1}));
  EXPECT_EQ(c().stamps.oldRank.load(), fixture_.stamp(testpeer::stamp_index::kRanks) + 10);
}

TEST_F(AdvancedSearchTest, RankAndBusinessGiveTheTemporaryTreeOneOpenDepartmentPerDepth) {
  // Staff in retail or engineering: 刘洋 and 吴昊 in 华北区, 孙丽 in 门店运营部, Oliver,
  // 吴昊 and the two assistants in 信息技术部.
  auto screen = search("1", "1,3");
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->rankLabel->text(), "专员 Staff");
  EXPECT_EQ(screen->bussinesslLabel->text(), "零售 Retail,技术 Engineering");
  ASSERT_EQ(rows(*screen), std::vector<std::string>{"总部@0"});
  EXPECT_EQ(screen->chooseArray()[0].dept->totalNum, 6);

  tap(*screen, 0);
  EXPECT_EQ(rows(*screen), (std::vector<std::string>{"总部+@0", "门店运营部@1", "信息技术部@1"}));
  tap(*screen, 1);
  EXPECT_EQ(rows(*screen), (std::vector<std::string>{"总部+@0", "门店运营部+@1", "孙丽@2", "华北区@2", "信息技术部@1"}));
  tap(*screen, rowNamed(*screen, "华北区"));
  EXPECT_EQ(rows(*screen)[4], "刘洋@3");

  // Opening 信息技术部 closes 门店运营部 above it with its nested rows; the
  // list keeps the opened row where it was: Y − H.
  const std::size_t it = rowNamed(*screen, "信息技术部");
  const double y = screen->chooseTable()->rectForRow(ui::IndexPath::forRow(it, 1)).origin.y;
  tap(*screen, it);
  const auto after = rows(*screen);
  ASSERT_EQ(after.size(), 7u);
  EXPECT_EQ(after[1], "门店运营部@1");
  EXPECT_EQ(after[2], "信息技术部+@1");
  const double removedHeight = 58 + 42 + 2 * 58;  // 孙丽, 华北区, 刘洋, 吴昊
  EXPECT_DOUBLE_EQ(screen->chooseTable()->contentOffset().y, y - removedHeight);

  // Opening 门店运营部 again closes the one below it: offset Y.
  const double y2 = screen->chooseTable()->rectForRow(ui::IndexPath::forRow(1, 1)).origin.y;
  tap(*screen, 1);
  EXPECT_EQ(rows(*screen), (std::vector<std::string>{"总部+@0", "门店运营部+@1", "孙丽@2", "华北区@2", "信息技术部@1"}));
  EXPECT_DOUBLE_EQ(screen->chooseTable()->contentOffset().y, y2);

  // Closing the top removes every nested row.
  tap(*screen, 0);
  EXPECT_EQ(rows(*screen), std::vector<std::string>{"总部@0"});
}

TEST_F(AdvancedSearchTest, AnAreaNarrowsTheSearchAndADeletedAreaLeavesTheCondition) {
  auto screen = search("1", "1,3", "2");
  ASSERT_TRUE(screen);
  ASSERT_EQ(screen->zoneArray.size(), 1u);
  EXPECT_EQ(screen->zoneArray[0].some_cities, "中国 China/华南 South China/广州 Guangzhou");
  EXPECT_EQ(screen->cityListStr(), "2");
  EXPECT_EQ(screen->chooseTable()->numberOfRowsInSection(0), 4u);
  ASSERT_EQ(screen->chooseArray().size(), 1u);
  EXPECT_EQ(screen->chooseArray()[0].dept->totalNum, 1) << "only Oliver works in the South";

  screen->commitEditingStyle(*screen->chooseTable(), ui::TableViewCellEditingStyle::Delete,
                             ui::IndexPath::forRow(AdvancedSearchViewController::kFirstAreaRow, 0));
  EXPECT_TRUE(screen->zoneArray.empty());
  screen->highButtonPressed();
  EXPECT_EQ(screen->cityListStr(), std::nullopt);
  EXPECT_EQ(screen->chooseArray()[0].dept->totalNum, 6);

  // Managers in accounting work only in the South: in the North nobody.
  auto none = search("3", "2", "1");
  ASSERT_TRUE(none);
  EXPECT_TRUE(none->chooseArray().rows().empty());
  EXPECT_EQ(none->chooseTable()->numberOfRowsInSection(AdvancedSearchViewController::kResultSection), 0u);
}

TEST_F(AdvancedSearchTest, ASearchNeedsARankAndABusiness) {
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->rankLabel->text(), "请选择");
  screen->highButtonPressed();
  EXPECT_EQ(topAlert(), "请选择级别/");
  dismissAlerts();
  screen->chooseRanks("专员 Staff", "1");
  screen->highButtonPressed();
  EXPECT_EQ(topAlert(), "请选择业务/");
  EXPECT_TRUE(screen->chooseArray().rows().empty());
}

TEST_F(AdvancedSearchTest, TheScreenSpansTheWholeWidth) {
  auto screen = open();
  ASSERT_TRUE(screen);
  const double width = ui::Screen::bounds().width();
  ASSERT_EQ(width, 375);
  EXPECT_EQ(screen->chooseTable()->frame().width(), width);
  EXPECT_EQ(screen->addButton()->frame().maxX(), width - 10);
  ASSERT_NE(screen->addButton()->superview(), nullptr);
  EXPECT_EQ(screen->addButton()->superview()->frame().width(), width);
}

TEST_F(AdvancedSearchTest, OpenArgumentsNameKnownConditionsOnly) {
  auto screen = std::make_shared<AdvancedSearchViewController>();
  for (const auto& bad : {platform::Dictionary{{"rank", "9"}}, platform::Dictionary{{"business", "x"}},
                          platform::Dictionary{{"city", "7"}}, platform::Dictionary{{"colour", "1"}}}) {
    EXPECT_FALSE(screen->setOpenArguments(bad).isOk());
  }
  EXPECT_FALSE(screen->rank_list_str);
}

TEST_F(AdvancedSearchTest, TickingADepartmentAddsEveryoneBeneathAndUntickingRemovesThem) {
  auto screen = search("1", "1,3");
  ASSERT_TRUE(screen);
  tap(*screen, 0);
  tap(*screen, 1);  // 门店运营部: 孙丽, 华北区
  // 孙丽 ticked by hand first, then the whole department.
  tap(*screen, rowNamed(*screen, "孙丽"));
  EXPECT_EQ(selectedIds(*screen), std::vector<std::int32_t>{2009});
  screen->selectChooseAction(1);
  auto ids = selectedIds(*screen);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2004, 2009, 2012}));
  EXPECT_TRUE(screen->chooseArray()[rowNamed(*screen, "华北区")].dept->isChecked);

  // The shared directory's records are never marked.
  if (auto employees = store::OrgMemory::shared().employees()) {
    for (const auto& e : employees->list) EXPECT_FALSE(e->isSelected) << e->emp_id;
  }

  // Unticking removes them all, also the one ticked by hand.
  screen->selectChooseAction(1);
  EXPECT_TRUE(screen->nowSelectedEmpArray().empty());
  EXPECT_FALSE(screen->chooseArray()[rowNamed(*screen, "华北区")].dept->isChecked);
  // Only department rows react to the tick button.
  screen->selectChooseAction(rowNamed(*screen, "孙丽"));
  EXPECT_TRUE(screen->nowSelectedEmpArray().empty());
}

TEST_F(AdvancedSearchTest, TheEightyFirstTapAlertsAndConfirmIsRefusedWhileOverEighty) {
  // Staff accountants: 赵磊 in 财务部 and the 84 of the South region.
  auto screen = search("1", "2");
  ASSERT_TRUE(screen);
  tap(*screen, 0);
  tap(*screen, rowNamed(*screen, "门店运营部"));
  tap(*screen, rowNamed(*screen, "华南区"));
  const std::size_t first = rowNamed(*screen, "South 0");
  for (std::size_t i = 0; i < 80; ++i) tap(*screen, first + i);
  EXPECT_EQ(screen->nowSelectedEmpArray().size(), 80u);
  EXPECT_EQ(topAlert(), "");
  tap(*screen, first + 80);
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/群组的成员个数最多为80个");
  dismissAlerts();
  EXPECT_EQ(screen->nowSelectedEmpArray().size(), 80u);
  // Unticking one by tap is never refused.
  tap(*screen, first);
  EXPECT_EQ(screen->nowSelectedEmpArray().size(), 79u);

  // A whole department may pass the limit; confirming may not.
  screen->selectChooseAction(rowNamed(*screen, "华南区"));
  EXPECT_EQ(screen->nowSelectedEmpArray().size(), 84u);
  EXPECT_EQ(screen->addButton()->currentTitle(), "确定(84)");
  EXPECT_DOUBLE_EQ(screen->addButton()->titleLabel().font().pointSize(), 9);
  screen->addButtonPressed();
  EXPECT_EQ(topAlert(), foundation::StringUtil::getAlertTitle() + "/群组的成员个数最多为80个");
  EXPECT_EQ(nav_->topViewController(), screen.get());
  EXPECT_TRUE(picker_->chosen.empty());
}

TEST_F(AdvancedSearchTest, ConfirmHandsThePickerOnlyThePeopleItLacks) {
  auto held = std::make_shared<store::Emp>();
  held->emp_id = 2009;
  picker_->chosen.push_back(held);
  auto screen = search("1", "1,3");
  ASSERT_TRUE(screen);
  tap(*screen, 0);
  tap(*screen, 1);
  screen->selectChooseAction(1);  // 孙丽, 刘洋, 吴昊
  screen->addButtonPressed();
  std::vector<std::int32_t> ids;
  for (const auto& e : picker_->chosen) ids.push_back(e->emp_id);
  ASSERT_EQ(ids.size(), 3u);
  EXPECT_EQ(ids[0], 2009);
  EXPECT_EQ(picker_->chosen[0], held) << "the picker's own record stays";
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2004, 2009, 2012}));
  driver_.settle();
  EXPECT_NE(nav_->topViewController(), screen.get());
}

TEST_F(AdvancedSearchTest, TheStripIsFortyFiveWideWithOnePersonAndFiftyWithNone) {
  auto screen = search("1", "1,3");
  ASSERT_TRUE(screen);
  EXPECT_DOUBLE_EQ(screen->bottomScrollview()->contentSize().width, 50);
  EXPECT_FALSE(screen->addButton()->isEnabled());
  EXPECT_EQ(screen->addButton()->currentTitle(), "确定");
  EXPECT_DOUBLE_EQ(screen->addButton()->titleLabel().font().pointSize(), 14);

  tap(*screen, 0);
  tap(*screen, 1);
  tap(*screen, rowNamed(*screen, "孙丽"));
  EXPECT_DOUBLE_EQ(screen->bottomScrollview()->contentSize().width, 45);
  EXPECT_TRUE(screen->addButton()->isEnabled());
  EXPECT_EQ(screen->addButton()->currentTitle(), "确定(1)");
  EXPECT_DOUBLE_EQ(screen->addButton()->titleLabel().font().pointSize(), 12);
  // The newest avatar at the right edge of the strip (the width less 60 for
  // the button: 315 points here).
  EXPECT_DOUBLE_EQ(screen->bottomScrollview()->contentOffset().x, 45 - 315);

  tap(*screen, rowNamed(*screen, "孙丽"));
  EXPECT_DOUBLE_EQ(screen->bottomScrollview()->contentSize().width, 50);
  EXPECT_FALSE(screen->addButton()->isEnabled());
}

// A rank chooser as the choosers issue will make it: told its host, it
// writes its choice back when confirmed.
class FakeRankChooser : public ui::ViewController, public AdvSearchChooser {
 public:
  void setDelegete(std::weak_ptr<AdvSearchFilterHost> host) override { host_ = std::move(host); }
  void confirm() {
    if (auto host = host_.lock()) host->chooseRanks("专员 Staff", "1");
    navigationController()->popViewController(false);
  }
  std::weak_ptr<AdvSearchFilterHost> host_;
};

TEST_F(AdvancedSearchTest, TheChooserIsPushedByNameKeptAndWritesIntoTheScreen) {
  std::shared_ptr<FakeRankChooser> made;
  platform::ClassRegistry::shared().registerClass<ui::ViewController>("rankChooseViewController", [&made] {
    made = std::make_shared<FakeRankChooser>();
    return made;
  });
  auto screen = open({{"business", "1,3"}});
  ASSERT_TRUE(screen);
  auto& table = *screen->chooseTable();
  screen->didSelectRow(table, ui::IndexPath::forRow(0, AdvancedSearchViewController::kConditionSection));
  driver_.waitForAnimations();
  ASSERT_TRUE(made);
  EXPECT_EQ(nav_->topViewController(), made.get());
  made->confirm();
  driver_.settle();
  EXPECT_EQ(screen->rankLabel->text(), "专员 Staff");
  EXPECT_EQ(screen->rank_list_str, "1");
  screen->highButtonPressed();
  EXPECT_EQ(rows(*screen), std::vector<std::string>{"总部@0"});

  // The same chooser again; the back-to-list notice from under it closes
  // the search too.
  const auto first = made;
  screen->didSelectRow(table, ui::IndexPath::forRow(0, AdvancedSearchViewController::kConditionSection));
  driver_.waitForAnimations();
  EXPECT_EQ(made, first);
  EXPECT_EQ(nav_->topViewController(), made.get());
  platform::NotificationCenter::defaultCenter().post(BACK_TO_CONV_LIST_NOTIFICATION, platform::Value());
  driver_.settle();
  EXPECT_EQ(nav_->viewControllers().size(), 1u);
  platform::ClassRegistry::shared().unregisterClass("rankChooseViewController");
}

TEST_F(AdvancedSearchTest, BackToTheConversationListClosesTheScreen) {
  auto screen = open();
  ASSERT_TRUE(screen);
  platform::NotificationCenter::defaultCenter().post(BACK_TO_CONV_LIST_NOTIFICATION, platform::Value());
  driver_.settle();
  EXPECT_NE(nav_->topViewController(), screen.get());
}

}  // namespace
}  // namespace contacts
