/*
 * Shows who received a mass message and who replied, and opens a single chat with a tapped person.
 * On loading, the first screen builds the recipient statistics for its conversation and message,
 * then chooses between a grid of heads with a summary row, a grid alone, or a department tree. The
 * summary row pushes the second screen, which shares the first one's tree rows and statistics and
 * does not rebuild them. Tree rows are one flat list in which a row's level marks its depth, so
 * opening and closing a department inserts or erases a run of rows. Grid and tree both end in
 * openChatWith.
 */
#include "broadcast/ui/mass_recipients_view_controller.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "broadcast/mass_dao.h"
#include "broadcast/mass_reply_stat.h"
#include "chat/chat_screen_state.h"
#include "chat/render/message_view.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "contacts/emp_cell.h"
#include "contacts/permission_util.h"
#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/kvr_loading_view.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/queue.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/url.h"
#include "settings/emp_logo_person.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kRecipientsBackground = ui::Color::rgb255(235, 240, 244);
constexpr double kRecipientsCorner = 10;
constexpr double kNameTop = 60;
constexpr double kNameHeight = 20;
constexpr double kNameFont = 12;
constexpr double kMarkSide = 15;
constexpr double kMarkAt = 45;
// The negative y lifts the badge 7 points above the item's top edge, over the corner of the head.
constexpr ui::Rect kGridBadgeFrame(42, -7, 25, 25);
constexpr double kGridBadgeFont = 14;
constexpr double kRowBadgeWidth = 30;
constexpr double kRowBadgeHeight = 20;
constexpr double kRowBadgeTop = 5;
constexpr double kRowBadgeOverLogo = 15;
constexpr double kRowBadgeFont = 12;
constexpr double kDeptFont = 17;
constexpr double kBadgeCaps = 9;
constexpr double kSummaryFont = 14;
// The zero width is filled in by cellForRow, which knows the screen; the 30 points it takes off
// match the x of 15 on both sides.
constexpr ui::Rect kSummaryLabel(15, 7.5, 0, 30);  // width: the screen's less 30
// The unread count comes before the number of people, and summaryText has to pass its values in
// that order.
constexpr char kSummaryFormat[] = "查看更多回复者(%d条未读/%d人)";
constexpr char kPhoneLoginLog[] = "移动端登录，需要显示手机小图标";

// Statuses 0 and 1 both count as present; status 1 additionally earns the "status_leave" mark in
// the grid.
bool recipientPresent(std::int32_t status) { return status == 0 || status == 1; }

// Both screens span the device's width; the rows' badges stand 40 points
// from its right edge (280 on a 320-point phone).
double recipientsBadgeX() { return platform::deviceProfile().screenWidth - 40; }

// This is the user's own connection state, not a recipient's. While it is anything but 0, the grid
// shows names in black and without marks, whatever the recipients' statuses say.
bool userOnline() { return connection::conn::getConn().userStatus.load() == 0; }

// A row holds either a department or a person, so a row that is not a department can be read as a
// person.
std::int32_t rowLevel(const MassTreeRow& row) {
  if (const auto* dept = std::get_if<std::shared_ptr<store::Dept>>(&row)) return (*dept)->dept_level;
  return std::get<std::shared_ptr<store::Emp>>(row)->emp_level;
}

double rowHeightOf(const MassTreeRow& row) {
  return std::holds_alternative<std::shared_ptr<store::Dept>>(row) ? MassRecipientTreeScreen::kDeptRowHeight
                                                                   : MassRecipientTreeScreen::kEmpRowHeight;
}

// The stretched "app_new_push" badge with a count.
void showCountBadge(ui::Button& badge, std::int32_t count) {
  badge.setTitle(platform::format("%d", {static_cast<std::int64_t>(count)}));
  badge.setBackgroundImage(chat::MessageView::resizeImageWithCapInsets(
      ui::EdgeInsets{kBadgeCaps, kBadgeCaps, kBadgeCaps, kBadgeCaps},
      foundation::StringUtil::getImageByResName("app_new_push")));
  badge.setHidden(false);
}

std::shared_ptr<ui::Button> rowBadge(double x, int tag) {
  auto badge = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(x, kRowBadgeTop, kRowBadgeWidth, kRowBadgeHeight));
  badge->setTag(tag);
  badge->setBackgroundColor(ui::Color::clearColor());
  badge->titleLabel().setFont(ui::Font::systemFont(kRowBadgeFont));
  // Starts hidden, so a row without unread replies needs no further step.
  badge->setHidden(true);
  return badge;
}

// Rows following `row` deeper than its level: where they end.
std::size_t endOfSubtree(const std::vector<MassTreeRow>& rows, std::size_t row) {
  const std::int32_t level = rowLevel(rows[row]);
  std::size_t end = row + 1;
  while (end < rows.size() && rowLevel(rows[end]) > level) ++end;
  return end;
}

}  // namespace

// ---- grid geometry ----

MassRecipientGrid MassRecipientGrid::forDevice(const platform::DeviceProfile& device) {
  // The tablet test comes first, so a tablet is not matched by its side length. Sizes without a
  // case of their own get the same grid as the tablet.
  if (device.idiom == platform::UserInterfaceIdiom::Pad) return MassRecipientGrid{4, 5, 12};
  if (device.longerSide() == 736) return MassRecipientGrid{5, 9, 15};
  if (device.longerSide() == 667) return MassRecipientGrid{4, 10, 22};
  return MassRecipientGrid{4, 5, 12};
}

ui::Rect MassRecipientGrid::itemFrame(std::size_t index) const {
  // At least one column, so the division and the remainder below cannot divide by zero.
  const auto n = static_cast<std::size_t>(std::max(columns, 1));
  // People fill a row from left to right. With 4 columns, index 5 lands in column 1 of row 1,
  // counting from 0.
  const double column = static_cast<double>(index % n);
  const double row = static_cast<double>(index / n);
  return ui::Rect(margin + 5 + gap + (kItemSide + gap) * column, kTop + kRowStep * row, kItemSide, kItemSide);
}

double MassRecipientGrid::height(std::size_t people) const {
  const auto n = static_cast<std::size_t>(std::max(columns, 1));
  // Rounds up: 9 people in 4 columns give (9 + 3) / 4 = 3 rows, so two row steps are added to the
  // base height. Nobody, or a single row, gives the base height alone.
  const std::size_t rows = (people + n - 1) / n;
  return (rows > 1 ? kRowStep * static_cast<double>(rows - 1) : 0) + kBaseHeight;
}

std::string massRecipientLogoUrl(const std::string& logoId) {
  // The id is escaped as a single URL component, so a reserved character in it cannot change the
  // structure of the address.
  return foundation::ServerConfig::shareServerConfig().getLogoFileDownloadUrl() +
         platform::percentEscape(logoId, platform::PercentSet::Component);
}

// ---- the tree, shared by both screens ----

void MassRecipientTreeScreen::addBackButton() {
  // The button's action is held by this screen's own navigation item. A strong reference in it
  // would make a cycle and keep the screen alive after it is popped.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    auto me = weak.lock();
    if (me && me->navigationController()) me->navigationController()->popViewController(true);
  });
}

void MassRecipientTreeScreen::takeSharedChat() {
  // Fetched once and kept; later calls change nothing, so openChatWith can call it whether or not
  // viewDidLoad already has.
  if (!talkSession) talkSession = chat::talkSessionViewController::getTalkSession();
}

std::size_t MassRecipientTreeScreen::numberOfRows(ui::TableView&, std::size_t) { return otheremps_Array->size(); }

double MassRecipientTreeScreen::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // A row past the end gets a person's height here, level 0 below and an empty cell in cellForRow,
  // so an index left over from a longer list is not read out of bounds.
  return indexPath.row < otheremps_Array->size() ? rowHeightOf((*otheremps_Array)[indexPath.row]) : kEmpRowHeight;
}

int MassRecipientTreeScreen::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < otheremps_Array->size() ? rowLevel((*otheremps_Array)[indexPath.row]) : 0;
}

std::shared_ptr<ui::TableViewCell> MassRecipientTreeScreen::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (indexPath.row >= otheremps_Array->size()) return std::make_shared<ui::TableViewCell>();
  const MassTreeRow& row = (*otheremps_Array)[indexPath.row];
  if (const auto* dept = std::get_if<std::shared_ptr<store::Dept>>(&row)) {
    // A fresh row each time: a department row is never reused.
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->textLabel().setFont(ui::Font::systemFont(kDeptFont));
    cell->imageView().setImage(
        foundation::StringUtil::getImageByResName((*dept)->isExtended ? "Arrow_pic02.png" : "Arrow_pic01.png"));
    cell->textLabel().setText((*dept)->dept_name);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    auto badge = rowBadge(badgeX(), kDeptBadgeTag);
    cell->contentView().addSubview(badge);
    // Any non-zero total is shown; at zero the badge stays hidden as made.
    if ((*dept)->totalNum != 0) showCountBadge(*badge, (*dept)->totalNum);
    return cell;
  }
  const auto& person = std::get<std::shared_ptr<store::Emp>>(row);
  auto cell = contacts::EmpCell::dequeue(table, kEmpCellId, nullptr);
  // A reused row already has its badge, found by its tag, so one is added just the first time. The
  // plain pointer stays valid after the local shared pointer ends because the content view holds
  // the badge.
  auto* badge = dynamic_cast<ui::Button*>(cell->contentView().viewWithTag(kEmpBadgeTag));
  if (!badge) {
    auto made = rowBadge(badgeX(), kEmpBadgeTag);
    cell->contentView().addSubview(made);
    badge = made.get();
  }
  cell->configureCell(*person);
  badge->setUserInteractionEnabled(false);
  // Both outcomes are set for every row, since a reused cell still carries the previous person's
  // badge.
  if (person->unread < 1) {
    badge->setHidden(true);
  } else {
    // Moves the badge from the right edge, where it was made, over the person's head.
    badge->setFrame(ui::Rect(kRowBadgeOverLogo, kRowBadgeTop, kRowBadgeWidth, kRowBadgeHeight));
    showCountBadge(*badge, person->unread);
  }
  return cell;
}

void MassRecipientTreeScreen::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= otheremps_Array->size()) return;
  // A copy, not a reference: opening or closing a department changes the list the row lives in,
  // and the copy keeps its department or person alive meanwhile.
  const MassTreeRow row = (*otheremps_Array)[indexPath.row];
  if (std::holds_alternative<std::shared_ptr<store::Dept>>(row)) {
    toggleDept(table, indexPath.row);
    return;
  }
  openChatWith(std::get<std::shared_ptr<store::Emp>>(row));
}

void MassRecipientTreeScreen::toggleDept(ui::TableView& table, std::size_t row) {
  std::vector<MassTreeRow>& rows = *otheremps_Array;
  if (row >= rows.size() || !std::holds_alternative<std::shared_ptr<store::Dept>>(rows[row])) return;
  // Held by its own pointer, because the insertions and erasures below move the elements of the
  // list.
  const auto dept = std::get<std::shared_ptr<store::Dept>>(rows[row]);
  if (dept->isExtended) {
    dept->isExtended = false;
    // Erases everything deeper, including the contents of departments opened further down. The
    // department's own row stays at its index.
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(row + 1),
               rows.begin() + static_cast<std::ptrdiff_t>(endOfSubtree(rows, row)));
    table.reloadData();
    return;
  }
  // Measured before the list changes, while the table's layout still matches the rows.
  const double y = table.rectForRow(ui::IndexPath{0, row}).origin.y;
  const std::int32_t level = dept->dept_level;
  const std::string id = std::to_string(dept->dept_id);
  std::vector<MassTreeRow> below;
  if (stat) {
    // People come before the sub-departments, and both get a level one deeper than this
    // department. endOfSubtree depends on that level to find these rows again when the department
    // closes.
    for (auto& person : stat->getTempDeptEmpInfoWithLevel(id, level + 1, dept->isChecked)) below.emplace_back(person);
    for (auto& sub : stat->getTempDeptInfoWithLevel(id, level + 1, dept->isChecked)) {
      below.emplace_back(std::make_shared<store::Dept>(std::move(sub)));
    }
  }
  // Without statistics the list below is empty; the department is still marked open, with no rows
  // under it.
  rows.insert(rows.begin() + static_cast<std::ptrdiff_t>(row + 1), below.begin(), below.end());
  dept->isExtended = true;

  // At most one open department per level: the first other one found from
  // the top closes.
  double removedHeight = 0;
  bool closedAbove = false;
  // The new rows were inserted after the tapped one, so its index still points to this department
  // and can be compared with the index of the one being closed. The level test keeps parents and
  // children of the tapped department open.
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto* other = std::get_if<std::shared_ptr<store::Dept>>(&rows[i]);
    if (!other || (*other)->dept_id == dept->dept_id || (*other)->dept_level != level || !(*other)->isExtended) continue;
    (*other)->isExtended = false;
    const std::size_t end = endOfSubtree(rows, i);
    // The heights are added up before the erase, as the rows are needed to tell people from
    // departments.
    for (std::size_t j = i + 1; j < end; ++j) removedHeight += rowHeightOf(rows[j]);
    rows.erase(rows.begin() + static_cast<std::ptrdiff_t>(i + 1), rows.begin() + static_cast<std::ptrdiff_t>(end));
    // Closing a department further down does not move the tapped row, so only one above it affects
    // the offset.
    closedAbove = i < row;
    break;
  }
  table.reloadData();
  // The opened department's row stays where it was tapped.
  const double offset = closedAbove && y - removedHeight >= 0 ? y - removedHeight : y;
  table.setContentOffset(ui::Point(0, offset));
  table.reloadData();
}

void MassRecipientTreeScreen::openChatWith(const std::shared_ptr<store::Emp>& person) {
  if (!person) return;
  // The same gate as the card and the tree: a colleague the rules keep from
  // messages gets the alert, and his replies stay unread here.
  // The reply statistics read bare employee rows: the rules live with the
  // stored colleague.
  const auto stored = store::uVarloDAO::getDatabase().getEmpInfo(std::to_string(person->emp_id));
  if (!contacts::PermissionUtil::mayOpenChat(stored ? *stored : *person)) {
    contacts::PermissionUtil::showAlertWhenCanNotSendMsg(*person);
    return;
  }
  // Runs after the permission check and before the chat is set up, so a refused tap returns
  // without transferring the replies.
  MassDAO::getDatabase().transferMassMsgByMsgId(msg_id, person->emp_id, person->unread);
  takeSharedChat();
  // The chat screen is one shared instance, so these fields overwrite the conversation it held
  // before. They are set ahead of the navigation so that it comes up with this person.
  talkSession->talkType = chat::kTalkTypeSingle;
  talkSession->titleStr = person->emp_name().value_or(person->storedEmpName());
  talkSession->setConvId(std::to_string(person->emp_id));
  talkSession->convEmps = {person};
  talkSession->needUpdateTag = true;
  talkSession->fromType = 1;
  auto* nav = navigationController();
  if (!nav) return;
  // The shared chat may already lie below this screen, for instance when the recipients were
  // opened from it. A navigation stack must not hold the same controller twice, so in that case
  // the screens above it are popped and nothing is pushed.
  for (const auto& screen : nav->viewControllers()) {
    if (screen.get() == talkSession.get()) {
      nav->popToViewController(talkSession.get(), true);
      return;
    }
  }
  nav->pushViewController(talkSession, true);
}

// ---- the recipients screen ----

platform::Status broadcastRecordMemberViewController::setOpenArguments(const platform::Dictionary& arguments) {
  // An unknown key is refused, not ignored, and the message names the two that are accepted.
  for (const auto& [key, value] : arguments) {
    if (key != "conv_id" && key != "msg_id") {
      return platform::Status::invalidArgument("unknown argument " + key + " (conv_id, msg_id)");
    }
  }
  const std::string id = arguments.stringForKey("msg_id");
  // One to nine decimal digits. The largest, 999999999, is below 2147483647, so the conversion
  // fits a 32-bit integer; signs and spaces are refused.
  if (id.empty() || id.size() > 9 || id.find_first_not_of("0123456789") != std::string::npos) {
    return platform::Status::invalidArgument("msg_id is the local id of a sent mass message");
  }
  const std::string conv = arguments.stringForKey("conv_id");
  if (conv.empty()) return platform::Status::invalidArgument("conv_id is the mass conversation");
  // Assigned after both values have passed their checks, so a refused call leaves the screen's
  // fields as they were.
  conv_id = conv;
  msg_id = platform::intValueOf(id);
  return platform::Status();
}

void broadcastRecordMemberViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  MassDAO& massDAO = MassDAO::getDatabase();
  // The rest of the method reads from these statistics, and the tree and the pushed replies screen
  // go on using them, so they are created first.
  stat = massDAO.createTempDeptAndEmpByConvID(conv_id, msg_id);
  emps_Array = stat->getEmpsEqAndAboveTreeRank();
  show_type = 0;
  // Replaces the tree's rows with the departments under parent "0" at level 0. The shared list is
  // emptied in place, not exchanged for a new one.
  auto topLevel = [this] {
    otheremps_Array->clear();
    for (auto& d : stat->getTempDeptInfoWithLevel("0", 0, false)) {
      otheremps_Array->emplace_back(std::make_shared<store::Dept>(std::move(d)));
    }
  };
  // Three layouts. People at or above the rank threshold give type 0: their grid, plus one summary
  // row for the others. With none of them, a single shared department gives type 2, a grid of the
  // people there; otherwise type 1 shows the department tree in the table itself.
  if (!emps_Array.empty()) {
    topLevel();
    other_num = stat->getBelowThreeEmpNum();
    all_unread_num = stat->getUnReadNumByConvID();
  } else if (stat->isInTheSameDept()) {
    show_type = 2;
    emps_Array = stat->getEmpsEqAndBelowTreeRank();
  } else {
    show_type = 1;
    topLevel();
  }
  takeSharedChat();

  view()->setBackgroundColor(kRecipientsBackground);
  addBackButton();
  const double width = platform::deviceProfile().screenWidth;
  if (show_type != 1) {
    memberScroll_ = std::make_shared<ui::ScrollView>(ui::Rect(0, 0, width, 0));
    memberScroll_->setBackgroundColor(ui::Color::clearColor());
    memberScroll_->setCornerRadius(kRecipientsCorner);
    memberScroll_->setClipsToBounds(true);
    view()->addSubview(memberScroll_);
    // Fills the grid and sets its height from the number of people. The table does not exist yet,
    // so the header is attached further down, when the height is known.
    showMemberScrollow();
  }
  actionTable_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, width, std::trunc(view()->bounds().height() - kBottomBar)),
      show_type == 0 ? ui::TableViewStyle::Grouped : ui::TableViewStyle::Plain);
  // The layout type and the lists have to be settled by now, as the table asks this object for its
  // rows.
  actionTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  actionTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  actionTable_->setBackgroundView(nullptr);
  actionTable_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(actionTable_);
  if (memberScroll_) actionTable_->setTableHeaderView(memberScroll_);
  // Hides the loading indicator after the statistics have been read and the views are in place.
  foundation::KVRLoadingView::currentIndicator()->hiddenForcibly(true);
  foundation::UIAdapterUtil::setExtraCellLineHidden(*actionTable_);
}

ui::Button* broadcastRecordMemberViewController::gridButton(std::size_t index) const {
  // Null for an index past the grid, and for every index in the layout that has no grid.
  return index < gridButtons_.size() ? gridButtons_[index].get() : nullptr;
}

void broadcastRecordMemberViewController::showMemberScrollow() {
  if (!memberScroll_) return;
  // Loops over a copy because removing a view changes the list of subviews being walked.
  for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(memberScroll_->subviews())) sub->removeFromSuperview();
  gridButtons_.clear();
  memberScroll_->setPagingEnabled(false);
  memberScroll_->setShowsHorizontalScrollIndicator(true);
  memberScroll_->setShowsVerticalScrollIndicator(true);
  memberScroll_->setScrollsToTop(false);

  const MassRecipientGrid grid = MassRecipientGrid::forDevice(platform::deviceProfile());
  const double width = memberScroll_->frame().width();
  const double height = grid.height(emps_Array.size());
  auto holder = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, width, height));
  holder->setBackgroundColor(ui::Color::clearColor());
  memberScroll_->addSubview(holder);

  // The buttons belong to this screen, so their actions hold it weakly; a strong reference would
  // be a cycle.
  std::weak_ptr<broadcastRecordMemberViewController> weak = sharedAs<broadcastRecordMemberViewController>();
  const bool online = userOnline();
  for (std::size_t i = 0; i < emps_Array.size(); ++i) {
    const auto& person = emps_Array[i];
    // The tag is the person's index in emps_Array, and iconbuttonAction reads it back that way.
    // Whenever that list changes, the grid has to be rebuilt.
    const int tag = static_cast<int>(i);
    auto item = std::make_shared<ui::View>(grid.itemFrame(i));
    item->setBackgroundColor(ui::Color::clearColor());
    holder->addSubview(item);

    auto head = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                             ui::Rect(0, 0, MassRecipientGrid::kItemSide, MassRecipientGrid::kItemSide));
    head->setBackgroundColor(ui::Color::clearColor());
    head->setTag(tag);
    head->addTarget(weak, ui::kControlEventTouchUpInside, [weak, tag](ui::Control&, ui::ControlEvent) {
      if (auto me = weak.lock()) me->iconbuttonAction(tag);
    });
    setHeadImage(person, head);
    item->addSubview(head);
    gridButtons_.push_back(head);

    auto name = std::make_shared<ui::Label>(ui::Rect(0, kNameTop, MassRecipientGrid::kItemSide, kNameHeight));
    name->setText(person->emp_name().value_or(person->storedEmpName()));
    name->setFont(ui::Font::systemFont(kNameFont));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setBackgroundColor(ui::Color::clearColor());
    // Black unless both the user and the recipient are present; the marks below are for the blue
    // names.
    if (!online || !recipientPresent(person->emp_status())) {
      name->setTextColor(ui::Color::blackColor());
    } else {
      name->setTextColor(ui::Color::blueColor());
      const foundation::LogoPerson who = settings::logoPersonOf(*person);
      const char* mark = nullptr;
      // The phone mark takes precedence: someone away who is logged in on a phone gets
      // "cell_phone", not "status_leave".
      if (foundation::UserDisplayUtil::isLoginWithCellPhone(who)) {
        foundation::LogUtil::debug(kPhoneLoginLog);
        mark = "cell_phone";
      } else if (person->emp_status() == 1) {
        mark = "status_leave";
      }
      if (mark) {
        auto markView = std::make_shared<ui::ImageView>(ui::Rect(kMarkAt, kMarkAt, kMarkSide, kMarkSide));
        markView->setImage(foundation::StringUtil::getImageByResName(mark));
        head->addSubview(markView);
      }
    }
    item->addSubview(name);

    if (person->unread > 0) {
      auto badge = std::make_shared<ui::Button>(ui::ButtonType::Custom, kGridBadgeFrame);
      badge->setTag(tag);
      badge->setBackgroundImage(foundation::StringUtil::getImageByResName("app_new_push.png"));
      badge->setTitle(platform::format("%d", {static_cast<std::int64_t>(person->unread)}));
      badge->titleLabel().setFont(ui::Font::systemFont(kGridBadgeFont));
      item->addSubview(badge);
    }
  }
  memberScroll_->setContentSize(ui::Size(width, height));
  // The frame takes the full content height, so the grid scrolls with the table and not inside
  // itself.
  memberScroll_->setFrame(ui::Rect(0, 0, platform::deviceProfile().screenWidth, height));
  // Set again on a rebuild so that the table takes the header's new height. On the first call
  // there is no table yet.
  if (actionTable_) actionTable_->setTableHeaderView(memberScroll_);
}

void broadcastRecordMemberViewController::setHeadImage(const std::shared_ptr<store::Emp>& person,
                                                       const std::shared_ptr<ui::Button>& button) {
  const foundation::LogoPerson who = settings::logoPersonOf(*person);
  // Without statistics, or without a logo id in them, the default picture is final and no download
  // starts.
  const std::string logo = stat ? stat->logoIdOf(person->emp_id) : std::string();
  if (logo.empty()) {
    button->setBackgroundImage(foundation::ImageUtil::getDefaultLogo(who));
    return;
  }
  const ui::Image stored = foundation::ImageUtil::getOnlineLogo(who);
  if (!stored.isNull()) {
    button->setBackgroundImage(stored);
    return;
  }
  // Stands in while the download runs, and remains if it fails.
  button->setBackgroundImage(foundation::ImageUtil::getDefaultLogo(who));
  const std::string id = std::to_string(person->emp_id);
  const std::string path = foundation::StringUtil::getLogoFilePathBy(id, person->emp_logo());
  const std::string grey = foundation::StringUtil::getOfflineLogoFilePathBy(id, person->emp_logo());
  const std::string url = massRecipientLogoUrl(logo);
  // Read here on the main thread. The background block gets plain values and does not touch the
  // employee object.
  const bool present = recipientPresent(person->emp_status());
  // The screen may be closed or its grid rebuilt before the download ends; a weak pointer lets the
  // button go and the result is then dropped.
  std::weak_ptr<ui::Button> shown = button;
  auto queue = platform::makeSerialQueue("download_userlogo");
  // The block also captures its queue, which keeps the queue alive until the work has finished.
  queue->async([queue, id, path, grey, url, present, shown] {
    platform::HttpRequest request;
    request.url = url;
    request.maxBodyBytes = platform::kMaxLogoBodyBytes;
    const platform::HttpResponse response = platform::HttpClient::shared().send(request);
    // A failed request, another status or an empty body ends the work before stored files are
    // touched.
    if (!response.ok() || response.status != 200 || response.body.empty()) return;
    auto coloured = ui::Image::decode(response.body);
    if (!coloured.ok()) return;  // no picture: the default stays
    // The old files go after the new picture has been decoded, so a response that is not an image
    // does not cost the person the stored logo.
    foundation::StringUtil::deleteUserLogoIfExist(id);
    // A failed write is just logged: the decoded picture still reaches the button, although it is
    // not stored.
    if (!platform::atomicWrite(path, response.body).isOk()) {
      foundation::LogUtil::debug("showMemberScrollow, the head image of " + id + " was not written");
    }
    const ui::Image greyCopy = foundation::ImageSet::setGrayWhiteToImage(*coloured);
    // Where the grey copy's file is the coloured one's, writing it would
    // grey the person on every screen that loads the file; the grey picture
    // then lives on the button alone.
    if (grey != path && !greyCopy.writeJpeg(grey, 1.0).isOk()) {
      foundation::LogUtil::debug("showMemberScrollow, no grey copy of " + id);
    }
    // Views belong to the main thread, so the finished picture is handed back there, coloured for
    // a present recipient and grey for an absent one.
    platform::mainQueue().async([shown, coloured = *coloured, greyCopy, present] {
      if (auto b = shown.lock()) b->setBackgroundImage(present ? coloured : greyCopy);
    });
  });
}

void broadcastRecordMemberViewController::iconbuttonAction(int tag) {
  // The tag is checked for a negative value first, since the cast to an unsigned type would turn
  // it into a huge index.
  if (tag < 0 || static_cast<std::size_t>(tag) >= emps_Array.size()) return;
  openChatWith(emps_Array[static_cast<std::size_t>(tag)]);
}

std::string broadcastRecordMemberViewController::summaryText() const {
  // With 3 unread replies from 12 people the row reads "查看更多回复者(3条未读/12人)".
  return platform::format(kSummaryFormat, {static_cast<std::int64_t>(all_unread_num), static_cast<std::int64_t>(other_num)});
}

double broadcastRecordMemberViewController::badgeX() const { return recipientsBadgeX(); }

std::size_t broadcastRecordMemberViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  // In the first layout the tree rows are loaded but not shown here; the table has one summary
  // row, or none when there are no other people. The second layout has no rows, and its table just
  // carries the grid as its header.
  if (show_type == 0) return other_num >= 1 ? 1 : 0;
  if (show_type == 2) return 0;
  return MassRecipientTreeScreen::numberOfRows(table, section);
}

double broadcastRecordMemberViewController::heightForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (show_type == 0) return kSummaryRowHeight;
  return MassRecipientTreeScreen::heightForRow(table, indexPath);
}

int broadcastRecordMemberViewController::indentationLevelForRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (show_type == 0) return 0;
  return MassRecipientTreeScreen::indentationLevelForRow(table, indexPath);
}

std::shared_ptr<ui::TableViewCell> broadcastRecordMemberViewController::cellForRow(ui::TableView& table,
                                                                                   ui::IndexPath indexPath) {
  // Layout 0 draws the summary row; the tree's own cells are used when the table shows
  // departments.
  if (show_type != 0) return MassRecipientTreeScreen::cellForRow(table, indexPath);
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  ui::Rect frame = kSummaryLabel;
  frame.size.width = platform::deviceProfile().screenWidth - 30;
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::blackColor());
  label->setFont(ui::Font::systemFont(kSummaryFont));
  label->setText(summaryText());
  cell->contentView().addSubview(label);
  return cell;
}

void broadcastRecordMemberViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  if (show_type != 0) {
    MassRecipientTreeScreen::didSelectRow(table, indexPath);
    return;
  }
  table.deselectRow(indexPath, true);
  auto more = std::make_shared<broadcastRecoredMoreMemberViewController>();
  // The fields are filled before the push, because the new screen's viewDidLoad sets up its table
  // from them and creates no statistics. The list and the statistics are shared, not copied, so
  // departments opened there remain open in this screen's list and are found that way on the next
  // visit.
  more->msg_id = msg_id;
  more->otheremps_Array = otheremps_Array;
  more->stat = stat;
  if (auto* nav = navigationController()) nav->pushViewController(more, true);
}

// ---- the replies screen ----

void broadcastRecoredMoreMemberViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  setTitle(kTitle);
  takeSharedChat();
  view()->setBackgroundColor(kRecipientsBackground);
  addBackButton();
  table_ = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, platform::deviceProfile().screenWidth,
               std::trunc(view()->bounds().height() - broadcastRecordMemberViewController::kBottomBar)),
      ui::TableViewStyle::Plain);
  // The data source and delegate methods come from the shared tree base, so taps and department
  // toggling work here as they do in the first screen's tree layout.
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(table_);
}

double broadcastRecoredMoreMemberViewController::badgeX() const { return recipientsBadgeX(); }

void installMassRecipientScreens() {
  // Makes both screens available by class name; each factory call returns a new screen, whose
  // fields the opener has to fill before its view loads.
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(broadcastRecordMemberViewController::kClassName, [] {
    return std::make_shared<broadcastRecordMemberViewController>();
  });
  registry.registerClass<ui::ViewController>(broadcastRecoredMoreMemberViewController::kClassName, [] {
    return std::make_shared<broadcastRecoredMoreMemberViewController>();
  });
}

}  // namespace broadcast
