// The person, group and selectable rows: widths and positions by depth and
// by build, the second line's two placements, the employee code in search
// rows, the PLAHU path growing into the name, group titles with their
// count, and select boxes that stay as they are while hidden. Every row is
// reused for a second record, as tables do.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "contacts/emp_cell.h"
#include "contacts/group_cell.h"
#include "contacts/new_emp_cell.h"
#include "contacts/new_group_cell.h"
#include "contacts/select_cells.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "store/conversation.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/row_models.h"

namespace contacts {
namespace {

namespace ui = platform::ui;

// Builds a person with only an id, a name and a code. Each test sets the other fields it needs
// (level, signature, department path) on the shared record, so a test can change the same person
// between two configurations of a row.
std::shared_ptr<store::Emp> rowPerson(int id, const std::string& name, const std::string& code = "") {
  auto emp = std::make_shared<store::Emp>();
  emp->setEmpId(id);
  emp->setEmp_name(name);
  emp->empCode = code;
  return emp;
}

class ContactRowsTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    // The predicate accepts only names ending in .png, so these tests ask the shipped bundle for
    // pictures and nothing else.
    useShippedVESKBundle([](const std::string& name) { return name.ends_with(".png"); });
  }
  // The configuration is one object for the whole process. Turning the code switch off here keeps
  // a test that stops early with the switch on from changing the names that later tests expect.
  void TearDown() override { foundation::uVarloConfig::getConfig().setDspUserCodeWhenSearchOrg(false); }

  // The golden phone: 375 wide, strip 45 + 10.
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  // Declared before measurer_ because members are initialised in declaration order and measurer_
  // takes this pointer. The fixture keeps its own pointer so that a test can still change line
  // heights after the measurer is installed.
  std::shared_ptr<ui::FakeTextMeasurer> fake_ = std::make_shared<ui::FakeTextMeasurer>();
  ui::ScopedTextMeasurer measurer_{fake_};
};

// One row goes through three records: a deep person with a signature, a top person without one,
// then a search hit. Each step checks that nothing of the previous record's layout is left.
TEST_F(ContactRowsTest, EmpCellNarrowsByDepthAndPlacesTheSecondLine) {
  EmpCell cell("Cell");
  cell.setFrame(ui::Rect(0, 0, 375, EmpCell::kRowHeight));
  cell.setIndentationWidth(10);
  cell.setIndentationLevel(2);
  auto deep = rowPerson(7, "赵六");
  deep->emp_level = 2;
  deep->signature = "在路上";
  cell.configureCell(*deep);
  // The row is in no window, so the layout pass is run by hand before any frame is read. Two
  // levels at 10 points each put the content view at x 20.
  cell.layoutSubviews();
  // Depth 2 at 10 points a level takes 20 from the full width: 255 - 20 = 235.
  EXPECT_EQ(cell.nameLabel().frame().width(), 235);
  EXPECT_EQ(cell.contentView().frame().x(), 20);
  EXPECT_EQ(cell.detailLabel().frame().y(), 30);
  EXPECT_EQ(cell.empIdText(), "7");
  // The id can be found from the logo view alone, without the row, and has to agree with the row's
  // own text.
  EXPECT_EQ(EmpCell::empIdOfLogoView(cell.logoView()), "7");

  // Reused for a person at the top without a signature: full width, the
  // name in the middle of the row.
  auto top = rowPerson(8, "钱七");
  cell.configureCell(*top);
  EXPECT_EQ(cell.nameLabel().frame().width(), 255);
  EXPECT_EQ(cell.nameLabel().center().y, 30);
  EXPECT_TRUE(cell.detailLabel().isHidden());
  EXPECT_EQ(cell.empIdText(), "8");

  // A search hit: the department path under a name moved up to 7.5.
  top->parent_dept_list = "总部/研发部";
  cell.configureWithDeptCell(*top);
  EXPECT_EQ(cell.detailLabel().text(), "总部/研发部");
  EXPECT_EQ(cell.nameLabel().frame().y(), 7.5);
  EXPECT_EQ(cell.nameLabel().frame().width(), 255);
}

// No frame is set on this row, so the 375 in the expected name width stands for the golden phone's
// screen width.
TEST_F(ContactRowsTest, NewEmpCellTreeRowSitsRightOfTheStrip) {
  NewEmpCell cell("Cell");
  auto withLine = rowPerson(1, "李雷");
  withLine->signature = "出差中";
  cell.configureCell(*withLine);
  const ui::Rect logo = cell.logoView().frame();
  // Past the 45-point strip and its 10-point gap the logo starts at 55; the name follows 10 points
  // after the logo and stops 30 short of the right edge.
  EXPECT_EQ(logo.x(), 45 + 10);
  EXPECT_EQ(cell.nameLabel().frame().x(), logo.maxX() + 10);
  EXPECT_EQ(cell.nameLabel().frame().width(), 375 - (logo.maxX() + 10) - 30);
  EXPECT_EQ(cell.detailLabel().frame().y(), 30);
  EXPECT_EQ(cell.detailLabel().text(), "出差中");

  auto plain = rowPerson(2, "韩梅梅");
  cell.configureCell(*plain);
  EXPECT_EQ(cell.nameLabel().center().y, 35);
  // The previous person's signature has to be cleared, or a reused row would show it under the
  // wrong name.
  EXPECT_EQ(cell.detailLabel().text(), "");
  EXPECT_EQ(cell.empIdText(), "2");
}

// The code goes in brackets after the name, and only while the switch is on. The tab row and the
// picker row must agree in both cases.
TEST_F(ContactRowsTest, SearchRowsShowTheCodeOnlyWithTheSwitch) {
  auto wang = rowPerson(3, "王芳", "wangfang");
  wang->parent_dept_list = "总部";
  struct Case {
    bool showCode;
    std::string name;
  };
  for (const Case& c : std::vector<Case>{{true, "王芳(wangfang)"}, {false, "王芳"}}) {
    // Set before the rows are built and configured, so the result does not depend on which of
    // those moments reads the switch.
    foundation::uVarloConfig::getConfig().setDspUserCodeWhenSearchOrg(c.showCode);
    NewEmpCell tab("Cell");
    // The tree form leaves the logo at 55, right of the strip. Configuring it first shows that the
    // search form moves the logo back.
    tab.configureCell(*rowPerson(4, "先前的人"));  // reused
    tab.configureWithDeptCell(*wang);
    EXPECT_EQ(tab.nameLabel().text(), c.name);
    // Search rows have no strip beside them, so the logo starts at 10 instead of 55.
    EXPECT_EQ(tab.logoView().frame().x(), 10);
    EXPECT_EQ(tab.nameLabel().frame().y(), 7.5);
    NewEmpSelectCell picker("Cell");
    picker.configureWithDeptCell(*wang);
    EXPECT_EQ(picker.nameLabel().text(), c.name);
    EXPECT_EQ(picker.selectButton().frame().origin, ui::Point(10, 15));
  }
}

// A short path gives the base frames and a long one is then set on the same row. The path needs 40
// points where it had 25, and the missing 15 come out of the name's height.
TEST_F(ContactRowsTest, PlahuPathNeedingFortyPointsTakesFifteenFromTheName) {
  useOwnMainBundle("PlaHuBundle");
  // At font size 14 each line now measures 20 points, so a one-line path fits the 25-point label
  // and a two-line path does not.
  fake_->setLineHeight(14, 20);  // two lines of path: 40 points
  auto far = rowPerson(5, "周强");
  far->parent_dept_list = "总部/华东大区/上海分公司/浦东营业部/客户服务中心/二组";
  auto near = rowPerson(6, "吴敏");
  near->parent_dept_list = "总部";

  NewEmpCell tab("Cell");
  tab.configureWithDeptCell(*near);
  const ui::Rect name = tab.nameLabel().frame();
  const ui::Rect path = tab.detailLabel().frame();
  EXPECT_EQ(path.height(), 25);
  tab.configureWithDeptCell(*far);
  EXPECT_EQ(tab.nameLabel().frame().height(), name.height() - 15);
  // The path moves up by the same 15 points it grows, so its bottom edge stays put: y - 15 + 40
  // equals y + 25.
  EXPECT_EQ(tab.detailLabel().frame().y(), path.y() - 15);
  EXPECT_EQ(tab.detailLabel().frame().height(), 40);

  // The picker row follows the same rule from its own base frames, which is why they are measured
  // again instead of reusing the tab row's.
  NewEmpSelectCell picker("Cell");
  picker.configureWithDeptCell(*near);
  const ui::Rect pickerName = picker.nameLabel().frame();
  const ui::Rect pickerPath = picker.detailLabel().frame();
  picker.configureWithDeptCell(*far);
  EXPECT_EQ(picker.nameLabel().frame().height(), pickerName.height() - 15);
  EXPECT_EQ(picker.detailLabel().frame().y(), pickerPath.y() - 15);
  EXPECT_EQ(picker.detailLabel().frame().height(), 40);
}

TEST_F(ContactRowsTest, GroupRowsTitleCountAndTheTransferForm) {
  store::Conversation group;
  group.conv_id = "g1";
  group.conv_type = store::kConvTypeGroup;
  group.conv_title = "IT Team";
  group.totalEmpCount = 4;
  store::Conversation single;
  single.conv_id = "1002";
  single.conv_type = store::kConvTypeSingle;
  single.conv_title = "Bob";

  NewGroupCell tab("Cell");
  tab.configCell(group);
  // The member count is added for the group conversation only; the single one below keeps its bare
  // title.
  EXPECT_EQ(tab.nameLabel().text(), "IT Team(4)");
  const ui::Rect logo = tab.logoView().frame();
  EXPECT_EQ(logo.x(), 45 + 10);
  EXPECT_EQ(tab.nameLabel().frame().width(), 375 - (logo.maxX() + 10) - 10 - 30);
  tab.configCell(single);
  // Reuse from a group to a single chat must also drop the "(4)".
  EXPECT_EQ(tab.nameLabel().text(), "Bob");

  // The transfer form has no strip and no arrow: the logo starts at 10 instead of 55, and the name
  // gets back the 30 points that the tab row keeps free at the right.
  auto transfer = NewGroupCell::makeForTransfer("Cell");
  EXPECT_FALSE(transfer->hasRightArrow());
  transfer->configCell(group);
  const ui::Rect transferLogo = transfer->logoView().frame();
  EXPECT_EQ(transferLogo.x(), 10);
  EXPECT_EQ(transfer->nameLabel().frame().width(), 375 - (transferLogo.maxX() + 10) - 10);

  GroupCell fixed("Cell");
  fixed.setFrame(ui::Rect(0, 0, 320, GroupCell::kRowHeight));
  fixed.configCell(group);
  EXPECT_EQ(fixed.titleLabel().frame().width(), 252);
  EXPECT_EQ(fixed.logoView().frame(), ui::Rect(10, 6, 48, 48));
  EXPECT_EQ(fixed.logoView().image().name(), "Group_ios");
}

// Each selectable row: a visible box takes the record's state in every
// button state; a hidden one keeps its frame and picture whatever the next
// record is.
TEST_F(ContactRowsTest, HiddenSelectBoxKeepsItsFrameAndPicture) {
  // The first record of each kind is ticked and the second is not. Most second records also sit
  // deeper, so a box that wrongly followed them while hidden would show it by its picture or its
  // place.
  auto chosen = rowPerson(11, "甲");
  chosen->isSelected = true;
  auto other = rowPerson(12, "乙乙乙");
  other->emp_level = 3;
  store::Dept checked;
  checked.dept_name = "研发部";
  checked.isChecked = true;
  store::Dept deeper;
  deeper.dept_name = "测试部";
  deeper.dept_level = 2;
  deeper.isExtended = true;
  store::RecentGroup ticked;
  ticked.type_name = "周例会";
  ticked.isChecked = true;
  store::RecentGroup nested;
  nested.type_name = "项目组";
  nested.type_level = 2;

  // The five row classes share no interface for their box or their configure method, so each entry
  // wraps them in functions and one loop can check them all.
  struct Row {
    const char* name;
    std::shared_ptr<ui::TableViewCell> cell;
    // The lambdas spell out the reference return type because a deduced one would drop the
    // reference and yield a copy of the button.
    std::function<ui::Button&()> box;
    // True applies the ticked record, false the unticked one. Except for GroupSelectCell, the
    // second call also switches the row to its search form, which would normally place the box
    // elsewhere.
    std::function<void(bool first)> configure;
  };
  auto emp = std::make_shared<EmpSelectCell>("Cell");
  auto dept = std::make_shared<DeptSelectCell>("Cell");
  auto grp = std::make_shared<GroupSelectCell>("Cell");
  auto newEmp = std::make_shared<NewEmpSelectCell>("Cell");
  auto newDept = std::make_shared<NewDeptSelectCell>("Cell");
  newDept->selectButton().setHidden(false);  // starts hidden; the picker shows it
  const std::vector<Row> rows = {
      {"EmpSelectCell", emp, [&]() -> ui::Button& { return emp->selectButton(); },
       [&](bool first) { first ? emp->configureCell(*chosen) : emp->configureWithDeptCell(*other); }},
      {"DeptSelectCell", dept, [&]() -> ui::Button& { return dept->selectButton(); },
       [&](bool first) { first ? dept->configCell(checked, false) : dept->configCell(deeper, true); }},
      {"GroupSelectCell", grp, [&]() -> ui::Button& { return grp->getSelectButton(); },
       [&](bool first) { grp->configCell(first ? ticked : nested); }},
      {"NewEmpSelectCell", newEmp, [&]() -> ui::Button& { return newEmp->selectButton(); },
       [&](bool first) { first ? newEmp->configureCell(*chosen) : newEmp->configureWithDeptCell(*other); }},
      {"NewDeptSelectCell", newDept, [&]() -> ui::Button& { return newDept->selectButton(); },
       [&](bool first) { first ? newDept->configCell(checked, false) : newDept->configCell(deeper, true); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    row.cell->setFrame(ui::Rect(0, 0, 375, 60));
    row.configure(true);
    ui::Button& box = row.box();
    // A button holds a picture for each state, so one left unset could show an old tick while the
    // button is pressed or disabled.
    for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateDisabled}) {
      EXPECT_EQ(box.imageForState(state).name(), "Selection_01_ok");
    }
    // Copied before the box is hidden, as the reference itself would follow any later move.
    const ui::Rect frame = box.frame();
    box.setHidden(true);
    row.configure(false);
    EXPECT_EQ(box.frame(), frame);
    EXPECT_EQ(box.imageForState(ui::kControlStateNormal).name(), "Selection_01_ok");
    box.setHidden(false);
    // The same unticked record is applied again with the box visible. The picture now changes,
    // which proves that the hidden box kept its tick because it was hidden and not because the
    // records were alike.
    row.configure(false);
    EXPECT_EQ(box.imageForState(ui::kControlStateNormal).name(), "Selection_01");
  }
}

TEST_F(ContactRowsTest, SelectRowsPlaceBoxArrowAndInfoArea) {
  auto person = rowPerson(21, "孙四");
  person->emp_level = 1;
  EmpSelectCell emp("Cell");
  emp.setIndentationWidth(10);
  emp.configureCell(*person);
  // Read from the row, so the expected name width holds for whatever size the logo has.
  const double logoWidth = emp.logoView().frame().width();
  EXPECT_EQ(emp.nameLabel().frame().width(), 375 - 10 - logoWidth - 15 - 30 - 10);
  // The box starts exactly where the name ends, so any change to the name's width moves the box
  // too.
  EXPECT_EQ(emp.selectButton().frame().x(), emp.nameLabel().frame().maxX());
  EXPECT_EQ(emp.selectButton().frame().y(), 15);

  NewEmpSelectCell strip("Cell");
  strip.configureCell(*person);
  EXPECT_EQ(strip.selectButton().frame().origin, ui::Point(45 + 10, 15));
  // The box takes 40 points after the strip, which pushes the logo from 55 to 95.
  EXPECT_EQ(strip.logoView().frame().x(), 45 + 10 + 40);
  EXPECT_EQ(strip.nameLabel().center().y, 30) << "no department path";
  EXPECT_EQ(strip.infoArea().frame().x(), strip.nameLabel().frame().maxX() - 20);
  EXPECT_EQ(strip.infoArea().superview(), &strip) << "on the row itself";

  // A shown department box stands after the strip, inside the content beside
  // the disclosure arrow whatever width the row has when configured; the name
  // follows it.
  store::Dept tickable;
  tickable.dept_name = "财务部";
  tickable.isChecked = true;
  NewDeptSelectCell stripDept("Cell");
  // Must come before configuring: a hidden box is left as it is and would not get the frames
  // checked below.
  stripDept.selectButton().setHidden(false);
  for (double width : {320.0, 375.0}) {
    SCOPED_TRACE(width);
    stripDept.setFrame(ui::Rect(0, 0, width, 45));
    stripDept.configCell(tickable, false);
    stripDept.layoutSubviews();
    // The 40-point box is centred in the 45-point row: (45 - 40) / 2 = 2.5. It ends at 95, where
    // the name starts.
    EXPECT_EQ(stripDept.selectButton().frame(), ui::Rect(45 + 10, 2.5, 40, 40));
    EXPECT_LE(stripDept.selectButton().frame().maxX(), stripDept.contentView().frame().width());
    EXPECT_EQ(stripDept.nameLabel().frame().x(), 45 + 10 + 40);
  }
  stripDept.configCell(tickable, true);
  // A y of 10 centres the box in 60 points, the search row's height, although the frame set in the
  // loop is still 45 high.
  EXPECT_EQ(stripDept.selectButton().frame(), ui::Rect(10, 10, 40, 40));
  EXPECT_EQ(stripDept.nameLabel().frame().x(), 50);

  store::Dept open;
  open.dept_name = "研发部";
  open.isExtended = true;
  store::Dept closed = open;
  closed.isExtended = false;
  DeptSelectCell dept("Cell");
  // The frame stays 60 high for both cases, so the 45 expected of the tree form has to come from
  // the form and not from the frame.
  dept.setFrame(ui::Rect(0, 0, 375, 60));
  struct Case {
    const store::Dept* dept;
    bool search;
    const char* arrow;
    double height;
  };
  for (const Case& c : std::vector<Case>{{&open, false, "arrow_down", 45}, {&closed, true, "arrow_right", 60}}) {
    dept.configCell(*c.dept, c.search);
    EXPECT_EQ(dept.arrowView().image().name(), c.arrow);
    // The arrow is centred in the form's height: 22.5 in the tree and 30 in search.
    EXPECT_EQ(dept.arrowView().frame().center().y, c.height / 2);
    EXPECT_EQ(dept.nameLabel().frame().height(), c.height);
  }
}

}  // namespace
}  // namespace contacts
