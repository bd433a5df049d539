// The recipients and replies screens of a sent mass message, logged in
// against the peer: the grid on three phones, the show types, the summary
// row, badges, the shared tree with one open department per level and its
// scroll rule, a person's chat with the copies made once and his replies
// read, and a head image fetched from the album address by its logo id.
#include <gtest/gtest.h>

#include "broadcast/mass_dao.h"
#include "broadcast/ui/mass_recipients_view_controller.h"
#include "contacts/tests/contacts_peer_test_support.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/logo_pictures.h"
#include "platform/files.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "store/org_memory.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_png.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;

// Each case gives the left edges of one row, the number of people and the height expected for
// them. The heights fit 35 plus 80 per row, with no less than one row: 6 people in four or five
// columns need two rows and 195, 5 in five columns need one and 115, and 9 in four need three and
// 275. Nobody at all still gives 115, the height of one row.
TEST(MassRecipientGridTest, ItemsAndHeightFollowTheDevice) {
  struct Case {
    platform::DeviceProfile device;
    std::vector<double> firstRow;  // x of each column
    std::size_t people;
    double height;
  } cases[] = {
      {platform::DeviceProfile::iPhone5(), {22, 94, 166, 238}, 6, 195},
      {platform::DeviceProfile::iPhone6(), {37, 119, 201, 283}, 6, 195},
      {platform::DeviceProfile::iPhone6Plus(), {29, 104, 179, 254, 329}, 6, 195},
      {platform::DeviceProfile::iPhone6Plus(), {29, 104, 179, 254, 329}, 5, 115},
      {platform::DeviceProfile::iPad(), {22, 94, 166, 238}, 9, 275},
      {platform::DeviceProfile::iPhone6(), {37, 119, 201, 283}, 0, 115},
  };
  for (const Case& c : cases) {
    const MassRecipientGrid grid = MassRecipientGrid::forDevice(c.device);
    SCOPED_TRACE(c.device.name + " with " + std::to_string(c.people));
    // Fatal, because the loop below uses the length of firstRow as the distance from one row to
    // the next; with another column count each frame checked after this would belong to a
    // different item.
    ASSERT_EQ(grid.columns, static_cast<int>(c.firstRow.size()));
    for (std::size_t i = 0; i < c.firstRow.size(); ++i) {
      EXPECT_EQ(grid.itemFrame(i), ui::Rect(c.firstRow[i], 19, 60, 60));
      // The item one full row further on lies straight below: same x, and 80 lower at y 99, which
      // leaves 20 between the 60-high items.
      EXPECT_EQ(grid.itemFrame(i + c.firstRow.size()), ui::Rect(c.firstRow[i], 99, 60, 60));
    }
    EXPECT_EQ(grid.height(c.people), c.height);
  }
}

// The ids of a three-level tree. Tests hang people on North, South and Beijing, while Retail gets
// none of its own and serves as the root whose subtree holds them all.
constexpr std::int32_t kRetail = 9100;  // ─┬─ North 9101 ── Beijing 9103
constexpr std::int32_t kNorth = 9101;   //  └─ South 9102
constexpr std::int32_t kSouth = 9102;
constexpr std::int32_t kBeijing = 9103;
constexpr char kMassConv[] = "mc1";

// Puts the department tree and one mass conversation with two sent messages in the database before
// each test. People, recipients and replies differ between tests, so each test adds its own
// through the helpers below and only then calls open().
class MassRecipientsTest : public contacts::testing::ContactsPeerTest {
 protected:
  // The server has to be running before configure(), since its port goes into the settings. An
  // ASSERT that fails here leaves only this function, and SetUp notices it afterwards through
  // HasFatalFailure().
  void beforeLogin() override {
    foundation::installLogoPictures();
    ASSERT_TRUE(http_.start().isOk());
    configure(Dictionary{{"FileServerUrl", "127.0.0.1"}, {"FileServerPort", http_.port()}, {"FileServerPath", "/"}});
  }
  void SetUp() override {
    ContactsPeerTest::SetUp();
    // A fatal failure in the base SetUp returns from that function but not from this one, so
    // without this check the inserts below would run on a half-prepared fixture.
    if (HasFatalFailure()) return;
    installMassRecipientScreens();
    // The last two arguments are id lists that have to agree with the parent links: first the
    // department itself with everything below it, then its ancestors from the root down. Beijing
    // therefore has "9103" and "9100,9101", and North, which contains it, has "9101,9103".
    dept(kRetail, 0, "Retail", 1, "9100,9101,9102,9103", "");
    dept(kNorth, kRetail, "North", 1, "9101,9103", "9100");
    dept(kSouth, kRetail, "South", 2, "9102", "9100");
    dept(kBeijing, kNorth, "Beijing", 1, "9103", "9100,9101");
    ASSERT_TRUE(mass().addConversation(Dictionary{{"conv_id", kMassConv}, {"conv_title", "t"}, {"create_emp_id", 1001},
                                                  {"create_time", "100"}, {"last_msg_id", -1}, {"emp_count", 26}}));
    // Two messages are sent so that the chat test can count two copies. sentId_ is overwritten on
    // each pass and ends as the id of "second", the message that open() shows and that replies()
    // answers.
    for (const char* body : {"first", "second"}) {
      auto sent = mass().addConvRecord(Dictionary{{"conv_id", kMassConv}, {"emp_id", 1001}, {"msg_type", 0},
                                                  {"msg_body", body}, {"msg_time", "100"}, {"read_flag", 0},
                                                  {"msg_flag", 0}, {"send_flag", 1}});
      ASSERT_TRUE(sent);
      sentId_ = (*sent)["msg_id"].intValue();
    }
  }
  void TearDown() override {
    ContactsPeerTest::TearDown();
    // The login loaded the peer's directory into memory; the fixtures of
    // later tests read people from their own files.
    store::OrgMemory::shared().clearEmployees();
    store::OrgMemory::shared().clearDepartments();
  }
  static MassDAO& mass() { return MassDAO::getDatabase(); }

  static void dept(int id, int parent, const std::string& name, int sort, const std::string& sub, const std::string& up) {
    db().querySql("INSERT OR REPLACE INTO department(dept_id,dept_name,dept_parent,dept_sort,sub_dept,dept_parent_dept) "
                  "VALUES(?,?,?,?,?,?)",
                  {id, name, parent, sort, sub, up});
  }
  // The rank decides where a person appears. In these tests ranks 2 and 3 land among the seniors
  // in the grid, while 0, 8 and 9 count as others, so a rank of 0 is not a senior one. The
  // employee row replaces an earlier one with the same id, but the department link is a plain
  // insert, so call this once per person and test.
  static void person(int id, int deptId, int rank, const std::string& logo = "") {
    db().querySql("INSERT OR REPLACE INTO employee(emp_id,emp_name,emp_code,emp_dept_id,emp_status,emp_pinyin,emp_logo) "
                  "VALUES(?,?,?,?,0,?,?)",
                  {id, "P" + std::to_string(id), "p" + std::to_string(id), deptId, "p" + std::to_string(id), logo});
    db().querySql("INSERT INTO emp_dept(emp_id,dept_id,rank_id) VALUES(?,?,?)", {id, deptId, rank});
  }
  // Replaces the whole recipient list, which lets one test go through several lists in turn. The
  // first number of a pair is the member type, 0 for a department and 1 for a person, and the
  // second is the id of that department or person.
  static void members(const std::vector<std::pair<int, int>>& list) {
    db().querySql("DELETE FROM mass_conv_member");
    platform::Array rows;
    for (auto [type, id] : list) rows.push_back(Dictionary{{"conv_id", kMassConv}, {"member_type", type}, {"member_id", id}});
    mass().addConvMember(rows);
  }
  // The replies are stored unread: read_flag 1 means unread here, as the counting queries further
  // down rely on. send_msg_id ties each reply to the sent message on screen. The origin id is
  // built from sender and index, so the third reply of 8001 gets "800102" and no two replies of
  // these tests share one.
  void replies(int from, int count) {
    for (int i = 0; i < count; ++i) {
      ASSERT_TRUE(mass().addConvRecord(Dictionary{
          {"conv_id", kMassConv}, {"emp_id", from}, {"msg_type", 0}, {"msg_body", "ok"}, {"msg_time", "200"},
          {"read_flag", 1}, {"msg_flag", 1}, {"send_flag", 1},
          {"origin_msg_id", std::to_string(from) + "0" + std::to_string(i)}, {"is_set_redstate", 1},
          {"send_msg_id", sentId_}}));
    }
  }
  // Six seniors in North; twenty others: eight in North, six in South, six
  // in Beijing; unread: 3 from senior 8001, 2 from 8101, 1 from 8115.
  void sixSeniorsTwentyOthers() {
    // 8001 to 8006 are the seniors. The others split by index: 8101 to 8108 in North, 8109 to 8114
    // in South and 8115 to 8120 in Beijing. The row lists and sums expected in the tests depend on
    // these ranges.
    for (int i = 0; i < 6; ++i) person(8001 + i, kNorth, 2);
    for (int i = 0; i < 20; ++i) person(8101 + i, i < 8 ? kNorth : i < 14 ? kSouth : kBeijing, 8);
    members({{0, kRetail}});
    replies(8001, 3);
    replies(8101, 2);
    replies(8115, 1);
  }

  // Opens the recipients screen for the second message the way the application does, by class name
  // and open arguments, which is why SetUp installs the screens first. The checks are EXPECTs
  // because an ASSERT cannot be used in a function that returns a value; callers therefore have to
  // test the result for null.
  std::shared_ptr<broadcastRecordMemberViewController> open() {
    auto screen = std::dynamic_pointer_cast<broadcastRecordMemberViewController>(
        ui::makeScreen(broadcastRecordMemberViewController::kClassName));
    EXPECT_NE(screen, nullptr);
    if (!screen) return nullptr;
    EXPECT_TRUE(screen->setOpenArguments(Dictionary{{"conv_id", kMassConv}, {"msg_id", std::to_string(sentId_)}}).isOk());
    // The root is shown only on the first call. Later calls push onto the same stack, which the
    // chat test needs to get a second recipients screen above a chat that is already open.
    if (!nav_) showRoot();
    nav_->pushViewController(screen, false);
    driver_.settle();
    return screen;
  }
  // "name[level]" of each tree row; an open department ends with "+".
  static std::string rows(const MassRecipientTreeScreen& screen) {
    // The rows are a variant of department and person, in display order. People appear as their
    // bare id, without a level, so a whole tree state can be compared as one string such as
    // "Retail[0]+ North[1] South[1]".
    std::string s;
    for (const auto& row : *screen.otheremps_Array) {
      if (!s.empty()) s += " ";
      if (const auto* d = std::get_if<std::shared_ptr<store::Dept>>(&row)) {
        s += (*d)->dept_name + "[" + std::to_string((*d)->dept_level) + "]" + ((*d)->isExtended ? "+" : "");
      } else {
        s += std::to_string(std::get<std::shared_ptr<store::Emp>>(row)->emp_id);
      }
    }
    return s;
  }
  // Row numbers shift whenever a department opens or closes, so look a row up again after each
  // toggle. A name that is not shown records a non-fatal failure and returns 0, and the caller
  // then carries on with the top row.
  std::size_t rowOf(const MassRecipientTreeScreen& screen, const std::string& name) {
    for (std::size_t i = 0; i < screen.otheremps_Array->size(); ++i) {
      const auto* d = std::get_if<std::shared_ptr<store::Dept>>(&(*screen.otheremps_Array)[i]);
      if (d && (*d)->dept_name == name) return i;
    }
    ADD_FAILURE() << name << " is not shown";
    return 0;
  }

  testpeer::PeerHttp http_;
  std::int32_t sentId_ = 0;
};

TEST_F(MassRecipientsTest, SeniorsInTheGridAndTheOthersBehindTheSummaryRow) {
  sixSeniorsTwentyOthers();
  auto screen = open();
  ASSERT_TRUE(screen);
  EXPECT_EQ(screen->show_type, 0);
  EXPECT_FALSE(loadingShown());
  EXPECT_EQ(screen->title(), "");
  ASSERT_EQ(screen->emps_Array.size(), 6u);
  // Six seniors in the four columns of a 375-wide phone make two rows, hence 195. The grid is the
  // header view of the table, so it scrolls together with the summary row below it.
  EXPECT_EQ(screen->memberScroll()->frame(), ui::Rect(0, 0, 375, 195));
  EXPECT_EQ(screen->actionTable()->tableHeaderView().get(), screen->memberScroll());
  const double xs[] = {37, 119, 201, 283};
  for (std::size_t i = 0; i < 6; ++i) {
    ASSERT_NE(screen->gridButton(i), nullptr);
    EXPECT_EQ(screen->gridButton(i)->superview()->frame(), ui::Rect(xs[i % 4], i < 4 ? 19 : 99, 60, 60)) << i;
  }
  // 8001's three unread replies: a badge over the top right of his head
  // image; nobody else has one.
  std::vector<std::string> badges;
  // A badge is found as a button next to the head-image button in the same item view, and it is
  // noted as "index:title". Collecting from all six items also proves that the five without
  // replies have none.
  for (std::size_t i = 0; i < 6; ++i) {
    for (const auto& sub : screen->gridButton(i)->superview()->subviews()) {
      auto* b = dynamic_cast<ui::Button*>(sub.get());
      if (b && b != screen->gridButton(i)) badges.push_back(std::to_string(i) + ":" + b->currentTitle());
    }
  }
  EXPECT_EQ(badges, std::vector<std::string>{"0:3"});
  // The summary counts only the others: two unread from 8101 and one from 8115, out of 20 people.
  // The three from 8001 belong to his badge in the grid and are not added, which would have made
  // six.
  EXPECT_EQ(screen->summaryText(), "查看更多回复者(3条未读/20人)");
  EXPECT_EQ(screen->actionTable()->numberOfRowsInSection(0), 1u);

  // The summary row opens the replies screen on the same rows.
  screen->didSelectRow(*screen->actionTable(), ui::IndexPath{0, 0});
  driver_.settle();
  auto more = std::dynamic_pointer_cast<broadcastRecoredMoreMemberViewController>(nav_->viewControllers().back());
  ASSERT_TRUE(more);
  EXPECT_EQ(more->title(), "回复列表");
  // This compares the pointers, not the contents. Both screens hold the same row vector, so a
  // department opened on one of them is open on the other as well.
  EXPECT_EQ(more->otheremps_Array, screen->otheremps_Array);
  EXPECT_EQ(rows(*more), "Retail[0]");
  EXPECT_EQ(more->broadcastMemberListTable()->frame().width(), 375) << "the device's width";
}

// One senior among the recipients is enough for type 0. Without seniors the departments decide:
// others from several departments get the tree without a grid, type 1, and others from a single
// one fill the grid themselves, type 2. All four people exist in every case; only those reached by
// the member list count.
TEST_F(MassRecipientsTest, ShowTypesFollowTheRecipients) {
  person(8001, kNorth, 3);
  person(8101, kNorth, 8);
  person(8102, kNorth, 0);
  person(8103, kSouth, 9);
  struct Case {
    std::vector<std::pair<int, int>> members;
    std::int32_t showType;
    std::size_t grid;
    std::size_t tableRows;
  } cases[] = {
      {{{1, 8001}}, 0, 1, 0},                      // seniors only: no summary row
      {{{0, kNorth}}, 0, 1, 1},                    // seniors and others
      {{{1, 8101}, {1, 8103}}, 1, 0, 1},           // others in two departments: the tree
      {{{1, 8101}, {1, 8102}}, 2, 2, 0},           // others of one department in the grid
  };
  for (const Case& c : cases) {
    members(c.members);
    auto screen = open();
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->show_type, c.showType);
    EXPECT_EQ(screen->emps_Array.size(), c.grid);
    EXPECT_EQ(screen->actionTable()->numberOfRowsInSection(0), c.tableRows);
    EXPECT_EQ(screen->memberScroll() == nullptr, c.showType == 1);
    EXPECT_EQ(screen->actionTable()->style(), c.showType == 0 ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain);
    // The screen is taken off again so that the next case starts from the same stack with a newly
    // made screen that reads the new member list.
    nav_->popViewController(false);
    driver_.settle();
  }
}

TEST_F(MassRecipientsTest, OneOpenDepartmentPerLevelKeepsTheOpenedRowInPlace) {
  sixSeniorsTwentyOthers();
  auto screen = open();
  ASSERT_TRUE(screen);
  // Built by hand with the three values taken from the recipients screen. Sharing otheremps_Array
  // is what makes the final comparison of the two screens in the scroll part meaningful.
  auto more = std::make_shared<broadcastRecoredMoreMemberViewController>();
  more->msg_id = screen->msg_id;
  more->otheremps_Array = screen->otheremps_Array;
  more->stat = screen->stat;
  nav_->pushViewController(more, false);
  driver_.settle();
  ui::TableView& table = *more->broadcastMemberListTable();

  more->toggleDept(table, 0);
  EXPECT_EQ(rows(*more), "Retail[0]+ North[1] South[1]");
  auto retail = std::get<std::shared_ptr<store::Dept>>((*more->otheremps_Array)[0]);
  // Unread replies of the whole subtree, 2 from 8101 plus 1 from 8115. The seniors' replies are
  // left out here too.
  EXPECT_EQ(retail->totalNum, 3);
  more->toggleDept(table, rowOf(*more, "North"));
  // Inside an open department its own people come first and its subdepartments after them, so
  // Beijing stands below 8108.
  EXPECT_EQ(rows(*more), "Retail[0]+ North[1]+ 8101 8102 8103 8104 8105 8106 8107 8108 Beijing[2] South[1]");
  // South opened below North: North closes, and South comes up by the
  // height North's rows took (8 × 58 + 45), to where it was tapped less that.
  const std::size_t south = rowOf(*more, "South");
  // Has to be read before the toggle, while North is still open. South is then row 11 and starts
  // at 45 + 45 + 8 × 58 + 45 = 599. Closing North takes away 509, which leaves 90, the heights of
  // Retail and North, and puts South at the top of the view.
  const double y = table.rectForRow(ui::IndexPath{0, south}).origin.y;
  more->toggleDept(table, south);
  EXPECT_EQ(rows(*more), "Retail[0]+ North[1] South[1]+ 8109 8110 8111 8112 8113 8114");
  EXPECT_EQ(table.contentOffset().y, y - (8 * 58 + 45));
  EXPECT_EQ(table.contentOffset().y, table.rectForRow(ui::IndexPath{0, 2}).origin.y);

  // North opened above the open South: nothing above it closes, it stays.
  table.setContentOffset(ui::Point(0, 0));
  more->toggleDept(table, rowOf(*more, "North"));
  EXPECT_EQ(rows(*more), "Retail[0]+ North[1]+ 8101 8102 8103 8104 8105 8106 8107 8108 Beijing[2] South[1]");
  // The list had been set back to 0, so the toggle itself scrolled it: North starts below the
  // single 45-high Retail row and is brought to the top. South closes as well, but it lies below
  // and does not move North.
  EXPECT_EQ(table.contentOffset().y, 45);
  // The recipients screen sees the same rows.
  EXPECT_EQ(rows(*screen), rows(*more));

  more->toggleDept(table, rowOf(*more, "Beijing"));
  EXPECT_NE(rows(*more).find("Beijing[2]+ 8115"), std::string::npos);
  more->toggleDept(table, 0);
  EXPECT_EQ(rows(*more), "Retail[0]") << "closing removes every open level below";

  // Badges: a department's unread in its subtree, a person's over his head.
  more->toggleDept(table, 0);
  // Closing Retail also reset North to closed, so this toggle opens it. Had it stayed marked as
  // open, the same call would close it and rows 2 and 3 below would not be 8101 and 8102.
  more->toggleDept(table, rowOf(*more, "North"));
  driver_.settle();
  auto northCell = more->cellForRow(table, ui::IndexPath{0, 1});
  auto* deptBadge = dynamic_cast<ui::Button*>(northCell->contentView().viewWithTag(MassRecipientTreeScreen::kDeptBadgeTag));
  ASSERT_NE(deptBadge, nullptr);
  EXPECT_FALSE(deptBadge->isHidden());
  // 8101's two replies and the one of 8115, who sits a level deeper in Beijing, which is closed at
  // this point. The sum does not depend on what is unfolded.
  EXPECT_EQ(deptBadge->currentTitle(), "3");
  EXPECT_EQ(deptBadge->frame(), ui::Rect(335, 5, 30, 20));
  auto first = more->cellForRow(table, ui::IndexPath{0, 2});
  auto* empBadge = dynamic_cast<ui::Button*>(first->contentView().viewWithTag(MassRecipientTreeScreen::kEmpBadgeTag));
  ASSERT_NE(empBadge, nullptr);
  EXPECT_EQ(empBadge->currentTitle(), "2");
  EXPECT_EQ(empBadge->frame(), ui::Rect(15, 5, 30, 20));
  // The badge overlaps the head image, so it must not take touches itself.
  EXPECT_FALSE(empBadge->isUserInteractionEnabled());
  auto second = more->cellForRow(table, ui::IndexPath{0, 3});
  // 8102 has no unread replies. The badge view is there all the same and only hidden, so code that
  // looks it up by its tag finds it in both states.
  EXPECT_TRUE(second->contentView().viewWithTag(MassRecipientTreeScreen::kEmpBadgeTag)->isHidden());
  EXPECT_EQ(more->heightForRow(table, ui::IndexPath{0, 1}), 45);
  EXPECT_EQ(more->heightForRow(table, ui::IndexPath{0, 2}), 58);
  EXPECT_EQ(more->indentationLevelForRow(table, ui::IndexPath{0, 2}), 2);
}

TEST_F(MassRecipientsTest, APersonsChatGetsTheMessagesOnceAndHisRepliesRead) {
  sixSeniorsTwentyOthers();
  // The chat with one person has his employee id as its conversation id, so these are the messages
  // of user 1001 copied into it. Two were sent, and the number has to stay at 2 when the chat is
  // opened again.
  auto copies = [] {
    return store::uVarloDAO::getDatabase()
        .querySql("SELECT count(*) AS n FROM conv_records WHERE conv_id='8001' AND emp_id=1001")[0]["n"]
        .intValue();
  };
  auto unread = [] {
    return store::uVarloDAO::getDatabase()
        .querySql("SELECT count(*) AS n FROM mass_conv_records WHERE emp_id=8001 AND read_flag=1")[0]["n"]
        .intValue();
  };
  ASSERT_EQ(unread(), 3);
  // The session is one shared object, so the pointer taken here stays valid for the comparison in
  // both rounds.
  auto talk = chat::talkSessionViewController::getTalkSession();
  for (int round = 0; round < 2; ++round) {
    auto screen = open();
    ASSERT_TRUE(screen);
    // Measured with the recipients screen already on the stack. If that gives D in the first
    // round, the chat makes it D + 1. The second open() raises it to D + 2, and going back to the
    // chat below leaves D + 1, one less than that round's depth.
    const std::size_t depth = nav_->viewControllers().size();
    ASSERT_NE(screen->gridButton(0), nullptr);
    ASSERT_TRUE(driver_.tap(*screen->gridButton(0)));
    driver_.waitForAnimations();
    EXPECT_EQ(copies(), 2) << "round " << round;
    EXPECT_EQ(unread(), 0);
    EXPECT_EQ(talk->talkType, 0);
    EXPECT_EQ(talk->convId, "8001");
    EXPECT_EQ(talk->titleStr, "P8001");
    EXPECT_EQ(talk->fromType, 1);
    ASSERT_EQ(talk->convEmps.size(), 1u);
    EXPECT_EQ(nav_->viewControllers().back().get(), talk.get());
    // First pushed over the recipients; then, with the chat below them,
    // popped back to it.
    EXPECT_EQ(nav_->viewControllers().size(), round == 0 ? depth + 1 : depth - 1);
  }
}

TEST_F(MassRecipientsTest, AColleagueTheRulesKeepFromMessagesGetsTheAlertNotAChat) {
  sixSeniorsTwentyOthers();
  // Runs after the people are stored, since it updates an existing row, and before open(), so that
  // the screen works with the changed permission.
  db().querySql("UPDATE emp_dept SET permission=8 WHERE emp_id=8001");
  auto unread = [] {
    return store::uVarloDAO::getDatabase()
        .querySql("SELECT count(*) AS n FROM mass_conv_records WHERE emp_id=8001 AND read_flag=1")[0]["n"]
        .intValue();
  };
  auto screen = open();
  ASSERT_TRUE(screen);
  const std::size_t depth = nav_->viewControllers().size();
  ASSERT_NE(screen->gridButton(0), nullptr);
  ASSERT_TRUE(driver_.tap(*screen->gridButton(0)));
  driver_.waitForAnimations();
  // An unchanged depth shows that no chat was pushed. The unread count is checked as well, because
  // opening a chat would have marked the replies as read.
  EXPECT_EQ(nav_->viewControllers().size(), depth);
  EXPECT_EQ(unread(), 3) << "his replies stay unread";
  ASSERT_FALSE(ui::visibleDialogs().empty());
  EXPECT_EQ(ui::visibleDialogs().back()->dialogMessage(), foundation::StringUtil::getLocalizableString("can_not_send_msg"));
  // The dialog is closed here so that it does not stay in the list of visible dialogs, which is
  // not owned by this fixture.
  ui::visibleDialogs().back()->pressButton(0);
  driver_.waitForAnimations();
}

TEST_F(MassRecipientsTest, AMissingHeadImageComesFromTheAlbumByItsLogoId) {
  // A space, a slash and an ampersand each need escaping in a query value. A raw "&" would end the
  // key after "k 1/" and start another parameter.
  const std::string logo = "k 1/&x";
  std::string red;
  // The length is passed explicitly because the zero bytes would otherwise end the string after
  // the first one. 64 pixels of three bytes make 192 bytes of plain red.
  for (int i = 0; i < 8 * 8; ++i) red += std::string("\xff\x00\x00", 3);
  const std::string png = testpeer::makeRgbPng(8, 8, red);
  http_.setAlbumFile(logo, png);
  person(8001, kNorth, 2, logo);
  person(8002, kNorth, 2);
  members({{0, kNorth}});
  const std::string path = foundation::StringUtil::getLogoFilePathBy("8001", "0");
  // A file left from an earlier run would satisfy the wait below without any download.
  platform::removeItem(path);
  auto screen = open();
  ASSERT_TRUE(screen);
  ASSERT_TRUE(waitFor([&] { return platform::pathExists(path); }));
  // The file on disk and the picture on the button are waited for separately, as the file can
  // exist before the button shows it. A width of 8 pixels identifies the served picture.
  ASSERT_TRUE(waitFor([&] {
    driver_.settle();
    return screen->gridButton(0)->currentBackgroundImage().pixelWidth() == 8;
  }));
  bool asked = false;
  // One matching request is enough. The flag is kept once set, so other album requests before or
  // after it do no harm.
  for (const auto& r : http_.requests()) {
    if (r.path == "/album") asked = asked || r.query == "type=1&key=k%201%2F%26x";
  }
  EXPECT_TRUE(asked) << "the logo id is one query value";
  EXPECT_TRUE(platform::pathExists(foundation::StringUtil::getOfflineLogoFilePathBy("8001", "0")));
  // The stored logo other screens load keeps its colours (the grey copy's
  // file is the same file here).
  auto stored = ui::Image::load(path);
  ASSERT_TRUE(stored.ok());
  // Wide limits rather than exact values: a grey copy would have equal red and green and could not
  // pass both checks.
  EXPECT_GT(stored->pixelAt(0, 0).red, 0.9);
  EXPECT_LT(stored->pixelAt(0, 0).green, 0.1);
  // Compared from the "?" on, since the part before it contains the port, which is not fixed.
  EXPECT_EQ(massRecipientLogoUrl(logo).substr(massRecipientLogoUrl(logo).find('?')), "?type=1&key=k%201%2F%26x");
}

}  // namespace
}  // namespace broadcast
