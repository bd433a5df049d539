// The special member picker's test fixture, shared with the pickers built
// on it: a small company in the real store with the directory in memory.
#pragma once

#include "members/special_choose_member_view_controller.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "connection/conn.h"
#include "connection/login_conn.h"
#include "connection/presence.h"
#include "contacts/contact_screens.h"
#include "contacts/tests/held_org_search.h"
#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "members/member_screens.h"
#include "members/tests/picker_store_fixture.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/advanced_query.h"
#include "store/org_memory.h"
#include "store/tests/fixtures/org_test_support.h"
#include "store/uvarlo_dao.h"

namespace members::special_testing {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;
using Picker = specialChooseMemberViewController;
using store::testing::deptRecord;
using store::testing::linkRecord;

constexpr int kBig = 20;     // 100 people, 100 … 199
constexpr int kSmall = 21;   // 30 people, 200 … 229

// The row of a department or person by name in the tree page's list.
inline std::size_t orgRowOf(const Picker& p, const std::string& name) {
  const auto& rows = p.itemArray().rows();
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if ((rows[i].dept && rows[i].dept->dept_name == name) ||
        (rows[i].emp && rows[i].emp->emp_name().value_or("") == name)) {
      return i;
    }
  }
  ADD_FAILURE() << "no row " << name;
  return rows.size();
}

class SpecialCaller : public MemberPickerCaller {
 public:
  std::vector<std::shared_ptr<store::Emp>> members;
  std::vector<std::shared_ptr<store::Emp>> dataArray() override { return members; }
};

// 总部 (1): 研发 (2) 吴一 41, 吴二 42, 郑三 43; 市场 (3) the user 1001,
// 郑三 43, 孙四 44 (may not be messaged); 大部门 (20); 小部门 (21).
// 分部 (10): 钱五 45. Recent: single chats with 41 and 42, the group g1 of
// 1001, 41, 42, 44 and 45.
class SpecialPickerTest : public picker_testing::PickerStoreTest {
 protected:
  void SetUp() override {
    std::vector<store::EmpDeptDL> links;
    for (int i = 0; i < 100; ++i) links.push_back(linkRecord(100 + i, kBig, "p" + std::to_string(100 + i), "大" + std::to_string(i), 100 - i));
    for (int i = 0; i < 30; ++i) links.push_back(linkRecord(200 + i, kSmall, "q" + std::to_string(200 + i), "小" + std::to_string(i), 30 - i));
    setUpCompany(baseDepts({deptRecord(kBig, 1, "大部门", "", 3), deptRecord(kSmall, 1, "小部门", "", 4)}),
                 baseLinks("e42", std::move(links)), [] {
                   auto& dao = store::uVarloDAO::getDatabase();
                   dao.addConversation(
                       {platform::Dictionary{{"conv_id", "41"}, {"conv_type", 0}, {"conv_title", "吴一"}, {"create_emp_id", 1001}},
                        platform::Dictionary{{"conv_id", "42"}, {"conv_type", 0}, {"conv_title", "吴二"}, {"create_emp_id", 1001}},
                        platform::Dictionary{{"conv_id", "g1"}, {"conv_type", 1}, {"conv_title", "项目组"}, {"create_emp_id", 1001}}});
                   dao.addConvEmp({platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 1001}},
                                   platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 41}},
                                   platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 42}},
                                   platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 45}},
                                   platform::Dictionary{{"conv_id", "g1"}, {"emp_id", 44}}});
                 });
  }

  std::shared_ptr<Picker> open(int typeTag, const std::function<void(Picker&)>& set = {}) {
    return openAs<Picker>(typeTag, set);
  }
  // A picker built on the special one, made by its name as the shell does.
  template <class P>
  std::shared_ptr<P> openAs(int typeTag, const std::function<void(P&)>& set = {}) {
    auto picker = std::dynamic_pointer_cast<P>(ui::makeScreen(P::kClassName));
    EXPECT_NE(picker, nullptr);
    if (!picker) return nullptr;
    picker->typeTag = typeTag;
    if (set) set(*picker);
    nav_->pushViewController(picker, false);
    driver_.settle();
    return picker;
  }
  static std::vector<std::string> alerts() { return alertMessages(); }
  static std::set<int> marked() { return markedPeople(); }
  static std::size_t orgRow(const Picker& p, const std::string& name) { return orgRowOf(p, name); }
  // The organisation is the last section: after the recent one, if shown.
  void tapOrg(Picker& p, const std::string& name) {
    p.tapTreeRow(p.numberOfSections(*p.organizationalTable()) - 1, orgRow(p, name));
    driver_.settle();
  }
  // Ticks the first `n` people of 大部门 by tapping their rows.
  void tickBig(Picker& p, int n) {
    tapOrg(p, "大部门");
    for (int i = 0; i < n; ++i) tapOrg(p, "大" + std::to_string(i));
  }
};

}  // namespace members::special_testing
