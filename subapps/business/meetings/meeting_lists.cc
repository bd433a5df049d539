#include "subapps/business/meetings/meeting_lists.h"

#include <cmath>
#include <utility>

#include "foundation/log_util.h"
#include "platform/queue.h"
#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/circle_box.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/meetings/widgets/leave_card.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kBarHeight = 44;

double screenWidth() { return ui::Screen::bounds().width(); }
double screenHeight() { return ui::Screen::bounds().height(); }

std::shared_ptr<ui::Label> headerLabel(const std::string& text, double x, double width) {
  auto label = std::make_shared<ui::Label>(ui::Rect(x, 0, width, MeetingListViewController::kHeaderHeight));
  label->setText(text);
  label->setFont(ui::Font::systemFont(11));
  label->setTextColor(ui::Color::grey(0.6));
  label->setTextAlignment(ui::TextAlignment::Center);
  return label;
}

ui::Image solid(const ui::Button& button, ui::Color colour) {
  return business::imageWithSize(button.frame().size, colour);
}

// The user code the meeting calls name the user by.
std::string userCode() { return business::UserinfoUtil::getUserCodeWithoutA5(); }

}  // namespace

bool pushScreenNamed(ui::NavigationController* nav, const std::string& name, const Dictionary& arguments) {
  if (!nav) return false;
  auto screen = ui::makeScreen(name);
  if (!screen) return false;
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    if (auto status = receiver->setOpenArguments(arguments); !status.isOk()) {
      foundation::LogUtil::debug("meetings: " + name + " refused its arguments: " + status.message());
      return false;
    }
  }
  nav->pushViewController(screen, true);
  return true;
}

void outlineButton(ui::Button& button, ui::Color colour, const std::string& title) {
  button.setBackgroundImage(solid(button, ui::Color::whiteColor()));
  button.setBorderWidth(1);
  button.setBorderColor(colour);
  button.setTitle(title);
  button.setTitleColor(colour);
}

void fillButton(ui::Button& button, ui::Color colour, const std::string& title) {
  button.setBackgroundImage(solid(button, colour));
  button.setBorderWidth(0);
  button.setTitle(title);
  button.setTitleColor(ui::Color::whiteColor());
}

void neutralButton(ui::Button& button) {
  button.setBackgroundImage(solid(button, ui::Color::whiteColor()));
  button.setBorderWidth(1);
  button.setBorderColor(ui::Color::grey(0.5));
  button.setTitle(std::nullopt);
  button.setTitleColor(ui::Color::grey(0.5));
}

// ---- MyMeetingTableCell ----

MyMeetingTableCell::MyMeetingTableCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  const double w = screenWidth();
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  setBackgroundColor(ui::Color::grey(0.9));
  contentView().setBackgroundColor(ui::Color::grey(0.9));
  auto card = std::make_shared<ui::View>(ui::Rect(0, 0, w, 80));
  card->setBackgroundColor(ui::Color::whiteColor());
  addSubview(card);
  auto badge = [&](const char* text, double y) {
    auto label = std::make_shared<ui::Label>(ui::Rect(5, y, 20, 20));
    label->setText(text);
    label->setTextColor(ui::Color::whiteColor());
    label->setFont(ui::Font::systemFont(12));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setBackgroundColor(ui::Color::rgb255(134, 70, 254));
    label->setCornerRadius(3);
    label->setClipsToBounds(true);
    addSubview(label);
  };
  badge("始", 15);
  badge("终", 45);
  const ui::Font timeFont = ui::Font::systemFont(13);
  const double timeWidth = ui::textMeasurer()->measure("00/00/00 00:00", timeFont).width;
  startTimeLabel_ = std::make_shared<ui::Label>(ui::Rect(28, 15, timeWidth, 20));
  endTimeLabel_ = std::make_shared<ui::Label>(ui::Rect(28, 45, timeWidth, 20));
  for (auto* label : {startTimeLabel_.get(), endTimeLabel_.get()}) label->setFont(timeFont);
  addSubview(startTimeLabel_);
  addSubview(endTimeLabel_);
  const double titleX = 28 + timeWidth;
  meetingTitleLabel_ = std::make_shared<ui::Label>(ui::Rect(titleX, 0, w - 100 - titleX, 80));
  meetingTitleLabel_->setNumberOfLines(3);
  meetingTitleLabel_->setFont(ui::Font::systemFont(15));
  meetingTitleLabel_->setTextAlignment(ui::TextAlignment::Center);
  addSubview(meetingTitleLabel_);
  button1_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 95, 20, kButtonSide, kButtonSide));
  button2_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 45, 20, kButtonSide, kButtonSide));
  for (auto* button : {button1_.get(), button2_.get()}) {
    button->titleLabel().setFont(ui::Font::systemFont(12));
    button->setCornerRadius(kButtonSide / 2);
    button->setClipsToBounds(true);
  }
  addSubview(button1_);
  addSubview(button2_);
}

// ---- MeetingListViewController ----

MeetingListViewController::MeetingListViewController(double tableHeight, std::string confStatus)
    : tableHeight_(tableHeight), confStatus_(std::move(confStatus)) {}

MeetingListViewController::~MeetingListViewController() {
  if (tableView_ && refreshWatch_) tableView_->removeContentOffsetObserver(refreshWatch_);
}

void MeetingListViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  datas_.clear();
  createUI();
  // The first page's reply takes this overlay with it.
  firstOverlay_ = DSKAlertView::showProgressViewWithMsg(kLoadingText, *view(), static_cast<float>(overlayTop()));
  refreshDatas();
}

double MeetingListViewController::overlayTop() const {
  const double w = screenWidth();
  return (screenHeight() - w / 3) / 2 - kBarHeight - 70;
}

void MeetingListViewController::createUI() {
  const double w = screenWidth();
  view()->setBackgroundColor(ui::Color::whiteColor());
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, w, kHeaderHeight));
  header->setBackgroundColor(ui::Color::grey(0.9));
  header->addSubview(headerLabel("会议时间", 5, 135));
  header->addSubview(headerLabel("会议名称", 130, w - 230));
  for (const auto& title : headerTitles()) header->addSubview(headerLabel(title.text, title.x, title.width));
  view()->addSubview(header);
  view()->addSubview(business::lineWithColor(ui::Color::grey(0.85), ui::Rect(0, 29, w, 1)));

  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, kHeaderHeight, w, tableHeight_), ui::TableViewStyle::Plain);
  tableView_->setBackgroundColor(ui::Color::grey(0.9));
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  auto me = sharedAs<MeetingListViewController>();
  tableView_->setDataSource(me);
  tableView_->setDelegate(me);
  view()->addSubview(tableView_);

  refresh_ = std::make_shared<ui::RefreshControl>();
  std::weak_ptr<MeetingListViewController> weak = me;
  refresh_->addAction(ui::kControlEventValueChanged, [weak](ui::Control&, ui::ControlEvent) {
    if (auto list = weak.lock()) list->refreshDatas();
  });
  tableView_->setRefreshControl(refresh_);
  refreshWatch_ = tableView_->addContentOffsetObserver([weak](ui::ScrollView&) {
    if (auto list = weak.lock()) list->updateRefreshTitle();
  });
  updateRefreshTitle();

  noDataLabel_ = std::make_shared<ui::Label>(ui::Rect(0, tableHeight_ / 2 - 50, w, 30));
  noDataLabel_->setTextAlignment(ui::TextAlignment::Center);
  noDataLabel_->setFont(ui::Font::systemFont(16));
  noDataLabel_->setText(kNoDataText);
  tableView_->addSubview(noDataLabel_);
}

void MeetingListViewController::updateRefreshTitle() {
  if (!refresh_) return;
  switch (refresh_->refreshState()) {
    case ui::RefreshControl::State::Idle:
      refresh_->setTitle("下拉刷新数据");
      break;
    case ui::RefreshControl::State::Pulling:
      refresh_->setTitle("松开请求数据");
      break;
    case ui::RefreshControl::State::Refreshing:
      refresh_->setTitle("正在刷新数据");
      break;
  }
}

void MeetingListViewController::toast(const std::string& text, double offset) {
  if (isViewLoaded()) DSKAlertView::showAlertViewWithMsg(text, *view(), offset);
}

void MeetingListViewController::reload() {
  if (tableView_) tableView_->reloadData();
}

void MeetingListViewController::refreshDatas() {
  const std::uint64_t generation = ++generation_;
  auto me = sharedAs<MeetingListViewController>();
  sendMeetingCall(
      getMyConferences(userCode(), confStatus_),
      [me, generation](const Dictionary& reply) {
        DSKAlertView::dismissProgress(std::exchange(me->firstOverlay_, nullptr));
        if (generation != me->generation_) return;  // a newer refresh is on its way
        me->applyFirstPage(reply);
      },
      [me, generation](const std::string& message) {
        DSKAlertView::dismissProgress(std::exchange(me->firstOverlay_, nullptr));
        if (generation != me->generation_) return;
        if (me->refresh_) me->refresh_->endRefreshing();
        me->toast(message, kListToastOffset);
      });
}

void MeetingListViewController::applyFirstPage(const Dictionary& reply) {
  userRole_ = reply["userRole"].stringValue();
  datas_.clear();
  for (const Value& row : resultList(reply)) datas_.push_back(row.isDictionary() ? row.dictionary() : Dictionary{});
  if (refresh_) refresh_->endRefreshing();
  reload();
  if (!datas_.empty()) {
    noDataLabel_->setHidden(true);
    if (tableView_->contentSize().height > tableView_->frame().height()) {
      setTableFooterView();
    } else {
      removeTableFooterView();
    }
  } else {
    noDataLabel_->setHidden(false);
    removeTableFooterView();
  }
}

void MeetingListViewController::setTableFooterView() {
  auto footer = std::make_shared<LoadMoreView>(ui::Rect(0, 0, tableView_->frame().width(), 40));
  footer->setState(LoadMoreView::kReady);
  footer->setTableView(tableView_);
  std::weak_ptr<MeetingListViewController> weak = sharedAs<MeetingListViewController>();
  footer->setLoadMoreBlock([weak] {
    if (auto list = weak.lock()) list->loadMoreDatas();
  });
  loadMoreView_ = footer;
  tableView_->setTableFooterView(footer);
}

void MeetingListViewController::removeTableFooterView() {
  loadMoreView_.reset();
  if (tableView_) tableView_->setTableFooterView(nullptr);
}

void MeetingListViewController::loadMoreDatas() {
  if (datas_.empty()) return;
  const std::uint64_t generation = generation_;
  auto me = sharedAs<MeetingListViewController>();
  std::weak_ptr<LoadMoreView> footer = loadMoreView_;
  sendMeetingCall(
      getMyConferences(userCode(), confStatus_, datas_.back()["createTime"].stringValue()),
      [me, generation, footer](const Dictionary& reply) {
        if (generation != me->generation_) return;  // rows of a list since replaced
        const platform::Array rows = resultList(reply);
        for (const Value& row : rows) me->datas_.push_back(row.isDictionary() ? row.dictionary() : Dictionary{});
        me->reload();
        if (auto f = footer.lock()) f->setState(rows.size() > kFullPageAbove ? LoadMoreView::kReady : LoadMoreView::kAllShown);
      },
      [me, generation, footer](const std::string& message) {
        if (generation != me->generation_) return;
        if (auto f = footer.lock()) f->setState(LoadMoreView::kFailed);
        me->toast(message, kListToastOffset);
      });
}

std::optional<std::size_t> MeetingListViewController::rowOfMeeting(const std::string& confId) const {
  for (std::size_t i = 0; i < datas_.size(); ++i) {
    if (datas_[i]["confId"].stringValue() == confId) return i;
  }
  return std::nullopt;
}

std::size_t MeetingListViewController::numberOfRows(ui::TableView&, std::size_t) { return datas_.size(); }

double MeetingListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return MyMeetingTableCell::kRowHeight; }

std::string MeetingListViewController::timeText(const Value& time) const { return listTime(time.stringValue()); }

std::shared_ptr<ui::TableViewCell> MeetingListViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<MyMeetingTableCell>(table.dequeueReusableCell(MyMeetingTableCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<MyMeetingTableCell>();
  if (!cell->styled) {
    cell->styled = true;
    styleNewCell(*cell);
    std::weak_ptr<MeetingListViewController> weak = sharedAs<MeetingListViewController>();
    cell->button1().addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto list = weak.lock()) list->onLeftBtnClick(static_cast<std::size_t>(c.tag()));
    });
    cell->button2().addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto list = weak.lock()) list->onRightBtnClick(static_cast<std::size_t>(c.tag()));
    });
  }
  if (indexPath.row >= datas_.size()) return cell;
  const Dictionary& data = datas_[indexPath.row];
  cell->button1().setTag(static_cast<int>(indexPath.row));
  cell->button2().setTag(static_cast<int>(indexPath.row));
  const bool shown = data["showButton"].boolValue();
  cell->button1().setHidden(!shown);
  cell->button1().setUserInteractionEnabled(shown);
  if (hidesBothButtons()) {
    cell->button2().setHidden(!shown);
    cell->button2().setUserInteractionEnabled(shown);
  }
  cell->startTimeLabel().setText(timeText(data["startTime"]));
  cell->endTimeLabel().setText(timeText(data["endTime"]));
  cell->meetingTitleLabel().setText(data["confName"].stringValue());
  dealWithCell(*cell, data);
  return cell;
}

void MeetingListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= datas_.size()) return;
  pushScreenNamed(navigationController(), kMeetingDetailScreen,
                  Dictionary{{"meetingId", Value(datas_[indexPath.row]["confId"].stringValue())},
                             {"from", Value(std::to_string(static_cast<int>(detailFrom())))},
                             {"personType", Value("1")},
                             {"userRole", Value(userRole_)}});
}

// ---- MyMeetingItemViewController1 ----

MyMeetingItemViewController1::MyMeetingItemViewController1(double tableHeight)
    : MeetingListViewController(tableHeight, kUpcoming) {}

std::vector<MeetingListViewController::HeaderTitle> MyMeetingItemViewController1::headerTitles() const {
  return {{"是否参会", screenWidth() - 100, 100}};
}

void MyMeetingItemViewController1::dealWithCell(MyMeetingTableCell& cell, const Dictionary& data) {
  const Value& code = data["myAttendance"];
  const bool present = !code.isAbsent();
  const std::string text = codeText(code).value_or("");
  const bool unanswered = code.isNull() || text == kNoAnswer;
  if (present && (unanswered || text == kAttends || text == kOnLeave)) {
    if (text == kAttends) {
      fillButton(cell.button1(), kMeetingBlue, "参会");
    } else {
      outlineButton(cell.button1(), kMeetingBlue, "参会");
    }
    if (text == kOnLeave) {
      fillButton(cell.button2(), kMeetingYellow, "请假");
    } else {
      outlineButton(cell.button2(), kMeetingYellow, "请假");
    }
    return;
  }
  outlineButton(cell.button1(), kMeetingBlue, "参会");
  fillButton(cell.button2(), kMeetingYellow, "代参");
}

void MyMeetingItemViewController1::onLeftBtnClick(std::size_t row) {
  if (row >= rows().size()) return;
  const Dictionary& data = rows()[row];
  if (codeText(data["myAttendance"]) == std::string(kAttends)) return;
  const std::string confId = data["confId"].stringValue();
  auto overlay = DSKAlertView::showProgressViewWithMsg(kAnsweringText, *view(), static_cast<float>(overlayTop()));
  auto me = self<MyMeetingItemViewController1>();
  sendMeetingCall(
      ansAttendance(userCode(), confId, userRole(), kAttends, kAttends),
      [me, overlay, confId](const Dictionary&) {
        DSKAlertView::dismissProgress(overlay);
        me->toast(kAnsweredText, kListToastOffset);
        if (auto at = me->rowOfMeeting(confId)) {
          me->rows()[*at].set("myAttendance", Value(kAttends));
          me->reload();
        }
      },
      [me, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        me->toast(message, kListToastOffset);
      });
}

void MyMeetingItemViewController1::onRightBtnClick(std::size_t row) {
  if (row >= rows().size()) return;
  currentSelectConfId_ = rows()[row]["confId"].stringValue();
  auto form = std::make_shared<QingJiaViewController>();
  form->confId = currentSelectConfId_;
  form->delegate = self<MyMeetingItemViewController1>();
  if (auto* nav = navigationController()) nav->pushViewController(form, true);
}

void MyMeetingItemViewController1::onQingJiaStateChange(int state) {
  const auto at = rowOfMeeting(currentSelectConfId_);
  if (!at) return;  // refreshed away meanwhile
  rows()[*at].set("myAttendance", Value(state == 1 ? kOnLeave : kSubstitute));
  reload();
}

// ---- tabs 2 and 3 ----

void styleAttendanceCircle(ui::Button& button, const Value& myAttendance) {
  if (myAttendance.isNull()) {
    button.setBackgroundImage(solid(button, ui::Color::whiteColor()));
    button.setBorderWidth(1);
    button.setBorderColor(ui::Color::grey(0.5));
    button.setTitle("未答");
    button.setTitleColor(ui::Color::grey(0.5));
    return;
  }
  const std::string code = codeText(myAttendance).value_or("");
  if (code == kNoAnswer) return styleAttendanceCircle(button, Value(nullptr));
  const std::string title = attendanceText(code);
  if (title.empty()) return neutralButton(button);
  const ui::Color colour = code == kAttends ? kMeetingBlue
                           : code == kAbsent ? ui::Color::rgb255(255, 0, 0)
                                             : kMeetingYellow;
  fillButton(button, colour, title);
}

MyMeetingItemViewController2::MyMeetingItemViewController2(double tableHeight)
    : MeetingListViewController(tableHeight, kInProgress) {}

std::vector<MeetingListViewController::HeaderTitle> MyMeetingItemViewController2::headerTitles() const {
  const double w = screenWidth();
  return {{"我的考勤", w - 100, 50}, {"会议考勤", w - 50, 50}};
}

void MyMeetingItemViewController2::styleNewCell(MyMeetingTableCell& cell) {
  cell.button2().setBackgroundImage(solid(cell.button1(), kMeetingOrange));
  cell.button2().setTitle("考勤");
  cell.button2().setTitleColor(ui::Color::whiteColor());
}

void MyMeetingItemViewController2::dealWithCell(MyMeetingTableCell& cell, const Dictionary& data) {
  styleAttendanceCircle(cell.button1(), data["myAttendance"]);
}

void MyMeetingItemViewController2::onLeftBtnClick(std::size_t row) {
  if (row >= rows().size()) return;
  auto* cell = dynamic_cast<MyMeetingTableCell*>(tableView()->cellForRow({0, row}));
  const std::string title = cell ? cell->button1().currentTitle() : attendanceText(codeText(rows()[row]["myAttendance"]).value_or(""));
  if (title != "请假" && title != "代参") return;
  requestQingjiaDatasWithConfig(rows()[row]["confId"].stringValue());
}

std::string MyMeetingItemViewController2::substituteText(const Value& record) {
  const Value& name = record["reParticipatorName"];
  if (!name.isString() || name.string().empty()) return {};
  std::string text;
  for (const char* key : {"reParticipatorDept", "reParticipatorPosition", "reParticipatorName"}) {
    const Value& part = record[key];
    if (!part.isString() || part.string().empty()) continue;
    if (!text.empty()) text += ' ';
    text += part.string();
  }
  return text;
}

void MyMeetingItemViewController2::requestQingjiaDatasWithConfig(const std::string& confId) {
  auto me = self<MyMeetingItemViewController2>();
  sendMeetingCall(
      leave(userCode(), confId),
      [me](const Dictionary& reply) {
        const Value& record = reply["result"];
        if (!record.isDictionary()) return me->toast(kNoRecordText, kOtherToastOffset);
        const Value& reason = record["leaveReason"];
        me->showLeaveWithReason(reason.isString() ? reason.string() : "", substituteText(record));
      },
      [me](const std::string& message) { me->toast(message, kOtherToastOffset); });
}

void MyMeetingItemViewController2::showLeaveWithReason(const std::string& reason, const std::string& person) {
  if (!tableView()) return;
  // The card goes over the list; the tab's own background stays as it is.
  std::make_shared<VeskAFLRView>(reason, person)->showInView(*tableView());
}

void MyMeetingItemViewController2::onRightBtnClick(std::size_t row) {
  if (row >= rows().size()) return;
  pushScreenNamed(navigationController(), kAttendanceScreen,
                  Dictionary{{"from", Value("1")},
                             {"confId", Value(rows()[row]["confId"].stringValue())},
                             {"userRole", Value(userRole())}});
}

MyMeetingItemViewController3::MyMeetingItemViewController3(double tableHeight)
    : MeetingListViewController(tableHeight, kHeld) {}

MyMeetingItemViewController3::~MyMeetingItemViewController3() {
  if (moreSelectionView_) moreSelectionView_->removeFromSuperview();
}

std::vector<MeetingListViewController::HeaderTitle> MyMeetingItemViewController3::headerTitles() const {
  const double w = screenWidth();
  return {{"我的考勤", w - 100, 50}, {"更多", w - 50, 50}};
}

void MyMeetingItemViewController3::styleNewCell(MyMeetingTableCell& cell) {
  cell.button2().setBackgroundImage(business::subAppImage("more"));
  cell.button2().setBorderWidth(1);
  cell.button2().setBorderColor(ui::Color::rgb255(72, 153, 223));
  cell.button2().setTitle(std::nullopt);
}

std::string MyMeetingItemViewController3::timeText(const Value& time) const {
  return listTime(time.stringValue().substr(0, 16));
}

void MyMeetingItemViewController3::dealWithCell(MyMeetingTableCell& cell, const Dictionary& data) {
  styleAttendanceCircle(cell.button1(), data["myAttendance"]);
}

void MyMeetingItemViewController3::onLeftBtnClick(std::size_t) {}

void MyMeetingItemViewController3::onRightBtnClick(std::size_t row) {
  if (row >= rows().size()) return;
  currentSelectIndex_ = row;
  if (!moreSelectionView_) buildMoreSelectionView();
  moreSelectionView_->setHidden(false);
  popBox();
}

void MyMeetingItemViewController3::buildMoreSelectionView() {
  std::weak_ptr<MyMeetingItemViewController3> weak = self<MyMeetingItemViewController3>();
  CircleBox shown = showCircleBox({{"考勤", kMeetingOrange, std::nullopt},
                                   {"任务", ui::Color::rgb255(226, 79, 53), std::nullopt},
                                   {"纪要", ui::Color::rgb255(241, 98, 100), std::nullopt},
                                   {"", ui::Color::clearColor(), business::subAppImage("close")}},
                                  [weak](int tag) {
                                    if (auto list = weak.lock()) list->onSelectBtnClick(tag);
                                  });
  shown.box->setTag(kBoxTag);
  moreSelectionView_ = std::move(shown.overlay);
}

void MyMeetingItemViewController3::popBox() {
  if (ui::View* box = moreSelectionView_->viewWithTag(kBoxTag)) popCircleBox(*box);
}

void MyMeetingItemViewController3::onSelectBtnClick(int tag) {
  if (moreSelectionView_) moreSelectionView_->setHidden(true);
  if (currentSelectIndex_ >= rows().size()) return;
  const std::string confId = rows()[currentSelectIndex_]["confId"].stringValue();
  switch (tag) {
    case 0:
      foundation::LogUtil::debug("传来的管理员 " + userRole());
      pushScreenNamed(navigationController(), kAttendanceScreen,
                      Dictionary{{"from", Value("1")}, {"confId", Value(confId)}, {"userRole", Value(userRole())}});
      break;
    case 1: {
      std::weak_ptr<MyMeetingItemViewController3> weak = self<MyMeetingItemViewController3>();
      platform::mainQueue().async([weak, confId] {
        if (auto list = weak.lock()) {
          pushScreenNamed(list->navigationController(), kTasksScreen,
                          Dictionary{{"confId", Value(confId)}, {"comefrom", Value("huiyi")}});
        }
      });
      break;
    }
    case 2:
      pushScreenNamed(navigationController(), kMinutesScreen, Dictionary{{"confId", Value(confId)}});
      break;
    default:
      break;
  }
}

// ---- MyMeetingViewController ----

void MyMeetingViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const ui::Rect screen = ui::Screen::bounds();
  const double w = screen.width();
  const double h = screen.height();
  const double a = w / 3;
  const double n = navigationController() ? navigationController()->navigationBar().frame().height() : kBarHeight;
  const double s = ui::Screen::statusBarHeight();
  setTitle("我的会议");
  view()->setBackgroundColor(ui::Color::whiteColor());
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  const char* titles[] = {"待召开", "召开中", "已召开"};
  std::weak_ptr<MyMeetingViewController> weak = sharedAs<MyMeetingViewController>();
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(a * i, 0, a, kTabHeight));
    button->setTitle(titles[i]);
    button->setTitleColor(ui::Color::rgb255(110, 110, 110));
    button->titleLabel().setFont(ui::Font::systemFont(14));
    button->setBackgroundImage(ui::Image::imageWithColor(ui::Color::whiteColor()));
    button->setBackgroundImage(ui::Image::imageWithColor(ui::Color::grey(0.9)), ui::kControlStateHighlighted);
    button->setTag(i);
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto pager = weak.lock()) pager->onBtnClick(c.tag());
    });
    view()->addSubview(button);
    tabButtons_.push_back(button);
    if (i < 2) view()->addSubview(business::lineWithColor(ui::Color::grey(0.95), ui::Rect(a * (i + 1) - 1, 7, 1, 26)));
  }
  view()->addSubview(business::lineWithColor(ui::Color::grey(0.9), ui::Rect(0, 40, w, 1)));
  slideLine_ = business::lineWithColor(ui::Color::rgb255(254, 73, 0), ui::Rect(20, 40, a - 40, 1));
  view()->addSubview(slideLine_);
  scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 41, w, h - n - s - 1));
  scrollView_->setPagingEnabled(true);
  scrollView_->setContentSize({w * 3, scrollView_->frame().height()});
  scrollView_->setDelegate(weak);
  view()->addSubview(scrollView_);
  const double tableHeight = h - s - n - 70;
  controllerArray_ = {std::make_shared<MyMeetingItemViewController1>(tableHeight),
                      std::make_shared<MyMeetingItemViewController2>(tableHeight),
                      std::make_shared<MyMeetingItemViewController3>(tableHeight)};
  for (std::size_t i = 0; i < controllerArray_.size(); ++i) {
    auto& list = controllerArray_[i];
    addChildViewController(list);
    const auto& page = list->view();  // loads it: the list asks for its first page
    page->setFrame(ui::Rect(static_cast<double>(i) * w, 0, page->frame().width(), page->frame().height()));
    scrollView_->addSubview(page);
    list->didMoveToParentViewController(this);
  }
}

void MyMeetingViewController::moveLineToPage(double page) {
  const double a = ui::Screen::bounds().width() / 3;
  auto line = slideLine_;
  const double x = page * a + (a - line->frame().width()) / 2;
  ui::animate(0.2, [line, x] { business::setX(*line, x); });
}

void MyMeetingViewController::onBtnClick(int tag) {
  if (!scrollView_) return;
  scrollView_->setContentOffset({ui::Screen::bounds().width() * tag, 0}, true);
  moveLineToPage(tag);
}

void MyMeetingViewController::scrollViewDidEndDecelerating(ui::ScrollView& scrollView) {
  const double w = ui::Screen::bounds().width();
  moveLineToPage(std::floor(scrollView.contentOffset().x / w));
}

}  // namespace meetings
