/*
 * Runs a screen for choosing people, with two pages side by side in one scroll view: a department
 * tree with recent contacts and search, and a filter page with conditions and results. viewDidLoad
 * builds the views once, and viewWillAppear then either starts the choice afresh or keeps it after
 * a card or on the filter page. Taps end in updateNowSelectedEmp, which keeps an ordered list and
 * an id set in step. Rows hold their own person records, so cells take their tick from that id set
 * when drawn. People already in are kept apart: they cannot be ticked, but they count towards the
 * limit.
 */
#include "members/special_choose_member_view_controller.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

#include "chat/chat_message_view_controller.h"
#include "connection/conn.h"
#include "contacts/permission_util.h"
#include "contacts/select_cells.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/msg_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/timer.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"
#include "store/org_dao.h"
#include "store/user_data_sync_dao.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace members {

namespace {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

constexpr int kSpecialOrgNotLoadedWhenActive = 29;
constexpr char kSpecialBackToConvList[] = "BACK_TO_CONV_LIST_NOTIFICATION";
constexpr char kSpecialModifyMember[] = "MODIFYMEBER_NOTIFICATION";
constexpr char kSpecialTimeout[] = "TIMEOUT_NOTIFICATION";
constexpr char kSpecialUpdateUserData[] = "UPDATE_USER_DATA_NOTIFICATION";
// Observed in kModeForward only; observeWhileVisible leaves it out in the other modes.
constexpr char kSpecialConversation[] = "CONVERSATION_NOTIFICATION";
// Recent categories of the store's getTypeArray.
constexpr std::int32_t kSpecialRecentGroupsType = 1;
// The two type ids decide what a tap on a category loads: 1 lists groups, 2 lists people. Only the
// people category gets a tick box; a group is ticked on its own row.
constexpr std::int32_t kSpecialRecentContactsType = 2;
// Above this many chosen the confirm title shrinks to 9 points.
constexpr std::size_t kSpecialSmallTitleAbove = 80;
// Width given to each chosen person in the bottom strip, picture and gap together. The person at
// index 2 starts at 5 + 45 * 2 = 95.
constexpr double kSpecialStripItemWidth = 45;
constexpr ui::Color kSpecialHeaderColor = ui::Color::rgb255(244, 246, 249);
constexpr ui::Color kSpecialResultsHeaderColor = ui::Color::rgb255(235, 240, 244);

// The text form of an id is the key of mOldEmpDic_ and the form the store queries take, so both
// sides must use this same conversion.
std::string specialIdText(std::int32_t id) { return std::to_string(id); }

void specialLockBox(ui::Button& box, bool on) { contacts::EmpSelectCell::selectBtn(box, on); }

}  // namespace

// ---- Life ------------------------------------------------------------------------------

specialChooseMemberViewController::specialChooseMemberViewController()
    : queries_(contacts::OrgTreeQueries::fromStore()) {
  setHidesBottomBarWhenPushed(true);
}

// The notification handlers and button actions capture a bare this. They are taken off here so
// that a notification centre or a button that outlives the screen no longer calls into it. Buttons
// that were not built yet are null and passed over.
specialChooseMemberViewController::~specialChooseMemberViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  for (ui::Button* b : {addButton_.get(), filterButton_.get(), expandButton_.get()}) {
    if (b) b->removeTarget(this);
  }
}

// Takes over what the opener passes. A key that is absent leaves the present value alone, so the
// calls can be combined with setCallerMembers. The confirm arguments are read last and give the
// result.
platform::Status specialChooseMemberViewController::setOpenArguments(const platform::Dictionary& arguments) {
  if (arguments.contains("typeTag")) typeTag = platform::intValueOf(arguments.get("typeTag").stringValue());
  if (auto screen = arguments.get("delegete").object<ui::ViewController>()) {
    delegeteScreen = std::const_pointer_cast<ui::ViewController>(screen);
    // A screen that is no MemberPickerCaller is still kept in delegeteScreen, because callerList
    // can also read the list of a chat screen.
    if (auto caller = std::dynamic_pointer_cast<MemberPickerCaller>(delegeteScreen)) delegete = caller;
  }
  if (arguments.contains("members")) {
    std::vector<std::shared_ptr<store::Emp>> members;
    const std::string list = arguments.get("members").stringValue();
    // The list is ids parted by commas. Blank entries and ids the store does not know are dropped,
    // so "12, ,34" asks for 12 and 34 and keeps those that are found.
    for (std::string_view id : foundation::StringUtil::splitBy(list, ",")) {
      const std::string trimmed = foundation::StringUtil::trimString(id);
      if (trimmed.empty()) continue;
      if (auto emp = store::uVarloDAO::getDatabase().getEmpInfo(trimmed)) members.push_back(emp);
    }
    // Called even when nobody was found: the key was given, so an empty list counts as the
    // caller's answer.
    setCallerMembers(std::move(members));
  }
  return setConfirmArguments(arguments);
}

// The flag tells an empty list from no list at all. Once it is set, callerList no longer asks the
// calling screen.
void specialChooseMemberViewController::setCallerMembers(std::vector<std::shared_ptr<store::Emp>> members) {
  callerMembers_ = std::move(members);
  hasCallerMembers_ = true;
}

unsigned specialChooseMemberViewController::supportedInterfaceOrientations() const {
  return ui::kOrientationMaskPortrait;
}

std::string specialChooseMemberViewController::screenText(ScreenText which) const {
  switch (which) {
    case ScreenText::Title:
      return getLocalizableString("specialChoose_choose_contacts");
    case ScreenText::SearchPlaceholder:
      return getLocalizableString("chats_search");
    case ScreenText::FilterTitle:
      return getLocalizableString("specialChoose_filter");
    case ScreenText::TreeButton:
      return getLocalizableString("specialChoose_contacts");
    case ScreenText::Level:
      return getLocalizableString("specialChoose_level");
    case ScreenText::Business:
      return getLocalizableString("specialChoose_business");
    case ScreenText::Region:
      return getLocalizableString("specialChoose_region");
    case ScreenText::FilterResults:
      return getLocalizableString("specialChoose_filter_results");
    case ScreenText::RecentHeader:
      return getLocalizableString("specialChoose_recent_contact");
    case ScreenText::OrgHeader:
      return getLocalizableString("specialChoose_organizational_structure");
    case ScreenText::NoCondition:
      return getLocalizableString("specialChoose_no_choose_filter_condition");
  }
  // Reached only with a value outside the enumeration; the text is then empty.
  return {};
}

// The order matters: pageWidth_ and tableHeight_ have to be final before the three build calls,
// which lay out their views from them, and buildFilterPage adds its table to the scroll view that
// buildFrame makes.
void specialChooseMemberViewController::viewDidLoad() {
  typeArray_.clear();
  if (hasRecentSection()) {
    for (auto& category : store::uVarloDAO::getDatabase().getTypeArray()) {
      typeArray_.rows().push_back(contacts::InPlaceRow::ofCategory(std::make_shared<store::RecentMember>(category)));
    }
  }
  isSearch_ = false;
  isExpand_ = true;
  isNeedSearchAgain_ = false;
  isDetailAction_ = false;
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  setTitle(screenText(ScreenText::Title));
  UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), getLocalizableString("cancel"),
                                             [this] { backButtonPressed(); });
  const ui::Size pixels = ui::Screen::pixelSize();
  tableHeight_ = pixels.width == 640 && pixels.height == 1136 ? kTallTableHeight : kTableHeight;
  // Wider and taller screens than the two the heights were made for: the
  // pages are as wide as the view and the table reaches the bottom bar.
  pageWidth_ = std::max(kPageWidth, view()->bounds().width());
  // The fixed height is the lower bound. A taller view gets what is left between the search bar
  // and the bottom bar.
  tableHeight_ = std::max(tableHeight_, view()->bounds().height() - kBottomBarHeight - kSearchBarHeight);
  auto user = store::uVarloUser::getDatabase();
  user->getPurviewValue();
  isCanHundred_ = user->isCanHundred();
  buildFrame();
  buildFilterPage();

  auto& center = platform::NotificationCenter::defaultCenter();
  // The weak pointer lets a handler see whether the screen still exists when the notification
  // comes. These two observers stay for the whole life of the screen, unlike those of
  // observeWhileVisible, so they also work while another screen covers this one.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  center.addObserver(this, foundation::ORG_NOTIFICATION, platform::Value(), [this, weak](const platform::Notification& n) {
    if (weak.lock()) refreshOrg(n);
  });
  center.addObserver(this, kSpecialBackToConvList, platform::Value(), [this, weak](const platform::Notification&) {
    if (weak.lock()) dismissSelf();
  });
  buildBottomBar();
}

// Builds the tree page at x = 0 of the scroll view. The filter page follows one page width to the
// right, and showing a page means setting the content offset to 0 or to pageWidth_.
void specialChooseMemberViewController::buildFrame() {
  const double width = pageWidth_;
  changeScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, pageWidth_, tableHeight_ + 84));
  changeScrollview_->setShowsHorizontalScrollIndicator(true);
  changeScrollview_->setShowsVerticalScrollIndicator(true);
  // A finger cannot move between the pages. Only keepAdvancedSearchView and toLeftPressed do, and
  // they go along with isAdvancedSearch_, the title and the left button.
  changeScrollview_->setScrollEnabled(false);
  view()->addSubview(changeScrollview_);

  organizationalTable_ =
      std::make_shared<ui::TableView>(ui::Rect(0, kSearchBarHeight, pageWidth_, tableHeight_), ui::TableViewStyle::Plain);
  organizationalTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  organizationalTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  organizationalTable_->setBackgroundColor(ui::Color::clearColor());
  UIAdapterUtil::setExtraCellLineHidden(*organizationalTable_);
  // Comes after the table is made, because the search works on it. The bar gives up
  // kFilterButtonWidth on the right when the filter button is there, so the two do not overlap.
  search_.build(weak_from_this(), ui::Rect(0, 0, hasFilterButton() ? width - kFilterButtonWidth : width, kSearchBarHeight),
                screenText(ScreenText::SearchPlaceholder), sharedAs<ui::SearchBarDelegate>(), organizationalTable_,
                ui::Size{pageWidth_, tableHeight_});
  searchTextView_ = UIAdapterUtil::getSearchBarTextField(*search_.bar());
  changeScrollview_->addSubview(search_.bar());

  if (hasFilterButton()) {
    filterButton_ = makeFilterButton(screenText(ScreenText::FilterTitle), width - kFilterButtonWidth, kFilterButtonWidth,
                                     kSearchBarHeight);
    filterButton_->addTarget(this, ui::kControlEventTouchUpInside,
                             [this](ui::Control&, ui::ControlEvent) { chooseButtonPressed(); });
    changeScrollview_->addSubview(filterButton_);
  }

  changeScrollview_->addSubview(organizationalTable_);

  zoneArray.clear();
  leftButton_ = UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), screenText(ScreenText::TreeButton),
                                                          [this] { toLeftPressed(); });
  // Hidden while the tree page shows, since the button leads back to it. chooseButtonPressed
  // reveals it and toLeftPressed hides it again.
  if (leftButton_) leftButton_->setHidden(true);
}

void specialChooseMemberViewController::buildFilterPage() {
  // Starts at x = pageWidth_, just outside the visible part while the offset is 0. It is taller
  // than the tree table by the search bar, which this page does not have.
  chooseTable_ = std::make_shared<ui::TableView>(ui::Rect(pageWidth_, 0, pageWidth_, tableHeight_ + kSearchBarHeight),
                                                 ui::TableViewStyle::Plain);
  chooseTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  chooseTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  chooseTable_->setBackgroundColor(ui::Color::clearColor());
  changeScrollview_->addSubview(chooseTable_);

  // Both labels belong to the screen and not to a cell. filterCell puts them into a new cell at
  // each draw, so the text they hold survives a reload.
  for (auto* label : {&rankLabel, &bussinesslLabel}) {
    (*label)->setFrame(ui::Rect(10, 5, 260, 20));
    (*label)->setBackgroundColor(ui::Color::clearColor());
    (*label)->setFont(ui::Font::systemFont(14));
    (*label)->setTextColor(ui::Color::blackColor());
  }
  rankLabel->setText(screenText(ScreenText::Level));
  bussinesslLabel->setText(screenText(ScreenText::Business));

  titleview_ = std::make_shared<ui::View>(ui::Rect(0, 0, pageWidth_, 60));
  titleview_->setBackgroundColor(kSpecialResultsHeaderColor);
  // The header is 60 high: 40 for the expand button and 20 for the line with the result count.
  // viewForHeader shrinks it to 40 when there are no results, and clipping is what then hides that
  // line.
  titleview_->setClipsToBounds(true);
  expandButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  expandButton_->setFrame(ui::Rect(0, 0, pageWidth_, 40));
  expandButton_->setBackgroundColor(ui::Color::lightGrayColor());
  expandButton_->setImage(foundation::StringUtil::getImageByResName("sereach_up.png"));
  // Tag 1 stands for opened conditions and 2 for closed ones, as expendAction sets them. It
  // matches isExpand_, which starts as true.
  expandButton_->setTag(1);
  expandButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { expendAction(); });
  titleview_->addSubview(expandButton_);
  auto results = std::make_shared<ui::Label>();
  results->setFrame(ui::Rect(0, 40, 100, 20));
  results->setText(screenText(ScreenText::FilterResults));
  results->setFont(ui::Font::systemFont(14));
  results->setBackgroundColor(ui::Color::clearColor());
  titleview_->addSubview(results);
  numlabel_ = std::make_shared<ui::Label>();
  numlabel_->setFrame(ui::Rect(210, 40, 100, 20));
  numlabel_->setTextAlignment(ui::TextAlignment::Center);
  numlabel_->setFont(ui::Font::systemFont(14));
  numlabel_->setBackgroundColor(ui::Color::clearColor());
  titleview_->addSubview(numlabel_);
}

void specialChooseMemberViewController::buildBottomBar() {
  // A view 568 high gives floor(480) - 41 = 439. The next step takes the smaller of this and the
  // position at which the bar ends at the bottom edge.
  double y = std::floor(view()->bounds().height() - 88) - 21 - 20;
  // On a content area that starts under the navigation bar the bar ends at
  // its bottom, as it does on the phone.
  y = std::min(y, view()->bounds().height() - kBottomBarHeight);
  bottomBar_ = std::make_shared<ui::View>(ui::Rect(0, y, pageWidth_, kBottomBarHeight));
  bottomBar_->setBackgroundColor(ui::Color::rgb255(246, 246, 246));
  auto line = std::make_shared<ui::View>(ui::Rect(0, 0, pageWidth_, 1));
  line->setBackgroundColor(ui::Color::rgb255(217, 217, 217));
  bottomBar_->addSubview(line);
  addButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  addButton_->setFrame(ui::Rect(pageWidth_ - 60, 19, 50, 30));
  addButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("Button_exit_ico.png"));
  addButton_->setTitle(getLocalizableString("confirm"));
  addButton_->titleLabel().setFont(ui::Font::boldSystemFont(14));
  // Nobody is chosen yet. bottomScrollviewShow enables the button as soon as the strip holds one
  // person.
  addButton_->setEnabled(false);
  addButton_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { addButtonPressed(); });
  bottomBar_->addSubview(addButton_);
  // Leaves the right 60 points to the confirm button, so the chosen people scroll beside it and
  // not beneath it.
  bottomScrollview_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, pageWidth_ - 60, kBottomBarHeight));
  bottomScrollview_->setPagingEnabled(false);
  bottomScrollview_->setShowsHorizontalScrollIndicator(true);
  bottomScrollview_->setShowsVerticalScrollIndicator(true);
  bottomScrollview_->setScrollsToTop(false);
  bottomBar_->addSubview(bottomScrollview_);
  view()->addSubview(bottomBar_);
}

// Has three ways through: back from a card keeps everything, the open filter page keeps the choice
// and may search again, and any other appearance starts the choice afresh.
void specialChooseMemberViewController::viewWillAppear(bool) {
  UIAdapterUtil::hideTabBar(*this);
  // Set only by the ways of closing the screen. Cleared here so that covering it with a pushed
  // screen does not wipe the ticks in viewWillDisappear.
  needUnselectEmp_ = false;
  // The frequent contacts' own limit holds on every appearance, also after
  // a card or a chooser, where the choice is not started afresh.
  maxGroupNum_ = readLimit();
  auto user = store::uVarloUser::getDatabase();
  user->getPurviewValue();
  isCanHundred_ = user->isCanHundred();
  // The flag holds for one appearance. Returning before startAfresh is what keeps the chosen
  // people and the opened departments after a look at a person's card.
  if (isDetailAction_) {
    isDetailAction_ = false;
    return;
  }
  if (isAdvancedSearch_) {
    // Worked out anew at each return, because the regions in zoneArray may have changed while a
    // chooser was open.
    city_list_str_ = contacts::FilterConditions::cityListOf(zoneArray);
    // Searches only after a chooser was opened and with at least one condition set. Testing the
    // conditions here also keeps resultPressed from showing its alert to someone who comes back
    // without having chosen anything.
    if (isNeedSearchAgain_ && (rank_list_str || business_list_str || city_list_str_)) resultPressed();
    bottomScrollviewShow();
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Sets the offset of the filter page once more a tenth of a second after the appearance began.
    // The timer fires once, and the weak pointer covers the case that the screen has gone by then.
    platform::Timer::schedule(0.1, false, [this, weak](platform::Timer&) {
      if (weak.lock()) keepAdvancedSearchView();
    });
    reloadFilter();
    observeWhileVisible(true);
    return;
  }
  // The strip is drawn from the choice, so startAfresh has to come before bottomScrollviewShow.
  startAfresh();
  observeWhileVisible(true);
  bottomScrollviewShow();
}

void specialChooseMemberViewController::viewWillDisappear(bool) {
  // The ticks sit on directory records shared through the connection. They are cleared only on
  // closing; when a card or chooser is pushed on top they have to last until the return.
  if (needUnselectEmp_) {
    auto& c = connection::conn::getConn();
    c.setAllEmpNotSelect();
    c.setAllDeptsNotSelect();
  }
  search_.endEditing();
  observeWhileVisible(false);
}

// Can be called repeatedly with the same value: observingVisible_ makes sure the handlers are
// registered once, so one notification does not reach handleCmd twice.
void specialChooseMemberViewController::observeWhileVisible(bool on) {
  auto& center = platform::NotificationCenter::defaultCenter();
  if (!on) {
    if (!observingVisible_) return;
    // Removes by name and not all at once, since the organisation and back-to-list observers have
    // to stay. The fourth name was added only in kModeForward; taking it off in other modes has no
    // effect.
    for (const char* name : {kSpecialModifyMember, kSpecialTimeout, kSpecialUpdateUserData, kSpecialConversation}) {
      center.removeObserver(this, name);
    }
    observingVisible_ = false;
    return;
  }
  if (observingVisible_) return;
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  auto answer = [this, weak](const platform::Notification& n) {
    if (weak.lock()) handleCmd(n);
  };
  for (const char* name : {kSpecialModifyMember, kSpecialTimeout, kSpecialUpdateUserData}) {
    center.addObserver(this, name, platform::Value(), answer);
  }
  if (typeTag == kModeForward) center.addObserver(this, kSpecialConversation, platform::Value(), answer);
  observingVisible_ = true;
}

// ---- The choice at each ordinary appearance -------------------------------------------------

void specialChooseMemberViewController::startAfresh() {
  // Builds the state in the order it depends on: the empty choice, the people already in, their
  // lookup table, the directory list, and last the rows.
  isSearch_ = false;
  oldEmpIdArray_.clear();
  nowSelectedEmpArray_.clear();
  // The id set and the list above describe the same choice and have to be emptied together. An id
  // left behind would make updateNowSelectedEmp take that person as chosen and not add them.
  chosenIds_.clear();
  fillOldAndChosen();
  // Needed although kModeWebChoice has already built the table itself, since the other modes only
  // fill the array.
  rebuildOldDic();
  // The directory may not be there yet. With an empty list a department tick marks the department
  // but chooses nobody.
  if (auto table = connection::conn::getConn().allEmpArray()) {
    employeeArray_ = table->list;
  } else {
    employeeArray_.clear();
  }
  typeArray_.clear();
  if (hasRecentSection()) {
    for (auto& category : store::uVarloDAO::getDatabase().getTypeArray()) {
      typeArray_.rows().push_back(contacts::InPlaceRow::ofCategory(std::make_shared<store::RecentMember>(category)));
    }
  }
  getRootItem();
  reloadTree();
}

int specialChooseMemberViewController::readLimit() const {
  return typeTag == kModeCommonEmps ? kCommonEmpLimit : connection::conn::getConn().maxGroupMember.load();
}

// Gives a copy of the current user, so marks set on it do not reach the shared record. Without a
// current user the store is asked, and that may find nothing, so callers test the result.
std::shared_ptr<store::Emp> specialChooseMemberViewController::ownRecord() const {
  auto& c = connection::conn::getConn();
  if (auto cur = c.curUser()) return std::make_shared<store::Emp>(*cur);
  return store::uVarloDAO::getDatabase().getEmpInfo(c.userId.get());
}

// The sources have an order: a list handed over explicitly wins, even an empty one, then the
// calling picker's array, then that of a chat screen. With none of them the list is empty.
std::vector<std::shared_ptr<store::Emp>> specialChooseMemberViewController::callerList() const {
  if (hasCallerMembers_) return callerMembers_;
  if (auto caller = delegete.lock()) return caller->dataArray();
  if (auto details = std::dynamic_pointer_cast<chat::chatMessageViewController>(delegeteScreen)) return details->dataArray;
  return {};
}

// Fills oldEmpIdArray_ with the people who are already in. They get no tick box, cannot be chosen
// and are counted by wouldPassLimit. What the caller's list means depends on the mode: people
// already in, or a choice to begin with.
void specialChooseMemberViewController::fillOldAndChosen() {
  auto user = [this] { return ownRecord(); };
  const std::vector<std::shared_ptr<store::Emp>> callerList = this->callerList();
  switch (typeTag) {
    case kModeNewChat:
    case kModeForward:
      // The user takes part in the new chat anyway, so the own record is blocked and uses one
      // place of the limit.
      if (auto self = user()) oldEmpIdArray_.push_back(self);
      break;
    case kModeAddMembers:
    case kModeSchedule:
      oldEmpIdArray_ = callerList;
      break;
    case kModeWebChoice:
      if (auto self = user()) oldEmpIdArray_.push_back(self);
      // mayChoose looks people up in mOldEmpDic_. Without this call the table would be empty or
      // from the last appearance, and the user could be chosen from the caller's list.
      rebuildOldDic();
      for (const auto& emp : callerList) {
        // These people start as chosen, not as old, so they appear in the strip and can be taken
        // out again.
        if (emp && mayChoose(*emp)) chooseRecord(emp, true);
      }
      break;
    case kModeCommonEmps:
      maxGroupNum_ = kCommonEmpLimit;
      oldEmpIdArray_ = store::UserDataDAO::getDatabase().getAllCommonEmp();
      // The user is added after the stored contacts, because the assignment above replaces the
      // array. With 3 stored contacts and a known user the array holds 4, and wouldPassLimit
      // counts all 4.
      if (auto self = user()) oldEmpIdArray_.push_back(self);
      break;
    // In any other mode nobody is blocked and the choice starts empty.
    default:
      break;
  }
}

// Must run after each change of oldEmpIdArray_, since isEmpOld reads only this table. Records with
// the same id share one entry and the last one stays, while the array still counts each of them.
void specialChooseMemberViewController::rebuildOldDic() {
  mOldEmpDic_.clear();
  for (const auto& emp : oldEmpIdArray_) {
    if (emp) mOldEmpDic_[specialIdText(emp->emp_id)] = emp;
  }
}

// Compares by id and not by record, so a copy from the store or a search is recognised as well.
bool specialChooseMemberViewController::isEmpOld(const store::Emp& emp) const {
  return mOldEmpDic_.contains(specialIdText(emp.emp_id));
}

// The person's own record and each directory record with the same id must allow it. Someone with
// two records, one of them hidden, is refused. For someone the directory does not hold, the loop
// has nothing to test and the given record decides.
bool specialChooseMemberViewController::mayChoose(const store::Emp& emp) const {
  if (isEmpOld(emp) || emp.permission->isHidden() || !emp.permission->canSendMsg()) return false;
  // Store copies (recent lists, filter results) carry no rights: the
  // directory's records of the person do.
  for (const auto& record : connection::conn::getConn().getEmpByEmpId(emp.emp_id)) {
    if (record->permission->isHidden() || !record->permission->canSendMsg()) return false;
  }
  return true;
}

// This set decides whether someone is chosen. The isSelected marks on records are only copies of
// it and may lag behind until their row is drawn.
bool specialChooseMemberViewController::isChosen(std::int32_t empId) const { return chosenIds_.contains(empId); }

// ---- Tree -----------------------------------------------------------------------------------

void specialChooseMemberViewController::getRootItem() {
  // Loads the departments below id "0" as level 0. Replacing the whole list also drops opened rows
  // and search results.
  contacts::InPlaceRows rows;
  for (auto& dept : store::uVarloDAO::getDatabase().getLocalNextDeptInfoWithSelected("0", 0, false)) {
    rows.push_back(contacts::InPlaceRow::department(std::move(dept), 0));
  }
  itemArray_.assign(std::move(rows));
}

void specialChooseMemberViewController::reloadTree() {
  if (organizationalTable_) organizationalTable_->reloadData();
}

void specialChooseMemberViewController::reloadFilter() {
  if (chooseTable_) chooseTable_->reloadData();
}

double specialChooseMemberViewController::treeRowY(std::size_t section, std::size_t row) {
  if (!organizationalTable_) return 0;
  return organizationalTable_->rectForRow(ui::IndexPath{section, row}).y();
}

// Takes the same path as a finger, including the deselecting and the closing of the keyboard.
void specialChooseMemberViewController::tapTreeRow(std::size_t section, std::size_t row) {
  if (organizationalTable_) didSelectRow(*organizationalTable_, ui::IndexPath{section, row});
}

// Puts the children right under the tapped row. With keepInView the list also works out a scroll
// position, which needs the table to exist; without it the table stays where it is.
void specialChooseMemberViewController::openRow(contacts::InPlaceTree& list, std::size_t section, std::size_t row,
                                                contacts::InPlaceRows children, bool keepInView) {
  // Measured before the rows go in. After the reload the table would report positions of the new
  // layout.
  const double v = treeRowY(section, row);
  auto siblingY = [this, section](std::size_t sibling) -> double {
    // Off screen the sibling's row counts as at the top.
    for (const ui::IndexPath& visible : organizationalTable_->indexPathsForVisibleRows()) {
      if (visible.section == section && visible.row == sibling) return treeRowY(section, sibling);
    }
    return 0;
  };
  if (!keepInView) {
    // The children begin at row + 1, so opening row 2 puts the first child at index 3. The tapped
    // row keeps its index, which is why it can be marked as extended afterwards.
    list.rows().insert(list.rows().begin() + static_cast<std::ptrdiff_t>(row + 1),
                       std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
    list.rows()[row].setExtended(true);
    reloadTree();
    return;
  }
  const contacts::InPlaceOpened opened = list.open(row, std::move(children), v, siblingY);
  reloadTree();
  // Set after the reload, when the table knows the height of the new rows and the offset lies
  // within its content.
  organizationalTable_->setContentOffset(ui::Point{0, opened.contentOffsetY}, false);
}

void specialChooseMemberViewController::tapRecentRow(std::size_t row) {
  if (row >= typeArray_.size()) return;
  // A copy and not a reference: openRow inserts into typeArray_, which may move the rows in memory
  // while r is still being read.
  const contacts::InPlaceRow r = typeArray_[row];
  if (r.isPerson()) {
    // A person who may not be messaged is passed over without an alert here, unlike in the
    // organisation tree.
    togglePerson(r.emp, false);
    return;
  }
  // Closing takes the rows beneath out of the list. The choice does not change, and opening again
  // reads the people anew.
  if (r.isExtended()) {
    typeArray_.close(row);
    reloadTree();
    return;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  contacts::InPlaceRows children;
  if (r.category && r.category->type_id == kSpecialRecentContactsType) {
    for (auto& emp : dao.getRecentEmpInfoWithSelected(specialIdText(r.category->type_id), r.level + 1,
                                                      r.category->isChecked)) {
      // The rows show the choice as it stands: a person ticked elsewhere
      // stays ticked, one unticked stays unticked.
      emp->isSelected = isChosen(emp->emp_id);
      children.push_back(contacts::InPlaceRow::person(std::move(emp), r.level + 1));
    }
    openRow(typeArray_, 0, row, std::move(children), false);
  } else if (r.category && r.category->type_id == kSpecialRecentGroupsType) {
    // Opening this category adds groups only. Their members are loaded by the branch below when a
    // group row itself is tapped.
    for (auto& group : dao.getGroupArray()) {
      children.push_back(contacts::InPlaceRow::ofGroup(std::make_shared<store::RecentGroup>(group)));
    }
    openRow(typeArray_, 0, row, std::move(children), false);
  } else if (r.group) {
    for (auto& emp : dao.getRecentGroupMemberWithSelected(specialIdText(r.group->type_id), r.level + 1,
                                                          r.group->isChecked, r.group->conv_id.value_or(""))) {
      emp->isSelected = isChosen(emp->emp_id);
      children.push_back(contacts::InPlaceRow::person(std::move(emp), r.level + 1));
    }
    // Members of a group open with the scroll position adjusted, while the two categories above
    // open in place.
    openRow(typeArray_, 0, row, std::move(children), true);
  }
}

void specialChooseMemberViewController::tapOrgRow(std::size_t row) {
  if (row >= itemArray_.size()) return;
  // Copied for the same reason as in tapRecentRow: opening inserts into the list this row comes
  // from.
  const contacts::InPlaceRow r = itemArray_[row];
  if (r.isPerson()) {
    togglePerson(r.emp, true);
    return;
  }
  if (!r.dept) return;
  if (r.isExtended()) {
    itemArray_.close(row);
    reloadTree();
    return;
  }
  const std::int32_t level = r.level + 1;
  contacts::InPlaceRows children;
  // The query is a function that may be unset; the department then opens without people. People
  // are added before the departments beneath it, and that is the order of the rows.
  for (auto& emp : queries_.empsOfDept ? queries_.empsOfDept(r.dept->dept_id, level)
                                       : std::vector<std::shared_ptr<store::Emp>>{}) {
    children.push_back(contacts::InPlaceRow::person(std::move(emp), level));
  }
  for (auto& sub : store::uVarloDAO::getDatabase().getLocalNextDeptInfoWithSelected(specialIdText(r.dept->dept_id),
                                                                                   level, r.dept->isChecked)) {
    // selectByDept marks the shared departments, also those whose rows are not open yet. Taking
    // the mark from there makes a department opened later show a tick given higher up.
    sub->isChecked = openedDeptTicked(*sub);
    children.push_back(contacts::InPlaceRow::department(std::move(sub), level));
  }
  // The tree is section 1 beneath the recent list and section 0 without it, so the section has to
  // be asked for and not assumed.
  openRow(itemArray_, orgSection(), row, std::move(children), true);
}

// The department's own mark is used only when the connection has no such department in memory.
bool specialChooseMemberViewController::openedDeptTicked(const store::Dept& dept) const {
  if (auto shared = connection::conn::getConn().getDeptInMemoryByDeptId(dept.dept_id)) return shared->isChecked;
  return dept.isChecked;
}

// ---- Choosing ----------------------------------------------------------------------------------

bool specialChooseMemberViewController::wouldPassLimit(std::size_t adding) const {
  // Reaching the limit is allowed, passing it is not. With a limit of 10, 4 people already in and
  // 5 chosen, adding 1 gives 10 and is accepted, adding 2 gives 11 and is refused. A negative
  // limit counts as 0, as the cast would otherwise turn it into a huge number.
  return oldEmpIdArray_.size() + nowSelectedEmpArray_.size() + adding > static_cast<std::size_t>(std::max(maxGroupNum_, 0));
}

// Returning early after needShowAlert keeps it to one alert when both tests would fail. Callers
// ask only before ticking; taking people out is not held up by the limit.
bool specialChooseMemberViewController::refusesAddition(std::size_t adding) {
  if (needShowAlert()) return true;
  if (!wouldPassLimit(adding)) return false;
  showGroupNumExceedAlert();
  return true;
}

bool specialChooseMemberViewController::needShowAlert() {
  // Looks only at the people already in. With 20 of them and a limit of 20 this passes, and it is
  // wouldPassLimit that then refuses the next one.
  if (static_cast<int>(oldEmpIdArray_.size()) <= maxGroupNum_) return false;
  showGroupNumExceedAlert();
  return true;
}

std::shared_ptr<ui::AlertView> specialChooseMemberViewController::showGroupNumExceedAlert() {
  const char* key = typeTag == kModeCommonEmps ? "specialChoose_max_common_contacts" : "specialChoose_max_members";
  return foundation::UserTipsUtil::showAlertWithTitle(foundation::StringUtil::getAlertTitle(),
                                                       platform::format(getLocalizableString(key), {maxGroupNum_}));
}

void specialChooseMemberViewController::togglePerson(const std::shared_ptr<store::Emp>& emp, bool alertWhenMuted) {
  // Has to come before mayChoose, which refuses these people too. They would otherwise get the
  // alert about messaging although they are simply in already.
  if (!emp || isEmpOld(*emp)) return;
  if (!mayChoose(*emp)) {
    if (alertWhenMuted) contacts::PermissionUtil::showAlertWhenCanNotSendMsg(*emp);
    return;
  }
  const bool chosen = isChosen(emp->emp_id);
  // Asked only when ticking, with 1 as the number to add. A refusal returns before any mark has
  // changed.
  if (!chosen && refusesAddition(1)) return;
  chooseRecord(emp, !chosen);
  personMarkChanged(emp);
  // Only the table in view is reloaded. The other one picks up the marks when its cells are drawn
  // next.
  if (isAdvancedSearch_) {
    reloadFilter();
  } else {
    reloadTree();
  }
  bottomScrollviewShow();
}

// The mark goes onto the record first, because updateNowSelectedEmp reads from it whether to add
// or to remove.
void specialChooseMemberViewController::chooseRecord(const std::shared_ptr<store::Emp>& emp, bool status) {
  if (!emp) return;
  emp->isSelected = status;
  selectByEmployee(emp->emp_id, status);
  // A store copy (recent lists, filter results) of someone the in-memory
  // list does not hold still enters the choice.
  if (status != isChosen(emp->emp_id)) updateNowSelectedEmp(emp);
}

// One person can have several directory records. The first one adds the id; the others find it
// there and change nothing, so the strip shows the person once.
void specialChooseMemberViewController::selectByEmployee(std::int32_t empId, bool status) {
  for (const auto& record : connection::conn::getConn().getEmpByEmpId(empId)) {
    record->isSelected = status;
    updateNowSelectedEmp(record);
  }
}

// Marks the directory records only. The list of chosen people and the id set stay as they are,
// unlike with selectByEmployee.
void specialChooseMemberViewController::setEmp(std::int32_t empId, bool selected) {
  for (const auto& record : connection::conn::getConn().getEmpByEmpId(empId)) record->isSelected = selected;
}

// Keeps the list and the id set in step. The caller sets emp->isSelected beforehand: true adds,
// false removes. A person already chosen or already in is not added, and removing someone who is
// not chosen does nothing.
void specialChooseMemberViewController::updateNowSelectedEmp(const std::shared_ptr<store::Emp>& emp) {
  if (!emp) return;
  if (!emp->isSelected) {
    if (chosenIds_.erase(emp->emp_id) == 0) return;
    // Removes by id, since the record put in may be another one than the record now unticked.
    std::erase_if(nowSelectedEmpArray_, [&](const auto& e) { return e && e->emp_id == emp->emp_id; });
    return;
  }
  if (isChosen(emp->emp_id) || isEmpOld(*emp)) return;
  nowSelectedEmpArray_.push_back(emp);
  chosenIds_.insert(emp->emp_id);
}

std::vector<std::int32_t> specialChooseMemberViewController::deptsUnder(std::int32_t deptId) const {
  return contacts::deptSubtreeIds(deptId);
}

// Works through the directory list and not the rows, so people in departments that were never
// opened are chosen too. Removal goes by id: someone with records in departments 3 and 5 leaves
// the choice when 3 is unticked, even if 5 was ticked as well.
void specialChooseMemberViewController::selectByDept(std::int32_t deptId, bool status) {
  const std::vector<std::int32_t> ids = deptsUnder(deptId);
  // A set, because the test runs once for each person of the directory.
  const std::unordered_set<std::int32_t> idSet(ids.begin(), ids.end());
  for (const auto& e : employeeArray_) {
    if (!e || !idSet.contains(e->emp_dept) || !mayChoose(*e)) continue;
    e->isSelected = status;
    updateNowSelectedEmp(e);
  }
  auto& c = connection::conn::getConn();
  // Marks the shared departments as well, so that openedDeptTicked finds the tick when one of them
  // is shown later.
  for (std::int32_t id : ids) {
    if (auto shared = c.getDeptInMemoryByDeptId(id)) shared->isChecked = status;
  }
}

void specialChooseMemberViewController::selectAction(std::size_t row) {
  if (search_.bar()) search_.bar()->resignFirstResponder();
  // The row number was stored when the cell was made, so it is checked against the list as it is
  // now.
  if (row >= itemArray_.size() || !itemArray_[row].dept) return;
  const auto dept = itemArray_[row].dept;
  const bool ticked = deptRowTicked(*dept);
  // The whole totalNum counts as added; people from the department who are already chosen are not
  // taken off. With a limit of 50, 1 person in and 25 chosen, a department of 30 makes 56 and is
  // refused.
  if (!ticked && refusesAddition(static_cast<std::size_t>(std::max(dept->totalNum, 0)))) return;
  dept->isChecked = !ticked;
  selectByDept(dept->dept_id, dept->isChecked);
  // Rows already open beneath have records of their own, which selectByDept does not reach.
  // subtreeEnd is one past the last of them: with three rows under row 2 it is 6, and the loop
  // covers 3 to 5.
  const std::size_t end = itemArray_.subtreeEnd(row);
  for (std::size_t i = row + 1; i < end; ++i) {
    const contacts::InPlaceRow& r = itemArray_[i];
    if (r.emp && mayChoose(*r.emp)) r.emp->isSelected = dept->isChecked;
    if (r.dept) r.dept->isChecked = dept->isChecked;
  }
  reloadTree();
  bottomScrollviewShow();
}

// Asks the store and not the rows, so the tick works whether the category is open or not. People
// who may not be chosen are left out one by one.
void specialChooseMemberViewController::selectByType(std::int32_t typeId, bool status) {
  for (const auto& emp : store::uVarloDAO::getDatabase().getRecentEmpInfoWithSelected(specialIdText(typeId), 1, status)) {
    if (!mayChoose(*emp)) continue;
    chooseRecord(emp, status);
  }
}

void specialChooseMemberViewController::selectByGroupType(std::int32_t typeId, bool status, const std::string& convId) {
  for (const auto& emp :
       store::uVarloDAO::getDatabase().getRecentGroupMemberWithSelected(specialIdText(typeId), 2, status, convId)) {
    // The user can be a member of the group without being among the people already in, for
    // instance when the caller's list fills that array, so the own id is skipped separately.
    if (contacts::isOwnEmpId(emp->emp_id) || !mayChoose(*emp)) continue;
    chooseRecord(emp, status);
  }
}

// Handles the boxes of the recent list: the people category and single groups. Any other row is
// left alone.
void specialChooseMemberViewController::selectTypeAction(std::size_t row) {
  if (row >= typeArray_.size()) return;
  // The row is copied, but category and group are pointers, so a mark set through the copy shows
  // in the list too.
  const contacts::InPlaceRow r = typeArray_[row];
  auto& dao = store::uVarloDAO::getDatabase();
  bool state = false;
  if (r.category && r.category->type_id == kSpecialRecentContactsType) {
    // The limit is asked only when ticking, with everyone the category lists, including those
    // already chosen. On a refusal the box keeps its mark.
    if (!r.category->isChecked &&
        refusesAddition(dao.getRecentEmpInfoWithSelected(specialIdText(r.category->type_id), 1, false).size())) {
      return;
    }
    state = r.category->isChecked = !r.category->isChecked;
    selectByType(r.category->type_id, state);
  } else if (r.group) {
    if (!r.group->isChecked &&
        refusesAddition(dao.getRecentGroupMemberWithSelected(specialIdText(r.group->type_id), 2, false,
                                                             r.group->conv_id.value_or(""))
                            .size())) {
      return;
    }
    state = r.group->isChecked = !r.group->isChecked;
    selectByGroupType(r.group->type_id, state, r.group->conv_id.value_or(""));
  } else {
    return;
  }
  const std::size_t end = typeArray_.subtreeEnd(row);
  for (std::size_t i = row + 1; i < end; ++i) {
    // Takes the mark from the choice and not from state: someone whom mayChoose refused has to
    // stay unticked under a ticked group.
    if (const auto& emp = typeArray_[i].emp) emp->isSelected = isChosen(emp->emp_id);
  }
  reloadTree();
  bottomScrollviewShow();
}

void specialChooseMemberViewController::selectChooseAction(std::size_t row) {
  if (row >= filter_.size() || !filter_[row].dept) return;
  // Checked before tickDept changes any mark, and only when the department is about to be ticked.
  if (!filter_[row].dept->isChecked && refusesFilterDeptTick(*filter_[row].dept)) return;
  // tickDept marks the rows and hands back the people concerned, each with the new mark in
  // isSelected. chooseRecord then carries that mark into the choice.
  const auto people = filter_.tickDept(row, [this](const store::Emp& e) { return mayChoose(e); });
  for (const auto& emp : people) chooseRecord(emp, emp->isSelected);
  bottomScrollviewShow();
  reloadFilter();
}

// Takes one person out when their picture in the strip is tapped. The index fits the list because
// the strip is built anew after each change of the choice.
void specialChooseMemberViewController::iconbuttonAction(std::size_t index) {
  if (index >= nowSelectedEmpArray().size()) return;
  // Holds its own pointer to the record. The entry in the list is erased a few lines below, while
  // emp is still needed after that.
  const auto emp = nowSelectedEmpArray()[index];
  emp->isSelected = false;
  selectByEmployee(emp->emp_id, false);
  // A store copy the directory lacks leaves the list too.
  updateNowSelectedEmp(emp);
  personMarkChanged(emp);
  // The three lists can each hold a separate copy of the person, so the marks are cleared by id in
  // all of them, not only on the page in view.
  for (const contacts::InPlaceTree* list : {&itemArray_, &typeArray_, &filter_.tree()}) {
    for (const auto& r : list->rows()) {
      if (r.emp && r.emp->emp_id == emp->emp_id) r.emp->isSelected = false;
    }
  }
  reloadTree();
  reloadFilter();
  bottomScrollviewShow();
}

// Gives the path of the person's picture if the file can really be loaded, otherwise the name of a
// bundled image. Callers must therefore be ready for both a path and a resource name.
std::string specialChooseMemberViewController::empLogoName(const store::Emp& emp) {
  const std::string path = foundation::StringUtil::getLogoFilePathBy(specialIdText(emp.emp_id), emp.emp_logo());
  if (!emp.emp_logo().empty() && ui::Image::load(path)) return path;
  return emp.emp_sex != 0 ? "male.png" : "female.png";
}

// Builds the strip and the confirm button from scratch out of the present choice. It has to run
// after each change, because the picture buttons carry positions in the list.
void specialChooseMemberViewController::bottomScrollviewShow() {
  if (!bottomScrollview_ || !addButton_) return;
  // Walks over a copy, since removeFromSuperview changes the very list of subviews being read.
  for (auto sub : std::vector<std::shared_ptr<ui::View>>(bottomScrollview_->subviews())) sub->removeFromSuperview();
  const std::vector<std::shared_ptr<store::Emp>> chosen = nowSelectedEmpArray();
  const std::size_t n = chosen.size();
  if (n > 0) {
    addButton_->setEnabled(true);
    addButton_->setTitle(platform::format("%@(%d)", {getLocalizableString("confirm"), static_cast<int>(n)}));
    // 80 people still get 12 points, 81 get 9, so that the longer number fits the button.
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(n > kSpecialSmallTitleAbove ? 9 : 12));
  } else {
    addButton_->setEnabled(false);
    addButton_->setTitle(getLocalizableString("confirm"));
    addButton_->titleLabel().setFont(ui::Font::boldSystemFont(12));
  }
  // Three people make a container 45 * 3 + 25 = 160 wide.
  const double width = n > 0 ? kSpecialStripItemWidth * static_cast<double>(n) + 25 : 75;
  auto container = std::make_shared<ui::View>(ui::Rect(0, 0, width, kBottomBarHeight));
  container->setBackgroundColor(ui::Color::clearColor());
  for (std::size_t i = 0; i < n; ++i) {
    const auto& emp = chosen[i];
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
    button->setFrame(ui::Rect(5 + kSpecialStripItemWidth * static_cast<double>(i), 3, 34.5, 46));
    button->setBackgroundColor(ui::Color::clearColor());
    const std::string logo = empLogoName(*emp);
    auto picture = ui::Image::load(logo);
    // empLogoName returns either a path or a resource name. If loading it as a file fails, it is
    // looked up among the resources.
    button->setBackgroundImage(picture ? *picture : foundation::StringUtil::getImageByResName(logo));
    button->setTag(static_cast<int>(i));
    button->addTarget(this, ui::kControlEventTouchUpInside, [this, i](ui::Control&, ui::ControlEvent) { iconbuttonAction(i); });
    auto name = std::make_shared<ui::Label>();
    name->setFrame(ui::Rect(-1, 44, 37, 19));
    name->setText(emp->emp_name().value_or(""));
    name->setTextColor(ui::Color::blackColor());
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setFont(ui::Font::boldSystemFont(12));
    name->setBackgroundColor(ui::Color::clearColor());
    button->addSubview(name);
    container->addSubview(button);
  }
  bottomScrollview_->addSubview(container);
  const double contentWidth = n > 0 ? kSpecialStripItemWidth * static_cast<double>(n) : 50;
  bottomScrollview_->setContentSize(ui::Size{contentWidth, 45});
  // Puts the end of the strip at the right edge, where the person chosen last stands. Ten people
  // are 450 wide, which in a strip of 260 gives an offset of 190; three are 135 wide and give
  // -125.
  bottomScrollview_->setContentOffset(ui::Point{contentWidth - bottomScrollview_->frame().width(), 0}, false);
}

// ---- Filter page ---------------------------------------------------------------------------------

void specialChooseMemberViewController::chooseButtonPressed() {
  // isAdvancedSearch_ is set along with the page: it decides which table togglePerson reloads and
  // which way viewWillAppear takes.
  setTitle(screenText(ScreenText::FilterTitle));
  isAdvancedSearch_ = true;
  search_.endEditing();
  if (leftButton_) leftButton_->setHidden(false);
  keepAdvancedSearchView();
  reloadFilter();
}

void specialChooseMemberViewController::keepAdvancedSearchView() {
  if (changeScrollview_) changeScrollview_->setContentOffset(ui::Point{pageWidth_, 0}, false);
}

// Going back drops the conditions and the results but not the chosen people. The city list is not
// reset here; viewWillAppear derives it again from zoneArray before it searches.
void specialChooseMemberViewController::toLeftPressed() {
  if (leftButton_) leftButton_->setHidden(true);
  setTitle(screenText(ScreenText::Title));
  isAdvancedSearch_ = false;
  if (changeScrollview_) changeScrollview_->setContentOffset(ui::Point{0, 0}, false);
  zoneArray.clear();
  filter_.clear();
  rankLabel->setText(screenText(ScreenText::Level));
  bussinesslLabel->setText(screenText(ScreenText::Business));
  rank_list_str.reset();
  business_list_str.reset();
  reloadFilter();
  reloadTree();
}

// Runs at most once for each visit to a chooser, so returning to the page without a new condition
// does not repeat the query.
void specialChooseMemberViewController::resultPressed() {
  if (!isNeedSearchAgain_) return;
  contacts::FilterConditions conditions{rank_list_str, business_list_str, city_list_str_};
  if (!conditions.any()) {
    foundation::UserTipsUtil::showAlertWithTitle(screenText(ScreenText::NoCondition), "");
    return;
  }
  // Cleared only after the conditions were tested. A call without any condition leaves the flag
  // set, and a later one can still search.
  isNeedSearchAgain_ = false;
  filter_.run(conditions);
  if (numlabel_) numlabel_->setText(platform::format("%d", {filter_.count()}));
  reloadFilter();
}

// Closing only hides the condition rows, for which numberOfRows then answers 0. The conditions
// themselves and the results are kept.
void specialChooseMemberViewController::expendAction() {
  isExpand_ = !isExpand_;
  if (expandButton_) {
    expandButton_->setTag(isExpand_ ? 1 : 2);
    expandButton_->setImage(foundation::StringUtil::getImageByResName(isExpand_ ? "sereach_up.png" : "sereach_down.png"));
  }
  reloadFilter();
}

void specialChooseMemberViewController::deleteZone(std::size_t index) {
  if (index >= zoneArray.size()) return;
  // The rows of this section are counted from zoneArray, so the reload has to follow at once to
  // keep the table in step.
  zoneArray.erase(zoneArray.begin() + static_cast<std::ptrdiff_t>(index));
  reloadFilter();
}

void specialChooseMemberViewController::pushChooser(const char* className) {
  // Makes the next appearance search again, as viewWillAppear tests this flag on the way back from
  // the chooser.
  isNeedSearchAgain_ = true;
  auto chooser = ui::makeScreen(className);
  // The chooser needs this screen as its host to hand over what was picked. A screen of another
  // kind is pushed without one.
  if (auto* c = dynamic_cast<contacts::AdvSearchChooser*>(chooser.get())) {
    c->setDelegete(sharedAs<contacts::AdvSearchFilterHost>());
  }
  if (auto* nav = navigationController()) nav->pushViewController(chooser, true);
}

void specialChooseMemberViewController::tapFilterRow(std::size_t section, std::size_t row) {
  if (chooseTable_) didSelectRow(*chooseTable_, ui::IndexPath{section, row});
}

void specialChooseMemberViewController::highButtonPressed() {
  auto search = ui::makeScreen("AdvancedSearchViewController");
  // Coming back keeps the choice and the tree, as from a card; the filter
  // page is not what was left, so it does not come back.
  isDetailAction_ = true;
  if (auto* nav = navigationController()) nav->pushViewController(search, true);
}

void specialChooseMemberViewController::detailButtonPressed(std::int32_t empId) {
  // Set before the card opens, so that viewWillAppear finds it on the return and keeps the choice.
  isDetailAction_ = true;
  contacts::organizationalViewController::openUserInfoById(specialIdText(empId), *this);
}

// ---- Closing -------------------------------------------------------------------------------------

void specialChooseMemberViewController::backButtonPressed() {
  // Has to be set before the screen goes, because viewWillDisappear reads it to decide whether the
  // shared ticks are cleared.
  needUnselectEmp_ = true;
  auto* nav = navigationController();
  if (!nav) {
    dismissViewController(true);
    return;
  }
  if (typeTag == kModeSchedule) nav->setNavigationBarHidden(false, false);
  // Pops only when this screen is on top and there is one beneath to go back to. As the root of
  // its navigation controller it is dismissed instead.
  if (nav->viewControllers().size() > 1 && nav->topViewController() == this) {
    nav->popViewController(true);
  } else {
    dismissViewController(true);
  }
}

// Answers the back-to-list notification: closes without animation and, like the cancel button, has
// the ticks cleared.
void specialChooseMemberViewController::dismissSelf() {
  needUnselectEmp_ = true;
  dismissViewController(false);
}

void specialChooseMemberViewController::openPersonInfo(const ui::View& logo) {
  const std::string empId = contacts::PersonRowLogo::empIdOfLogoView(logo);
  // A picture without an id opens nothing, and isDetailAction_ stays untouched so the next
  // appearance is an ordinary one.
  if (empId.empty()) return;
  isDetailAction_ = true;
  contacts::organizationalViewController::openUserInfoById(empId, *this);
}

void specialChooseMemberViewController::dismissKeybordByClickBackground() { search_.endEditing(); }

// Reacts to one command id and ignores notifications without a fitting payload. It takes over the
// new directory list and starts the tree again at its top level, so departments that were open are
// closed.
void specialChooseMemberViewController::refreshOrg(const platform::Notification& notification) {
  auto payload = foundation::uVarloNotification::of(notification);
  if (!payload || payload->cmdId() != kSpecialOrgNotLoadedWhenActive) return;
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  // Clears the marks on the directory records only. The id set is not touched, and cells take
  // their tick from it when drawn.
  connection::conn::getConn().setAllEmpNotSelect();
  if (auto table = connection::conn::getConn().allEmpArray()) {
    employeeArray_ = table->list;
  } else {
    employeeArray_.clear();
  }
  getRootItem();
  reloadTree();
}

// ---- Search --------------------------------------------------------------------------------------

bool specialChooseMemberViewController::searchBarShouldBeginEditing(ui::SearchBar&) { return search_.beginEditing(); }

void specialChooseMemberViewController::searchButtonClicked(ui::SearchBar&) { dismissKeybordByClickBackground(); }

void specialChooseMemberViewController::scrollViewDidEndDragging(ui::ScrollView& scrollView, bool) {
  search_.endDragging(scrollView);
}

void specialChooseMemberViewController::textDidChange(ui::SearchBar&, const std::string& text) {
  // searchOrg is handed over as the step to run for a search. Only when textChanged answers true
  // does the tree come back in place of the results.
  if (!search_.textChanged(text, [this] { searchOrg(); })) return;
  getRootItem();
  isSearch_ = false;
  reloadTree();
}

// Works in two steps: the outer function does the lookups and returns an inner one that puts the
// results on screen. The queries are captured by value, so the lookups do not read the screen's
// own member.
void specialChooseMemberViewController::searchOrg() {
  search_.run([this, queries = queries_](const std::string& text, std::int32_t kind,
                                         const contacts::PickerSearch::Overtaken& overtaken) -> contacts::PickerSearch::Apply {
    auto emps = queries.searchEmps ? queries.searchEmps(text, kind) : std::vector<std::shared_ptr<store::Emp>>{};
    // Asked between the two lookups, so a search that has been overtaken skips the second.
    // Returning nullptr means there is nothing to show.
    if (overtaken()) return nullptr;
    auto depts = queries.searchDepts ? queries.searchDepts(text, kind) : std::vector<std::shared_ptr<store::Dept>>{};
    // Run on the main thread while this screen lives.
    return [this, emps = std::move(emps), depts = std::move(depts)]() mutable {
      // People come first, then departments, all at level 0, as results have no parent row here.
      contacts::InPlaceRows rows;
      rows.reserve(emps.size() + depts.size());
      for (auto& emp : emps) {
        emp->isSelected = isChosen(emp->emp_id);
        rows.push_back(contacts::InPlaceRow::person(std::move(emp), 0));
      }
      for (auto& dept : depts) rows.push_back(contacts::InPlaceRow::department(std::move(dept), 0));
      itemArray_.assign(std::move(rows));
      // Set before the reload, because the table callbacks read it: section headers disappear and
      // people are shown in the form with their department.
      isSearch_ = true;
      reloadTree();
    };
  });
}

// ---- Tables --------------------------------------------------------------------------------------

std::size_t specialChooseMemberViewController::numberOfSections(ui::TableView& table) {
  // This screen is the data source of both tables, so each callback first tells them apart by
  // address.
  if (&table == chooseTable_.get()) return 2;
  return recentShown() ? 2 : 1;
}

std::size_t specialChooseMemberViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  if (&table == chooseTable_.get()) {
    // Three fixed condition rows and one for each region: two regions make 5 rows, and closed
    // conditions make none.
    if (section == 0) return isExpand_ ? 3 + zoneArray.size() : 0;
    return filter_.size();
  }
  if (!recentShown()) return itemArray_.size();
  return section == 0 ? typeArray_.size() : itemArray_.size();
}

double specialChooseMemberViewController::heightForRow(ui::TableView& table, ui::IndexPath ip) {
  if (&table == chooseTable_.get()) {
    if (ip.section == 0) return kConditionRowHeight;
    return ip.row < filter_.size() ? filter_.heightOfRow(ip.row) : kFilterPersonRowHeight;
  }
  // The same choice of list as in numberOfRows and cellForRow. If they differed, a row would get
  // the height of a row from the other list.
  const contacts::InPlaceTree& list = recentShown() && ip.section == 0 ? typeArray_ : itemArray_;
  if (ip.row >= list.size()) return kPersonRowHeight;
  switch (list[ip.row].kind()) {
    case contacts::InPlaceRow::Kind::Person:
    case contacts::InPlaceRow::Kind::Group:
      return kPersonRowHeight;
    case contacts::InPlaceRow::Kind::Dept:
      return kDeptRowHeight;
    case contacts::InPlaceRow::Kind::Category:
      return kCategoryRowHeight;
  }
  return kPersonRowHeight;
}

std::optional<double> specialChooseMemberViewController::heightForHeader(ui::TableView& table, std::size_t section) {
  // The results header is 60 with results and 40 without, the same heights viewForHeader gives the
  // view. The conditions have no header.
  if (&table == chooseTable_.get()) return section == 1 ? (filter_.size() > 0 ? 60.0 : 40.0) : 0.0;
  return isSearch_ ? 0.0 : kSectionHeaderHeight;
}

std::shared_ptr<ui::View> specialChooseMemberViewController::sectionHeader(const std::string& text) const {
  auto label = std::make_shared<ui::Label>();
  label->setFrame(ui::Rect(0, 0, pageWidth_, 30));
  label->setFont(ui::Font::systemFont(14));
  label->setBackgroundColor(kSpecialHeaderColor);
  label->setText(text);
  return label;
}

std::shared_ptr<ui::View> specialChooseMemberViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  if (&table == chooseTable_.get()) {
    if (section != 1) return nullptr;
    // The one header view is reused and resized; at 40 only the expand button remains visible.
    titleview_->setFrame(ui::Rect(0, 0, pageWidth_, filter_.size() > 0 ? 60 : 40));
    return titleview_;
  }
  if (isSearch_) return nullptr;
  return sectionHeader(screenText(recentShown() && section == 0 ? ScreenText::RecentHeader : ScreenText::OrgHeader));
}

int specialChooseMemberViewController::indentationLevelForRow(ui::TableView& table, ui::IndexPath ip) {
  if (&table == chooseTable_.get()) return ip.section == 1 && ip.row < filter_.size() ? filter_[ip.row].level : 0;
  const contacts::InPlaceTree& list = recentShown() && ip.section == 0 ? typeArray_ : itemArray_;
  // Categories stay at the left edge whatever level their row carries.
  if (ip.row >= list.size() || list[ip.row].category) return 0;
  return list[ip.row].level;
}

// Makes or reuses a cell for one person. Search results use their own reuse id, since
// configureWithDeptCell fills the cell differently and the two kinds should not be mixed.
std::shared_ptr<ui::TableViewCell> specialChooseMemberViewController::personCell(ui::TableView& table,
                                                                                 const store::Emp& emp,
                                                                                 const char* reuseId,
                                                                                 bool withDeptPath) {
  auto cell = std::dynamic_pointer_cast<contacts::EmpSelectCell>(table.dequeueReusableCell(reuseId));
  if (!cell) {
    cell = std::make_shared<contacts::EmpSelectCell>(reuseId);
    ui::View& logo = cell->logoView();
    logo.setUserInteractionEnabled(true);
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    // Added only when the cell is made. On a reused cell it would pile up, and one tap would open
    // the card several times.
    logo.addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this, weak](ui::GestureRecognizer& r) {
      if (weak.lock() && r.view()) openPersonInfo(*r.view());
    }));
    // A tap on the box goes through to the row, so box and row both end in didSelectRow and
    // togglePerson.
    cell->selectButton().setUserInteractionEnabled(false);
  }
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Set at each use and in both directions, because a reused cell may have belonged to someone who
  // is already in.
  cell->selectButton().setHidden(isEmpOld(emp));
  if (withDeptPath) {
    cell->configureWithDeptCell(emp);
  } else {
    cell->configureCell(emp);
  }
  cell->setBackgroundColor(ui::Color::clearColor());
  return cell;
}

std::shared_ptr<ui::TableViewCell> specialChooseMemberViewController::cellForRow(ui::TableView& table,
                                                                                 ui::IndexPath ip) {
  if (&table == chooseTable_.get()) return filterCell(table, ip);
  const bool recent = recentShown() && ip.section == 0;
  const contacts::InPlaceTree& list = recent ? typeArray_ : itemArray_;
  if (ip.row >= list.size()) return std::make_shared<ui::TableViewCell>();
  const contacts::InPlaceRow& r = list[ip.row];
  if (r.emp) {
    // Brings the row's own record in line with the choice just before drawing, so a tick given
    // elsewhere shows here as well.
    r.emp->isSelected = isChosen(r.emp->emp_id);
    return personCell(table, *r.emp, isSearch_ ? kSearchEmpCellId : kEmpCellId, isSearch_);
  }
  if (r.category) {
    auto cell = std::make_shared<ui::TableViewCell>();
    // A category of another type gets an empty cell. It still takes up its row, so the row numbers
    // keep matching the list.
    if (r.category->type_id != kSpecialRecentGroupsType && r.category->type_id != kSpecialRecentContactsType) {
      return cell;
    }
    cell->textLabel().setFont(ui::Font::systemFont(17));
    cell->textLabel().setText(r.category->type_name);
    contacts::DeptSelectCell::setImageView(cell->imageView(), r.category->isExtended);
    cell->setBackgroundColor(ui::Color::whiteColor());
    if (r.category->type_id == kSpecialRecentContactsType) {
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom);
      box->setFrame(ui::Rect(pageWidth_ - 40, (kCategoryRowHeight - 40) / 2, 40, 40));
      box->setBackgroundColor(ui::Color::clearColor());
      box->setTitle(std::to_string(ip.row));
      box->titleLabel().setHidden(true);
      specialLockBox(*box, r.category->isChecked);
      // The cell is made anew for each draw, so the captured number is the row it was drawn for.
      const std::size_t row = ip.row;
      box->addTarget(this, ui::kControlEventTouchUpInside, [this, row](ui::Control&, ui::ControlEvent) { selectTypeAction(row); });
      cell->contentView().addSubview(box);
    }
    return cell;
  }
  if (r.group) {
    auto cell = std::dynamic_pointer_cast<contacts::GroupSelectCell>(table.dequeueReusableCell(kRecentGroupCellId));
    if (!cell) {
      cell = std::make_shared<contacts::GroupSelectCell>(kRecentGroupCellId);
      // The button belongs to the cell, so a strong pointer in its action would make the cell keep
      // itself alive.
      std::weak_ptr<contacts::GroupSelectCell> weakCell = cell;
      cell->getSelectButton().addTarget(this, ui::kControlEventTouchUpInside,
                                        [this, weakCell](ui::Control&, ui::ControlEvent) {
                                          if (auto c = weakCell.lock()) {
                                            // The action is registered once, but the cell is
                                            // reused for other rows. It therefore reads the row
                                            // from the hidden button title, which is written at
                                            // each use; a captured number would stay at the first
                                            // row.
                                            selectTypeAction(static_cast<std::size_t>(
                                                platform::intValueOf(c->getSelectButton().titleLabel().text())));
                                          }
                                        });
    }
    cell->getSelectButton().setTitle(std::to_string(ip.row));
    cell->getSelectButton().titleLabel().setHidden(true);
    cell->configCell(*r.group);
    cell->setBackgroundColor(ui::Color::whiteColor());
    return cell;
  }
  // Departments are made fresh each time.
  auto cell = std::make_shared<contacts::DeptSelectCell>("");
  // What is left here is a department row, as people, categories and groups have returned above.
  cell->configCell(*r.dept, false);
  ui::Button& box = cell->selectButton();
  box.setTag(kDeptBoxTag);
  box.setTitle(std::to_string(ip.row));
  box.titleLabel().setHidden(true);
  box.setHidden(deptBoxHidden(*r.dept));
  // The tick comes from deptRowTicked, which selectAction also asks, so a tap reverses what the
  // box shows.
  specialLockBox(box, deptRowTicked(*r.dept));
  const std::size_t row = ip.row;
  box.addTarget(this, ui::kControlEventTouchUpInside, [this, row](ui::Control&, ui::ControlEvent) { selectAction(row); });
  cell->setBackgroundColor(ui::Color::whiteColor());
  return cell;
}

std::shared_ptr<ui::TableViewCell> specialChooseMemberViewController::filterCell(ui::TableView& table, ui::IndexPath ip) {
  // The rows of the condition section are fixed: 0 is the level, 1 the business, 2 the region, and
  // from 3 on the regions picked.
  if (ip.section == 0) {
    auto cell = std::make_shared<ui::TableViewCell>();
    if (ip.row == 0) {
      // A view has one parent at a time, so adding the label here takes it out of the cell of the
      // last draw.
      cell->contentView().addSubview(rankLabel);
    } else if (ip.row == 1) {
      cell->contentView().addSubview(bussinesslLabel);
    } else if (ip.row == 2) {
      cell->textLabel().setFont(ui::Font::systemFont(14));
      cell->textLabel().setText(screenText(ScreenText::Region));
    } else if (ip.row - 3 < zoneArray.size()) {
      cell->textLabel().setFont(ui::Font::systemFont(14));
      // Row 4 shows zoneArray[1]. The subtraction cannot go below zero, because rows 0 to 2 were
      // handled before.
      cell->textLabel().setText(zoneArray[ip.row - 3].some_cities);
      cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
      // Regions return early: they open no chooser, so they get neither the arrow nor the grey
      // highlight.
      return cell;
    }
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
    return cell;
  }
  if (ip.row >= filter_.size()) return std::make_shared<ui::TableViewCell>();
  const contacts::InPlaceRow& r = filter_[ip.row];
  if (r.emp) {
    // Results are copies from the store, so the tick is taken from the choice here too.
    r.emp->isSelected = isChosen(r.emp->emp_id);
    return personCell(table, *r.emp, kEmpCellId, false);
  }
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->imageView().setImage(foundation::StringUtil::getImageByResName(r.dept->isExtended ? "arrow_down.png" : "arrow_right.png"));
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setText(r.dept->dept_name);
  auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  // The content moves right with the row's indentation; the box and the
  // count stay where they stand on a top-level row.
  const double shift = r.level * cell->indentationWidth();
  // With a width of 320, level 2 and 10 points per level the shift is 20. The box is put at 260,
  // and the indentation moves it to 280, where a top-level box stands.
  box->setFrame(ui::Rect(pageWidth_ - 40 - shift, 2.5, 40, 40));
  box->setTag(kFilterDeptBoxTag);
  specialLockBox(*box, r.dept->isChecked);
  const std::size_t row = ip.row;
  box->addTarget(this, ui::kControlEventTouchUpInside, [this, row](ui::Control&, ui::ControlEvent) { selectChooseAction(row); });
  cell->contentView().addSubview(box);
  auto count = std::make_shared<ui::Label>();
  count->setFrame(ui::Rect(210 - shift, 5, 90, 30));
  count->setFont(ui::Font::systemFont(12));
  count->setTextAlignment(ui::TextAlignment::Center);
  count->setText(platform::format("%d", {r.dept->totalNum}));
  cell->contentView().addSubview(count);
  cell->setBackgroundColor(ui::Color::whiteColor());
  return cell;
}

bool specialChooseMemberViewController::canEditRow(ui::TableView& table, ui::IndexPath ip) {
  // Only the regions picked can be deleted, which are rows 3 and up of the conditions.
  return &table == chooseTable_.get() && ip.section == 0 && ip.row >= 3;
}

void specialChooseMemberViewController::commitEditingStyle(ui::TableView& table, ui::TableViewCellEditingStyle,
                                                           ui::IndexPath ip) {
  // Row 3 is the first region, hence the 3 taken off. Testing canEditRow again keeps the
  // subtraction from running below zero.
  if (canEditRow(table, ip)) deleteZone(ip.row - 3);
}

void specialChooseMemberViewController::didSelectRow(ui::TableView& table, ui::IndexPath ip) {
  table.deselectRow(ip, true);
  if (&table == chooseTable_.get()) {
    if (ip.section == 0) {
      static constexpr const char* kSpecialChoosers[] = {"rankChooseViewController", "businessChooseViewController",
                                                         "zoneChooseViewController"};
      // The order of the names above has to match rows 0 to 2 of filterCell. A tap on a region row
      // does nothing.
      if (ip.row < 3) pushChooser(kSpecialChoosers[ip.row]);
      return;
    }
    if (ip.row >= filter_.size()) return;
    if (filter_[ip.row].emp) {
      togglePerson(filter_[ip.row].emp, false);
      return;
    }
    // Read before tapDept changes the rows, as in openRow, while the table still has the layout
    // the user tapped on.
    const double v = table.rectForRow(ip).y();
    auto siblingY = [&table](std::size_t sibling) -> double {
      for (const ui::IndexPath& visible : table.indexPathsForVisibleRows()) {
        // Results are section 1 of this table. A sibling that is not visible counts as standing at
        // 0.
        if (visible.section == 1 && visible.row == sibling) return table.rectForRow(visible).y();
      }
      return 0;
    };
    const auto opened = filter_.tapDept(ip.row, v, siblingY);
    reloadFilter();
    // The table is scrolled only when tapDept hands back a position, and after the reload, so that
    // the new rows already count.
    if (opened) table.setContentOffset(ui::Point{0, opened->contentOffsetY}, false);
    return;
  }
  // Any tap in the tree or the results closes the keyboard first, also one that changes nothing.
  if (search_.bar()) search_.bar()->resignFirstResponder();
  if (recentShown() && ip.section == 0) {
    tapRecentRow(ip.row);
  } else {
    tapOrgRow(ip.row);
  }
}

}  // namespace members
