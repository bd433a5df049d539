/*
 * Puts a filter page beside the picker's tree, with the conditions (rank, business, areas) in one
 * table section and the people and departments found in the other. Opening a chooser marks the
 * last search as out of date, and viewWillAppear runs the filter again on return if a condition is
 * set. The choice itself stays with the picker: taps here ask it for permission and room, change
 * its list and then redraw from it. install has to come before the page is used, because it makes
 * the scroll view and the table.
 */
#include "members/choose_member_filter_pane.h"

#include <string>
#include <vector>

#include "contacts/new_org_view_controller.h"
#include "contacts/permission_util.h"
#include "contacts/select_cells.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "members/new_choose_member_view_controller.h"
#include "platform/application.h"
#include "platform/runloop.h"
#include "platform/ui/alert.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/screen_by_name.h"

namespace members {

namespace ui = platform::ui;
namespace StringUtil = foundation::StringUtil;

namespace {

constexpr ui::Color kPaneHeaderColor = ui::Color::rgb255(235, 240, 244);
constexpr const char* kPaneEmpCellId = "empCellID";
constexpr double kPaneExpandHeight = 40;
// The 40 of the expand button plus 20 for the line with the title and the number of results.
constexpr double kPaneHeaderWithCount = 60;

std::string paneText(const char* key) { return StringUtil::getLocalizableString(key); }

void paneBoxPicture(ui::Button& box, const char* picture) {
  const auto image = StringUtil::getImageByResName(picture);
  // One picture for all three states, so the box looks the same while it is touched and changes
  // only when the table is redrawn.
  for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateSelected}) {
    box.setImage(image, state);
  }
}

}  // namespace

ChooseMemberFilterPane::ChooseMemberFilterPane(NewChooseMemberViewController& picker) : picker_(picker) {
  // conditionCell copies the texts of these two labels into its rows, so they must hold something
  // before the first row is drawn. toLeftPressed puts the same texts back.
  rankLabel->setText(paneText("specialChoose_level"));
  bussinesslLabel->setText(paneText("specialChoose_business"));
}

ChooseMemberFilterPane::~ChooseMemberFilterPane() = default;

void ChooseMemberFilterPane::install(ui::View& root, const ui::Rect& frame, bool canHundred) {
  // Kept because slide, the headers and searchBarWidth all reckon with the page width.
  width_ = frame.size.width;
  changeScrollview_ = std::make_shared<ui::ScrollView>(frame);
  // Moved by the screen's own controls only.
  changeScrollview_->setScrollEnabled(false);
  changeScrollview_->setPagingEnabled(true);
  changeScrollview_->setShowsHorizontalScrollIndicator(false);
  changeScrollview_->setScrollsToTop(false);
  // Room for two pages side by side. At a width of 320 the content is 640 wide, the tree starts at
  // 0 and the filter table at 320, which is also the offset slide is given.
  changeScrollview_->setContentSize({width_ * 2, frame.size.height});
  root.addSubview(changeScrollview_);

  treePage_ = std::make_shared<ui::View>(ui::Rect{0, 0, width_, frame.size.height});
  changeScrollview_->addSubview(treePage_);

  chooseTable_ = std::make_shared<ui::TableView>(ui::Rect{width_, 0, width_, frame.size.height},
                                                 ui::TableViewStyle::Plain);
  // shared_from_this needs a shared_ptr that already owns the pane, so this cannot move into the
  // constructor.
  chooseTable_->setDataSource(std::static_pointer_cast<ui::TableViewDataSource>(shared_from_this()));
  chooseTable_->setDelegate(std::static_pointer_cast<ui::TableViewDelegate>(shared_from_this()));
  chooseTable_->setBackgroundColor(ui::Color::clearColor());
  foundation::UIAdapterUtil::setExtraCellLineHidden(*chooseTable_);
  changeScrollview_->addSubview(chooseTable_);

  // Made once and kept, because the header is built anew each time while the number has to last
  // from one search to the next.
  numLabel_ = std::make_shared<ui::Label>();
  numLabel_->setFrame({210, kPaneExpandHeight, 90, 20});
  numLabel_->setFont(ui::Font::systemFont(14));
  numLabel_->setBackgroundColor(ui::Color::clearColor());

  // Without this permission no button is made, filterButton_ stays null and searchBarWidth gives
  // the search bar the full width.
  if (!canHundred) return;
  const double barHeight = NewChooseMemberViewController::kSearchBarHeight;
  filterButton_ =
      makeFilterButton(paneText("specialChoose_filter"), width_ - kFilterButtonWidth, kFilterButtonWidth, barHeight);
  // The pane owns the views and the button owns this handler; a strong pointer here would close
  // the circle and neither would be released.
  std::weak_ptr<ChooseMemberFilterPane> weak = weak_from_this();
  filterButton_->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->chooseButtonPressed();
  });
  treePage_->addSubview(filterButton_);
}

// Valid only after install, which creates the page.
ui::View& ChooseMemberFilterPane::treePage() const { return *treePage_; }

// Depends on install having run: before it the width is not set and the button does not exist.
double ChooseMemberFilterPane::searchBarWidth() const { return filterButton_ ? width_ - kFilterButtonWidth : width_; }

// ---- Pages ----

void ChooseMemberFilterPane::slide(double offsetX, bool fromRight) {
  // The offset is set without an animation of its own, as the surrounding block already supplies
  // the movement and the flip.
  ui::animate(0.5, 0, ui::kAnimationCurveEaseInOut | (fromRight ? ui::kTransitionFlipFromRight : ui::kTransitionFlipFromLeft),
              [this, offsetX] { changeScrollview_->setContentOffset({offsetX, 0}, false); });
}

void ChooseMemberFilterPane::chooseButtonPressed() {
  picker_.setTitle(paneText("specialChoose_filter"));
  isAdvancedSearch_ = true;
  // The picker keeps its own copy of the flag, so the two are changed together here and in
  // toLeftPressed.
  picker_.isAdvancedSearch = true;
  picker_.view()->endEditing(true);
  // The search's dim layer is hidden along with the keyboard, so it does not stay up when the
  // pages change.
  if (auto* dim = picker_.dimLayer()) dim->setHidden(true);
  slide(width_, true);
  chooseTable_->reloadData();
}

void ChooseMemberFilterPane::toLeftPressed() {
  picker_.setTitle(paneText("specialChoose_choose_contacts"));
  isAdvancedSearch_ = false;
  picker_.isAdvancedSearch = false;
  slide(0, false);
  // Going back to the tree drops the conditions and the results, so the next visit starts with an
  // empty filter. People already chosen stay, since they are in the picker's list.
  zoneArray.clear();
  results_.clear();
  rankLabel->setText(paneText("specialChoose_level"));
  bussinesslLabel->setText(paneText("specialChoose_business"));
  rank_list_str.reset();
  business_list_str.reset();
  chooseTable_->reloadData();
}

void ChooseMemberFilterPane::keepAdvancedSearchView() { changeScrollview_->setContentOffset({width_, 0}, false); }

void ChooseMemberFilterPane::viewWillAppear() {
  // With the tree in front there is nothing to restore.
  if (!isAdvancedSearch_) return;
  // Areas confirmed without cities filter by nothing.
  city_list_str_ = contacts::FilterConditions::cityListOf(zoneArray);
  // any() is tested here although resultPressed does it too: there an empty filter brings up an
  // alert, which must not appear merely because the user came back to the screen.
  if (isNeedSearchAgain_ && contacts::FilterConditions::of(*this).any()) resultPressed();
  picker_.bottomScrollviewShow();
  std::weak_ptr<ChooseMemberFilterPane> weak = weak_from_this();
  // Sets the offset once more a moment later, in case the scroll view has been moved while the
  // screen appears. The pane may be gone by then, hence the weak pointer.
  platform::dispatchAfterMain(0.1, [weak] {
    if (auto self = weak.lock()) self->keepAdvancedSearchView();
  });
  chooseTable_->reloadData();
}

// ---- Running the filter ----

void ChooseMemberFilterPane::resultPressed() {
  // Pressing again with no chooser opened in between does nothing, and the results keep their open
  // departments and ticks.
  if (!isNeedSearchAgain_) return;
  const contacts::FilterConditions conditions = contacts::FilterConditions::of(*this);
  // This return leaves isNeedSearchAgain_ raised, so the button still works once a condition has
  // been chosen.
  if (!conditions.any()) {
    auto alert = std::make_shared<ui::AlertView>(paneText("specialChoose_no_choose_filter_condition"), "",
                                                 std::weak_ptr<ui::AlertViewDelegate>(), paneText("confirm"),
                                                 std::vector<std::string>{});
    alert->show();
    return;
  }
  isNeedSearchAgain_ = false;
  results_.run(conditions);
  numLabel_->setText(std::to_string(results_.count()));
  chooseTable_->reloadData();
}

void ChooseMemberFilterPane::expendAction() {
  // Only the rows go away: numberOfRows answers 0 for a folded section, while the conditions and
  // areas are kept.
  isExpand_ = !isExpand_;
  chooseTable_->reloadData();
}

void ChooseMemberFilterPane::deleteZone(std::size_t index) {
  if (index >= zoneArray.size()) return;
  // The area leaves the array before its row is deleted, because numberOfRows counts from the
  // array. Area 1 sits at row kFirstAreaRow + 1.
  zoneArray.erase(zoneArray.begin() + static_cast<std::ptrdiff_t>(index));
  chooseTable_->deleteRows({ui::IndexPath::forRow(kFirstAreaRow + index, kConditionSection)},
                           ui::TableViewRowAnimation::Fade);
}

void ChooseMemberFilterPane::pushChooser(const char* className) {
  // Raised as soon as a chooser is asked for, so returning from it without a change also runs the
  // search again.
  isNeedSearchAgain_ = true;
  // A fresh chooser on every tap.
  auto chooser = ui::makeScreen(className);
  if (!chooser) return;
  // Only a screen that is an AdvSearchChooser gets the pane as its delegate, and it gets it
  // weakly; any other screen is pushed as it is.
  if (auto* c = dynamic_cast<contacts::AdvSearchChooser*>(chooser.get())) c->setDelegete(weak_from_this());
  if (auto* nav = picker_.navigationController()) nav->pushViewController(chooser, true);
}

// ---- Choosing from the results ----

void ChooseMemberFilterPane::tapPerson(std::size_t row) {
  const auto emp = results_[row].emp;
  // Old members and people the user may not message: nothing, no alert.
  if (!emp || !picker_.mayEnterChoice(*emp)) return;
  // The picker's list decides whether the person is chosen, not the isSelected mark on the record,
  // which is brought up to date only when a cell is drawn.
  const bool selected = picker_.getEmpInSelectArrayByEmptId(emp->emp_id) != nullptr;
  // The limit matters only when adding, so a person can still be taken off a full list.
  if (!selected) {
    if (picker_.needShowAlert()) return;
    // With a maximum of 100 and 95 people already in, the room is 5: a count of 5 after adding is
    // accepted, 6 brings the alert. The int cast lets the room fall below zero instead of
    // wrapping.
    const int room = picker_.maxGroupNum() - static_cast<int>(picker_.oldEmpIdArray().size());
    if (picker_.chosenCountAfterAdding(*emp) > room) {
      picker_.showGroupNumExceedAlert();
      return;
    }
  }
  // Passing the opposite of the present state makes the same tap add or remove.
  picker_.selectByEmployee(emp->emp_id, !selected, emp);
  chooseTable_->reloadData();
  picker_.bottomScrollviewShow();
}

double ChooseMemberFilterPane::resultRowY(std::size_t row) {
  return chooseTable_->rectForRow(ui::IndexPath::forRow(row, kResultSection)).origin.y;
}

void ChooseMemberFilterPane::tapDept(std::size_t row) {
  // The results do not know the table, so they get the tapped row's position and a function to ask
  // for others.
  const auto opened = results_.tapDept(row, resultRowY(row), [this](std::size_t s) { return resultRowY(s); });
  chooseTable_->reloadData();
  // Without a value there is nothing to scroll to, and the list stays where it is.
  if (!opened) return;
  // Set after the reload above, so the table already counts the new rows when the offset is
  // applied.
  chooseTable_->setContentOffset({0, opened->contentOffsetY}, false);
  chooseTable_->reloadData();
}

void ChooseMemberFilterPane::selectChooseAction(std::size_t row) {
  // The box keeps the row it was built for. The results may have changed since, so the row is
  // checked again for range and for being a department.
  if (row >= results_.size() || !results_[row].isDept()) return;
  // No limit here: confirming applies it.
  for (const auto& emp : results_.tickDept(row, [this](const store::Emp& e) { return picker_.mayEnterChoice(e); })) {
    picker_.selectByEmployee(emp->emp_id, emp->isSelected, emp);
  }
  picker_.bottomScrollviewShow();
  chooseTable_->reloadData();
}

// ---- Table ----

std::size_t ChooseMemberFilterPane::numberOfSections(ui::TableView&) { return 2; }

std::size_t ChooseMemberFilterPane::numberOfRows(ui::TableView&, std::size_t section) {
  // Two areas make kFirstAreaRow + 2 rows: the fixed conditions first, then one row for each area.
  if (section == kConditionSection) return isExpand_ ? kFirstAreaRow + zoneArray.size() : 0;
  return results_.size();
}

double ChooseMemberFilterPane::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section == kConditionSection) return kConditionRowHeight;
  return results_.heightOfRow(indexPath.row);
}

std::optional<double> ChooseMemberFilterPane::heightForHeader(ui::TableView&, std::size_t section) {
  if (section == kConditionSection) return 0.0;
  return results_.size() > 0 ? kPaneHeaderWithCount : kPaneExpandHeight;
}

std::shared_ptr<ui::View> ChooseMemberFilterPane::viewForHeader(ui::TableView&, std::size_t section) {
  if (section != kResultSection) return nullptr;
  // The same choice as in heightForHeader; the two have to change together or the view will not
  // fit its header.
  const double height = results_.size() > 0 ? kPaneHeaderWithCount : kPaneExpandHeight;
  auto header = std::make_shared<ui::View>(ui::Rect{0, 0, width_, height});
  header->setBackgroundColor(kPaneHeaderColor);
  // With no results the header is 40 high and the title and number start at 40, so clipping is
  // what hides them.
  header->setClipsToBounds(true);
  auto expand = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, width_, kPaneExpandHeight});
  expand->setBackgroundColor(ui::Color::lightGrayColor());
  expand->setTag(isExpand_ ? kExpandOpenTag : kExpandClosedTag);
  expand->setImage(StringUtil::getImageByResName(isExpand_ ? "sereach_up.png" : "sereach_down.png"));
  std::weak_ptr<ChooseMemberFilterPane> weak = weak_from_this();
  expand->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->expendAction();
  });
  header->addSubview(expand);
  auto title = std::make_shared<ui::Label>();
  title->setFrame({10, kPaneExpandHeight, 190, 20});
  title->setFont(ui::Font::systemFont(14));
  title->setBackgroundColor(ui::Color::clearColor());
  title->setText(paneText("specialChoose_filter_results"));
  header->addSubview(title);
  // There is one number label for all headers, so it is taken off the previous one before it joins
  // this one.
  numLabel_->removeFromSuperview();
  header->addSubview(numLabel_);
  return header;
}

int ChooseMemberFilterPane::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.section != kResultSection || indexPath.row >= results_.size()) return 0;
  return results_[indexPath.row].level;
}

bool ChooseMemberFilterPane::canEditRow(ui::TableView&, ui::IndexPath indexPath) {
  // The fixed conditions cannot be deleted; only areas can.
  return indexPath.section == kConditionSection && indexPath.row >= kFirstAreaRow;
}

void ChooseMemberFilterPane::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle style,
                                                ui::IndexPath indexPath) {
  if (style != ui::TableViewCellEditingStyle::Delete || !canEditRow(table, indexPath)) return;
  // canEditRow has ruled out rows below kFirstAreaRow, for which this unsigned subtraction would
  // wrap to a huge index.
  deleteZone(indexPath.row - kFirstAreaRow);
}

std::shared_ptr<ui::TableViewCell> ChooseMemberFilterPane::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  return indexPath.section == kConditionSection ? conditionCell(table, indexPath.row)
                                                : resultCell(table, indexPath.row);
}

std::shared_ptr<ui::TableViewCell> ChooseMemberFilterPane::conditionCell(ui::TableView&, std::size_t row) {
  // A new cell each time: the label is added to the cell below, and on a reused one the labels
  // would pile up.
  auto cell = std::make_shared<ui::TableViewCell>();
  // The arrow marks the rows that open a chooser. didSelectRow uses the same bound.
  if (row < kFirstAreaRow) {
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  }
  auto label = std::make_shared<ui::Label>();
  label->setFrame({10, 5, 260, 40});
  label->setFont(ui::Font::systemFont(14));
  label->setBackgroundColor(ui::Color::clearColor());
  if (row == 0) {
    label->setText(rankLabel->text());
  } else if (row == 1) {
    label->setText(bussinesslLabel->text());
  } else if (row == 2) {
    label->setText(paneText("specialChoose_region"));
  } else if (row - kFirstAreaRow < zoneArray.size()) {
    // Reached only while the area exists; a row past the end of the array keeps an empty label.
    label->setText(zoneArray[row - kFirstAreaRow].some_cities);
  }
  cell->contentView().addSubview(label);
  return cell;
}

std::shared_ptr<ui::TableViewCell> ChooseMemberFilterPane::resultCell(ui::TableView& table, std::size_t row) {
  // Covers a row asked for after the results have shrunk.
  if (row >= results_.size()) return std::make_shared<ui::TableViewCell>();
  const contacts::InPlaceRow& item = results_[row];
  if (item.emp) {
    auto cell = std::dynamic_pointer_cast<contacts::NewEmpSelectCell>(table.dequeueReusableCell(kPaneEmpCellId));
    if (!cell) {
      cell = std::make_shared<contacts::NewEmpSelectCell>(kPaneEmpCellId);
      // The logo opens the colleague's card.
      std::weak_ptr<contacts::NewEmpSelectCell> weakCell = cell;
      // Added only when the cell is made, so reuse does not stack up recognizers. The tap reads
      // the id from the cell at that moment, because a reused cell may by then show somebody else.
      // The cell is held weakly, as it owns the recognizer.
      auto tap = std::make_shared<ui::TapGestureRecognizer>([this, weakCell](ui::GestureRecognizer&) {
        auto c = weakCell.lock();
        if (!c) return;
        picker_.isDetailAction_ = true;
        contacts::NewOrgViewController::openUserInfoById(c->empIdText(), picker_);
      });
      cell->logoView().setUserInteractionEnabled(true);
      cell->logoView().addGestureRecognizer(tap);
    }
    // Refreshed from the picker before configureCell is given the record, so a person removed
    // elsewhere does not come back ticked.
    item.emp->isSelected = picker_.getEmpInSelectArrayByEmptId(item.emp->emp_id) != nullptr;
    // Locked as on the tree: members already in, and the user.
    cell->selectButton().setHidden(picker_.isEmpInOldEmpIdArray(*item.emp) || contacts::isOwnEmpId(item.emp->emp_id));
    cell->configureCell(*item.emp);
    return cell;
  }
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const store::Dept& dept = *item.dept;
  cell->imageView().setImage(StringUtil::getImageByResName(dept.isExtended ? "arrow_down.png" : "arrow_right.png"));
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setText(dept.dept_name);
  auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 40, 40});
  box->setTag(kDeptBoxTag);
  paneBoxPicture(*box, dept.isChecked ? "Selection_01_ok.png" : "Selection_01.png");
  std::weak_ptr<ChooseMemberFilterPane> weak = weak_from_this();
  // Bound to the row rather than to the department, so this handler is right only for the cell
  // built here. These cells are not taken from the reuse queue.
  box->addTarget(this, ui::kControlEventTouchUpInside, [weak, row](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->selectChooseAction(row);
  });
  cell->setAccessoryView(box);
  auto count = std::make_shared<ui::Label>();
  count->setFrame({210, 5, 90, 30});
  count->setFont(ui::Font::systemFont(12));
  count->setTextAlignment(ui::TextAlignment::Center);
  count->setBackgroundColor(ui::Color::clearColor());
  count->setText(std::to_string(dept.totalNum));
  cell->contentView().addSubview(count);
  return cell;
}

void ChooseMemberFilterPane::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section == kConditionSection) {
    // The order must match conditionCell: row 0 rank, row 1 business, row 2 region. With three
    // names here, kFirstAreaRow must not go above 3.
    static constexpr const char* kChoosers[] = {"rankChooseViewController", "businessChooseViewController",
                                                "zoneChooseViewController"};
    if (indexPath.row < kFirstAreaRow) pushChooser(kChoosers[indexPath.row]);
    // Area rows end here as well, so tapping one only clears its highlight.
    return;
  }
  if (indexPath.row >= results_.size()) return;
  if (results_[indexPath.row].isDept()) {
    tapDept(indexPath.row);
  } else {
    tapPerson(indexPath.row);
  }
}

}  // namespace members
