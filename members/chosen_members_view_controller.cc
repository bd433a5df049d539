/*
 * Turns a comma-joined id list into department rows and answers the table's callbacks from them.
 * emp_id_list must be set before the view loads: viewDidLoad builds tempTree_ from it, and a later
 * change does not rebuild the tree. From then on chooseArray_ supplies row counts, heights,
 * indents and cells. A tap on a department changes chooseArray_ and reloads the table; a tap on a
 * person leaves it alone and pushes another screen.
 */
#include "members/chosen_members_view_controller.h"

#include <utility>

#include "chat/person_screen.h"
#include "connection/conn.h"
#include "contacts/emp_cell.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/advanced_query.h"
#include "settings/user_info_view_controller.h"
#include "store/dept.h"

namespace members {

namespace {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;

// The label ends flush with the table's right edge: 260 + 60 = 320, which is kTableWidth.
constexpr double kChosenCountX = 260;
constexpr double kChosenCountY = 5;
constexpr double kChosenCountWidth = 60;
constexpr double kChosenCountHeight = 30;

void chosenListLog(const std::string& text) { foundation::LogUtil::debug("memberDetailViewController " + text); }

// Looks the label up by its tag because a reused cell comes back without a pointer to it. The cast
// gives null when the tagged view is absent or no label, so callers test the result.
ui::Label* chosenCountLabel(ui::TableViewCell& cell) {
  return dynamic_cast<ui::Label*>(cell.contentView().viewWithTag(memberDetailViewController::kCountLabelTag));
}

}  // namespace

memberDetailViewController::memberDetailViewController() = default;
memberDetailViewController::~memberDetailViewController() = default;

// Both checks run before anything is assigned, so a refused call leaves emp_id_list and the title
// as they were.
platform::Status memberDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "emp_id_list" && key != "title") {
      return platform::Status::invalidArgument("unknown argument " + key + " (emp_id_list, title)");
    }
  }
  const std::string list = arguments.stringForKey("emp_id_list");
  // An empty list skips the parse and is accepted.
  if (!list.empty() && !store::AdvanceQueryDAO::parseIdList(list)) {
    return platform::Status::invalidArgument("emp_id_list holds employee ids joined by \",\"");
  }
  emp_id_list = list;
  if (arguments.contains("title")) setTitle(arguments.stringForKey("title"));
  return platform::Status();
}

// Writes the comma before each id but the first, and tests the text built so far rather than an
// index, so a skipped null leaves no stray comma: {12, null, 57} gives "12,57". No people give "",
// and a repeated person is repeated in the list.
std::string memberDetailViewController::joinEmpIds(const std::vector<std::shared_ptr<store::Emp>>& emps) {
  std::string list;
  for (const auto& emp : emps) {
    if (!emp) continue;
    if (!list.empty()) list += ",";
    list += std::to_string(emp->emp_id);
  }
  return list;
}

std::string memberDetailViewController::personPictureName(const store::Emp& emp) {
  return contacts::EmpCell::presencePictureName(emp);
}

unsigned memberDetailViewController::supportedInterfaceOrientations() const { return ui::kOrientationMaskPortrait; }

void memberDetailViewController::viewDidLoad() {
  Adapter::processController(*this);
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The button's block uses `this` only while the weak pointer still locks. A strong pointer here
  // would let the screen keep itself alive through its own navigation item. weak_from_this() needs
  // the screen to be owned by a shared_ptr already.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  Adapter::setLeftButtonItemWithTitle(navigationItem(), "", [this, weak] {
    if (weak.lock() && navigationController()) navigationController()->popViewController(true);
  });

  const ui::Size pixels = ui::Screen::pixelSize();
  // Only an exact 640 by 1136 pixel screen gets the 507-point table; other sizes get 419.
  const double height = pixels.width == 640 && pixels.height == 1136 ? kTallTableHeight : kTableHeight;
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, kTableWidth, height), ui::TableViewStyle::Plain);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);

  // The tree is this screen's own: rebuilt from the list it shows.
  auto& dao = store::AdvanceQueryDAO::getDataBase();
  tempTree_ = dao.newTempTree();
  contacts::InPlaceRows top;
  // A missing tree and a failed build end alike: a log line and an empty table. On success only
  // the departments under "0" are read, at level 0; openDept reads deeper levels when they are
  // asked for.
  if (tempTree_ && tempTree_->createTempDeptsByEmpIdList(emp_id_list)) {
    for (auto& dept : tempTree_->getTempDeptInfoWithLevel("0", 0, false)) {
      top.push_back(contacts::InPlaceRow::department(std::make_shared<store::Dept>(std::move(dept)), 0));
    }
  } else {
    chosenListLog("the tree of " + emp_id_list + " could not be built");
  }
  chooseArray_.assign(std::move(top));
  table_->reloadData();
}

// ---- Table ----

std::size_t memberDetailViewController::numberOfSections(ui::TableView&) { return 1; }

std::size_t memberDetailViewController::numberOfRows(ui::TableView&, std::size_t) { return chooseArray_.size(); }

std::optional<double> memberDetailViewController::heightForHeader(ui::TableView&, std::size_t) { return 0.0; }

double memberDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.row >= chooseArray_.size()) return 0;
  return chooseArray_[indexPath.row].isPerson() ? kPersonRowHeight : kDeptRowHeight;
}

int memberDetailViewController::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < chooseArray_.size() ? chooseArray_[indexPath.row].level : 0;
}

// A reused cell still shows its last row, so both branches set picture, text, selection style and
// the label's visibility. Leaving one out of either branch would let a department's count appear
// beside a person.
std::shared_ptr<ui::TableViewCell> memberDetailViewController::cellForRow(ui::TableView& table,
                                                                         ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellId);
  // The label is added only when a cell is made; adding it on reuse would stack a second one under
  // the same tag.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
    auto count = std::make_shared<ui::Label>(
        ui::Rect(kChosenCountX, kChosenCountY, kChosenCountWidth, kChosenCountHeight));
    count->setTag(kCountLabelTag);
    count->setBackgroundColor(ui::Color::clearColor());
    count->setTextAlignment(ui::TextAlignment::Center);
    count->setFont(ui::Font::systemFont(kCountFontSize));
    count->setHidden(true);
    cell->contentView().addSubview(count);
  }
  cell->textLabel().setFont(ui::Font::systemFont(kRowFontSize));
  ui::Label* count = chosenCountLabel(*cell);
  // A row past the end still gets a cell, not null, with only its fonts set.
  if (indexPath.row >= chooseArray_.size()) return cell;
  const auto& row = chooseArray_[indexPath.row];
  if (row.isDept()) {
    const store::Dept& dept = *row.dept;
    cell->imageView().setImage(foundation::StringUtil::getImageByResName(dept.isExtended ? kOpenArrow : kClosedArrow));
    cell->textLabel().setText(dept.dept_name);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    if (count) {
      count->setText(std::to_string(dept.totalNum));
      count->setHidden(false);
    }
  } else if (row.isPerson()) {
    const store::Emp& emp = *row.emp;
    cell->imageView().setImage(foundation::StringUtil::getImageByResName(personPictureName(emp)));
    cell->textLabel().setText(emp.emp_name().value_or(""));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    if (count) count->setHidden(true);
  }
  return cell;
}

void memberDetailViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  tapRow(indexPath.row);
}

// ---- Taps ----

void memberDetailViewController::tapRow(std::size_t row) {
  if (row >= chooseArray_.size()) return;
  // Held by value, so the row and the person it points to stay valid whatever happens to
  // chooseArray_ during the tap.
  const contacts::InPlaceRow tapped = chooseArray_[row];
  if (tapped.isPerson()) {
    openPerson(*tapped.emp);
    return;
  }
  if (!tapped.isDept()) return;
  if (tapped.isExtended()) {
    chooseArray_.close(row);
    table_->reloadData();
    return;
  }
  openDept(row);
}

// `row` must be a department inside chooseArray_, which tapRow has checked. Children sit one level
// below their parent: opening a level 1 department gives level 2 rows.
void memberDetailViewController::openDept(std::size_t row) {
  const store::Dept& dept = *chooseArray_[row].dept;
  const std::int32_t level = chooseArray_[row].level + 1;
  const std::string deptId = std::to_string(dept.dept_id);
  contacts::InPlaceRows children;
  if (tempTree_) {
    // A department holding chosen people itself lists them first.
    if (dept.subDeptsStr == "0") {
      for (auto& emp : tempTree_->getTempDeptEmpInfoWithLevel(deptId, level, dept.isChecked, emp_id_list)) {
        children.push_back(contacts::InPlaceRow::person(std::move(emp), level));
      }
    }
    for (auto& sub : tempTree_->getTempDeptInfoWithLevel(deptId, level, dept.isChecked)) {
      children.push_back(contacts::InPlaceRow::department(std::make_shared<store::Dept>(std::move(sub)), level));
    }
  }
  // Measured before reloadData, while the table still has the layout the user tapped on.
  const double rowY = table_->rectForRow(ui::IndexPath{0, row}).origin.y;
  // The sibling's y as the screen shows it: 0 when scrolled out of view.
  auto siblingY = [this](std::size_t sibling) {
    // With 42-point rows, a sibling spanning 84 to 126 gives 84 at offset 100, but 0 at offset
    // 126, where its lower edge only touches the top of the view.
    const ui::Rect rect = table_->rectForRow(ui::IndexPath{0, sibling});
    const double top = table_->contentOffset().y;
    const double bottom = top + table_->bounds().size.height;
    return rect.maxY() <= top || rect.origin.y >= bottom ? 0.0 : rect.origin.y;
  };
  const contacts::InPlaceOpened opened = chooseArray_.open(row, std::move(children), rowY, siblingY);
  table_->reloadData();
  // Set after the reload, when the table has the opened rows and can scroll to an offset that
  // depends on them.
  table_->setContentOffset({0, opened.contentOffsetY}, false);
}

// Without a navigation controller, a screen of that name or accepted arguments, it returns and
// nothing is pushed. Arguments go in before the push, so they are there when the new view loads.
void memberDetailViewController::openPerson(const store::Emp& emp) {
  auto* nav = navigationController();
  if (!nav) return;
  const chat::PersonScreen target = chat::personScreenFor(std::to_string(emp.emp_id));
  auto screen = ui::makeScreen(target.name);
  if (!screen) return;
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    // The card refuses (and says so) a colleague hidden from the user.
    if (!receiver->setOpenArguments(target.arguments).isOk()) return;
  }
  // Only the own profile is titled from here, with an empty title if the person has no name.
  if (target.name == settings::userInfoViewController::kClassName) screen->setTitle(emp.emp_name().value_or(""));
  nav->pushViewController(std::move(screen), true);
}

}  // namespace members
