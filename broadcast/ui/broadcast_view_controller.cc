/*
 * Lists the mass-message conversations held by MassDAO, or shows a tip when there are none, above
 * a button that opens the recipient picker. massArray is the state shared by the rows, the tip and
 * the actions; it is replaced by a fresh read on load, on appearance and on a mass reply notice,
 * and table callbacks index straight into it. viewDidLoad must have built the views before
 * showListOrTip runs. Selecting a row hands its conversation to the chat screen, and swiping one
 * away deletes it from the store first and then from the array.
 */
#include "broadcast/ui/broadcast_view_controller.h"

#include <cmath>

#include "chat/render/message_view.h"
#include "chat/talk_session_view_controller.h"
#include "connection/new_msg_notice.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "members/mass_choose_member_view_controller.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"

namespace broadcast {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;

namespace {

// These three texts are literals, so they read the same in any language setting, unlike the
// picture and record previews, which go through getLocalizableString.
constexpr const char* kMassListTitle = "一呼万应";
constexpr const char* kMassListTip =
    "您可以同时给多个同事发送一呼万应消息，您的同事收到的将是您单独发与他的消息，他可以对您的一呼万应消息进行回复，"
    "回复消息只有您自己可以看到，一呼万应的其他接收者是看不到的";
constexpr const char* kNewMassButtonTitle = "新建一呼万应";

// atoi stops at the first character that is not a digit, so "7.1.2" gives 7. A version string that
// does not start with a number gives 0 and takes the layout for systems below 7.
int massListSystemMajor() { return std::atoi(platform::deviceProfile().systemVersion.c_str()); }

// The row's columns: the space right of the icon, 65 % for title and
// preview, 35 % for time and badge.
struct MassRowColumns {
  double a = 0;
  double b = 0;
};
MassRowColumns massRowColumns() {
  // On a screen 320 points wide r is 242, so a is 157.3 and b is 84.7. Since a + b is the width
  // less 78, newRowCell's time label, at a + 68 and b + 5 wide, ends 5 points from the right edge,
  // and the badge at a + b + 48 ends 10 points from it.
  const double r = UIAdapterUtil::getDeviceMainScreenWidth() - 20 - 48 - 10;
  return {r * 0.65, r * 0.35};
}

// Null when the cell has no view with that tag or the view is of another type, so callers test the
// result before use. The default V suits rows that need only plain view calls, such as hiding the
// badge.
template <typename V = ui::View>
V* massRowView(ui::TableViewCell& cell, int tag) {
  return dynamic_cast<V*>(cell.contentView().viewWithTag(tag));
}

std::shared_ptr<ui::Label> massPreviewLabel(double width, std::string text) {
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, width, 20));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setFont(ui::Font::systemFont(14));
  label->setText(std::move(text));
  return label;
}

}  // namespace

// ---- life cycle ----

void broadcastViewController::viewDidLoad() {
  UIAdapterUtil::processController(*this);
  massArray = MassDAO::getDatabase().getAllMassConversation();
  view()->setBackgroundColor(ui::Color::whiteColor());
  setTitle(kMassListTitle);

  // The callbacks hold the controller weakly: a strong reference kept by its own buttons would
  // form a cycle and keep it alive. weak_from_this gives the base type, hence the cast back, and a
  // tap after the controller has gone does nothing.
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = std::dynamic_pointer_cast<broadcastViewController>(weak.lock())) self->backButtonPressed();
  });

  const ui::Rect screen = ui::Screen::bounds();
  const double w = UIAdapterUtil::getDeviceMainScreenWidth();
  const bool modern = massListSystemMajor() >= 7;

  tipView_ = std::make_shared<ui::View>(ui::Rect(0, 0, w, 300));
  tipView_->setHidden(true);
  auto image = std::make_shared<ui::ImageView>(ui::Rect((w - 100) * 0.5, 50, 100, 100));
  image->setImage(foundation::StringUtil::getImageByResName("yihuwanying_big.png"));
  tipView_->addSubview(image);
  auto tip = std::make_shared<ui::Label>(ui::Rect(10, 155, w - 20, 80));
  tip->setNumberOfLines(0);
  tip->setFont(ui::Font::systemFont(14));
  tip->setText(kMassListTip);
  tipView_->addSubview(tip);
  view()->addSubview(tipView_);

  // For a screen 568 points high this gives 463 from system 7 on and 483 below it.
  const double tableHeight = std::trunc(screen.height() - 105) + (modern ? 0 : 20);
  table_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, w, tableHeight), ui::TableViewStyle::Plain);
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(table_);
  // Sets the first state from the array read above; viewWillAppear reads again and repeats the
  // choice through showListOrTip.
  if (massArray.empty()) {
    tipView_->setHidden(false);
    table_->setHidden(true);
  }
  UIAdapterUtil::setExtraCellLineHidden(*table_);

  // Measured from the view's own height, not the screen's as for the table: a view 568 points high
  // puts the footer at 459 from system 7 on and at 479 below it. The footer is added after the
  // table, so it lies on top where the two meet.
  const double footerY = std::trunc(view()->frame().height() - 89) - (modern ? 20 : 0);
  footerView_ = std::make_shared<ui::View>(ui::Rect(0, footerY, w, 50));
  newButton_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(30, 5, w - 60, 35));
  // The button's colour is the image's plain pattern.
  newButton_->setBackgroundImage(foundation::StringUtil::getImageByResName("rootDeptBtn2"));
  newButton_->setAdjustsImageWhenHighlighted(false);
  newButton_->setTitle(kNewMassButtonTitle);
  newButton_->setTitleColor(ui::Color::whiteColor());
  newButton_->titleLabel().setFont(ui::Font::boldSystemFont(18));
  newButton_->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = std::dynamic_pointer_cast<broadcastViewController>(weak.lock())) self->newBroadCastButtonAction();
  });
  footerView_->addSubview(newButton_);
  view()->addSubview(footerView_);
}

void broadcastViewController::viewWillAppear(bool) {
  // The flag keeps a second appearance without a disappearance between from registering twice,
  // which would run handleCmd twice for one notification.
  if (!observing_) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, foundation::CONVERSATION_NOTIFICATION, platform::Value(), [weak](const platform::Notification& n) {
          if (auto self = std::dynamic_pointer_cast<broadcastViewController>(weak.lock())) self->handleCmd(n);
        });
    observing_ = true;
  }
  // tipView_ is created before table_ in viewDidLoad, so this one test covers both pointers that
  // showListOrTip uses unchecked. The fresh read picks up changes made while the screen was not
  // observing, for example in a chat opened from here.
  if (!table_) return;
  massArray = MassDAO::getDatabase().getAllMassConversation();
  showListOrTip();
}

void broadcastViewController::viewWillDisappear(bool) {
  // Replies that arrive while the screen is away are not handled here; the read in viewWillAppear
  // makes up for them. Clearing the flag lets that next appearance register again.
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
  observing_ = false;
  if (table_) table_->setEditing(false, false);
}

// Exactly one of the tip and the table is visible afterwards. Needs viewDidLoad to have run, and
// massArray to be current, since it does not read the store itself.
void broadcastViewController::showListOrTip() {
  const bool empty = massArray.empty();
  tipView_->setHidden(!empty);
  table_->setHidden(empty);
  if (!empty) table_->reloadData();
}

// ---- events and actions ----

void broadcastViewController::handleCmd(const platform::Notification& notification) {
  auto event = foundation::uVarloNotification::of(notification);
  if (!event || event->cmdId() != foundation::kNewMessage) return;
  // A new-message event may concern any chat, so the list is read again only for a mass reply; an
  // event without a notice object is ignored.
  auto notice = notification.userInfo["msg_notice"].object<connection::NewMsgNotice>();
  if (!notice || notice->msgType != connection::NewMsgNotice::kMassReply) return;
  massArray = MassDAO::getDatabase().getAllMassConversation();
  if (table_) table_->reloadData();
}

void broadcastViewController::backButtonPressed() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void broadcastViewController::newBroadCastButtonAction() {
  // One picker serves every new mass message; it starts afresh each time.
  auto picker = members::chooseForSepcialViewController::kept();
  if (auto* nav = navigationController()) nav->pushViewController(picker, true);
}

void broadcastViewController::openConversation(std::size_t row) {
  if (row >= massArray.size()) return;
  // This refers into massArray, which a reload replaces, so its values are handed over before the
  // push and not used after it.
  const massConversationObject& conv = massArray[row];
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = chat::kTalkTypeMassChat;
  talk->titleStr = conv.conv_title;
  talk->setConvId(conv.conv_id);
  // A stored mass chat sends to its stored recipients (departments and
  // people), which the chat reads from the mass store itself.
  talk->convEmps.clear();
  talk->massMembers.clear();
  talk->fromType = 0;
  talk->needUpdateTag = true;
  if (auto* nav = navigationController()) nav->pushViewController(talk, true);
}

void broadcastViewController::deleteConversation(std::size_t row) {
  if (row >= massArray.size()) return;
  // The id has to be read before the erase, which moves later rows up: deleting row 1 of 3 makes
  // the old row 2 the new row 1. The array must shrink before reloadData, because numberOfRows
  // answers from it.
  MassDAO::getDatabase().deleteConvAndConvRecordsBy(massArray[row].conv_id);
  massArray.erase(massArray.begin() + static_cast<std::ptrdiff_t>(row));
  if (table_) table_->reloadData();
}

// ---- rows ----

std::size_t broadcastViewController::numberOfRows(ui::TableView&, std::size_t) { return massArray.size(); }

double broadcastViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

// Builds only the fixed parts of a row and tags them; fillRow finds them by those tags and
// supplies the content, so a tag or view type changed here must change there too.
std::shared_ptr<ui::TableViewCell> broadcastViewController::newRowCell() {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
  const auto [a, b] = massRowColumns();
  ui::View& content = cell->contentView();

  auto icon = std::make_shared<ui::ImageView>(ui::Rect(10, 7.5, 48, 48));
  icon->setTag(kRowIcon);
  icon->setUserInteractionEnabled(false);
  content.addSubview(icon);

  auto title = std::make_shared<ui::Label>(ui::Rect(63, 5, a, 20));
  title->setTag(kRowTitle);
  title->setFont(ui::Font::boldSystemFont(16));
  title->setTextColor(ui::Color::blackColor());
  title->setBackgroundColor(ui::Color::clearColor());
  content.addSubview(title);

  auto time = std::make_shared<ui::Label>(ui::Rect(a + 68, 5, b + 5, 20));
  time->setTag(kRowTime);
  time->setFont(ui::Font::systemFont(13));
  time->setTextColor(ui::Color::grayColor());
  time->setBackgroundColor(ui::Color::clearColor());
  time->setTextAlignment(ui::TextAlignment::Right);
  content.addSubview(time);

  auto preview = std::make_shared<ui::View>(ui::Rect(63, 30, a, 20));
  preview->setTag(kRowPreview);
  content.addSubview(preview);

  auto badge = std::make_shared<ui::ImageView>(ui::Rect(a + b + 48, 30, 20, 20));
  badge->setTag(kRowBadge);
  badge->setImage(foundation::StringUtil::getImageByResName("app_new_push.png"));
  badge->setHidden(true);
  content.addSubview(badge);

  // Has the same frame as the badge image and is added after it, so the number is drawn over the
  // picture.
  auto count = std::make_shared<ui::Label>(ui::Rect(a + b + 48, 30, 20, 20));
  count->setTag(kRowBadgeText);
  count->setFont(ui::Font::systemFont(11));
  count->setTextColor(ui::Color::whiteColor());
  count->setTextAlignment(ui::TextAlignment::Center);
  count->setBackgroundColor(ui::Color::clearColor());
  count->setHidden(true);
  content.addSubview(count);

  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  return cell;
}

// Text and long messages go through the shared message view, pictures and records become a red
// localised word, and a file shows its stored body, shortened in the middle so that the ending
// stays visible. Other types give null, which fillRow shows as an empty preview.
std::shared_ptr<ui::View> broadcastViewController::previewOfLastMessage(const massConversationObject& conv) {
  switch (conv.last_msg_type) {
    case store::kMsgTypeText:
    case store::kMsgTypeLongMsg:
      return chat::MessageView::getLastMessageView().bubbleView(conv.last_msg_body, false);
    case store::kMsgTypePic:
    case store::kMsgTypeRecord: {
      auto label = massPreviewLabel(100, foundation::StringUtil::getLocalizableString(
                                             conv.last_msg_type == store::kMsgTypePic ? "msg_type_pic" : "msg_type_record"));
      label->setTextColor(ui::Color::redColor());
      return label;
    }
    case store::kMsgTypeFile: {
      auto label = massPreviewLabel(200, conv.last_msg_body);
      label->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
      return label;
    }
    default:
      return nullptr;
  }
}

void broadcastViewController::fillRow(ui::TableViewCell& cell, const massConversationObject& conv) {
  cell.setBackgroundColor(ui::Color::clearColor());
  if (auto* icon = massRowView<ui::ImageView>(cell, kRowIcon)) {
    icon->setImage(foundation::StringUtil::getImageByResName("yihuwanying.png"));
  }
  if (auto* title = massRowView<ui::Label>(cell, kRowTitle)) {
    title->setText(platform::format("%d位收件人", {conv.emp_count}));
  }
  if (auto* time = massRowView<ui::Label>(cell, kRowTime)) {
    // A conversation without a last message time shows when it was created instead.
    time->setText(foundation::StringUtil::getLastMessageDisplayTime(conv.last_msg_time.empty() ? conv.create_time
                                                                                               : conv.last_msg_time));
  }
  if (auto* preview = massRowView(cell, kRowPreview)) {
    // A reused cell still holds the previous row's preview, which would show beneath the new one.
    // The loop runs over a copy because removing a view changes the list being walked.
    for (const auto& sub : std::vector<std::shared_ptr<ui::View>>(preview->subviews())) sub->removeFromSuperview();
    if (auto shown = previewOfLastMessage(conv)) preview->addSubview(shown);
  }
  // Both outcomes are set on each fill, since a reused cell may come from a row with the opposite
  // state. A count of 3 shows the badge with "3"; 0 hides both views and leaves the old text
  // unseen.
  const bool unread = conv.unread >= 1;
  if (auto* badge = massRowView(cell, kRowBadge)) badge->setHidden(!unread);
  if (auto* count = massRowView<ui::Label>(cell, kRowBadgeText)) {
    count->setHidden(!unread);
    if (unread) count->setText(std::to_string(conv.unread));
  }
}

std::shared_ptr<ui::TableViewCell> broadcastViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  if (!cell) cell = newRowCell();
  // A row beyond the array gets a cell that is not filled, instead of a read past the end.
  if (indexPath.row < massArray.size()) fillRow(*cell, massArray[indexPath.row]);
  return cell;
}

void broadcastViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) { openConversation(indexPath.row); }

bool broadcastViewController::canEditRow(ui::TableView&, ui::IndexPath) { return true; }

void broadcastViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                 ui::IndexPath indexPath) {
  // The deletion happens at once, with no question asked; other editing styles are ignored.
  if (style == ui::TableViewCellEditingStyle::Delete) deleteConversation(indexPath.row);
}

}  // namespace broadcast
