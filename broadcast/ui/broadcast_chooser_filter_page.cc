// The broadcast member chooser's second page (filter by rank, business and
// area) and both pages' tables.
#include "broadcast/ui/broadcast_choose_member_view_controller.h"

#include <utility>

#include "contacts/emp_cell.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/format.h"
#include "platform/ui/alert.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "store/dept.h"
#include "store/emp.h"
#include "store/org_records.h"
#include "store/row_models.h"

namespace broadcast {

namespace {

namespace ui = platform::ui;
using foundation::StringUtil::getImageByResName;
using foundation::StringUtil::getLocalizableString;

constexpr ui::Color kFilterPageHeaderColor = ui::Color::rgb255(235, 240, 244);
constexpr ui::Color kFilterPageSectionColor = ui::Color::lightGrayColor();
// Rows 0 to 2 of the condition section are fixed (rank, business, area heading) and the chosen
// areas follow, so area i stands on row 3 + i. Row counts, cells, taps and deletion all use this
// offset; it must also equal the number of entries in kFilterPageChoosers.
constexpr std::size_t kFilterPageFirstAreaRow = 3;
// The type_id of the category row that gets a check box of its own in treeCell; other category
// rows just show their arrow.
constexpr std::int32_t kFilterPageRecentContacts = 2;
constexpr const char* kFilterPageLevel = "级别";
constexpr const char* kFilterPageBusiness = "业务";

// The same picture goes to all three control states, so pressing the box doesn't alter its look.
// The tick changes when the cell is built again from the model.
void filterPageBox(ui::Button& box, bool on) {
  const auto picture = getImageByResName(on ? "Selection_01_ok.png" : "Selection_01.png");
  for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateSelected}) {
    box.setImage(picture, state);
  }
}

}  // namespace

// ---- Building --------------------------------------------------------------------------------

void broadcastChooseMemberViewController::buildFilterPage() {
  const double w = pageWidth();
  // The table starts one page width to the right of the contacts page, which is why
  // slidePages(pageWidth()) brings it into view. It begins at y 0 and is taller by the search
  // bar's height: 332 + 40 = 372 with the default table height.
  chooseTable_ = std::make_shared<ui::TableView>(ui::Rect(w, 0, w, tableHeight_ + kSearchBarHeight), ui::TableViewStyle::Plain);
  chooseTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  chooseTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  chooseTable_->setBackgroundColor(ui::Color::clearColor());
  changeScrollview_->addSubview(chooseTable_);

  // These two labels outlive the cells: filterCell puts the same label objects into each newly
  // built condition cell, so the text set on them stays across reloads.
  for (auto* label : {&rankLabel, &bussinesslLabel}) {
    (*label)->setFrame(ui::Rect(10, 5, 260, 20));
    (*label)->setFont(ui::Font::systemFont(14));
    (*label)->setTextColor(ui::Color::blackColor());
    (*label)->setBackgroundColor(ui::Color::clearColor());
  }
  rankLabel->setText(kFilterPageLevel);
  bussinesslLabel->setText(kFilterPageBusiness);

  // The header has two bands of 30 points: the expand bar with the result button on top, the title
  // and the count below. Because it clips, cutting its height to 30 while there are no results
  // hides the lower band without touching the labels.
  resultsHeader_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, kResultsHeaderHeight));
  resultsHeader_->setBackgroundColor(kFilterPageHeaderColor);
  resultsHeader_->setClipsToBounds(true);
  expandButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, w, 30));
  expandButton_->setBackgroundColor(ui::Color::lightGrayColor());
  expandButton_->setImage(getImageByResName("sereach_up.png"));
  // The tag records whether the conditions are showing; expendAction reads it to decide which way
  // to switch, so it has to agree with the picture and with isExpand_.
  expandButton_->setTag(kExpandShownTag);
  expandButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { expendAction(); });
  resultsHeader_->addSubview(expandButton_);
  // Added after the full-width expand bar so that it lies above it and takes its own taps. It
  // stays within the upper 30 points and so can be reached before the first query; on a 320-point
  // page it spans x 265 to 310.
  auto result = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 55, 0, 45, 30));
  result->setBackgroundImage(getImageByResName("s_up.png"));
  result->setTag(kResultButtonTag);
  result->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { resultPressed(); });
  resultsHeader_->addSubview(result);
  auto title = std::make_shared<ui::Label>();
  title->setFrame(ui::Rect(0, 30, 100, 30));
  title->setText(" 筛选结果");
  title->setFont(ui::Font::systemFont(14));
  title->setBackgroundColor(ui::Color::clearColor());
  resultsHeader_->addSubview(title);
  numlabel_ = std::make_shared<ui::Label>();
  numlabel_->setFrame(ui::Rect(w - 110, 30, 100, 30));
  numlabel_->setTextAlignment(ui::TextAlignment::Center);
  numlabel_->setFont(ui::Font::systemFont(14));
  numlabel_->setBackgroundColor(ui::Color::clearColor());
  resultsHeader_->addSubview(numlabel_);
}

// ---- Switching pages --------------------------------------------------------------------------

void broadcastChooseMemberViewController::slidePages(double offsetX) {
  // The animation block holds its own reference to the scroll view, so the view stays alive for
  // the block even if the controller lets go of it.
  auto pages = changeScrollview_;
  if (!pages) return;
  ui::animate(kPageSlideSeconds, 0, ui::kAnimationCurveEaseInOut,
              [pages, offsetX] { pages->setContentOffset(ui::Point{offsetX, 0}, false); });
}

// Moves from the contacts page to the filter page. The left button is replaced so that it leads
// back to the contacts page through toLeftPressed instead of leaving the chooser, and the keyboard
// goes away because the search bar belongs to the other page.
void broadcastChooseMemberViewController::chooseButtonPressed() {
  leftButton_ = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("联系人"),
                                                                      [this] { toLeftPressed(); });
  setTitle("筛选");
  isAdvancedSearch_ = true;
  dismissKeyboard();
  slidePages(pageWidth());
  reloadFilter();
}

// Undoes chooseButtonPressed: the left button cancels the chooser again and the contacts page
// slides back in. The filter's conditions and results are dropped, but selection_ isn't touched
// here, so people ticked among the results aren't unticked by this method.
void broadcastChooseMemberViewController::toLeftPressed() {
  leftButton_ = foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"),
                                                                      [this] { backButtonPressed(); });
  setTitle("选择联系人");
  isAdvancedSearch_ = false;
  slidePages(0);
  // Every condition goes, so the next appearance runs no query without a
  // rank.
  zoneArray.clear();
  // The conditions and results have to be emptied before reloadFilter below, since the table reads
  // zoneArray and filter_ for its rows.
  filter_.clear();
  rankLabel->setText(kFilterPageLevel);
  bussinesslLabel->setText(kFilterPageBusiness);
  rank_list_str.reset();
  business_list_str.reset();
  city_list_str_.reset();
  // With the flag down, resultPressed returns at once until a condition screen has been opened
  // again.
  isNeedSearchAgain_ = false;
  if (numlabel_) numlabel_->setText("");
  reloadFilter();
}

// Folds or unfolds the condition rows. The button's tag tells the present state: kExpandShownTag
// means this tap hides them. Without a button the rows count as shown.
void broadcastChooseMemberViewController::expendAction() {
  const bool hide = expandButton_ && expandButton_->tag() == kExpandShownTag;
  isExpand_ = !hide;
  if (expandButton_) {
    expandButton_->setImage(getImageByResName(hide ? "sereach_down.png" : "sereach_up.png"));
    expandButton_->setTag(hide ? kExpandHiddenTag : kExpandShownTag);
  }
  reloadFilter();
}

void broadcastChooseMemberViewController::pushChooser(const char* className) {
  // Set on opening the chooser, not on a changed condition, so coming back without choosing
  // anything still allows another query.
  isNeedSearchAgain_ = true;
  auto chooser = ui::makeScreen(className);
  // Screens are made by class name and come back as a general type, so the cast finds out whether
  // this one accepts a filter host. One that doesn't is still pushed, without a host.
  if (auto* c = dynamic_cast<contacts::AdvSearchChooser*>(chooser.get())) {
    c->setDelegete(sharedAs<contacts::AdvSearchFilterHost>());
  }
  if (auto* nav = navigationController()) nav->pushViewController(chooser, true);
}

// Takes an index into zoneArray, not a table row: row 4 of the condition section is index 1. An
// index past the end is ignored.
void broadcastChooseMemberViewController::deleteZone(std::size_t index) {
  if (index >= zoneArray.size()) return;
  zoneArray.erase(zoneArray.begin() + static_cast<std::ptrdiff_t>(index));
  reloadFilter();
}

// ---- Running the filter -------------------------------------------------------------------------

void broadcastChooseMemberViewController::resultPressed() {
  // Once after each visit to a condition screen.
  if (!isNeedSearchAgain_) return;
  // A rank is required; business and areas may be left out. This return comes before
  // isNeedSearchAgain_ is cleared, so the button still works once a rank has been chosen.
  if (!rank_list_str || rank_list_str->empty()) {
    auto alert = std::make_shared<ui::AlertView>("请选择级别", "", std::weak_ptr<ui::AlertViewDelegate>(), "确定",
                                                 std::vector<std::string>{});
    alert->show();
    return;
  }
  // The city list is built at query time, so areas deleted since the last visit to a condition
  // screen are left out of it.
  city_list_str_ = contacts::FilterConditions::cityListOf(zoneArray);
  isNeedSearchAgain_ = false;
  contacts::FilterConditions conditions = contacts::FilterConditions::of(*this);
  // Set explicitly so that the query uses the list just built from zoneArray.
  conditions.city = city_list_str_;
  filter_.run(conditions);
  ++filterRuns_;
  if (numlabel_) numlabel_->setText(platform::format("%d", {filter_.count()}));
  reloadFilter();
}

// Ticks or unticks a result department. Rows of people and rows past the end are ignored. People
// who are already members are kept out by the predicate, so the box can't change them.
void broadcastChooseMemberViewController::selectChooseAction(std::size_t row) {
  if (row >= filter_.size() || !filter_[row].dept) return;
  // A shortcut for choosing its matching people one by one; the
  // department list is not touched.
  const auto people = filter_.tickDept(row, [this](const store::Emp& e) { return !selection_.isOld(e.emp_id); });
  // isChecked is read after tickDept has run, so the people receive the state the department row
  // ends up with.
  selection_.selectPeople(people, filter_[row].dept->isChecked);
  reloadFilter();
  updateConfirmButton();
}

// Goes through the table's own selection handler, so a tap made by code follows the same path as a
// tap by hand.
void broadcastChooseMemberViewController::tapFilterRow(std::size_t section, std::size_t row) {
  if (chooseTable_) didSelectRow(*chooseTable_, ui::IndexPath{section, row});
}

// ---- Tables -----------------------------------------------------------------------------------

std::size_t broadcastChooseMemberViewController::numberOfSections(ui::TableView& table) {
  // Both tables share this object as data source and delegate, so each callback tells them apart
  // by address: chooseTable_ is the filter page, and whatever else asks is treated as the
  // organisation table.
  if (&table == chooseTable_.get()) return 2;
  return isSearch_ ? 1 : 2;
}

std::size_t broadcastChooseMemberViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  if (&table == chooseTable_.get()) {
    // Folding gives the section no rows but keeps the section itself. The expand button sits in
    // the header of section 1, so it stays in reach to unfold them. With two areas chosen the
    // count goes from 5 to 0.
    if (section == 0) return isExpand_ ? kFilterPageFirstAreaRow + zoneArray.size() : 0;
    return filter_.size();
  }
  // While searching, itemArray_ supplies the single section's rows in place of the organisation
  // tree, and the recent list isn't shown.
  if (isSearch_) return itemArray_.size();
  return section == 0 ? typeArray_.size() : itemArray_.size();
}

double broadcastChooseMemberViewController::heightForRow(ui::TableView& table, ui::IndexPath ip) {
  if (&table == chooseTable_.get()) {
    if (ip.section == 0) return kConditionRowHeight;
    // The conditional covers both tests: a row past the end, like a person row, gets the person
    // height instead of reading outside the list.
    return ip.row < filter_.size() && filter_[ip.row].dept ? kResultDeptRowHeight : kPersonRowHeight;
  }
  if (isSearch_) return kSearchRowHeight;
  if (ip.section == 0) return kRecentRowHeight;
  return ip.row < itemArray_.size() && itemArray_[ip.row].dept ? kDeptRowHeight : kPersonRowHeight;
}

std::optional<double> broadcastChooseMemberViewController::heightForHeader(ui::TableView& table, std::size_t section) {
  if (&table == chooseTable_.get()) {
    if (section == 0) return 0.0;
    // Has to use the same test as viewForHeader, which sizes the header view; otherwise the space
    // reserved and the view's height would differ.
    return filter_.size() > 0 ? kResultsHeaderHeight : kResultsHeaderEmptyHeight;
  }
  return isSearch_ ? 0.0 : kSectionHeaderHeight;
}

std::shared_ptr<ui::View> broadcastChooseMemberViewController::sectionHeader(const std::string& text) const {
  auto label = std::make_shared<ui::Label>();
  label->setFrame(ui::Rect(0, 0, pageWidth_, 30));
  label->setBackgroundColor(kFilterPageSectionColor);
  label->setFont(ui::Font::systemFont(14));
  label->setText(text);
  return label;
}

std::shared_ptr<ui::View> broadcastChooseMemberViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (&table == chooseTable_.get()) {
    if (section != 1) return nullptr;
    // One header view is kept and resized at each request, so its buttons, the expand tag and the
    // count text persist across reloads.
    resultsHeader_->setFrame(
        ui::Rect(0, 0, pageWidth_, filter_.size() > 0 ? kResultsHeaderHeight : kResultsHeaderEmptyHeight));
    return resultsHeader_;
  }
  if (isSearch_) return nullptr;
  return sectionHeader(section == 0 ? " 最近联系" : " 组织架构");
}

// The indentation is the row's depth in its list. Category rows, condition rows and rows past the
// end stay at 0. The choice of list must match cellForRow, or rows would be indented by another
// list's depth.
int broadcastChooseMemberViewController::indentationLevelForRow(ui::TableView& table, ui::IndexPath ip) {
  const contacts::InPlaceTree* list = nullptr;
  if (&table == chooseTable_.get()) {
    if (ip.section == 1) list = &filter_.tree();
  } else {
    list = !isSearch_ && ip.section == 0 ? &typeArray_ : &itemArray_;
  }
  if (!list || ip.row >= list->size() || (*list)[ip.row].category) return 0;
  return (*list)[ip.row].level;
}

// A null action gives a box that just displays its state. The row index is fixed when the box is
// made, so after rows are inserted or removed the table must be reloaded, or a tap would act on
// the wrong row.
std::shared_ptr<ui::Button> broadcastChooseMemberViewController::checkBox(
    std::size_t row, bool checked, void (broadcastChooseMemberViewController::*action)(std::size_t)) {
  auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 30, 30));
  box->setBackgroundColor(ui::Color::clearColor());
  box->setTag(kCheckBoxTag);
  filterPageBox(*box, checked);
  if (action) {
    // The button may outlive the controller, so the tap handler holds a weak reference and does
    // nothing once the controller is gone.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    box->addTarget(this, ui::kControlEventTouchUpInside, [this, weak, row, action](ui::Control&, ui::ControlEvent) {
      if (weak.lock()) (this->*action)(row);
    });
  } else {
    // With interaction off, the box doesn't take the touch and the row's own selection handles it.
    box->setUserInteractionEnabled(false);
  }
  return box;
}

std::shared_ptr<ui::TableViewCell> broadcastChooseMemberViewController::plainCell(const std::string& text,
                                                                                std::int32_t level) {
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setText(text);
  // The count is placed in the content view, which indentation shifts right, so the shift is
  // subtracted beforehand. With an indentation width of 10, a level 2 row on a 320-point page gets
  // x = 320 - 110 - 20 = 190, and the shift of 20 brings it back to 210.
  auto count = std::make_shared<ui::Label>();
  // The content moves right with the row's depth; the count stays put.
  count->setFrame(ui::Rect(pageWidth_ - 110 - level * cell->indentationWidth(), 5, 90, 30));
  count->setFont(ui::Font::systemFont(12));
  count->setTextAlignment(ui::TextAlignment::Center);
  count->setBackgroundColor(ui::Color::clearColor());
  count->setTag(kCountLabelTag);
  // Hidden by default; department rows find the label by its tag, fill it and show it, while
  // people, groups and categories leave it hidden.
  count->setHidden(true);
  cell->contentView().addSubview(count);
  return cell;
}

std::shared_ptr<ui::TableViewCell> broadcastChooseMemberViewController::personCell(const store::Emp& emp) {
  auto cell = plainCell(emp.getEmpName().value_or(""), emp.emp_level);
  cell->imageView().setImage(getImageByResName(contacts::EmpCell::presencePictureName(emp)));
  cell->imageView().setUserInteractionEnabled(true);
  // Members already in have no box; for the others the row takes the tap,
  // not the box.
  if (!selection_.isOld(emp.emp_id)) cell->setAccessoryView(checkBox(0, emp.isSelected, nullptr));
  return cell;
}

// Builds the cell for a contacts page row by testing what the row holds: a person, a category, a
// group, and otherwise a department. The last case reads r.dept unchecked, so a row with none of
// the first three must carry a department.
std::shared_ptr<ui::TableViewCell> broadcastChooseMemberViewController::treeCell(const contacts::InPlaceRow& r,
                                                                               std::size_t index, bool recent) {
  if (r.emp) return personCell(*r.emp);
  if (r.category) {
    auto cell = plainCell(r.category->type_name, 0);
    cell->imageView().setImage(getImageByResName(r.category->isExtended ? "Arrow_pic02.png" : "Arrow_pic01.png"));
    // The box's index is a row of typeArray_, which is what selectTypeAction expects. Group rows
    // below use the same action, while organisation departments use selectAction on itemArray_.
    if (r.category->type_id == kFilterPageRecentContacts) {
      cell->setAccessoryView(checkBox(index, r.category->isChecked, &broadcastChooseMemberViewController::selectTypeAction));
    }
    return cell;
  }
  if (r.group) {
    auto cell = plainCell(r.group->type_name.value_or(""), r.level);
    cell->imageView().setImage(getImageByResName("Group_ios_40.png"));
    cell->setAccessoryView(checkBox(index, r.group->isChecked, &broadcastChooseMemberViewController::selectTypeAction));
    return cell;
  }
  auto cell = plainCell(r.dept->dept_name, r.level);
  cell->imageView().setImage(getImageByResName(r.dept->isExtended ? "Arrow_pic02.png" : "Arrow_pic01.png"));
  // A department inside the recent list shows its tick but has no action, because selectAction
  // takes its index from itemArray_ and would hit an unrelated row.
  cell->setAccessoryView(checkBox(index, r.dept->isChecked,
                                  recent ? nullptr : &broadcastChooseMemberViewController::selectAction));
  if (auto* count = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kCountLabelTag))) {
    // Online people over all people: 3 online out of 12 reads [3/12].
    count->setText(platform::format("[%d/%d]", {r.dept->onlineNum, r.dept->totalNum}));
    count->setHidden(false);
  }
  return cell;
}

// Builds both sections of the filter table. The three fixed condition rows fall through to the
// arrow and grey highlight at the end of the first block, because they open a chooser; area rows
// return earlier, without an arrow, as tapping them does nothing.
std::shared_ptr<ui::TableViewCell> broadcastChooseMemberViewController::filterCell(ui::IndexPath ip) {
  if (ip.section == 0) {
    auto cell = std::make_shared<ui::TableViewCell>();
    if (ip.row == 0) {
      cell->contentView().addSubview(rankLabel);
    } else if (ip.row == 1) {
      cell->contentView().addSubview(bussinesslLabel);
    } else if (ip.row == 2) {
      auto label = std::make_shared<ui::Label>();
      label->setFrame(ui::Rect(10, 5, 272, 20));
      label->setFont(ui::Font::systemFont(14));
      label->setText("地域");
      cell->contentView().addSubview(label);
    } else if (ip.row - kFilterPageFirstAreaRow < zoneArray.size()) {
      cell->textLabel().setFont(ui::Font::systemFont(14));
      cell->textLabel().setText(zoneArray[ip.row - kFilterPageFirstAreaRow].some_cities);
      return cell;
    }
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
  }
  // A row past the end of the results gets an empty cell rather than a read outside the list.
  if (ip.row >= filter_.size()) return std::make_shared<ui::TableViewCell>();
  const contacts::InPlaceRow& r = filter_[ip.row];
  if (r.emp) return personCell(*r.emp);
  auto cell = plainCell(r.dept->dept_name, r.level);
  cell->imageView().setImage(getImageByResName(r.dept->isExtended ? "Arrow_pic02.png" : "Arrow_pic01.png"));
  cell->setAccessoryView(checkBox(ip.row, r.dept->isChecked, &broadcastChooseMemberViewController::selectChooseAction));
  if (auto* count = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kCountLabelTag))) {
    // Shows one number, totalNum, without the online figure that the organisation tree adds.
    count->setText(platform::format("%d", {r.dept->totalNum}));
    count->setHidden(false);
  }
  return cell;
}

std::shared_ptr<ui::TableViewCell> broadcastChooseMemberViewController::cellForRow(ui::TableView& table, ui::IndexPath ip) {
  if (&table == chooseTable_.get()) return filterCell(ip);
  // The same test picks the list in indentationLevelForRow and the tap handler in didSelectRow; a
  // change to the sections has to be made in all of them.
  const bool recent = !isSearch_ && ip.section == 0;
  const contacts::InPlaceTree& list = recent ? typeArray_ : itemArray_;
  if (ip.row >= list.size()) return std::make_shared<ui::TableViewCell>();
  return treeCell(list[ip.row], ip.row, recent);
}

// Area rows of the filter table can be deleted; the three fixed conditions, the results and the
// whole contacts page can't.
bool broadcastChooseMemberViewController::canEditRow(ui::TableView& table, ui::IndexPath ip) {
  return &table == chooseTable_.get() && ip.section == 0 && ip.row >= kFilterPageFirstAreaRow;
}

void broadcastChooseMemberViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                             ui::IndexPath ip) {
  // canEditRow is asked again because the subtraction is unsigned: it guarantees a row of at least
  // 3, where row 1 would wrap round to a huge index.
  if (style == ui::TableViewCellEditingStyle::Delete && canEditRow(table, ip)) deleteZone(ip.row - kFilterPageFirstAreaRow);
}

// Single entry for taps on either table: condition rows open a chooser, people are toggled, and
// departments and recent rows open in place or go to their own handler.
void broadcastChooseMemberViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  dismissKeyboard();
  if (&table == chooseTable_.get()) {
    if (ip.section == 0) {
      // The order must follow the fixed rows: rank, business, area. The names are handed to
      // ui::makeScreen, so each has to match a registered screen name.
      static constexpr const char* kFilterPageChoosers[] = {"rankChooseViewController", "businessChooseViewController",
                                                            "zoneChooseViewController"};
      if (ip.row < kFilterPageFirstAreaRow) pushChooser(kFilterPageChoosers[ip.row]);
      return;
    }
    if (ip.row >= filter_.size()) return;
    if (filter_[ip.row].emp) {
      // People among the results go through the same toggle as people found by the search on the
      // contacts page.
      toggleEmployee(filter_[ip.row].emp);
      return;
    }
    filter_.tapDept(ip.row, 0, [](std::size_t) { return 0.0; });
    // tapDept works on the rows of filter_, so the table is reloaded to bring its row count and
    // cells back in line with them.
    reloadFilter();
    return;
  }
  if (isSearch_) {
    if (ip.row < itemArray_.size()) toggleEmployee(itemArray_[ip.row].emp);
    return;
  }
  if (ip.section == 0) {
    tapRecentRow(ip.row);
  } else {
    tapOrgRow(ip.row);
  }
}

}  // namespace broadcast
