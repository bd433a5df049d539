/*
 * Shows a list of stored broadcasts and a page for a single one, both reading and writing through
 * the uVarloDAO store. The list loads its rows each time it appears and again on command 1; a
 * tapped row passes its title, text and id to a content page, which marks the message read as it
 * appears. Deleting runs from the row's edit action through an alert to the store, with the
 * message id kept in between. Both screens listen for notifications only between appearing and
 * disappearing.
 */
#include "broadcast/ui/broadcast_list_view_controller.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "apps/ps_back_button_util.h"
#include "chat/render/text_link_view.h"
#include "foundation/conn_events.h"
#include "foundation/display_formats.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/text_measurer.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

namespace ui = platform::ui;
namespace UIAdapterUtil = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;
using platform::Dictionary;

namespace {

store::uVarloDAO& broadcastStore() { return store::uVarloDAO::getDatabase(); }

// Only the leading number counts: "6.1.3" gives 6. Text that does not start with a number gives 0
// and so is treated as older than 7.
int broadcastSystemMajor() { return std::atoi(platform::deviceProfile().systemVersion.c_str()); }

// The pushed screen's left button: the standard back button, popping.
std::shared_ptr<ui::Button> broadcastBackButton(ui::ViewController& screen, std::string_view title) {
  // The button hangs on the screen's own navigation item, so a strong capture here could keep the
  // screen alive through its own button.
  std::weak_ptr<ui::ViewController> weak = screen.weak_from_this();
  return UIAdapterUtil::setLeftButtonItemWithTitle(screen.navigationItem(), title, [weak] {
    auto self = weak.lock();
    if (self && self->navigationController()) self->navigationController()->popViewController(true);
  });
}

// A missing argument leaves the type as the caller set it, so the caller's current value is the
// default. A refused one leaves it untouched too.
platform::Status broadcastTypeArgument(const Dictionary& arguments, std::int32_t& type) {
  if (!arguments.contains("broadcastType")) return platform::Status::ok();
  const std::string text = arguments.stringForKey("broadcastType");
  // Compared as text, so "02" or "2 " is refused and the conversion below only meets 0 or 2.
  if (text != "0" && text != "2") return platform::Status::invalidArgument("broadcastType is 0 or 2");
  type = std::atoi(text.c_str());
  return platform::Status::ok();
}

// Gives null when the cell has no view with that tag or the view is of another type, so callers
// test the result before use.
template <typename V = ui::View>
V* broadcastRowView(ui::TableViewCell& cell, int tag) {
  return dynamic_cast<V*>(cell.contentView().viewWithTag(tag));
}

}  // namespace

// Type 0 has its own title; every other value gets the notice title.
std::string broadcastScreenTitle(std::int32_t broadcastType) {
  return getLocalizableString(broadcastType == 0 ? "settings_broadcast_message" : "im_notice");
}

// ---- the list ----

platform::Status broadcastListViewController::setOpenArguments(const Dictionary& arguments) {
  // All keys are checked before any field is written, so a refused call leaves the screen as it
  // was.
  for (const auto& [key, value] : arguments) {
    if (key != "convId" && key != "broadcastType") {
      return platform::Status::invalidArgument("unknown argument " + key + " (convId, broadcastType)");
    }
  }
  std::int32_t type = broadcastType;
  if (auto st = broadcastTypeArgument(arguments, type); !st.isOk()) return st;
  broadcastType = type;
  // A given convId wins, even an empty one. Otherwise it is looked up by type, which is why the
  // type is settled first; with no such conversation it becomes empty.
  convId = arguments.contains("convId") ? arguments.stringForKey("convId")
                                        : broadcastStore()
                                              .getConvIdOfBroadcastConvType(store::ConvDAO::broadcastConvType(type))
                                              .value_or("");
  return platform::Status::ok();
}

void broadcastListViewController::viewDidLoad() {
  UIAdapterUtil::setBackGroundColorOfController(*this);
  UIAdapterUtil::processController(*this);
  // Created without text and kept, because refreshBackButton updates it on each appearance and
  // when messages arrive.
  backButton_ = broadcastBackButton(*this, "");
  table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  UIAdapterUtil::setPropertyOfTableView(*table_);
  UIAdapterUtil::setExtraCellLineHidden(*table_);
  view()->addSubview(table_);
}

void broadcastListViewController::viewWillAppear(bool) {
  table_->setFrame(ui::Rect(0, 0, view()->bounds().width(), view()->bounds().height()));
  setTitle(broadcastScreenTitle(broadcastType));
  // Read again on every appearance, so a broadcast just marked read on the content page loses its
  // dot on return.
  itemArray = broadcastStore().getBroadcastList(broadcastType);
  refreshBackButton();
  // Appearing twice without disappearing in between must not register twice, or one notification
  // could run handleCmd two times.
  if (!observing_) {
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    auto handler = [weak](const platform::Notification& n) {
      if (auto self = std::dynamic_pointer_cast<broadcastListViewController>(weak.lock())) self->handleCmd(n);
    };
    auto& center = platform::NotificationCenter::defaultCenter();
    center.addObserver(this, foundation::CONVERSATION_NOTIFICATION, platform::Value(), handler);
    center.addObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION, platform::Value(), handler);
    observing_ = true;
  }
  table_->reloadData();
}

void broadcastListViewController::viewWillDisappear(bool) {
  // The table exists only after loading, hence the test. Any open row editing is closed without
  // animation.
  if (table_) table_->setEditing(false, false);
  auto& center = platform::NotificationCenter::defaultCenter();
  center.removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
  center.removeObserver(this, foundation::NEW_CONVERSATION_NOTIFICATION);
  // Cleared so that the next appearance registers again. Changes made meanwhile are not followed;
  // that appearance reads the rows afresh.
  observing_ = false;
}

void broadcastListViewController::reloadItems() {
  itemArray = broadcastStore().getBroadcastList(broadcastType);
  if (table_) table_->reloadData();
}

void broadcastListViewController::refreshBackButton() {
  if (backButton_) {
    apps::PSBackButtonUtil::showNoReadNum(*backButton_, foundation::StringUtil::getAppLocalizableString("main_chats"));
  }
}

void broadcastListViewController::handleCmd(const platform::Notification& notification) {
  auto event = foundation::uVarloNotification::of(notification);
  // A notification that carries no such event is ignored.
  if (!event) return;
  // Command 1 reads the rows again and updates the back button; kNewMessage updates only the back
  // button and leaves the rows alone.
  if (event->cmdId() == 1) {
    reloadItems();
    refreshBackButton();
  } else if (event->cmdId() == foundation::kNewMessage) {
    refreshBackButton();
  }
}

std::size_t broadcastListViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray.size(); }

double broadcastListViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> broadcastListViewController::cellForRow(ui::TableView& table,
                                                                           ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  const double w = UIAdapterUtil::getDeviceMainScreenWidth();
  // The subviews are built once per cell and found again by tag. Their contents are set further
  // down on every pass, because a reused cell still shows its previous row.
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setBackgroundColor(ui::Color::whiteColor());
    ui::View& content = cell->contentView();
    // Name and time share the width inside 10-point margins, four parts to one. On a 320-point
    // screen the name takes 240 points from x 10 and the time 60 points from x 250, ending at 310.
    const double nameWidth = 0.8 * (w - 20);

    auto sender = std::make_shared<ui::Label>(ui::Rect(10, 8, nameWidth, 29));
    sender->setTag(kRowSender);
    sender->setFont(ui::Font::boldSystemFont(17));
    sender->setTextColor(ui::Color::blackColor());
    sender->setBackgroundColor(ui::Color::clearColor());
    content.addSubview(sender);

    auto time = std::make_shared<ui::Label>(ui::Rect(10 + nameWidth, 8, 0.2 * (w - 20), 29));
    time->setTag(kRowTime);
    time->setFont(ui::Font::systemFont(11));
    time->setTextColor(ui::Color::grayColor());
    time->setTextAlignment(ui::TextAlignment::Right);
    time->setAdjustsFontSizeToFitWidth(true);
    content.addSubview(time);

    // The 45 points keep the title clear of the unread dot: with content and screen both 320 wide,
    // it ends at 285 and the dot starts at 290.
    auto title = std::make_shared<ui::Label>(ui::Rect(10, 37, content.frame().width() - 45, 29));
    title->setTag(kRowTitle);
    title->setFont(ui::Font::systemFont(14));
    title->setTextColor(ui::Color::darkGrayColor());
    title->setBackgroundColor(ui::Color::clearColor());
    content.addSubview(title);

    auto dot = std::make_shared<ui::ImageView>(ui::Rect(w - 30, 46.5, 10, 10));
    dot->setTag(kRowUnread);
    dot->setImage(foundation::StringUtil::getImageByResName("broadcast_new.png"));
    content.addSubview(dot);
  }
  // Protects the indexing below if a row past the end is asked for; the cell then goes back
  // without being filled.
  if (indexPath.row >= itemArray.size()) return cell;
  const Dictionary& row = itemArray[indexPath.row];
  if (auto* sender = broadcastRowView<ui::Label>(*cell, kRowSender)) {
    // An unknown sender, or one without a name, gives an empty text, which also wipes the name a
    // reused cell still carries.
    auto emp = broadcastStore().getEmployeeById(row.stringForKey("sender_id"));
    sender->setText(emp ? emp->getEmpName().value_or("") : "");
  }
  if (auto* time = broadcastRowView<ui::Label>(*cell, kRowTime)) {
    time->setText(foundation::StringUtil::getLastMessageDisplayTime(row.stringForKey("sendtime")));
  }
  if (auto* title = broadcastRowView<ui::Label>(*cell, kRowTitle)) title->setText(row.stringForKey("asz_titile"));
  // Only a read_flag of 1 shows the dot. It is set both ways each time, since a reused cell may
  // arrive with it hidden.
  if (auto* dot = broadcastRowView(*cell, kRowUnread)) dot->setHidden(row["read_flag"].intValue() != 1);
  return cell;
}

void broadcastListViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= itemArray.size()) return;
  const Dictionary& row = itemArray[indexPath.row];
  // The page gets the row's values rather than its index, so a later reload of itemArray does not
  // affect it. convId and broadcastType come from the list itself, as they hold for all its rows.
  auto content = std::make_shared<broadcastContentViewController>();
  content->titleString = row.stringForKey("asz_titile");
  content->messageString = row.stringForKey("asz_message");
  content->msgId = row.stringForKey("msg_id");
  content->convId = convId;
  content->broadcastType = broadcastType;
  // Outside a navigation stack the page is simply dropped.
  if (auto* nav = navigationController()) nav->pushViewController(content, true);
}

bool broadcastListViewController::canEditRow(ui::TableView&, ui::IndexPath) { return true; }

void broadcastListViewController::commitEditingStyle(ui::TableView&, ui::TableViewCellEditingStyle style,
                                                     ui::IndexPath indexPath) {
  // Nothing is removed yet; the row stays until the alert is answered.
  if (style == ui::TableViewCellEditingStyle::Delete) askToDelete(indexPath.row);
}

void broadcastListViewController::askToDelete(std::size_t row) {
  if (row >= itemArray.size()) return;
  // The id is kept instead of the row number because a notification can reload itemArray while the
  // alert is open, and row 2 may then be another broadcast.
  pendingDeletion_ = itemArray[row].stringForKey("msg_id");
  auto alert = std::make_shared<ui::AlertView>(
      foundation::StringUtil::getAlertTitle(),
      platform::format("确定删除标题为'%@'的广播消息？", {itemArray[row].stringForKey("asz_titile")}),
      sharedAs<ui::AlertViewDelegate>(), "确定", std::vector<std::string>{"取消"});
  alert->setTag(kDeleteAlertTag);
  alert->show();
}

void broadcastListViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  if (alert.tag() != kDeleteAlertTag) return;
  // Index 0 deletes; any other answer only drops the kept id, so a later alert starts clean.
  if (index == 0) deletePendingBroadcast();
  pendingDeletion_.reset();
}

void broadcastListViewController::deletePendingBroadcast() {
  if (!pendingDeletion_) return;
  // Copied before the reset, which destroys the stored string.
  const std::string msgId = *pendingDeletion_;
  pendingDeletion_.reset();
  auto& store = broadcastStore();
  // An unread broadcast is marked read while it is still stored, and the back button is updated
  // after that. One already read skips both steps.
  if (store.needUpdateBroadcastReadFlag(msgId)) {
    store.updateBroadcastReadFlagToRead(msgId, convId, broadcastType);
    refreshBackButton();
  }
  store.deleteBroadcastByOne(msgId, convId);
  // Removes the row by id without reading the store again. This comes before reloadData, because
  // numberOfRows takes its count from itemArray.
  std::erase_if(itemArray, [&msgId](const Dictionary& row) { return row.stringForKey("msg_id") == msgId; });
  if (table_) table_->reloadData();
}

// ---- the content ----

platform::Status broadcastContentViewController::setOpenArguments(const Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "titleString" && key != "messageString" && key != "msgId" && key != "convId" &&
        key != "broadcastType") {
      return platform::Status::invalidArgument("unknown argument " + key +
                                               " (titleString, messageString, msgId, convId, broadcastType)");
    }
  }
  // Checked in a local copy, so a bad type returns before any of the page's fields change.
  std::int32_t type = broadcastType;
  if (auto st = broadcastTypeArgument(arguments, type); !st.isOk()) return st;
  broadcastType = type;
  // Unlike the type, these four are overwritten on every call, whether or not the caller passed
  // them.
  titleString = arguments.stringForKey("titleString");
  messageString = arguments.stringForKey("messageString");
  msgId = arguments.stringForKey("msgId");
  convId = arguments.stringForKey("convId");
  return platform::Status::ok();
}

void broadcastContentViewController::viewDidLoad() {
  table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setShowsHorizontalScrollIndicator(false);
  table_->setShowsVerticalScrollIndicator(false);
  table_->setBackgroundView(nullptr);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  view()->addSubview(table_);
  UIAdapterUtil::processController(*this);
  UIAdapterUtil::setBackGroundColorOfController(*this);
  broadcastBackButton(*this, getLocalizableString("back"));
}

// From system version 7 on, the title wraps at the given width, up to 4000 points high. Older
// versions measure against a fixed 209 points and ignore the width argument.
double broadcastContentViewController::titleHeightOf(const std::string& title, double width) {
  ui::TextLayoutOptions options;
  if (broadcastSystemMajor() >= 7) {
    options.maxWidth = width;
    options.maxHeight = 4000;
  } else {
    options.maxWidth = 209;
  }
  return ui::textMeasurer()->measure(title, ui::Font::boldSystemFont(18), options).height;
}

// Measures a single character, which cannot wrap, and never returns less than kOneLineTitleHeight.
// cellForRow compares the title's height with this to tell one line from several.
double broadcastContentViewController::oneLineTitleHeight() {
  // The phone's one line of the bold 18-point font is 22 points high; a
  // font drawn with taller lines keeps one line as one line.
  return std::max(kOneLineTitleHeight, titleHeightOf("一", 4000));
}

void broadcastContentViewController::viewWillAppear(bool) {
  const ui::Rect bounds = view()->bounds();
  table_->setFrame(ui::Rect(0, 0, bounds.width(), bounds.height()));
  // Both heights must be ready before reloadData below, since heightForRow and cellForRow use
  // them. The 40 points match the title label's margins of 20 on each side.
  titleHeight_ = titleHeightOf(titleString, bounds.width() - 40);
  // This view is never put on screen and serves only to measure the message. Its text width has to
  // equal the one in cellForRow, or the row would be too short or too tall for the text.
  auto measured = std::make_shared<chat::TextLinkView>();
  measured->setFrame(ui::Rect(10, 0, 0, 0));
  measured->setTextWidth(bounds.width() - 10);
  measured->setTextstr(messageString);
  // Of the 50 points, 20 lie between title and message and 30 stay free below. A title of 22 and a
  // message of 100 give a row of 172, with the message from 42 to 142.
  cellHeight_ = measured->getViewSize().height + 50 + titleHeight_;
  setTitle(broadcastScreenTitle(broadcastType));
  if (!observing_) {
    // Held weakly, so the registered handler does not keep the page alive and does nothing once it
    // is gone.
    std::weak_ptr<ui::ViewController> weak = weak_from_this();
    platform::NotificationCenter::defaultCenter().addObserver(
        this, chat::OPEN_WEB_NOTIFICATION, platform::Value(), [weak](const platform::Notification& n) {
          if (auto self = std::dynamic_pointer_cast<broadcastContentViewController>(weak.lock())) self->openWebUrl(n);
        });
    observing_ = true;
  }
  auto& store = broadcastStore();
  // Opening marks it read, once: an already read one writes and posts
  // nothing.
  if (store.needUpdateBroadcastReadFlag(msgId)) store.updateBroadcastReadFlagToRead(msgId, convId, broadcastType);
  table_->reloadData();
}

void broadcastContentViewController::viewWillDisappear(bool) {
  // While the page is off screen it does not react to link notifications, so a link opened
  // elsewhere pushes nothing from here.
  platform::NotificationCenter::defaultCenter().removeObserver(this, chat::OPEN_WEB_NOTIFICATION);
  observing_ = false;
}

void broadcastContentViewController::openWebUrl(const platform::Notification& notification) {
  auto* nav = navigationController();
  // Without a navigation stack there is nowhere to push the web page, so the link is ignored.
  if (!nav) return;
  auto page = ui::makeScreen("openWebViewController");
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get())) {
    // The notification's object is the address, passed on as urlstr. A page that refuses it is not
    // pushed.
    if (!receiver->setOpenArguments(Dictionary{{"urlstr", notification.object.stringValue()}}).isOk()) return;
  }
  nav->pushViewController(page, true);
}

// The whole broadcast is one row as tall as its content, so the table does the scrolling of a long
// message.
std::size_t broadcastContentViewController::numberOfRows(ui::TableView&, std::size_t) { return 1; }

double broadcastContentViewController::heightForRow(ui::TableView&, ui::IndexPath) { return cellHeight_; }

std::shared_ptr<ui::TableViewCell> broadcastContentViewController::cellForRow(ui::TableView& table, ui::IndexPath) {
  auto cell = table.dequeueReusableCell(kCellIdentifier);
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellIdentifier);
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  }
  const double width = view()->bounds().width();
  ui::View& content = cell->contentView();
  // A reused cell still holds the title and message of its last use. They are taken out and built
  // anew below; otherwise the new views would lie over the old ones.
  for (int tag : {kTitleTag, kMessageTag}) {
    if (ui::View* old = content.viewWithTag(tag)) old->removeFromSuperview();
  }
  // The label is 20 points taller than the measured text, and the message starts exactly at its
  // lower edge.
  auto title = std::make_shared<ui::Label>(ui::Rect(20, 0, width - 40, titleHeight_ + 20));
  title->setTag(kTitleTag);
  title->setFont(ui::Font::boldSystemFont(18));
  title->setNumberOfLines(0);
  title->setBackgroundColor(ui::Color::clearColor());
  title->setText(titleString);
  // With one line at 22 points, a title of 22 is centred and one of 44 is set to the left.
  title->setTextAlignment(titleHeight_ <= oneLineTitleHeight() ? ui::TextAlignment::Center : ui::TextAlignment::Left);
  content.addSubview(title);

  auto message = std::make_shared<chat::TextLinkView>();
  message->setTag(kMessageTag);
  message->setTextWidth(width - 10);
  message->setTextstr(messageString);
  // Asked for only after width and text are set, since the size depends on both; the frame below
  // is made from it.
  const ui::Size size = message->getViewSize();
  message->updateShowContent();
  message->setFrame(ui::Rect(5, titleHeight_ + 20, size.width, size.height));
  content.addSubview(message);
  return cell;
}

}  // namespace broadcast
