/*
 * Does the list work for one service account's messages: loading, drawing, the long-press menu,
 * deleting and sending. The screen lends its items, table, account and pressed row through the ps…
 * hooks, so the state is shared with it. An item is news or a chat record; section 0 is the
 * loading row and item i sits in section i + 1. Pages go in front, new messages at the end. The
 * pressed row is set by presentMenu, read by the menu actions and cleared by menuHide. Article
 * pictures are fetched on a background queue, but the list is touched again on the main queue.
 */
#include "apps/ps/ps_msg_table.h"

#include <algorithm>
#include <span>
#include <variant>

#include "agent/request_bodies.h"
#include "apps/ps/ps_msg_util.h"
#include "apps/ps/ps_screens.h"
#include "apps/ps_conn.h"
#include "apps/web/open_web_view_controller.h"
#include "chat/render/talk_session_util.h"
#include "connection/conn.h"
#include "contacts/organizational_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/localized_strings.h"
#include "foundation/text_util.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/json.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/ui/controls.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace ui = platform::ui;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

namespace {

// In the unit of msg_time, and compared strictly: a gap of exactly 180 shows no new time.
constexpr std::int64_t kPsTableTimeGap = 180;
// 20 << 20 is 20 * 1,048,576 = 20,971,520 bytes, the largest reply body asked for.
constexpr std::int64_t kPsTablePictureMaxBytes = 20 << 20;
// Width and height, in points, of the picture of an article below the first; the first uses the
// caller's cover size.
constexpr double kPsTableArticleSide = 100;
// Send states stored with an own message once the request has been tried; until then sendText
// leaves it at 0.
constexpr std::int32_t kPsTableSent = 1;
constexpr std::int32_t kPsTableSendFailed = 3;
// Grey of a pressed news message's rows, and their colour once the menu hides.
constexpr double kPsTablePressedGrey = 0.9137;
constexpr double kPsTableReleasedGrey = 0.9686;
// Bubble alpha while its row is pressed; unhighlightRow puts it back to 1.
constexpr double kPsTableDimmed = 0.7;

// A chat cell may hold two bubble views, of which one is hidden. The first is taken unless it is
// absent or hidden, then the other; the result is null when the cell has neither, so callers check
// it.
ui::View* psTableBubble(ui::View& cell) {
  ui::View* bubble = cell.viewWithTag(PSMsgTable::kTagBubble);
  if (!bubble || bubble->isHidden()) bubble = cell.viewWithTag(PSMsgTable::kTagBubbleOther);
  return bubble;
}

// The anchor of the long-press menu: it answers the chain for the two items
// and hands them to the list.
class PSMsgMenuAnchor : public ui::View {
 public:
  // The table is held weakly, so an anchor still in a cell does not keep the list alive; once the
  // list is gone the anchor offers and performs nothing.
  explicit PSMsgMenuAnchor(std::weak_ptr<PSMsgTable> table) : ui::View(ui::Rect(0, 0, 1, 1)), table_(std::move(table)) {}
  // Without this becomeFirstResponder would be refused, and the menu would not find its actions
  // here.
  bool canBecomeFirstResponder() const override { return true; }
  bool canPerformAction(std::string_view action) const override {
    auto table = table_.lock();
    return table && table->canPerformAction(std::string(action));
  }
  bool performAction(std::string_view action) override {
    auto table = table_.lock();
    if (!table) return false;
    // Releasing the row drops the anchor: it lives until the action is done.
    auto keep = shared_from_this();
    if (action == PSMsgTable::kCopyAction) {
      table->copy();
    } else if (action == PSMsgTable::kDeleteAction) {
      table->deleteSelected();
    } else {
      return false;
    }
    // After a delete the row is already released and this call finds nothing pressed; after a copy
    // it is what restores the bubble and drops the anchor.
    table->menuHide();
    return true;
  }

 private:
  std::weak_ptr<PSMsgTable> table_;
};

}  // namespace

// ---- the list ----

void PSMsgTable::spin(ui::View* view, bool on) {
  // A null view or one of another kind is ignored, so callers pass the result of viewWithTag
  // unchecked.
  if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(view)) {
    if (on) {
      indicator->setHidden(false);
      indicator->startAnimating();
    } else {
      indicator->stopAnimating();
    }
  }
}

ServiceMessage* PSMsgTable::newsOf(PSMsgItem& item) { return std::get_if<ServiceMessage>(&item); }
const ServiceMessage* PSMsgTable::newsOf(const PSMsgItem& item) { return std::get_if<ServiceMessage>(&item); }

// Null for news. Otherwise the shared record itself, so a change made through it shows in the
// list.
RecordPtr PSMsgTable::recordOf(const PSMsgItem& item) {
  const auto* r = std::get_if<RecordPtr>(&item);
  return r ? *r : nullptr;
}

// Maps a table section to its item: section 1 is items[0], and section 0 (the loading row) or one
// past the end gives null. The pointer is good only until the list is changed.
PSMsgItem* PSMsgTable::itemAt(std::size_t section) {
  auto& items = psItems();
  if (section == 0 || section > items.size()) return nullptr;
  return &items[section - 1];
}

// Decides whether a record shows its time, measured from the last time shown and not from the
// message just before it. The flags of earlier records must already be set, so a run of records is
// handled from front to back.
void PSMsgTable::setTimeDisplay(store::ConvRecord& record, std::int32_t index, const std::vector<PSMsgItem>& items) {
  if (index <= 0) {
    record.isTimeDisplay = true;
    return;
  }
  // The nearest earlier item that is news or shows its time; the first when none.
  std::size_t last = 0;
  // The index is capped at the list's size, so a record that is not yet in the list can be judged
  // too. The search starts at the item before it.
  for (std::int32_t i = std::min<std::int32_t>(index, static_cast<std::int32_t>(items.size())) - 1; i >= 0; --i) {
    const RecordPtr r = recordOf(items[static_cast<std::size_t>(i)]);
    if (!r || r->isTimeDisplay) {
      last = static_cast<std::size_t>(i);
      break;
    }
  }
  // After news, the time is shown whatever the gap.
  if (items.empty() || !recordOf(items[last])) {
    record.isTimeDisplay = true;
    return;
  }
  const std::int64_t mine = platform::Value(record.msg_time).longLongValue();
  const std::int64_t theirs = platform::Value(recordOf(items[last])->msg_time).longLongValue();
  // With a time shown at 1000, a message at 1100 stays without one (100). One at 1181 is again
  // compared with 1000, as 1100 was hidden, and shows its time (181 > 180).
  record.isTimeDisplay = mine - theirs > kPsTableTimeGap;
}

// Puts the next older page in front of the loaded items, given how many are loaded. The new
// records are not prepared here: the caller runs prepareRecordAt over them. Without an account,
// the page comes back untouched.
PSMsgTable::Page PSMsgTable::loadPage(std::size_t loaded) {
  Page page;
  const ServiceModel* account = psAccount();
  if (!account) return page;
  auto store = PublicServiceDAO::getDatabase();
  page.total = store->getServiceMsgCountByServiceId(account->serviceId);
  const auto shown = static_cast<std::int32_t>(loaded);
  // With 25 stored and pages of 10: 0 loaded gives limit 10, offset 15; 10 loaded gives 10 and 5;
  // 20 loaded gives 5 and 0; 25 loaded gives limit 0 and no query. A count below the loaded number
  // is held at 0.
  page.limit = std::min(kPageSize, std::max(0, page.total - shown));
  page.offset = std::max(0, page.total - shown - page.limit);
  if (page.limit > 0) {
    auto items = store->getServiceMessageByServiceId(account->serviceId, page.limit, page.offset);
    // Counted from the rows returned, which is how far the older items have moved down the list.
    page.added = items.size();
    auto& list = psItems();
    list.insert(list.begin(), std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()));
  }
  return page;
}

// Sets the display properties of one record, then its time flag; news needs neither. The index
// must be within the list, as it is not checked.
void PSMsgTable::prepareRecordAt(std::size_t index) {
  auto& items = psItems();
  if (auto record = recordOf(items[index])) {
    chat::talkSessionUtil::setPropertyOfConvRecord(*record);
    setTimeDisplay(*record, static_cast<std::int32_t>(index), items);
  }
}

void PSMsgTable::appendMessage(const ServiceMessage& message) {
  auto& items = psItems();
  if (message.msgType == kPSMsgNews) {
    // News is kept as a copy of the message, because its cells read and change the articles'
    // picture flags.
    items.emplace_back(message);
    return;
  }
  auto record = std::make_shared<store::ConvRecord>();
  PublicServiceDAO::convertServiceMessage(message, *record);
  items.emplace_back(record);
  // Done after the record is in the list, so its index is the last one and the items before it
  // decide its time flag.
  prepareRecordAt(items.size() - 1);
}

bool PSMsgTable::appendArrival(std::int32_t serviceMsgId) {
  auto store = PublicServiceDAO::getDatabase();
  const ServiceMessage message = store->getMessageByServiceMsgId(serviceMsgId);
  // A message id of 0 is taken as not found: the list stays as it is and nothing is marked read.
  if (message.msgId == 0) return false;
  appendMessage(message);
  // The message goes straight into the open list, so it is marked read at once. Reloading and
  // scrolling are left to the caller.
  store->updateReadFlagByServiceMsgId(serviceMsgId);
  return true;
}

void PSMsgTable::reloadTable() {
  if (auto* table = psTable()) table->reloadData();
}

void PSMsgTable::scrollToEnd() {
  auto& items = psItems();
  auto* table = psTable();
  if (items.empty() || !table) return;
  std::size_t row = 0;
  if (const auto* news = newsOf(items.back())) {
    // News without articles has no row to scroll to, and size() - 1 would wrap round to a huge
    // number.
    if (news->detail.empty()) return;
    row = news->detail.size() - 1;
  }
  // Sections count from 1, so the last item's section equals the list's size. The table must
  // already have been reloaded with that item, as sendText does.
  table->scrollToRow(ui::IndexPath::forRow(row, items.size()), ui::TableViewScrollPosition::Bottom, false);
}

// ---- table ----

std::size_t PSMsgTable::rowCount(std::size_t section) {
  // The loading row is there even when the list is empty.
  if (section == 0) return 1;
  const PSMsgItem* item = itemAt(section);
  if (!item) return 0;
  if (const auto* news = newsOf(*item)) return news->detail.size();
  return 1;
}

// News with one article uses the tall single card; with several, row 0 is the cover and the rest
// have a fixed height. An unknown section or news without articles gives 0.
double PSMsgTable::itemRowHeight(ui::IndexPath indexPath, double coverHeight) {
  PSMsgItem* item = itemAt(indexPath.section);
  if (!item) return 0;
  if (const auto* news = newsOf(*item)) {
    if (news->detail.empty()) return 0;
    if (news->detail.size() == 1) return PSMsgUtil::getSinglePsMsgHeight(*news);
    return indexPath.row == 0 ? coverHeight : PSMsgUtil::kMultiRowHeight;
  }
  return chat::talkSessionUtil::getMsgBodyHeight(*recordOf(*item));
}

// Chat records get no header, since their time is drawn by the cell; this must agree with
// headerView, which returns null for them.
double PSMsgTable::headerHeight(std::size_t section) {
  const PSMsgItem* item = itemAt(section);
  return item && newsOf(*item) ? PSMsgUtil::kHeaderHeight : 0;
}

std::shared_ptr<ui::View> PSMsgTable::headerView(std::size_t section) {
  const PSMsgItem* item = itemAt(section);
  const ServiceMessage* news = item ? newsOf(*item) : nullptr;
  if (!news) return nullptr;
  auto header = PSMsgUtil::headerViewWithReuseIdentifier("headerView");
  PSMsgUtil::configureHeaderView(*header, *news);
  return header->contentViewPtr();
}

std::shared_ptr<ui::TableViewCell> PSMsgTable::loadingCell(ui::ActivityIndicatorView& indicator) {
  auto cell = std::make_shared<ui::TableViewCell>();
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  // Centres the 20-point spinner across the screen: at a width of 320 its x is 320 / 2 - 10 = 150.
  indicator.setFrame(ui::Rect(ui::Screen::bounds().size.width / 2 - 10, 10, 20, 20));
  cell->contentView().addSubview(indicator.shared_from_this());
  return cell;
}

// Builds or reuses the cell of one article and starts its picture fetch when needed. The message
// must be the list's own item and not a copy, because the downloading flag set here has to be seen
// the next time the row is drawn.
std::shared_ptr<ui::TableViewCell> PSMsgTable::newsCell(ui::TableView& table, ServiceMessage& message,
                                                        std::size_t row, ui::Size coverPicture,
                                                        const std::function<void(ui::TableViewCell&)>& made) {
  if (row >= message.detail.size()) return std::make_shared<ui::TableViewCell>();
  ServiceMessageDetail& article = message.detail[row];
  const bool single = message.detail.size() == 1;
  // The two layouts have different views, so each has its own reuse id; sharing one would hand a
  // single card to a multi-article row.
  const char* id = single ? "SingleMsgCell" : "MsgCell";
  std::shared_ptr<ui::TableViewCell> cell = table.dequeueReusableCell(id);
  if (!cell) {
    cell = single ? PSMsgUtil::singlePsMsgTableViewCellWithReuseIdentifier(id)
                  : PSMsgUtil::multiPsMsgTableViewCellWithReuseIdentifier(id);
    // Runs for new cells only. Gestures added here stay on the cell when it is reused and so are
    // not added twice.
    if (made) made(*cell);
  }
  if (single) {
    PSMsgUtil::configureSinglePsMsgCell(*cell, message);
  } else {
    PSMsgUtil::configureMultiPsMsgCell(*cell, article);
  }
  // The spinner is set both ways, since a reused cell still has the state of the row it showed
  // before.
  ui::View* indicator = cell->viewWithTag(PSMsgUtil::kTagIndicator);
  if (article.isPicExists) {
    spin(indicator, false);
  } else if (article.isPicDownloading) {
    spin(indicator, true);
  } else {
    // Set before the fetch starts, so drawing the row again meanwhile does not start a second one.
    // It is cleared when the fetch ends, and a failed picture is then tried again at the next
    // drawing.
    article.isPicDownloading = true;
    autoDownloadPic(*cell, article, coverPicture);
  }
  return cell;
}

void PSMsgTable::showAccountOnReceived(ui::TableViewCell& cell, const store::ConvRecord& record) {
  const ServiceModel* account = psAccount();
  // Only received records (flag 1) get the account's logo and name; own ones keep what the cell
  // already shows.
  if (record.msg_flag != 1 || !account) return;
  if (auto* head = dynamic_cast<ui::ImageView*>(cell.viewWithTag(kTagHead))) head->setImage(PSUtil::getServiceLogo(*account));
  if (auto* name = dynamic_cast<ui::Label*>(cell.viewWithTag(kTagName))) name->setText(account->serviceName);
}

// Adds a recogniser at every call, so it belongs where a cell is made and not where it is reused.
void PSMsgTable::attachHeadTap(ui::TableViewCell& cell, ui::TableView& table) {
  auto* head = cell.viewWithTag(kTagHead);
  if (!head) return;
  // Weak, because the table owns the cell, the cell its head and the head this handler; a strong
  // pointer would close the circle and none would be freed.
  std::weak_ptr<ui::TableView> weakTable = std::static_pointer_cast<ui::TableView>(table.shared_from_this());
  std::weak_ptr<PSMsgTable> weak = psWeak();
  head->setUserInteractionEnabled(true);
  head->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weakTable, weak](ui::GestureRecognizer& g) {
    auto t = weakTable.lock();
    auto self = weak.lock();
    if (!t || !self) return;
    // The row is looked up at the tap, not remembered: the cell may since have been reused, or
    // older pages may have moved its section. Section 3 becomes item index 2; the loading row is
    // left out.
    if (auto path = t->indexPathForRowAtPoint(g.locationInView(t.get())); path && path->section > 0) {
      self->viewUserInfo(static_cast<std::int32_t>(path->section) - 1);
    }
  }));
}

// ---- pictures ----

std::optional<std::string> PSMsgTable::fetchableAddress(const std::string& text) {
  const std::string address = foundation::StringUtil::trimString(text);
  const auto url = platform::parseUrl(address);
  if (!url.ok()) return std::nullopt;
  if (url->scheme != "http" && url->scheme != "https") return std::nullopt;
  return address;
}

// Waits for the reply, so it must not run on the main thread. A failed request and an empty body
// both count as no picture.
std::optional<platform::Data> PSMsgTable::fetchPicture(const std::string& address) {
  platform::HttpRequest request;
  request.url = address;
  request.maxBodyBytes = kPsTablePictureMaxBytes;
  const platform::HttpResponse reply = platform::HttpClient::shared().send(request);
  if (!reply.ok() || reply.body.empty()) return std::nullopt;
  return reply.body;
}

// Fetches, decodes, scales and crops to the given size, and encodes again. PNG is tried first,
// then JPEG at full quality; a failure at any earlier step gives nothing.
std::optional<platform::Data> PSMsgTable::fetchArticlePicture(const std::string& msgUrl, double width, double height) {
  const auto address = fetchableAddress(msgUrl);
  if (!address) return std::nullopt;
  const auto data = fetchPicture(*address);
  if (!data) return std::nullopt;
  auto image = ui::Image::decode(std::span<const std::uint8_t>(*data));
  if (!image.ok()) return std::nullopt;
  const ui::Image scaled = foundation::imageByScalingAndCroppingForSize(image.value(), ui::Size(width, height));
  if (auto png = scaled.encodePng()) return std::move(png).value();
  if (auto jpeg = scaled.encodeJpeg(1.0)) return std::move(jpeg).value();
  return std::nullopt;
}

bool PSMsgTable::savePicture(const std::string& path, const std::optional<platform::Data>& data) {
  const auto slash = path.rfind('/');
  // The folder is made first, for a path such as a/b/c.png the folder a/b. A bare file name, or a
  // file directly under the root, needs none.
  if (slash != std::string::npos && slash > 0) platform::createFolder(path.substr(0, slash));
  return files::EncryptFileManege::saveFileWithPath(path, data);
}

void PSMsgTable::autoDownloadPic(ui::TableViewCell& cell, const ServiceMessageDetail& detail, ui::Size coverPicture) {
  ui::View* indicator = cell.viewWithTag(PSMsgUtil::kTagIndicator);
  spin(indicator, true);
  std::weak_ptr<ui::View> weakIndicator = indicator ? indicator->weak_from_this() : std::weak_ptr<ui::View>();
  std::weak_ptr<PSMsgTable> weak = psWeak();
  // A copy, because the list may grow or lose this message while the fetch runs.
  const ServiceMessageDetail article = detail;
  const ui::Size target = article.row == 0 ? coverPicture : ui::Size(kPsTableArticleSide, kPsTableArticleSide);
  platform::makeSerialQueue("download ps detail msg pic")->async([weak, weakIndicator, article, target] {
    std::optional<platform::Data> encoded = fetchArticlePicture(article.msgUrl, target.width, target.height);
    platform::mainQueue().async([weak, weakIndicator, article, encoded = std::move(encoded)] {
      if (auto shown = weakIndicator.lock()) spin(shown.get(), false);
      auto self = weak.lock();
      if (!self) return;
      auto& items = self->psItems();
      std::vector<ui::IndexPath> rows;
      // The news is found again by message id, since its section may have changed during the
      // fetch. Every match is collected, and a deleted message leaves no rows to reload.
      for (std::size_t i = items.size(); i-- > 0;) {
        auto* news = newsOf(items[i]);
        if (!news || news->msgId != article.serviceMsgId) continue;
        for (auto& d : news->detail) {
          // Cleared before the result is looked at, so a failed fetch does not leave the article
          // marked as downloading for good.
          if (d.msgId == article.msgId) d.isPicDownloading = false;
        }
        rows.push_back(ui::IndexPath::forRow(static_cast<std::size_t>(std::max(0, article.row)), i + 1));
      }
      if (!encoded) return;
      const auto path = PSMsgUtil::getDtlImgPath(article);
      if (!path || !savePicture(*path, encoded)) return;
      // Reloaded only once the file is saved, so that the cell can find the picture when it is
      // drawn again.
      if (auto* table = self->psTable(); table && !rows.empty()) table->reloadRows(rows, ui::TableViewRowAnimation::None);
    });
  });
}

// ---- taps ----

void PSMsgTable::openArticle(ui::IndexPath indexPath) {
  PSMsgItem* item = itemAt(indexPath.section);
  const ServiceMessage* news = item ? newsOf(*item) : nullptr;
  if (!news || indexPath.row >= news->detail.size()) return;
  const std::string link = foundation::StringUtil::trimString(news->detail[indexPath.row].msgLink);
  // An article whose link is blank after trimming does nothing when tapped.
  if (!link.empty()) openWebUrl(link);
}

void PSMsgTable::openWebUrl(const std::string& url) {
  ui::ViewController* screen = psController();
  auto* nav = screen ? screen->navigationController() : nullptr;
  if (!nav) return;
  auto web = std::make_shared<openWebViewController>();
  const ServiceModel* account = psAccount();
  web->customTitle = account ? account->serviceName : std::string();
  web->setUrlstr(url);
  web->fromtype = 1;
  // The page gets the user's information only from an allowed origin
  // (installUserInfoScript checks it); other pages open without it.
  web->needUserInfo = true;
  nav->pushViewController(web, true);
}

void PSMsgTable::openAccountDetail() {
  ui::ViewController* screen = psController();
  const ServiceModel* account = psAccount();
  if (!screen || !account || !screen->navigationController()) return;
  auto detail = std::make_shared<PSDetailViewController>();
  detail->serviceId = account->serviceId;
  screen->navigationController()->pushViewController(detail, true);
}

// The index counts items from 0, unlike sections, hence the + 1. An own message (flag 0) opens the
// user's own page; a received one or news opens the account's.
void PSMsgTable::viewUserInfo(std::int32_t index) {
  if (index < 0) return;
  const PSMsgItem* item = itemAt(static_cast<std::size_t>(index) + 1);
  if (!item) return;
  const RecordPtr record = recordOf(*item);
  if (record && record->msg_flag == 0) {
    if (ui::ViewController* screen = psController()) {
      contacts::organizationalViewController::openUserInfoById(connection::conn::getConn().userId.get(), *screen);
    }
    return;
  }
  openAccountDetail();
}

// ---- long-press menu ----

bool PSMsgTable::presentMenu(ui::TableViewCell& cell, ui::IndexPath indexPath, double newsX, double y, double delay) {
  PSMsgItem* item = itemAt(indexPath.section);
  if (!item) return false;
  // The earlier menu's row is released before this one is pressed.
  if (psEditIndexPath()) menuHide();
  if (ui::EditMenu::sharedMenuController().isMenuVisible()) foundation::UIAdapterUtil::dismissMenu();
  // Set before the menu appears, because canPerformAction and the two actions find their item
  // through it.
  psEditIndexPath() = indexPath;
  double x = newsX;
  if (const RecordPtr record = recordOf(*item)) {
    // The middle of the bubble, moved 5 points to allow for its tail: a bubble from 60 to 160 has
    // its middle at 110, giving 115 when received and 105 when sent.
    if (ui::View* bubble = psTableBubble(cell)) x = bubble->frame().midX() + (record->msg_flag == 1 ? 5 : -5);
  } else {
    paintNewsRows(indexPath.section, kPsTablePressedGrey);
  }
  auto anchor = std::make_shared<PSMsgMenuAnchor>(psWeak());
  anchor->setFrame(ui::Rect(x, y, 1, 1));
  // The anchor must be in the view tree before it can become first responder.
  cell.addSubview(anchor);
  menuAnchor_ = anchor;
  anchor->becomeFirstResponder();
  // A menu closed without a choice releases its row too. The menu hides
  // before its chosen action runs, so the release waits a turn and is
  // skipped once the action has released the row or another row is pressed.
  auto& centre = platform::NotificationCenter::defaultCenter();
  // Drops the watcher of an earlier menu, so that a single one is registered at a time.
  stopWatchingMenu();
  std::weak_ptr<PSMsgTable> weak = psWeak();
  std::weak_ptr<ui::View> weakAnchor = anchor;
  centre.addObserver(this, platform::UIMenuControllerWillHideMenuNotification, platform::Value(),
                     [weak, weakAnchor](const platform::Notification&) {
                       platform::mainQueue().async([weak, weakAnchor] {
                         auto self = weak.lock();
                         if (!self || ui::EditMenu::sharedMenuController().isMenuVisible()) return;
                         auto hidden = weakAnchor.lock();
                         if (hidden && self->menuAnchor_ == hidden) self->menuHide();
                       });
                     });
  menuDisplay();
  auto show = [weakAnchor] {
    // menuHide drops the anchor, so a row released during the delay shows no menu.
    auto shown = weakAnchor.lock();
    if (!shown) return;
    auto& menu = ui::EditMenu::sharedMenuController();
    menu.setMenuItems({ui::MenuItem{foundation::StringUtil::getLocalizableString("copy"), kCopyAction},
                       ui::MenuItem{foundation::StringUtil::getLocalizableString("delete"), kDeleteAction}});
    menu.setTargetRect(ui::Rect(0, 0, 1, 1), shown.get());
    menu.setMenuVisible(true, true);
  };
  if (delay > 0) {
    platform::mainQueue().after(delay, show);
  } else {
    show();
  }
  return true;
}

void PSMsgTable::stopWatchingMenu() {
  platform::NotificationCenter::defaultCenter().removeObserver(this, platform::UIMenuControllerWillHideMenuNotification);
}

// Decides which items the menu offers for the pressed row: delete for any item, copy only for chat
// records that the screen allows. Nothing is offered once the row is released.
bool PSMsgTable::canPerformAction(const std::string& action) {
  const auto& pressed = psEditIndexPath();
  const PSMsgItem* item = pressed ? itemAt(pressed->section) : nullptr;
  if (!item) return false;
  if (action == kDeleteAction) return true;
  if (action != kCopyAction) return false;
  const RecordPtr record = recordOf(*item);
  return record && offersCopy(*record);
}

void PSMsgTable::paintNewsRows(std::size_t section, double grey) {
  auto* table = psTable();
  if (!table) return;
  for (std::size_t row = 0; row < table->numberOfRowsInSection(section); ++row) {
    // Rows for which the table has no cell are passed over.
    if (auto* cell = table->cellForRow(ui::IndexPath::forRow(row, section))) {
      cell->setBackgroundColor(ui::Color::rgba(grey, grey, grey, 1));
    }
  }
}

void PSMsgTable::menuDisplay() {
  const auto& pressed = psEditIndexPath();
  auto* table = psTable();
  if (!pressed || !table) return;
  if (auto* cell = table->cellForRow(*pressed)) {
    if (ui::View* bubble = psTableBubble(*cell)) bubble->setAlpha(kPsTableDimmed);
  }
}

// Releases the pressed row: stops the watcher, removes the anchor and restores the colours. It may
// be called again, as it ends early when nothing is pressed.
void PSMsgTable::menuHide() {
  // The menu's hiding is watched only while its row is pressed.
  stopWatchingMenu();
  if (menuAnchor_) menuAnchor_->removeFromSuperview();
  menuAnchor_.reset();
  auto& pressed = psEditIndexPath();
  if (!pressed) return;
  // Copied first, because pressed refers to the screen's own field, which the next line empties.
  const ui::IndexPath path = *pressed;
  pressed.reset();
  unhighlightRow(path);
}

void PSMsgTable::unhighlightRow(ui::IndexPath path) {
  const PSMsgItem* item = itemAt(path.section);
  auto* table = psTable();
  if (!item || !table) return;
  if (newsOf(*item)) {
    paintNewsRows(path.section, kPsTableReleasedGrey);
  } else if (auto* cell = table->cellForRow(path)) {
    // Both bubbles are restored, so it does not matter which of them was dimmed.
    for (int tag : {kTagBubble, kTagBubbleOther}) {
      if (auto* bubble = cell->viewWithTag(tag)) bubble->setAlpha(1);
    }
  }
}

// Leaves the row pressed; the anchor calls menuHide afterwards.
void PSMsgTable::copy() {
  const auto& pressed = psEditIndexPath();
  const PSMsgItem* item = pressed ? itemAt(pressed->section) : nullptr;
  const RecordPtr record = item ? recordOf(*item) : nullptr;
  // A picture's copy leaves the pasteboard as it was.
  if (record && record->msg_type == store::kMsgTypeText) ui::Pasteboard::generalPasteboard().setString(record->msg_body);
}

void PSMsgTable::deleteSelected() {
  // A copy and not a reference, as menuHide below clears the field.
  const auto pressed = psEditIndexPath();
  if (!pressed || !itemAt(pressed->section)) return;
  const std::size_t section = pressed->section;
  // The row's cell goes back for reuse: not with a dimmed bubble.
  menuHide();
  auto& items = psItems();
  PSMsgItem& item = items[section - 1];
  auto store = PublicServiceDAO::getDatabase();
  std::int32_t serviceId = psAccount() ? psAccount()->serviceId : 0;
  if (auto* news = newsOf(item)) {
    serviceId = news->serviceId;
    store->deleteServiceMessage(*news);
  } else if (const RecordPtr record = recordOf(item)) {
    ServiceMessage message;
    message.msgType = record->msg_type == store::kMsgTypePic ? kPSMsgPicture : kPSMsgText;
    message.msgId = record->msgId;
    message.serviceId = platform::Value(record->conv_id).intValue();
    serviceId = message.serviceId;
    store->deleteServiceMessage(message);
  }
  // The item reference is dead from here on, which is why the account id was kept above. The list
  // shrinks before the table is told, so that the table's section count agrees with it.
  items.erase(items.begin() + static_cast<std::ptrdiff_t>(section - 1));
  if (auto* table = psTable()) table->deleteSections({section}, ui::TableViewRowAnimation::None);
  // The conversation list shows what is now the newest message.
  store->refreshLastMessageOfService(serviceId);
}

// ---- sending ----

bool PSMsgTable::fitsOneRequest(const std::string& text, std::int32_t serviceId) {
  auto& c = connection::conn::getConn();
  std::string fromUser;
  if (auto emp = store::uVarloDAO::getDatabase().getEmployeeById(c.userId.get())) fromUser = emp->empCode.get();
  // The sender is the employee code, or the login code when there is no employee record or its
  // code is empty. It is part of the request and so counts towards its size.
  if (fromUser.empty()) fromUser = c.user_code.get();
  const auto json = platform::writeJson(platform::Value(text), {platform::JsonStyle::Compact, true});
  if (!json.ok()) return false;
  agent::PsDataRequest request;
  request.fromUser = fromUser;
  request.toUser = serviceId;
  request.msgType = "upMessage";
  request.text = *json;
  // Eight times the limit, so that a request somewhat too long can still be written and its size
  // compared; one that does not fit even here fails through ok().
  std::vector<std::uint8_t> out(kMaxRequestBytes * 8);
  const agent::SizeResult written = agent::writePsData(request, out);
  return written.ok() && written.size <= kMaxRequestBytes;
}

// Stores the message, shows it, sends it and then records the outcome. True means stored and
// shown, even if the sending failed; on false the list is unchanged and the caller keeps the
// input.
bool PSMsgTable::sendText(const std::string& input) {
  const ServiceModel* account = psAccount();
  if (!account) return false;
  const std::string text = foundation::StringUtil::trimString(input);
  if (text.empty()) return false;
  if (!fitsOneRequest(text, account->serviceId)) {
    // Refused before storing: the input keeps the text.
    foundation::UserTipsUtil::showAlert("输入超长！");
    return false;
  }
  ServiceMessage message;
  message.msgBody = text;
  message.msgFlag = 0;
  message.msgTime = connection::conn::getConn().getCurrentTime();
  message.msgType = kPSMsgText;
  message.serviceId = account->serviceId;
  message.sendFlag = 0;
  auto store = PublicServiceDAO::getDatabase();
  // Stored before sending, so a message whose request fails remains in the list with its failed
  // state.
  if (!store->saveServiceMessage(message)) return false;
  appendMessage(message);
  // The list's record is separate from message, so the send state has to be set on both: on the
  // record for the screen and on message for the store.
  const RecordPtr record = recordOf(psItems().back());
  reloadTable();
  scrollToEnd();
  message.sendFlag = sendPSMsg(message) ? kPsTableSent : kPsTableSendFailed;
  if (record) record->send_flag = message.sendFlag;
  store->updateSendFlagOfServiceMessage(message);
  // A second reload, since the first one drew the bubble before the send state was known.
  reloadTable();
  return true;
}

}  // namespace apps
