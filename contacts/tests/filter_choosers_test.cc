// The rank, business and area choosers and the filter's result tree on the
// demo company: the demo user logs in to the local peer the way the
// application does, so ranks, professions, the area tree (countries,
// provinces, cities; Singapore without provinces) and the organisation come
// from its sync. A plain screen stands for the filter host under the
// choosers.
#include "contacts/filter_choosers.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "connection/features.h"
#include "connection/tests/conn_peer_env.h"
#include "contacts/contact_screens.h"
#include "contacts/filter_results.h"
#include "foundation/lan_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/advanced_query.h"
#include "testpeer/peer_fixture.h"

namespace contacts {
namespace {

namespace ui = platform::ui;

class FilterHostScreen : public ui::ViewController, public AdvSearchFilterHost {};

class FilterChoosersTest : public connection::testing::ConnPeerTest {
 protected:
  FilterChoosersTest() : device_(platform::DeviceProfile::golden()) {}

  void SetUp() override {
    ConnPeerTest::SetUp();
    peer_.reset();
    auto loaded = testpeer::loadFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json");
    ASSERT_TRUE(loaded.ok()) << loaded.status().message();
    peer_ = std::make_unique<testpeer::TestPeer>(std::move(loaded).value());
    ASSERT_TRUE(peer_->ok());
    configure({});
    auto& config = foundation::uVarloConfig::getConfig();
    config.setNeedCalculateDeptSubDept(true);
    config.setNeedCalculateDeptParentDept(true);
    config.setNeedCalculateDeptEmpCount(true);
    connection::installFeatures(c());
    useAccount("demo", "demo1234");
    useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist") && !name.ends_with(".key"); });
    foundation::LanUtil::setUserlanguage("zh-Hans");
    window_->makeKeyAndVisible();
    ASSERT_TRUE(connectAndLogin());
    ASSERT_TRUE(waitReady());
    ASSERT_TRUE(waitIdle());
    ASSERT_TRUE(platform::VirtualTime::runUntil(
        [] { return store::AdvanceQueryDAO::getDataBase().getAllArea(0).size() == 3; }, 60));
    ASSERT_TRUE(waitIdle());
    installContactScreens();
    nav_ = std::make_shared<ui::NavigationController>(host_);
    window_->setRootViewController(nav_);
    driver_.settle();
  }

  bool restoresFeatures() const override { return false; }

  void TearDown() override {
    dismissAlerts();
    window_->setRootViewController(nullptr);
    window_->setVisible(false);
    ConnPeerTest::TearDown();
  }

  // A chooser made by name, as the hosts make them, pushed over the host.
  template <class T>
  std::shared_ptr<T> push(const char* name) {
    auto screen = std::dynamic_pointer_cast<T>(ui::makeScreen(name));
    EXPECT_TRUE(screen) << name;
    if (!screen) return nullptr;
    dynamic_cast<AdvSearchChooser&>(*screen).setDelegete(host_);
    nav_->pushViewController(screen, false);
    settle();
    return screen;
  }
  ui::ViewController* top() { return nav_->topViewController(); }
  // The level chooser the zone screen pushed for `row`, on top.
  template <class T>
  T* level(zoneChooseViewController& zone, std::size_t row) {
    zone.tapRow(row);
    settle();
    return dynamic_cast<T*>(top());
  }
  static std::size_t rowOf(const FilterChooserScreen& chooser, const std::string& name) {
    for (std::size_t i = 0; i < chooser.chooseArray().size(); ++i) {
      if (chooser.chooseArray()[i].name == name) return i;
    }
    ADD_FAILURE() << name;
    return chooser.chooseArray().size();
  }
  static std::string ticks(const FilterChooserScreen& chooser) {
    std::string out;
    for (const auto& r : chooser.chooseArray()) out += r.isChecked ? 'x' : '.';
    return out;
  }
  std::string topAlert() {
    auto dialogs = ui::visibleDialogs();
    return dialogs.empty() ? "" : dialogs.back()->dialogTitle();
  }
  void dismissAlerts() {
    for (int i = 0; i < 10 && !ui::visibleDialogs().empty(); ++i) {
      ui::visibleDialogs().back()->pressButton(0);
      driver_.waitForAnimations();
    }
  }
  void settle() {
    driver_.waitForAnimations();
    driver_.settle();
  }

  platform::ScopedDeviceProfile device_;
  std::shared_ptr<ui::Window> window_ = std::make_shared<ui::Window>();
  std::shared_ptr<FilterHostScreen> host_ = std::make_shared<FilterHostScreen>();
  std::shared_ptr<ui::NavigationController> nav_;
  ui::UIDriver driver_;
};

TEST_F(FilterChoosersTest, RankTicksAreTheRowsAndConfirmHandsThemInListOrder) {
  auto rank = push<rankChooseViewController>(rankChooseViewController::kClassName);
  ASSERT_TRUE(rank);
  ASSERT_EQ(ticks(*rank), "....");  // header "级别", then Staff, Lead, Manager
  EXPECT_EQ(rank->chooseArray()[0].name, "级别");
  // Each step: the row tapped, the ticks after it.
  struct Step {
    std::size_t row;
    const char* after;
  } steps[] = {{3, "...x"}, {0, "xxxx"}, {0, "...."}, {1, ".x.."}, {2, ".xx."}, {3, ".xxx"}, {3, ".xx."}, {3, ".xxx"}};
  for (const Step& s : steps) {
    rank->tapRow(s.row);
    EXPECT_EQ(ticks(*rank), s.after) << "after row " << s.row;
  }
  // Every rank ticked one by one: the header stays unticked; list order.
  rank->highButtonPressed();
  settle();
  EXPECT_EQ(host_->rankLabel->text(), "专员 Staff,主管 Lead,经理 Manager");
  EXPECT_EQ(host_->rank_list_str, "1,2,3");
  EXPECT_EQ(top(), host_.get());
  EXPECT_FALSE(host_->business_list_str);
}

TEST_F(FilterChoosersTest, NothingTickedAlertsAndCancelLeavesTheHost) {
  auto business = push<businessChooseViewController>(businessChooseViewController::kClassName);
  ASSERT_TRUE(business);
  business->highButtonPressed();
  EXPECT_EQ(topAlert(), "您还没有选择");
  dismissAlerts();
  EXPECT_EQ(top(), business.get());
  business->tapRow(rowOf(*business, "会计 Accounting"));
  business->backButtonPressed();
  settle();
  EXPECT_EQ(top(), host_.get());
  EXPECT_EQ(host_->bussinesslLabel->text(), "请选择");
  EXPECT_FALSE(host_->business_list_str);

  // A header tick and confirm write only the business fields.
  business = push<businessChooseViewController>(businessChooseViewController::kClassName);
  business->tapRow(0);
  business->highButtonPressed();
  settle();
  EXPECT_EQ(host_->business_list_str, "1,2,3");
  EXPECT_EQ(host_->rankLabel->text(), "请选择");
  EXPECT_FALSE(host_->rank_list_str);
}

TEST_F(FilterChoosersTest, TheAreaLevelsAskForTheirParentFirstAndACountryChangeDropsTheRest) {
  auto zone = push<zoneChooseViewController>(zoneChooseViewController::kClassName);
  ASSERT_TRUE(zone);
  EXPECT_EQ(zone->countryLabel->text(), "请选择");
  zone->tapRow(1);
  EXPECT_EQ(topAlert(), "请先选择国家");
  dismissAlerts();
  zone->tapRow(2);
  EXPECT_EQ(topAlert(), "请先选择省/州");
  dismissAlerts();
  EXPECT_EQ(top(), zone.get());

  auto* country = level<countryChooseViewController>(*zone, 0);
  ASSERT_TRUE(country);
  country->highButtonPressed();
  EXPECT_EQ(topAlert(), "您还没有选择");
  dismissAlerts();
  country->tapRow(rowOf(*country, "中国 China"));
  country->tapRow(rowOf(*country, "中国 China"));  // no untick
  EXPECT_EQ(ticks(*country), "x..");
  country->highButtonPressed();
  settle();
  EXPECT_EQ(zone->countryLabel->text(), "中国 China");
  EXPECT_EQ(zone->country_id, 100);
  zone->tapRow(2);
  EXPECT_EQ(topAlert(), "请先选择省/州");
  dismissAlerts();

  auto* province = level<provinceChooseViewController>(*zone, 1);
  ASSERT_TRUE(province);
  province->tapRow(rowOf(*province, "华北 North China"));
  province->highButtonPressed();
  settle();
  auto* city = level<cityChooseViewController>(*zone, 2);
  ASSERT_TRUE(city);
  EXPECT_EQ(city->chooseArray()[0].name, "全部");
  city->tapRow(0);
  city->highButtonPressed();
  settle();
  EXPECT_EQ(zone->cityLabel->text(), "北京 Beijing,天津 Tianjin");
  EXPECT_EQ(zone->area_id_strings, "1,111");

  // The same province again keeps the cities; two equal confirms, two entries.
  province = level<provinceChooseViewController>(*zone, 1);
  province->highButtonPressed();
  settle();
  EXPECT_EQ(zone->area_id_strings, "1,111");
  zone->highButtonPressed();
  settle();
  EXPECT_EQ(top(), host_.get());
  ASSERT_EQ(host_->zoneArray.size(), 1u);
  EXPECT_EQ(host_->zoneArray[0].some_cities, "中国 China/华北 North China/北京 Beijing,天津 Tianjin");
  EXPECT_EQ(host_->zoneArray[0].some_cityid, "1,111");
}

TEST_F(FilterChoosersTest, AZoneKeptByItsHostAppendsEqualEntriesAndNeverOneWithoutCities) {
  auto zone = std::make_shared<zoneChooseViewController>();
  zone->setDelegete(host_);
  nav_->pushViewController(zone, false);
  settle();
  auto* country = level<countryChooseViewController>(*zone, 0);
  country->tapRow(rowOf(*country, "德国 Germany"));
  country->highButtonPressed();
  settle();
  auto* province = level<provinceChooseViewController>(*zone, 1);
  province->tapRow(0);  // 巴伐利亚 Bavaria
  province->highButtonPressed();
  settle();
  // No city yet: an alert, nothing appended.
  zone->highButtonPressed();
  EXPECT_EQ(topAlert(), "您还没有选择");
  dismissAlerts();
  EXPECT_TRUE(host_->zoneArray.empty());
  auto* city = level<cityChooseViewController>(*zone, 2);
  city->tapRow(1);
  city->highButtonPressed();
  settle();
  for (int i = 0; i < 2; ++i) {
    zone->highButtonPressed();
    settle();
    nav_->pushViewController(zone, false);
    settle();
  }
  ASSERT_EQ(host_->zoneArray.size(), 2u);
  EXPECT_EQ(host_->zoneArray[1].some_cities, "德国 Germany/巴伐利亚 Bavaria/慕尼黑 Munich");
  EXPECT_EQ(host_->zoneArray[1].some_cityid, "211");

  // Another country: province and city back to "请选择", the ids dropped, the
  // province list of the new country with nothing chosen; Singapore has none.
  country = level<countryChooseViewController>(*zone, 0);
  country->tapRow(rowOf(*country, "新加坡 Singapore"));
  country->highButtonPressed();
  settle();
  EXPECT_EQ(zone->provinceLabel->text(), "请选择");
  EXPECT_EQ(zone->cityLabel->text(), "请选择");
  EXPECT_FALSE(zone->area_id_strings);
  EXPECT_EQ(zone->province_id, -1);
  province = level<provinceChooseViewController>(*zone, 1);
  EXPECT_TRUE(province->chooseArray().empty());
  EXPECT_FALSE(province->selectedArea());
  province->highButtonPressed();
  EXPECT_EQ(topAlert(), "您还没有选择");
}

TEST_F(FilterChoosersTest, TheResultTreeCountsOpensAndTicksOnItsOwnStoreTree) {
  FilterResults results;
  // No condition: nothing runs.
  EXPECT_FALSE(results.run(FilterConditions::of(*host_)));
  EXPECT_EQ(results.size(), 0u);

  // Two areas (Beijing, Guangzhou) and one confirmed without cities.
  host_->addZone({"a", "1"});
  host_->addZone({"x", ""});
  host_->addZone({"b", "2"});
  EXPECT_EQ(FilterConditions::of(*host_).city, "1,2");
  host_->zoneArray.erase(host_->zoneArray.begin());
  EXPECT_EQ(FilterConditions::of(*host_).city, "2");

  // Retail staff and leads: 王芳(2) 张伟(5) 孙丽(2) Sofia(2) 吴昊(5 and IT).
  host_->chooseBusinesses("零售 Retail", "1");
  host_->zoneArray.clear();
  ASSERT_TRUE(results.run(FilterConditions::of(*host_)));
  EXPECT_EQ(results.count(), 6);  // 刘洋 and 吴昊 in 华北区 too
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].dept->dept_name, "总部");
  EXPECT_EQ(results[0].dept->subDeptsStr, "1");
  results.tapDept(0, 0, nullptr);
  ASSERT_EQ(results.size(), 2u);  // "1": sub-departments only
  EXPECT_EQ(results[1].dept->dept_name, "门店运营部");
  EXPECT_EQ(results[1].dept->totalNum, 6);
  EXPECT_EQ(results[1].dept->subDeptsStr, "0");
  results.tapDept(1, 0, nullptr);
  std::vector<std::string> names;
  for (const auto& r : results.tree().rows()) names.push_back(r.emp ? *r.emp->emp_name() : r.dept->dept_name);
  // "0": its own people first, then its sub-department.
  EXPECT_EQ(names, (std::vector<std::string>{"总部", "门店运营部", "王芳", "孙丽", "Sofia Rossi", "华北区"}));

  // A list of chosen people built meanwhile does not disturb this tree.
  auto other = store::AdvanceQueryDAO::getDataBase().newTempTree();
  ASSERT_TRUE(other->createTempDeptsByEmpIdList("2005"));
  results.tapDept(5, 0, nullptr);
  EXPECT_EQ(results.size(), 9u);  // 华北区 opened: 张伟, 刘洋, 吴昊

  // The department box skips whom the host may not choose and marks the rows.
  const auto chosen = results.tickDept(1, [](const store::Emp& e) { return e.emp_id != 2002; });
  std::vector<std::int32_t> ids;
  for (const auto& e : chosen) ids.push_back(e->emp_id);
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<std::int32_t>{2003, 2004, 2009, 2011, 2012}));
  EXPECT_FALSE(results[2].emp->isSelected);  // 王芳
  EXPECT_TRUE(results[3].emp->isSelected);
  EXPECT_TRUE(results[5].dept->isChecked);
  EXPECT_FALSE(results[0].dept->isChecked);
}

}  // namespace
}  // namespace contacts
