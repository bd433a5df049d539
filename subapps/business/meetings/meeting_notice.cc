/*
 * Shows one meeting's notice and sends the user's answers to it. Loading the view asks for the
 * leave record and then builds the table and the button bar. Each appearance fetches the details,
 * which noticeEntries flattens into datas_, and a table reload then has heightForRow and
 * cellForRow read the same slots. A bar button carries only its position as a tag, so
 * onOperationBtnClick has to read that position with the same `from` and `isFromMessage` that
 * noticeBarButtons used. Ending a meeting runs through several callbacks, with selectedTime_
 * carrying the chosen time between them.
 */
#include "subapps/business/meetings/meeting_notice.h"

#include "foundation/log_util.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "subapps/business/meetings/meeting_lists.h"
#include "subapps/business/meetings/meeting_notice_cells.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/date_helpers.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

constexpr double kNavigationBarHeight = 44;
// Row 0 is the header and rows 1 to 6 carry data. The id list and switch in cellForRow, the switch
// in heightForRow and kLinkRow all depend on this count and order.
constexpr std::size_t kRows = 7;

double noticeWidth() { return ui::Screen::bounds().width(); }
double noticeHeight() { return ui::Screen::bounds().height(); }
std::string noticeUserCode() { return business::UserinfoUtil::getUserCodeWithoutA5(); }

// A text of the reply, "无" when it is missing or null.
std::string orNone(const Dictionary& result, const char* key) {
  // A key that is present with an empty text stays empty; the placeholder stands only for a
  // missing or null value.
  const Value& v = result[key];
  if (v.isNull() || !result.contains(key)) return "无";
  return v.stringValue();
}

// The details text when there is one, else the names of the list.
std::string peopleText(const Dictionary& result, const char* detailKey, const char* listKey) {
  const Value& detail = result[detailKey];
  // A details text that is present wins even when it is empty; the list is read only when the
  // details are missing or null.
  if (result.contains(detailKey) && !detail.isNull()) return detail.stringValue();
  return joinedNames(result[listKey]);
}

}  // namespace

std::string joinedNames(const Value& list) {
  if (!list.isArray()) return "";
  std::string out;
  // The separator follows the last name too, so the names A and B give "A    B    ".
  for (const Value& name : list.array()) out += name.stringValue() + "    ";
  return out;
}

// Slot numbers are a contract with cellForRow and heightForRow: 0–4 feed row 1, 5–8 row 2, 10–13
// row 4, 14–15 row 5 and 16 row 6. Inserting a key in either list shifts the later slots and puts
// texts under the wrong headings.
NoticeEntries noticeEntries(const Dictionary& r) {
  NoticeEntries e;
  const char* keys[] = {"signerName", "signTime", "confName", "organizeDept", "compereName"};
  for (std::size_t i = 0; i < 5; ++i) e.texts[i] = orNone(r, keys[i]);
  // Both times share one slot, with their labels and the blank line between them already in the
  // text, so the row's cell receives a single string.
  e.texts[5] = "开始时间：" + r["startTime"].stringValue() + "\n\n结束时间：" + r["endTime"].stringValue();
  e.texts[6] = orNone(r, "location");
  e.texts[7] = peopleText(r, "participantsDetail", "joinEmps");
  e.texts[8] = peopleText(r, "attendDetail", "attendEmps");
  // Anything but a list leaves the topics empty, and row 3 is then laid out from an empty array.
  if (r["confSubject"].isArray()) e.topics = r["confSubject"].array();
  const char* later[] = {"dispatchUnit", "draftEmp", "verifyEmp", "others", "headContactEmp", "headTechSupport",
                         "boardChaining"};
  // Starts at 10 because slot 9 is left blank for the topics. "dispatchUnit" therefore lands in
  // 10, "others" in 13 and "boardChaining" in 16.
  for (std::size_t i = 0; i < 7; ++i) e.texts[10 + i] = orNone(r, later[i]);
  return e;
}

// The order within each list matters, since buildView turns the index into the button's tag.
// Adding, removing or moving an entry calls for the same change in onOperationBtnClick.
std::vector<NoticeBarButton> noticeBarButtons(MeetingFrom from, const std::string& userRole, bool isFromMessage) {
  const ui::Color blue = ui::Color::rgb255(47, 193, 255);
  const ui::Color yellow = ui::Color::rgb255(254, 195, 8);
  const ui::Color orange = ui::Color::rgb255(254, 135, 9);
  // Any other role, including the "" that stands for an unset one, gets the shorter bar.
  const bool admin = userRole == kAdministrator;
  switch (from) {
    case MeetingFrom::Upcoming:
      if (admin) return {{"参会", blue}, {"请假", yellow}, {"考勤", orange}};
      return {{"参会", blue}, {"请假", yellow}};
    case MeetingFrom::InProgress:
      if (admin) return {{"考勤", orange}, {"结束会议", ui::Color::rgb255(253, 0, 6)}};
      return {{"考勤", orange}};
    case MeetingFrom::Held:
      // Opened from a message, the bar has no "考勤", so "纪要" moves from position 1 to 0 and "任务"
      // from 2 to 1.
      if (isFromMessage) return {{"纪要", yellow}, {"任务", orange}};
      return {{"考勤", orange}, {"纪要", yellow}, {"任务", orange}};
    case MeetingFrom::StandIn:
      return {{"确定代参", ui::Color::rgb255(17, 139, 208)}, {"拒绝", orange}};
    default:
      return {};
  }
}

bool noticeBarShown(const std::string& personType, bool isFromMessage, MeetingFrom from) {
  return personType == "1" || (isFromMessage && from == MeetingFrom::Held);
}

// Leaves a gap of 10 before, between and after the buttons. On a width of 320 with two buttons:
// (320 − 30) / 2 = 145, so they sit at x = 10 and x = 165, and the second ends at 310.
double noticeBarButtonWidth(double screenWidth, std::size_t n) {
  // A `from` without buttons reaches this with 0, which would otherwise be the divisor.
  if (n == 0) return 0;
  const float count = static_cast<float>(n);
  return static_cast<float>((static_cast<float>(screenWidth) - (10 * count + 10)) / count);
}

// The notice's table: it takes the first responder for the copy menu, whose
// commands pass on to the screen.
class NoticeTableView : public ui::TableView {
 public:
  using ui::TableView::TableView;
  bool canBecomeFirstResponder() const override { return true; }
};

ui::TableView* MeetingDetailViewController::tableView() const { return tableView_.get(); }

platform::Status MeetingDetailViewController::setOpenArguments(const Dictionary& arguments) {
  meetingId = arguments.stringForKey("meetingId");
  if (meetingId.empty()) return platform::Status::invalidArgument("meetingId is required");
  // The number is cast unchecked; a value that the switches below don't list gives a bar without
  // buttons.
  from = static_cast<MeetingFrom>(arguments["from"].intValue());
  // The optional arguments stay unset when absent, which differs from being empty. buildView fills
  // in only an unset personType, and sendDetails takes the reply's role only when userRole is
  // unset, so a role passed as "" is kept.
  if (arguments.contains("personType")) personType = arguments.stringForKey("personType");
  if (arguments.contains("userRole")) userRole = arguments.stringForKey("userRole");
  if (arguments.contains("participatorNo")) participatorNo = arguments.stringForKey("participatorNo");
  isFromMessage = arguments["isFromMessage"].boolValue();
  return platform::Status();
}

void MeetingDetailViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  sendLeave();
  setTitle("会议通知");
  setAutomaticallyAdjustsScrollViewInsets(false);
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(business::colorWithHexString("#ffffff"));
  buildView();
}

void MeetingDetailViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  const double w = noticeWidth();
  // Centres a block a third of the width high on the screen, then subtracts the two bars above the
  // view to get a position within it. For a 320 × 480 screen with a status bar of 20: (480 −
  // 106.7) / 2 − 44 − 20 ≈ 122.7.
  const double top = (noticeHeight() - w / 3) / 2 - kNavigationBarHeight - ui::Screen::statusBarHeight();
  // loading_ is overwritten on the next line, so an overlay left from an earlier appearance has to
  // be taken down while it can still be reached here.
  DSKAlertView::dismissProgress(loading_);
  loading_ = DSKAlertView::showProgressViewWithMsg("加载中..", *view(), static_cast<float>(top));
  sendDetails();
}

void MeetingDetailViewController::buildView() {
  const double w = noticeWidth();
  // The bar's height is taken off even when the bar isn't shown. At a screen height of 480 with a
  // status bar of 20 the table gets 480 − 20 − 44 − 50 = 366, and the bar starts at y = 366.
  const double tableHeight = noticeHeight() - ui::Screen::statusBarHeight() - kNavigationBarHeight - kBarHeight;
  tableView_ = std::make_shared<NoticeTableView>(ui::Rect(0, 0, w, tableHeight), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setDataSource(me());
  tableView_->setDelegate(me());
  // The gesture and button handlers are held by views that this controller owns, so a strong
  // pointer in them would form a cycle and keep the screen alive for good.
  std::weak_ptr<MeetingDetailViewController> weak = me();
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([weak](ui::GestureRecognizer& g) {
    auto self = weak.lock();
    // A long press goes on reporting states as the finger moves and lifts; acting on Began alone
    // opens the menu once per press.
    if (!self || g.state() != ui::GestureState::Began) return;
    if (auto path = self->tableView_->indexPathForRowAtPoint(g.locationInView(self->tableView_.get()))) {
      self->showCopyMenuAtRow(path->row);
    }
  });
  tableView_->addGestureRecognizer(press);
  view()->addSubview(tableView_);

  bottomView_ = std::make_shared<ui::View>(ui::Rect(0, tableHeight, w, kBarHeight));
  bottomView_->setBackgroundColor(ui::Color::grey(0.8));
  // An opener that names no person type is treated as a participant, so the bar shows.
  if (!personType) personType = "1";
  // The buttons below are created in either case; a bar that isn't shown is just never attached to
  // the view.
  if (noticeBarShown(*personType, isFromMessage, from)) view()->addSubview(bottomView_);
  // Uses the role known at this moment. A role that arrives later with the details is sent with
  // subsequent calls but doesn't change the buttons.
  const auto titles = noticeBarButtons(from, userRole.value_or(""), isFromMessage);
  const double bw = noticeBarButtonWidth(w, titles.size());
  for (std::size_t i = 0; i < titles.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10 + i * (bw + 10), 5, bw, 40));
    button->setBackgroundImage(business::imageWithSize(button->frame().size, titles[i].colour));
    button->setTitle(titles[i].title);
    button->setTitleColor(ui::Color::whiteColor());
    button->titleLabel().setFont(ui::Font::systemFont(15));
    button->setCornerRadius(5);
    button->setClipsToBounds(true);
    // The tag is all that the tap handler learns about the button.
    button->setTag(static_cast<int>(i));
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->onOperationBtnClick(c.tag());
    });
    bottomView_->addSubview(button);
    buttons_.push_back(button);
  }
}

void MeetingDetailViewController::toast(const std::string& text) {
  DSKAlertView::showAlertViewWithMsg(text, *view(), kToastOffset);
}

std::shared_ptr<DSKAlertView> MeetingDetailViewController::progress(const std::string& text) {
  return DSKAlertView::showProgressViewWithMsg(text, *view());
}

void MeetingDetailViewController::sendLeave() {
  auto self = me();
  sendMeetingCall(
      leave(noticeUserCode(), meetingId),
      [self](const Dictionary& reply) {
        const Value& record = reply["result"];
        // Without a record, planStatus_ and reParticipatorName_ keep their values and no line is
        // added.
        if (!record.isDictionary()) return;
        self->planStatus_ = record["planStatus"].stringValue();
        // The name decides whether there is a substitute at all. With one, department, position
        // and name are joined by spaces; without one the text is empty, which the check below
        // relies on.
        self->reParticipatorName_ = record["reParticipatorName"].isString()
                                        ? record["reParticipatorDept"].stringValue() + " " +
                                              record["reParticipatorPosition"].stringValue() + " " +
                                              record["reParticipatorName"].stringValue()
                                        : "";
        if (self->from != MeetingFrom::Notice || self->planStatus_ != kSubstitute || self->reParticipatorName_.empty() ||
            !self->view()) {
          return;
        }
        const double w = noticeWidth();
        // Starts with zero height because the text must be set, with its font and wrapping, before
        // labelHeight can measure it. The frame is then set so that the label's bottom edge meets
        // the bottom of the content area.
        auto line = std::make_shared<ui::Label>(ui::Rect(0, 0, w, 0));
        line->setText("已由" + self->reParticipatorName_ + "代参");
        line->setTextColor(ui::Color::whiteColor());
        line->setFont(ui::Font::systemFont(13));
        line->setNumberOfLines(0);
        line->setLineBreakMode(ui::LineBreakMode::WordWrap);
        line->setBackgroundColor(ui::Color::rgb255(0, 122, 255));
        const double h = business::labelHeight(*line);
        // This overlaps the strip kept for the bar, which has no buttons for a Notice.
        line->setFrame(ui::Rect(0, noticeHeight() - ui::Screen::statusBarHeight() - kNavigationBarHeight - h, w, h));
        self->view()->addSubview(line);
        self->planLine_ = line;
      },
      [self](const std::string& message) {
        // The leave request goes out before the overlay exists, so the handler looks it up through
        // loading_ when the failure arrives instead of capturing it.
        DSKAlertView::dismissProgress(self->loading_);
        self->loading_.reset();
        self->toast(message);
      });
}

void MeetingDetailViewController::sendDetails() {
  auto self = me();
  // Each request keeps its own overlay. If the screen appears again before the reply, loading_
  // already points to a newer one, and the older reply must not dismiss that.
  auto overlay = loading_;
  sendMeetingCall(
      getConfDetailsById(meetingId, noticeUserCode()),
      [self, overlay](const Dictionary& reply) {
        DSKAlertView::dismissProgress(overlay);
        // A result that isn't a dictionary is handled as an empty one, so the rows show their
        // placeholders and the table still leaves its unloaded state.
        const Dictionary result = reply["result"].isDictionary() ? reply["result"].dictionary() : Dictionary{};
        self->confStatus_ = result["confStatus"].stringValue();
        // A reply without a role gives none: rights are the server's to decide.
        if (!self->userRole) self->userRole = result.contains("userRole") ? result["userRole"].stringValue() : "";
        self->datas_ = noticeEntries(result);
        if (self->tableView_) self->tableView_->reloadData();
      },
      [self, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        // datas_ isn't touched on failure, so details from an earlier appearance stay on show.
        self->toast(message);
      });
}

// Tags are positions in the list that noticeBarButtons returned, so the same number means
// different things from case to case.
void MeetingDetailViewController::onOperationBtnClick(int tag) {
  auto* nav = navigationController();
  const Dictionary minutes{{"confId", Value(meetingId)}};
  const Dictionary tasks{{"confId", Value(meetingId)}, {"comefrom", Value("huiyi")}};
  // Capturing by reference works because this is called only before the method returns; it must
  // not be stored in a handler.
  auto attendance = [&](const char* attendanceFrom) {
    pushScreenNamed(nav, kAttendanceScreen,
                    Dictionary{{"from", Value(attendanceFrom)},
                               {"confId", Value(meetingId)},
                               {"userRole", Value(userRole.value_or(""))}});
  };
  switch (from) {
    case MeetingFrom::Upcoming:
      if (tag == 0) {
        auto self = me();
        auto overlay = progress("正在修改参会状态..");
        sendMeetingCall(
            ansAttendance(noticeUserCode(), meetingId, userRole.value_or(""), kAttends, "1"),
            [self, overlay](const Dictionary&) {
              DSKAlertView::dismissProgress(overlay);
              self->toast("成功");
            },
            [self, overlay](const std::string& message) {
              DSKAlertView::dismissProgress(overlay);
              self->toast(message);
            });
      } else if (tag == 1) {
        pushScreenNamed(nav, QingJiaViewController::kClassName, Dictionary{{"confId", Value(meetingId)}});
      } else if (tag == 2 && userRole == kAdministrator) {
        attendance("2");
      }
      break;
    case MeetingFrom::InProgress:
      if (tag == 0) {
        attendance("1");
      } else if (tag == 1) {
        // The sheet only picks the time. The call goes out after DatePickerViewDidSelectDate has
        // asked for confirmation and clickedButtonAtIndex has received it.
        auto sheet = std::make_shared<DatePickerView>();
        sheet->datePickerMode = static_cast<std::int64_t>(ui::DatePickerMode::DateAndTime);
        sheet->delegate = me();
        sheet->show();
      }
      break;
    case MeetingFrom::Held:
      if (isFromMessage) {
        if (tag == 0) pushScreenNamed(nav, kMinutesScreen, minutes);
        if (tag == 1) pushScreenNamed(nav, kTasksScreen, tasks);
      } else {
        if (tag == 0) attendance("1");
        if (tag == 1) pushScreenNamed(nav, kMinutesScreen, minutes);
        if (tag == 2) pushScreenNamed(nav, kTasksScreen, tasks);
      }
      break;
    case MeetingFrom::StandIn:
      // Position 0, "确定代参", sends "1" and position 1, "拒绝", sends "0".
      if (tag == 0 || tag == 1) answerReJoin(tag == 0 ? "1" : "0");
      break;
    default:
      break;
  }
}

void MeetingDetailViewController::answerReJoin(const std::string& status) {
  auto self = me();
  auto overlay = progress("提交中..");
  // Switches the whole bar, so accepting and refusing are blocked together. Only the failure
  // handler turns it on again.
  auto enable = [self](bool on) {
    for (const auto& b : self->buttons_) b->setEnabled(on);
  };
  // This call identifies the user by getEmpID, unlike the leave, details and attendance calls,
  // which send noticeUserCode.
  std::string substitute = business::UserinfoUtil::getEmpID();
  // The free function needs its namespace here, because the member of the same name hides it.
  sendMeetingCall(
      meetings::answerReJoin(substitute, meetingId, status, participatorNo),
      [self, overlay](const Dictionary&) {
        DSKAlertView::dismissProgress(overlay);
        self->toast("应答成功");
      },
      [self, overlay, enable](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        self->toast(message);
        enable(true);
      });
  // The answer cannot go twice while it is outstanding.
  enable(false);
}

void MeetingDetailViewController::DatePickerViewDidSelectDate(DatePickerView&, double date) {
  // Kept in a field because the alert answers later, in another callback. After a cancel the value
  // remains but isn't sent, and the next pick replaces it.
  selectedTime_ = business::stringWithTimestamp(date, "yyyy-MM-dd HH:mm:ss");
  auto alert = std::make_shared<ui::AlertView>("提示", "确定结束该会议吗？", me(), "取消",
                                               std::vector<std::string>{"确定"});
  alert->show();
}

void MeetingDetailViewController::clickedButtonAtIndex(ui::AlertView&, int index) {
  // Index 0 is the cancel button, and "确定" follows as 1.
  if (index == 1) finishMeeting();
}

void MeetingDetailViewController::finishMeeting() {
  auto self = me();
  auto overlay = progress("正在结束会议..");
  sendMeetingCall(
      finishConf(meetingId, selectedTime_, userRole.value_or("")),
      [self, overlay](const Dictionary&) {
        DSKAlertView::dismissProgress(overlay);
        self->toast("结束会议成功");
      },
      [self, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        self->toast(message);
      });
}

void MeetingDetailViewController::showCopyMenuAtRow(std::size_t row) {
  if (!tableView_ || row >= kRows) return;
  // Must be set before the menu is shown, since canPerformAction offers copy only once a row is
  // remembered.
  menuRow_ = row;
  // The menu looks for its commands from the first responder onwards; the table takes that place
  // and passes them on to this controller.
  tableView_->becomeFirstResponder();
  auto& menu = ui::EditMenu::sharedMenuController();
  menu.setTargetRect(tableView_->rectForRow({0, row}), tableView_.get());
  menu.setMenuVisible(true, true);
}

bool MeetingDetailViewController::canPerformAction(std::string_view action) const {
  return action == ui::kEditActionCopy && menuRow_.has_value();
}

bool MeetingDetailViewController::performAction(std::string_view action) {
  // The result tells whether the command was handled here, not whether a text reached the
  // pasteboard; copyRow decides that.
  if (action != ui::kEditActionCopy || !menuRow_) return false;
  copyRow(*menuRow_);
  return true;
}

void MeetingDetailViewController::copyRow(std::size_t row) {
  if (row != kLinkRow || !tableView_) return;
  // The text comes from the cell on screen, not from datas_. If the table has no cell for the row,
  // the cast yields null and the pasteboard keeps its content.
  if (auto* cell = dynamic_cast<MeetingNotificationSecSixCell*>(tableView_->cellForRow({0, row}))) {
    ui::Pasteboard::generalPasteboard().setString(cell->linksG().text());
  }
}

std::size_t MeetingDetailViewController::numberOfRows(ui::TableView&, std::size_t) { return kRows; }

std::shared_ptr<ui::TableViewCell> MeetingDetailViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  // One reuse id per row, in row order. This keeps a recycled cell in the class its row expects,
  // which the unchecked static_casts below depend on.
  const char* ids[] = {MeetingNotificationSecHeaderCell::kReuseIdentifier, MeetingNotificationSecOneCell::kReuseIdentifier,
                       MeetingNotificationSecTwoCell::kReuseIdentifier,    MeetingNotificationSecThreeCell::kReuseIdentifier,
                       MeetingNotificationSecFourCell::kReuseIdentifier,   MeetingNotificationSecFiveCell::kReuseIdentifier,
                       MeetingNotificationSecSixCell::kReuseIdentifier};
  // Holds the index within the id list; a row past the end would be served as the last one.
  const std::size_t row = std::min<std::size_t>(path.row, kRows - 1);
  auto cell = table.dequeueReusableCell(ids[row]);
  if (!cell) {
    switch (row) {
      case 0: cell = std::make_shared<MeetingNotificationSecHeaderCell>(); break;
      case 1: cell = std::make_shared<MeetingNotificationSecOneCell>(); break;
      case 2: cell = std::make_shared<MeetingNotificationSecTwoCell>(); break;
      case 3: cell = std::make_shared<MeetingNotificationSecThreeCell>(); break;
      case 4: cell = std::make_shared<MeetingNotificationSecFourCell>(); break;
      case 5: cell = std::make_shared<MeetingNotificationSecFiveCell>(); break;
      default: cell = std::make_shared<MeetingNotificationSecSixCell>(); break;
    }
  }
  // Until the first details reply the cells are returned unfilled.
  if (!datas_) return cell;
  const auto& t = datas_->texts;
  // Runs for recycled cells as well as new ones, so texts from before a reload are replaced. Row 0
  // takes no data.
  switch (row) {
    case 1: static_cast<MeetingNotificationSecOneCell&>(*cell).setDataWithIssuer(t[0], t[1], t[2], t[3], t[4]); break;
    case 2: static_cast<MeetingNotificationSecTwoCell&>(*cell).setDataWithMeetingTime(t[5], t[6], t[7], t[8]); break;
    case 3: static_cast<MeetingNotificationSecThreeCell&>(*cell).setDataWithDiscuss(datas_->topics); break;
    case 4: static_cast<MeetingNotificationSecFourCell&>(*cell).setDataWithdispatchUnit(t[10], t[11], t[12], t[13]); break;
    case 5: static_cast<MeetingNotificationSecFiveCell&>(*cell).setDataWithcontacts(t[14], t[15]); break;
    case 6: static_cast<MeetingNotificationSecSixCell&>(*cell).setDataWithlinks(t[16]); break;
    default: break;
  }
  return cell;
}

// Each case has to pass the same slots as its counterpart in cellForRow, or a row is measured for
// a different text than it shows.
double MeetingDetailViewController::heightForRow(ui::TableView&, ui::IndexPath path) {
  // Before the details arrive, all the rows take the header's height; the reload in sendDetails
  // then has them measured again.
  if (!datas_ || path.row == 0) return MeetingNotificationSecHeaderCell::kHeight;
  const auto& t = datas_->texts;
  switch (path.row) {
    case 1: return MeetingNotificationSecOneCell::heightWithIssuer(t[0], t[1], t[2], t[3], t[4]);
    case 2: return MeetingNotificationSecTwoCell::heightWithMeetingTime(t[5], t[6], t[7], t[8]);
    case 3: return MeetingNotificationSecThreeCell::heightWithDiscuss(datas_->topics);
    case 4: return MeetingNotificationSecFourCell::heightWithdispatchUnit(t[10], t[11], t[12], t[13]);
    case 5: return MeetingNotificationSecFiveCell::heightWithcontacts(t[14], t[15]);
    default: return MeetingNotificationSecSixCell::heightWithlinks(t[16]);
  }
}

}  // namespace meetings
