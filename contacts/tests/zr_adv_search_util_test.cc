// The advanced-search utility over alice's organisation in memory: one
// block of contacts, three shown and a footer beyond three, the search kind
// from the text's first character, nothing searched for an empty text.
#include "contacts/zr_adv_search_util.h"

#include <gtest/gtest.h>

#include "contacts/tests/contacts_peer_test_support.h"
#include "foundation/uvarlo_config.h"
#include "store/conversation.h"
#include "store/org_records.h"

namespace contacts {
namespace {

// Counts calls as well as keeping the last blocks, so a test can tell an empty answer from no
// answer at all.
class AdvSearchRecorder : public AdvSearchProtocol {
 public:
  void loadSearchResults(const std::vector<ZRAdvSearchModel>& blocks) override {
    ++answers;
    last = blocks;
  }
  int answers = 0;
  std::vector<ZRAdvSearchModel> last;
};

class ZRAdvSearchUtilTest : public testing::ContactsPeerTest {
 protected:
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A fatal assertion in the base SetUp only returns from that function, so it has to be checked
    // here before the database is used.
    if (HasFatalFailure()) return;
    // Three 孙, four 钱; codes 3001 to 3007.
    const std::vector<std::string> names{"孙甲", "孙乙", "孙丙", "钱一", "钱二", "钱三", "钱四"};
    std::vector<store::EmpDeptDL> links;
    for (std::size_t i = 0; i < names.size(); ++i) {
      store::EmpDeptDL link;
      link.empId = 3001 + static_cast<int>(i);
      link.deptId = 1;
      // The code is the id in decimal, so all seven codes begin with 300, which the number search
      // relies on. empSort runs the other way, from 100 for 3001 down to 94 for 3007.
      link.empCode = std::to_string(link.empId);
      link.empName = names[i];
      link.empSort = 100 - static_cast<int>(i);
      links.push_back(link);
    }
    ASSERT_TRUE(db().addDept({platform::Dictionary{{"dept_id", 1}, {"dept_parent", 0}, {"dept_name", "总部"}}}));
    ASSERT_TRUE(db().saveEmpDepts(links));
    db().getEmployeeList();
  }
  void TearDown() override {
    // The utility is one object for the whole process, so a delegate set by one test would
    // otherwise still be set in the next.
    ZRAdvSearchUtil::getUtil().setDelegate({});
    ContactsPeerTest::TearDown();
  }
  // Joins the ids in list order, so one string comparison checks both which people are present and
  // their order. An empty list gives an empty string.
  static std::string ids(const std::vector<std::shared_ptr<store::Conversation>>& items) {
    std::string out;
    for (const auto& i : items) out += (out.empty() ? "" : ",") + i->conv_id;
    return out;
  }
};

TEST_F(ZRAdvSearchUtilTest, ThreeMatchesAreOneBlockWithoutFooterFourShowThreeAndAFooter) {
  auto three = ZRAdvSearchUtil::searchBlocks("孙");
  ASSERT_EQ(three.size(), 1u);
  EXPECT_EQ(ids(three[0].allItemArray), "3001,3002,3003");
  EXPECT_EQ(ids(three[0].dspItemArray), "3001,3002,3003");
  EXPECT_EQ(three[0].footerView, nullptr);
  // The cast gives null for a view of another class, and the assertion after it ends the test
  // before title() could be called on null.
  auto* header = dynamic_cast<AdvSearchHeaderView*>(three[0].headerView.get());
  ASSERT_NE(header, nullptr);
  EXPECT_EQ(header->title(), "联系人");
  const auto& item = *three[0].allItemArray[0];
  EXPECT_EQ(item.conv_type, 0);
  EXPECT_EQ(item.conv_title, "孙甲");
  ASSERT_NE(item.emp, nullptr);
  EXPECT_EQ(item.emp->emp_id, 3001);

  auto four = ZRAdvSearchUtil::searchBlocks("钱");
  ASSERT_EQ(four.size(), 1u);
  EXPECT_EQ(four[0].allItemArray.size(), 4u) << "all kept";
  EXPECT_EQ(ids(four[0].dspItemArray), "3004,3005,3006");
  auto* footer = dynamic_cast<AdvSearchFooterView*>(four[0].footerView.get());
  ASSERT_NE(footer, nullptr);
  EXPECT_EQ(footer->title(), "搜索联系人");
}

TEST_F(ZRAdvSearchUtilTest, ADigitFirstSearchesAsNumbersWhateverFollows) {
  auto& config = foundation::uVarloConfig::getConfig();
  const platform::Value saved = config.searchEmpByNumber();
  // The number search by code off: a digit-first text finds nobody, also
  // where a letter or name search would.
  config.setSearchEmpByNumber(platform::Value(0));
  EXPECT_TRUE(ZRAdvSearchUtil::searchBlocks("300").empty());
  config.setSearchEmpByNumber(platform::Value(4));
  auto blocks = ZRAdvSearchUtil::searchBlocks("300");
  ASSERT_EQ(blocks.size(), 1u);
  // 3001 to 3007 all match. The count is taken from the full list, since the shown list stops at
  // three.
  EXPECT_EQ(blocks[0].allItemArray.size(), 7u) << "every code starting 300";
  EXPECT_TRUE(ZRAdvSearchUtil::searchBlocks("3孙").empty()) << "a number, not a name";
  EXPECT_TRUE(ZRAdvSearchUtil::searchBlocks("周").empty()) << "nobody matches";
  config.setSearchEmpByNumber(saved);
}

TEST_F(ZRAdvSearchUtilTest, TheDelegateGetsTheBlocksAfterTheDelayAndAnEmptyTextSearchesNothing) {
  // The utility reaches its delegate through a weak pointer, so this local pointer is what keeps
  // the recorder alive until the last search has finished.
  auto recorder = std::make_shared<AdvSearchRecorder>();
  auto& util = ZRAdvSearchUtil::getUtil();
  util.setDelegate(recorder);
  util.advSearch("钱");
  // The tip is put up inside advSearch itself, before the timer fires, while the answer comes only
  // from the timer's callback.
  EXPECT_TRUE(loadingShown());
  EXPECT_EQ(recorder->answers, 0) << "later";
  runFor(ZRAdvSearchUtil::kSearchDelay);
  ASSERT_TRUE(waitFor([&] { return recorder->answers == 1; }));
  EXPECT_EQ(recorder->last.size(), 1u);
  EXPECT_FALSE(loadingShown());

  util.advSearch("");
  runFor(ZRAdvSearchUtil::kSearchDelay);
  // An empty text still goes through the delay and is answered with an empty list, so the count
  // rises from 1 to 2 and the tip is taken down as usual.
  ASSERT_TRUE(waitFor([&] { return recorder->answers == 2; }));
  EXPECT_TRUE(recorder->last.empty());
  EXPECT_FALSE(loadingShown());

  // No delegate: the tip still goes.
  util.setDelegate({});
  util.advSearch("孙");
  runFor(ZRAdvSearchUtil::kSearchDelay);
  // With no delegate there is no answer to wait for, so the hidden tip marks the end of the
  // search. The recorder is still alive here, and its count staying at 2 shows that it was not
  // called.
  ASSERT_TRUE(waitFor([&] { return !loadingShown(); }));
  EXPECT_EQ(recorder->answers, 2);
}

}  // namespace
}  // namespace contacts
