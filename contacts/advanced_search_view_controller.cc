/*
 * Lets the user choose rank, business and area, runs them as one search and ticks people in the
 * result tree for a group. The conditions live in the inherited AdvSearchFilterHost members,
 * written by the choosers or by setOpenArguments; highButtonPressed turns them into
 * FilterConditions and fills results_, shown in the second table section. Ticks on employees and
 * departments both go through updateNowSelectedEmp into nowSelectedEmpArray_, which the avatar
 * strip draws. addButtonPressed checks the group limit and hands the selection to the picker
 * behind delegete_. Code that changes these arrays must refresh the table and the strip itself.
 */
#include "contacts/advanced_search_view_controller.h"

#include <algorithm>
#include <cmath>

#include "contacts/emp_cell.h"
#include "contacts/person_info_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "store/advanced_query.h"
#include "store/org_memory.h"
#include "store/uvarlo_dao.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

constexpr char kAdvTitle[] = "高级搜索";
constexpr char kAdvConfirm[] = "确定";
constexpr char kAdvConditionHeader[] = " 选择搜索组合条件";
// Strip width on a 320-point screen. The remaining 60 points hold the confirm button, and
// viewDidLoad keeps that 60 on wider screens.
constexpr double kAdvStripWidth = 260;
constexpr double kAdvStripHeight = 45;

void advLog(const std::string& line) { foundation::LogUtil::debug("AdvancedSearchViewController " + line); }

// Passes no delegate and no further buttons, so the alert only informs and the caller learns
// nothing of its closing.
void showAdvAlert(const std::string& title, const std::string& message) {
  auto alert = std::make_shared<ui::AlertView>(title, message, std::weak_ptr<ui::AlertViewDelegate>(),
                                               std::string(kAdvConfirm), std::vector<std::string>{});
  alert->show();
}

// The presence picture of a colleague's row.
bool advHasEmp(const std::vector<std::shared_ptr<store::Emp>>& people, std::int32_t empId) {
  // Compares by id, because the same person can appear as different record objects: a row's, the
  // in-memory one or the copy made on selection. Null entries are skipped.
  return std::any_of(people.begin(), people.end(), [empId](const auto& e) { return e && e->emp_id == empId; });
}

std::string advJoin(const std::vector<std::string>& parts) {
  std::string out;
  // The separator goes in front of a part once there is text, so "A" and "B" give "A,B" and an
  // empty list gives "".
  for (const auto& part : parts) out += (out.empty() ? "" : ",") + part;
  return out;
}

// The names of the listed ids in the order given; none when one is unknown.
template <typename Row, typename IdOf, typename NameOf>
std::optional<std::string> advNamesOf(const std::vector<std::int32_t>& ids, const std::vector<Row>& rows, IdOf idOf,
                                      NameOf nameOf) {
  std::vector<std::string> names;
  for (std::int32_t id : ids) {
    auto it = std::find_if(rows.begin(), rows.end(), [&](const Row& r) { return idOf(r) == id; });
    // One unknown id rejects the whole list, so a label never shows fewer names than there are ids
    // in the condition.
    if (it == rows.end()) return std::nullopt;
    names.push_back(nameOf(*it));
  }
  return advJoin(names);
}

// The area's names from the top down, joined by "/"; none when unknown.
std::optional<std::string> advAreaPath(std::int32_t areaId) {
  // Searches level by level from parent 0, carrying the path so far with each area. A city is
  // found in the third round as "country/province/city"; a country is returned in the first round
  // as its bare name.
  auto& dao = store::AdvanceQueryDAO::getDataBase();
  std::vector<std::vector<std::string>> paths;
  std::vector<std::pair<std::int32_t, std::string>> frontier{{0, ""}};
  // Areas are at most three levels deep (country, province, city).
  for (int depth = 0; depth < 3 && !frontier.empty(); ++depth) {
    std::vector<std::pair<std::int32_t, std::string>> next;
    for (const auto& [parent, path] : frontier) {
      for (const auto& area : dao.getAllArea(parent)) {
        const std::string named = path.empty() ? area.areaName : path + "/" + area.areaName;
        // Returning at once saves the queries for the remaining parents and deeper levels.
        if (area.areaId == areaId) return named;
        next.emplace_back(area.areaId, named);
      }
    }
    frontier = std::move(next);
  }
  return std::nullopt;
}

}  // namespace

// ---- AdvSearchFilterHost ----

AdvSearchFilterHost::AdvSearchFilterHost() {
  // Both labels are created here and not with the view, since setOpenArguments and the choosers
  // may write to them before any cell shows them. The frame spans 25 to 55 vertically, below the
  // row title (5 to 25) and inside the 58-point row.
  for (auto* label : {&rankLabel, &bussinesslLabel}) {
    *label = std::make_shared<ui::Label>();
    (*label)->setFrame({15, 25, 260, 30});
    (*label)->setBackgroundColor(ui::Color::clearColor());
    (*label)->setFont(ui::Font::systemFont(14));
    (*label)->setTextColor(ui::Color::grayColor());
    (*label)->setText(kNothingChosen);
  }
}

AdvSearchFilterHost::~AdvSearchFilterHost() = default;

void AdvSearchFilterHost::chooseRanks(const std::string& names, const std::string& ids) {
  // The label is for display; the search tests and uses the id list, so the two must be set
  // together.
  rankLabel->setText(names);
  rank_list_str = ids;
}

void AdvSearchFilterHost::chooseBusinesses(const std::string& names, const std::string& ids) {
  bussinesslLabel->setText(names);
  business_list_str = ids;
}

// ---- AdvancedSearchViewController ----

AdvancedSearchViewController::AdvancedSearchViewController() = default;

// Pairs with addObserver in viewDidLoad, which registers under the same key, this.
AdvancedSearchViewController::~AdvancedSearchViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

// Fills the conditions as the choosers would, from ids alone: the names are looked up in the
// store. Ids that do not parse, are empty or are unknown, and unknown keys, end the call with an
// invalid-argument status.
platform::Status AdvancedSearchViewController::setOpenArguments(const platform::Dictionary& arguments) {
  auto& dao = store::AdvanceQueryDAO::getDataBase();
  for (const auto& [key, value] : arguments) {
    const std::string text = arguments.stringForKey(key);
    // Handled before the id parsing because its value is a flag. The search itself waits for
    // viewDidAppear, as the table does not exist yet.
    if (key == "search") {
      searchWhenShown_ = text == "1" || text == "yes" || text == "true";
      continue;
    }
    auto ids = store::AdvanceQueryDAO::parseIdList(text);
    if (!ids || ids->empty()) return platform::Status::invalidArgument(key + " takes decimal ids joined by \",\"");
    if (key == "rank") {
      auto names = advNamesOf(
          *ids, dao.getAllRank(), [](const store::Rank& r) { return r.rankId; },
          [](const store::Rank& r) { return r.rankName; });
      if (!names) return platform::Status::invalidArgument("rank: an id names no rank");
      chooseRanks(*names, text);
    } else if (key == "business") {
      auto names = advNamesOf(
          *ids, dao.getAllProfession(), [](const store::Profession& p) { return p.profId; },
          [](const store::Profession& p) { return p.profName; });
      if (!names) return platform::Status::invalidArgument("business: an id names no business");
      chooseBusinesses(*names, text);
    } else if (key == "city") {
      // Unlike rank and business, each id becomes an area entry of its own, so "3,7" adds two rows
      // that can be deleted separately.
      for (std::int32_t id : *ids) {
        auto path = advAreaPath(id);
        if (!path) return platform::Status::invalidArgument("city: " + std::to_string(id) + " names no area");
        addZone({*path, std::to_string(id)});
      }
    } else {
      return platform::Status::invalidArgument("unknown argument " + key + " (rank, business, city, search)");
    }
  }
  return platform::Status::ok();
}

void AdvancedSearchViewController::viewDidLoad() {
  // Laid out below the bar: the list scrolls an opened department to its
  // very top, which must not sit under the bar.
  foundation::UIAdapterUtil::processController(*this);
  view()->setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  setTitle(kAdvTitle);
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  // Wraps a member function so that the bar button holds the screen weakly: a tap after the screen
  // is gone does nothing, and the button does not keep the screen alive.
  auto with = [weak](void (AdvancedSearchViewController::*action)()) {
    return [weak, action] {
      if (auto self = std::dynamic_pointer_cast<AdvancedSearchViewController>(weak.lock())) ((*self).*action)();
    };
  };
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(
      navigationItem(), foundation::StringUtil::getLocalizableString("cancel"),
      with(&AdvancedSearchViewController::backButtonPressed));
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(
      navigationItem(), foundation::StringUtil::getLocalizableString("search_tips"),
      with(&AdvancedSearchViewController::highButtonPressed));

  const auto& device = platform::deviceProfile();
  // The 640 by 1136 pixel screen gets a list 88 points taller than the others (463 against 375).
  const bool tall = device.pixelWidth() == 640 && device.pixelHeight() == 1136;
  // As wide as the screen (the phone's layout was drawn for 320 points).
  const double width = view()->bounds().size.width;
  chooseTable_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, tall ? 463.0 : 375.0}, ui::TableViewStyle::Plain);
  chooseTable_->setBackgroundColor(ui::Color::clearColor());
  chooseTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  chooseTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(chooseTable_);

  // The callback captures a weak pointer and not this, so it does not keep the screen alive and
  // the destructor can remove the observer.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, BACK_TO_CONV_LIST_NOTIFICATION, platform::Value(),
      [weak](const platform::Notification&) {
        if (auto self = std::dynamic_pointer_cast<AdvancedSearchViewController>(weak.lock())) self->dismissSelf();
      });

  // A see-through strip (the light bar's tint is fully transparent); a
  // plain view, as a bar's look would reach up over the list.
  bottomBar_ = std::make_shared<ui::View>();
  placeBottomBar();
  bottomBar_->setBackgroundColor(foundation::UIAdapterUtil::getLightNavigationBarTintColor());
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{width - 60, 7.5, 50, 30});
  addButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_ico.png"));
  const auto pressed = foundation::StringUtil::getImageByResName("Button_exit_click_ico.png");
  addButton_->setBackgroundImage(pressed, ui::kControlStateHighlighted);
  addButton_->setBackgroundImage(pressed, ui::kControlStateSelected);
  addButton_->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<AdvancedSearchViewController>(weak.lock())) self->addButtonPressed();
  });
  // Ends at width - 60, exactly where the button begins: on a 320-point screen the avatars get 260
  // points. It is created after the button, which lets bottomScrollviewShow test this one pointer
  // before using both.
  bottomScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, width - (320 - kAdvStripWidth), kAdvStripHeight});
  bottomScrollview_->setPagingEnabled(false);
  bottomScrollview_->setShowsHorizontalScrollIndicator(true);
  bottomScrollview_->setShowsVerticalScrollIndicator(true);
  bottomScrollview_->setScrollsToTop(false);
  bottomBar_->addSubview(bottomScrollview_);
  bottomBar_->addSubview(addButton_);
  view()->addSubview(bottomBar_);
  bottomScrollviewShow();
}

void AdvancedSearchViewController::placeBottomBar() {
  // Measured from the view's current height: 504 points put the strip at 416, reaching down to
  // 461.
  bottomBar_->setFrame(
      {0, std::trunc(view()->bounds().size.height - 44 - 44), view()->bounds().size.width, kAdvStripHeight});
}

// The view's height is known once it is laid out under the bars.
void AdvancedSearchViewController::viewDidLayoutSubviews() {
  // A layout pass can come before viewDidLoad has created the strip.
  if (bottomBar_) placeBottomBar();
}

void AdvancedSearchViewController::viewWillAppear(bool) {
  // No tab bar under the avatar strip.
  foundation::UIAdapterUtil::hideTabBar(*this);
  // Asked again at each appearance: a sync may have replaced the tables.
  employeeArray_ = store::OrgMemory::shared().employees();
  if (!employeeArray_) store::OrgMemory::shared().requestEmployees();
  deptArray_ = store::uVarloDAO::getDatabase().getDeptList();
  bottomScrollviewShow();
  chooseTable_->reloadData();
}

void AdvancedSearchViewController::viewDidAppear(bool) {
  if (!searchWhenShown_) return;
  // Cleared first so that the search runs once, and not again when the user returns from a chooser
  // or a pushed screen.
  searchWhenShown_ = false;
  highButtonPressed();
}

bool AdvancedSearchViewController::isEmpSelected(std::int32_t empId) const {
  return advHasEmp(nowSelectedEmpArray_, empId);
}

// ---- Actions ----

void AdvancedSearchViewController::highButtonPressed() {
  if (!rank_list_str) {
    showAdvAlert("请选择级别", "");
    return;
  }
  if (!business_list_str) {
    showAdvAlert("请选择业务", "");
    return;
  }
  // Areas confirmed without cities filter by nothing.
  auto conditions = FilterConditions::of(*this);
  city_list_str_ = conditions.city;
  // A failed run is only logged; the table is reloaded either way to show what results_ then
  // holds.
  if (!results_.run(conditions)) advLog("highButtonPressed the result tree could not be built");
  chooseTable_->reloadData();
  // With at least four result rows and an area chosen, the first area row is scrolled to the top,
  // which moves rank and business out of view and gives the results more room.
  if (results_.size() >= 4 && !zoneArray.empty()) {
    chooseTable_->scrollToRow(ui::IndexPath::forRow(kFirstAreaRow, kConditionSection), ui::TableViewScrollPosition::Top,
                              false);
  }
}

void AdvancedSearchViewController::addButtonPressed() {
  // The subtraction is signed and cut off at 0: if the group already exceeds the limit, an
  // unsigned difference would wrap to a huge number and let everyone through. With a limit of 10
  // and 4 members, 6 may be added.
  const auto room = static_cast<std::size_t>(std::max<std::int64_t>(0, maxGroupNum_ - std::ssize(oldEmpIdArray_)));
  if (room < nowSelectedEmpArray_.size()) {
    showGroupNumExceedAlert();
    return;
  }
  // Joined after the limit test, since room already accounts for the present members; adding them
  // earlier would count them twice.
  for (const auto& old : oldEmpIdArray_) nowSelectedEmpArray_.push_back(old);
  if (auto picker = delegete_.lock()) {
    auto& theirs = picker->nowSelectedEmpArray();
    for (const auto& emp : nowSelectedEmpArray_) {
      // The picker may already hold some of these people, so ids it has are skipped. Its list is
      // changed in place through the reference.
      if (emp && !advHasEmp(theirs, emp->emp_id)) theirs.push_back(emp);
    }
  }
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void AdvancedSearchViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void AdvancedSearchViewController::dismissSelf() {
  auto* nav = navigationController();
  // The cases go from outside in: a presented navigation stack is closed as a whole, then a screen
  // presented by itself, and only a pushed screen is popped.
  if (nav && nav->presentingViewController()) {
    nav->dismissViewController(false);
  } else if (presentingViewController()) {
    dismissViewController(false);
  } else if (nav) {
    // Also from under a chooser: back to the screen below this one.
    const auto& stack = nav->viewControllers();
    // Starts at 1 because popping needs a screen below. In a stack of A, B, this, chooser, the
    // match is at 2 and the stack is popped to B.
    for (std::size_t i = 1; i < stack.size(); ++i) {
      if (stack[i].get() == this) {
        nav->popToViewController(stack[i - 1].get(), false);
        break;
      }
    }
  }
}

void AdvancedSearchViewController::showGroupNumExceedAlert() {
  showAdvAlert(foundation::StringUtil::getAlertTitle(), "群组的成员个数最多为" + std::to_string(maxGroupNum_) + "个");
}

void AdvancedSearchViewController::updateNowSelectedEmp(const store::Emp& emp, bool selected) {
  if (selected) {
    // Keeps an id from entering twice when a department tick covers somebody already ticked
    // singly. New people go to the end, the order in which the strip shows them.
    if (isEmpSelected(emp.emp_id)) return;
    // A copy of its own: the organisation's shared records are never marked.
    auto mine = std::make_shared<store::Emp>(emp);
    mine->isSelected = true;
    nowSelectedEmpArray_.push_back(std::move(mine));
    return;
  }
  std::erase_if(nowSelectedEmpArray_, [&](const auto& e) { return e->emp_id == emp.emp_id; });
}

void AdvancedSearchViewController::selectChooseAction(std::size_t row) {
  // The row comes from a button's tag set when its cell was built, so it is checked against the
  // results as they are now.
  if (row >= results_.size() || !results_[row].isDept()) return;
  // Everyone matching in and below the department but the members already
  // in; no limit here, the limit holds when confirming.
  for (const auto& emp : results_.tickDept(row, [this](const store::Emp& e) {
         return !advHasEmp(oldEmpIdArray_, e.emp_id);
       })) {
    updateNowSelectedEmp(*emp, emp->isSelected);
  }
  bottomScrollviewShow();
  chooseTable_->reloadData();
}

// An empty logo name, or a file that does not load, leads to the default picture by sex.
ui::Image AdvancedSearchViewController::getEmpLogo(const store::Emp& emp) {
  const std::string logo = emp.emp_logo();
  if (!logo.empty()) {
    if (auto image = ui::Image::load(foundation::StringUtil::getLogoFilePathBy(std::to_string(emp.emp_id), logo))) {
      return foundation::createRoundedRectImage(*image, image->size());
    }
  }
  return foundation::StringUtil::getImageByResName(emp.emp_sex != 0 ? "male.png" : "female.png");
}

std::shared_ptr<ui::Button> AdvancedSearchViewController::stripAvatar(const store::Emp& emp, std::size_t index) {
  // Avatars are 30 wide on a 35-point pitch: index 2 starts at 5 + 70 = 75 and ends at 105.
  // bottomScrollviewShow computes its content width from the same numbers.
  auto avatar =
      std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{5 + 35.0 * static_cast<double>(index), 3, 30, 30});
  avatar->setBackgroundColor(ui::Color::clearColor());
  avatar->setBackgroundImage(getEmpLogo(emp));
  auto name = std::make_shared<ui::Label>();
  name->setFrame({0, 30, 30, 9});
  name->setTextAlignment(ui::TextAlignment::Center);
  name->setFont(ui::Font::boldSystemFont(9));
  name->setBackgroundColor(ui::Color::clearColor());
  name->setText(emp.emp_name().value_or(""));
  avatar->addSubview(name);
  return avatar;
}

void AdvancedSearchViewController::bottomScrollviewShow() {
  // Selection changes can be drawn only after viewDidLoad; before that there is nothing to fill.
  if (!bottomScrollview_) return;
  // Loops over a local copy of the list, because removing a view changes the scroll view's own
  // list. The strip is rebuilt from scratch and not updated in place.
  for (auto subviews = bottomScrollview_->subviews(); auto& v : subviews) v->removeFromSuperview();
  const std::size_t count = nowSelectedEmpArray_.size();
  if (count > 0) {
    addButton_->setEnabled(true);
    addButton_->setTitle(std::string(kAdvConfirm) + "(" + std::to_string(count) + ")");
    // The smaller font makes room for the longer count in the 50-point button.
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(count > static_cast<std::size_t>(kMaxGroupNum) ? 9 : 12));
  } else {
    addButton_->setEnabled(false);
    addButton_->setTitle(std::string(kAdvConfirm));
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  }
  // Three avatars need 35 * 2 + 45 = 115 points, leaving 10 after the last one. With none selected
  // the width is 50.
  const double width = count > 0 ? 35.0 * static_cast<double>(count - 1) + 45 : 50;
  auto content = std::make_shared<ui::View>(ui::Rect{0, 0, width, kAdvStripHeight});
  for (std::size_t i = 0; i < count; ++i) content->addSubview(stripAvatar(*nowSelectedEmpArray_[i], i));
  bottomScrollview_->addSubview(content);
  bottomScrollview_->setContentSize({width, kAdvStripHeight});
  // The newest avatar at the strip's right edge.
  bottomScrollview_->setContentOffset({width - bottomScrollview_->bounds().size.width, 0}, false);
}

// ---- Table ----

std::size_t AdvancedSearchViewController::numberOfSections(ui::TableView&) { return 2; }

// Both counts are read live, so zoneArray and results_ may change only together with a reload or a
// matching row deletion.
std::size_t AdvancedSearchViewController::numberOfRows(ui::TableView&, std::size_t section) {
  return section == kConditionSection ? kFirstAreaRow + zoneArray.size() : results_.size();
}

double AdvancedSearchViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // The area title row has no value label below its title, so it is lower than the others.
  if (indexPath.section == kConditionSection) return indexPath.row == 2 ? 40 : 58;
  // Rows past the end get the employee height, as the table may ask with an index from before the
  // results shrank.
  if (indexPath.row < results_.size() && results_[indexPath.row].isDept()) return kDeptRowHeight;
  return kEmpRowHeight;
}

std::optional<double> AdvancedSearchViewController::heightForHeader(ui::TableView&, std::size_t section) {
  return section == kConditionSection ? 20.0 : 0.0;
}

std::shared_ptr<ui::View> AdvancedSearchViewController::viewForHeader(ui::TableView&, std::size_t section) {
  if (section != kConditionSection) return nullptr;
  auto label = std::make_shared<ui::Label>();
  label->setFrame({0, 0, chooseTable_ ? chooseTable_->bounds().size.width : 320, 30});
  label->setBackgroundColor(ui::Color::lightGrayColor());
  label->setFont(ui::Font::systemFont(14));
  label->setText(kAdvConditionHeader);
  return label;
}

int AdvancedSearchViewController::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  // The tree level becomes the indentation, which is how nesting shows in an otherwise flat list.
  if (indexPath.section != kResultSection || indexPath.row >= results_.size()) return 0;
  return results_[indexPath.row].level;
}

bool AdvancedSearchViewController::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  // The chosen areas can be deleted; rank, business and the area title are fixed rows.
  return indexPath.section == kConditionSection && indexPath.row >= kFirstAreaRow;
}

void AdvancedSearchViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                      ui::IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete || !canEditRow(table, indexPath)) return;
  const std::size_t zone = indexPath.row - kFirstAreaRow;
  if (zone >= zoneArray.size()) return;
  // The array must shrink before deleteRows, because numberOfRows is computed from it and has to
  // agree with the table's count after the deletion.
  zoneArray.erase(zoneArray.begin() + static_cast<std::ptrdiff_t>(zone));
  table.deleteRows({indexPath}, ui::TableViewRowAnimation::Fade);
}

std::shared_ptr<ui::TableViewCell> AdvancedSearchViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.section == kConditionSection ? conditionCell(indexPath.row) : resultCell(indexPath.row);
}

std::shared_ptr<ui::TableViewCell> AdvancedSearchViewController::conditionCell(std::size_t row) {
  auto cell = std::make_shared<ui::TableViewCell>();
  auto title = std::make_shared<ui::Label>();
  title->setFrame({10, 5, 260, 20});
  title->setFont(ui::Font::systemFont(14));
  cell->contentView().addSubview(title);
  if (row < kFirstAreaRow) {
    // Indexed by row, so kFirstAreaRow must not exceed the three titles. The chooser names in
    // didSelectRow follow the same order.
    static constexpr const char* kTitles[] = {"级别", "业务", "地域"};
    title->setText(kTitles[row]);
    // The host's own label is placed in the cell, not a copy, so text written by a chooser needs
    // no transfer.
    if (row == 0) cell->contentView().addSubview(rankLabel);
    if (row == 1) cell->contentView().addSubview(bussinesslLabel);
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  } else if (row - kFirstAreaRow < zoneArray.size()) {
    title->setText(zoneArray[row - kFirstAreaRow].some_cities);
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> AdvancedSearchViewController::resultCell(std::size_t row) {
  // A new cell is built for each request, so no tick, count or picture can be left over from
  // another row.
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (row >= results_.size()) return cell;
  const auto& item = results_[row];
  auto count = std::make_shared<ui::Label>();
  count->setFrame({210, 5, 90, 30});
  count->setTextAlignment(ui::TextAlignment::Center);
  count->setFont(ui::Font::systemFont(12));
  count->setHidden(true);
  cell->contentView().addSubview(count);
  auto tick = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 30, 30});
  tick->setBackgroundColor(ui::Color::clearColor());
  // The tag carries the row to the tap handler, which has nothing else to tell the departments
  // apart.
  tick->setTag(static_cast<int>(row));
  auto tickPicture = [&tick](bool on) {
    const auto picture = foundation::StringUtil::getImageByResName(on ? "Selection_01_ok.png" : "Selection_01.png");
    // The same picture is set for all three states, so pressing the button does not show a
    // different tick.
    for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateSelected}) {
      tick->setImage(picture, state);
    }
  };
  if (item.isDept()) {
    cell->imageView().setImage(foundation::StringUtil::getImageByResName(item.isExtended() ? "Arrow_pic02.png" : "Arrow_pic01.png"));
    cell->textLabel().setFont(ui::Font::systemFont(17));
    cell->textLabel().setText(item.dept->dept_name);
    count->setText(std::to_string(item.dept->totalNum));
    count->setHidden(false);
    tickPicture(item.dept->isChecked);
    std::weak_ptr<ui::ViewController> weak = shared_from_this();
    // Only department ticks get a handler: tapping the tick selects people, while tapping the row
    // opens or closes the department.
    tick->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control& control, ui::ControlEvent) {
      if (auto self = std::dynamic_pointer_cast<AdvancedSearchViewController>(weak.lock())) {
        self->selectChooseAction(static_cast<std::size_t>(control.tag()));
      }
    });
  } else if (item.emp) {
    const auto& emp = *item.emp;
    cell->textLabel().setText(emp.emp_name().value_or(""));
    cell->imageView().setImage(foundation::StringUtil::getImageByResName(EmpCell::presencePictureName(emp)));
    auto cover = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 40, 40});
    cover->setBackgroundColor(ui::Color::clearColor());
    cover->setUserInteractionEnabled(false);
    cell->imageView().addSubview(cover);
    // Somebody already in the group cannot be ticked or unticked, so the tick is hidden;
    // tapEmployeeRow ignores the row for the same reason.
    if (advHasEmp(oldEmpIdArray_, emp.emp_id)) {
      tick->setHidden(true);
    } else {
      tickPicture(isEmpSelected(emp.emp_id));
    }
    // A tap on the row ticks.
    tick->setUserInteractionEnabled(false);
  }
  cell->setAccessoryView(tick);
  return cell;
}

void AdvancedSearchViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // Deselected at once, so the row does not stay highlighted when the user returns from a chooser.
  table.deselectRow(indexPath, true);
  if (indexPath.section == kConditionSection) {
    static constexpr const char* kChoosers[] = {"rankChooseViewController", "businessChooseViewController",
                                                "zoneChooseViewController"};
    if (indexPath.row < kFirstAreaRow) pushChooser(kChoosers[indexPath.row]);
    return;
  }
  if (indexPath.row >= results_.size()) return;
  if (results_[indexPath.row].isDept()) {
    tapDeptRow(indexPath.row);
  } else {
    tapEmployeeRow(indexPath.row);
  }
}

void AdvancedSearchViewController::pushChooser(const char* className) {
  // Compared as string views, by content and not by pointer. The result is a reference to the
  // member, so the screen created below is kept for the next tap.
  auto& kept = className == std::string_view("rankChooseViewController")       ? rankChoose_
               : className == std::string_view("businessChooseViewController") ? businessChoose_
                                                                               : zoneChoose_;
  if (!kept) {
    kept = ui::makeScreen(className);
    // Done once, on creation. The host is handed over weakly, as this screen owns the chooser and
    // a strong link back would keep both alive.
    if (auto* chooser = dynamic_cast<AdvSearchChooser*>(kept.get())) chooser->setDelegete(sharedAs<AdvSearchFilterHost>());
  }
  // A chooser that already has a parent is on a stack, so a quick second tap does not push it
  // twice.
  if (auto* nav = navigationController(); nav && kept && !kept->parentViewController()) nav->pushViewController(kept, true);
}

void AdvancedSearchViewController::tapEmployeeRow(std::size_t row) {
  const auto emp = results_[row].emp;
  if (!emp || advHasEmp(oldEmpIdArray_, emp->emp_id)) return;
  const bool selected = isEmpSelected(emp->emp_id);
  if (!selected) {
    const auto room = std::max<std::int64_t>(0, maxGroupNum_ - std::ssize(oldEmpIdArray_));
    // The limit applies to adding alone; unticking is always possible. With a limit of 10 and 4
    // members room is 6, so a seventh tick (6 < 7) raises the alert.
    if (room < std::ssize(nowSelectedEmpArray_) + 1) {
      showGroupNumExceedAlert();
      return;
    }
  }
  // The in-memory record when the directory holds the person (the fullest
  // one), else the row's own.
  std::shared_ptr<store::Emp> record = emp;
  if (employeeArray_) {
    if (auto it = employeeArray_->byEmp.find(emp->emp_id); it != employeeArray_->byEmp.end() && !it->second.empty()) {
      // byEmp holds a list of records per person; the first one is used. The id is the same, so
      // the later lookups by id still match this row.
      record = it->second.front();
    }
  }
  updateNowSelectedEmp(*record, !selected);
  chooseTable_->reloadData();
  bottomScrollviewShow();
}

// The top of a result row in the table's content coordinates, the same ones setContentOffset
// takes.
double AdvancedSearchViewController::rowTop(std::size_t row) {
  return chooseTable_->rectForRow(ui::IndexPath::forRow(row, kResultSection)).origin.y;
}

void AdvancedSearchViewController::tapDeptRow(std::size_t row) {
  // The position of the tapped row is taken before the reload, and the callback lets tapDept ask
  // for the top of a sibling row as well.
  const auto opened = results_.tapDept(row, rowTop(row), [this](std::size_t sibling) { return rowTop(sibling); });
  chooseTable_->reloadData();
  // Without a value there is no new position to show, and the list stays where it is.
  if (!opened) return;
  // Set after the reload so that it applies to a table which already contains the new rows.
  chooseTable_->setContentOffset({0, opened->contentOffsetY}, false);
  chooseTable_->reloadData();
}

void registerAdvancedSearchScreen() {
  // Must run before the screen is requested by name. The factory uses make_shared because
  // viewDidLoad calls shared_from_this(), which needs a shared owner.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      AdvancedSearchViewController::kClassName, [] { return std::make_shared<AdvancedSearchViewController>(); });
}

}  // namespace contacts
