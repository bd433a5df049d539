/*
 * Shows who has and who has not read one message, in a table whose contents follow the selected
 * tab. The message comes from the opener or from setOpenArguments, viewDidLoad builds the views,
 * and viewWillAppear loads both lists and starts listening for read notices. A matching notice
 * goes through handleCmd to refreshData, which replaces the lists, the tab counts and the rows.
 * Changing tabs only redraws from the lists already in memory.
 */
#include "broadcast/ui/receipt_msg_read_stat_view_controller.h"

#include "broadcast/receipt_dao.h"
#include "broadcast/ui/receipt_msg_read_stat_util.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/ui/navigation_controller.h"
#include "store/uvarlo_dao.h"

namespace broadcast {

namespace ui = platform::ui;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr const char* kReadStatCellId = "cellID";
constexpr ui::Color kReadStatFieldBackground = ui::Color::rgb255(235, 240, 244);

}  // namespace

// viewWillDisappear drops the one notification by name; this drops whatever is still registered
// under this address, which must not outlive the object.
ReceiptMsgReadStatViewController::~ReceiptMsgReadStatViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::Status ReceiptMsgReadStatViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& [key, value] : arguments) {
    if (key != "msgId" && key != "convId") return platform::Status::invalidArgument("unknown argument " + key + " (msgId, convId)");
  }
  // msgId wins when both arguments are given. convRecord and msgId are assigned only after the
  // checks pass, so a refused call leaves them as they were.
  if (arguments.contains("msgId")) {
    const std::string id = arguments.stringForKey("msgId");
    if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) {
      return platform::Status::invalidArgument("msgId is a local message id");
    }
    convRecord = store::uVarloDAO::getDatabase().getConvRecordByMsgId(id);
    msgId = std::atoi(id.c_str());
    return platform::Status();
  }
  const std::string conv = arguments.stringForKey("convId");
  if (conv.empty()) return platform::Status::invalidArgument("msgId or convId is needed");
  const auto sent = ReceiptDAO::getDataBase().getReceiptMsgByconvID(conv);
  if (sent.empty()) return platform::Status::notFound("no read-confirmation message was sent in " + conv);
  // The list's first entry supplies both the record and the id, which keeps the two in step.
  convRecord = sent.front();
  msgId = convRecord->msgId;
  return platform::Status();
}

void ReceiptMsgReadStatViewController::viewDidLoad() {
  foundation::UIAdapterUtil::processController(*this);
  const ui::Rect bounds = view()->bounds();
  const double width = bounds.width();
  switch_ = std::make_shared<SliderSwitch>(ui::Rect(0, 0, width, kSwitchHeight));
  switch_->setFrameHorizontal(ui::Rect(0, 0, width, kSwitchHeight), 2, 0);
  switch_->setDelegate(sharedAs<SliderSwitchDelegate>());
  switch_->setSwitchFrameColor(ui::Color::grayColor());
  switch_->setFrameBackgroundColor(kReadStatFieldBackground);
  switch_->setTextColor(ui::Color::blackColor());
  switch_->setSwitchBorderWidth(0);
  // The order of the addSubview calls matters: the underline is added last so that it draws over
  // both the switch and the table.
  view()->addSubview(switch_);

  table_ = std::make_shared<ui::TableView>(ui::Rect(0, kSwitchHeight, width, bounds.height() - 2 * kSwitchHeight),
                                           ui::TableViewStyle::Plain);
  foundation::UIAdapterUtil::setPropertyOfTableView(*table_);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);

  // Starts under the left half, the read tab. It is 2 points high from y = 43, so it straddles the
  // switch's lower edge at 44.
  underline_ = std::make_shared<ui::View>(ui::Rect(0, kSwitchHeight - 1, width / 2, 2));
  underline_->setBackgroundColor(ui::Color::blueColor());
  view()->addSubview(underline_);

  // convRecord may be null, for instance when the opener set only msgId; the title then falls to
  // the "_0" text.
  const bool confirm = convRecord && convRecord->isDavediMsg();
  setTitle(getLocalizableString(confirm ? "receipt_msg_read_stat_1" : "receipt_msg_read_stat_0"));
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  // Held weakly so that the button's handler doesn't keep its own controller alive.
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    auto me = weak.lock();
    if (me && me->navigationController()) me->navigationController()->popViewController(true);
  });
}

void ReceiptMsgReadStatViewController::viewWillAppear(bool) {
  // Loading here makes up for notices that arrived while the screen was hidden and nothing was
  // listening.
  refreshData();
  std::weak_ptr<ui::ViewController> weak = weak_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, foundation::CONVERSATION_NOTIFICATION, {}, [weak](const platform::Notification& n) {
        // The observer entry holds only a weak pointer, so a notice that comes after the
        // controller has gone is dropped.
        if (auto me = std::static_pointer_cast<ReceiptMsgReadStatViewController>(weak.lock())) me->handleCmd(n);
      });
}

void ReceiptMsgReadStatViewController::viewWillDisappear(bool) {
  // Pairs with the registration in viewWillAppear; without it each return to the screen would add
  // another one.
  platform::NotificationCenter::defaultCenter().removeObserver(this, foundation::CONVERSATION_NOTIFICATION);
}

// Reads both lists together, since one person reading the message moves from one to the other and
// changes both counts. Works before viewDidLoad too: the lists are filled and the missing views
// skipped.
void ReceiptMsgReadStatViewController::refreshData() {
  auto& receipts = ReceiptDAO::getDataBase();
  readItemArray = receipts.getReceiptUser(msgId, 1);
  unReadItemArray = receipts.getReceiptUser(msgId, 0);
  if (switch_) {
    // setText counts its positions from 1 while selectedIndex counts from 0, so position 1 is the
    // read tab, index 0, and position 2 the unread tab, index 1.
    switch_->setText(platform::format("%@(%d)", {getLocalizableString("receipt_msg_read"),
                                                 static_cast<std::int64_t>(readItemArray.size())}),
                     1);
    switch_->setText(platform::format("%@(%d)", {getLocalizableString("receipt_msg_unread"),
                                                 static_cast<std::int64_t>(unReadItemArray.size())}),
                     2);
  }
  if (table_) table_->reloadData();
}

void ReceiptMsgReadStatViewController::handleCmd(const platform::Notification& notification) {
  const auto event = foundation::uVarloNotification::of(notification);
  // Notices of other kinds, without details or about another message are ignored, so the database
  // is queried again only when these lists may have changed.
  if (!event || event->cmdId() != foundation::kReadNoticeOfOther || !event->info()) return;
  if (std::atoi(event->info()->stringForKey(foundation::kMsgIdKey).c_str()) != msgId) return;
  refreshData();
}

void ReceiptMsgReadStatViewController::slideView(SliderSwitch&, unsigned index) {
  // On a view 320 wide, index 1 moves the underline to x = 160. Needs the views from viewDidLoad,
  // as underline_ and table_ are used unchecked.
  const double width = view()->bounds().width();
  underline_->setFrame(ui::Rect(index == 0 ? 0 : width / 2, kSwitchHeight - 1, width / 2, 2));
  table_->reloadData();
}

// The one place that decides which list is on screen; the row count and the cells both ask it, so
// they agree. Before the switch exists the answer is the read tab.
bool ReceiptMsgReadStatViewController::showsReadTab() const { return !switch_ || switch_->selectedIndex() == 0; }

std::size_t ReceiptMsgReadStatViewController::numberOfRows(ui::TableView&, std::size_t) {
  return showsReadTab() ? readItemArray.size() : unReadItemArray.size();
}

double ReceiptMsgReadStatViewController::heightForRow(ui::TableView&, ui::IndexPath) {
  return ReceiptMsgReadStatUtil::kRowHeight;
}

std::shared_ptr<ui::TableViewCell> ReceiptMsgReadStatViewController::cellForRow(ui::TableView& table,
                                                                               ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kReadStatCellId);
  // Both tabs share one reuse identifier, so a row can pass from one to the other; the flag given
  // to configCell brings its time label up to date.
  if (!cell) cell = ReceiptMsgReadStatUtil::cellWithReuseIdentifier(kReadStatCellId);
  const bool read = showsReadTab();
  const auto& list = read ? readItemArray : unReadItemArray;
  if (indexPath.row < list.size()) ReceiptMsgReadStatUtil::configCell(*cell, *list[indexPath.row], read ? 1 : 0);
  return cell;
}

}  // namespace broadcast
