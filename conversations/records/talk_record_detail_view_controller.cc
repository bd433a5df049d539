// The chat-record detail pager: the one instance, its views, showing a page,
// the pager, the rows, the message menu, deleting, the way back to the chat,
// links and the gallery's photo source.
#include "conversations/records/talk_record_detail_view_controller.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>

#include "chat/chat_message_menu.h"
#include "chat/chat_seams.h"
#include "chat/render/msg_cell_factory.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/talk_session_view_controller.h"
#include "conversations/records/record_screen_parts.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/talk_session_util2.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/system_notifications.h"
#include "platform/utf8.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/edit_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/pasteboard.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/uvarlo_dao.h"

namespace conversations {

namespace ui = platform::ui;
namespace msgtag = chat::msgtag;

namespace {

constexpr double kTrdPagerHeight = 60;
constexpr double kTrdPagerButtonSide = 40;
constexpr double kTrdPagerButtonY = 5;
constexpr double kTrdPagerGrey = 25.0 / 255.0;
constexpr double kTrdMenuDelay = 0.05;
constexpr double kTrdMenuPressSeconds = 0.5;
// Horizontal shift of the menu's target point from the bubble's middle: to the right for msg_flag
// 1, to the left otherwise.
constexpr double kTrdMenuBubbleOffset = 5;
// Compared with a strict greater-than in setTimeDisplay: a message exactly 180 seconds after the
// last shown time gets no time line, one at 181 seconds does.
constexpr std::int64_t kTrdTimeGapSeconds = 180;
// Counted in decoded characters, not bytes; see getFormatConvName.
constexpr std::size_t kTrdNameCut = 4;
constexpr std::int32_t kTrdSendFailed = 3;

// The pager's buttons: picture, x, tag.
struct TrdPagerButton {
  const char* image;
  double x;
  int tag;
};
// The order must match the actions array in buildViews, which is read with the same index. The x
// values step by 60, so buttons 40 wide leave gaps of 20 and the last one ends at 300.
constexpr TrdPagerButton kTrdPagerButtons[] = {
    {"fastpre.png", 20, talkRecordDetailViewController::kTagFirst},
    {"pre.png", 80, talkRecordDetailViewController::kTagPrevious},
    {"next.png", 140, talkRecordDetailViewController::kTagNext},
    {"fastnext.png", 200, talkRecordDetailViewController::kTagLast},
    {"delete.png", 260, talkRecordDetailViewController::kTagDeleteAll},
};

ui::Image trdImage(std::string_view name) { return foundation::StringUtil::getImageByResName(name); }

// Turns the stored msg_time into a whole number, so that setTimeDisplay can subtract two of them
// and get seconds.
std::int64_t trdSeconds(const store::ConvRecord& record) { return platform::Value(record.msg_time).longLongValue(); }

}  // namespace

// ---------------- the one instance ----------------

std::shared_ptr<talkRecordDetailViewController> talkRecordDetailViewController::shared() {
  // Made under the runtime's lock for function statics, so two first callers
  // on two threads still get one instance; never freed (openers and the
  // media collaborator hold on to it).
  static const auto* const instance =
      new std::shared_ptr<talkRecordDetailViewController>(std::make_shared<talkRecordDetailViewController>(Tag{}));
  return *instance;
}

talkRecordDetailViewController::talkRecordDetailViewController(Tag) {}

talkRecordDetailViewController::~talkRecordDetailViewController() {
  *alive_ = false;
  // The observers capture a raw pointer to this object, so none may stay registered once it goes.
  removeObservers();
}

void installTalkRecordDetail() {
  // The factory hands out the shared instance instead of making a new screen, so an opening by
  // class name reaches the same object that shared() returns, with whatever state its last showing
  // left.
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      talkRecordDetailViewController::kClassName, [] { return talkRecordDetailViewController::shared(); });
}

// Takes the conversation to show before the screen appears. Both checks, unknown key and empty
// convId, come before the first assignment, so a refused call leaves the previous conversation
// untouched. Each field is then written anew, because the one instance is reused and an omitted
// argument must not keep the value of an earlier opening.
platform::Status talkRecordDetailViewController::setOpenArguments(const platform::Dictionary& arguments) {
  for (const auto& key : arguments.keys()) {
    if (key != "convId" && key != "convName" && key != "convType" && key != "isVirGroup") {
      return platform::Status::invalidArgument("unknown argument " + key +
                                               " (convId, convName, convType, isVirGroup)");
    }
  }
  const std::string id = arguments.stringForKey("convId");
  if (id.empty()) return platform::Status::invalidArgument("convId is needed");
  auto& dao = store::uVarloDAO::getDatabase();
  convId = id;
  conv = dao.getConversationByConvId(id);
  convName = arguments.contains("convName") ? arguments.stringForKey("convName") : dao.getConvTitleByConvId(id);
  // The caller's type wins, then the stored conversation's, then 0 when the store does not know
  // the id. Later, deleteAction takes 0 as a chat with one person and words its question with the
  // name.
  convType = arguments.contains("convType") ? arguments.intForKey("convType") : (conv ? conv->conv_type : 0);
  isVirGroup = arguments.contains("isVirGroup") && arguments.intForKey("isVirGroup") != 0;
  return platform::Status::ok();
}

// ---------------- views built once ----------------

void talkRecordDetailViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
  foundation::UIAdapterUtil::processController(*this);
  buildViews();
}

// Runs once, from viewDidLoad. Table and pager split the height: with a root 480 high the table
// takes 0 to 420 and the pager 420 to 480. The closures made here hold the screen weakly, since
// the screen owns the views that own them and a strong pointer would close a cycle.
void talkRecordDetailViewController::buildViews() {
  auto& root = *view();
  const double width = root.bounds().width();
  const double height = root.bounds().height();
  std::weak_ptr<talkRecordDetailViewController> self =
      std::static_pointer_cast<talkRecordDetailViewController>(shared_from_this());
  // Wraps a member function as a plain callback that does nothing once the screen is gone. Bar
  // buttons and pager buttons all go through it.
  auto run = [self](void (talkRecordDetailViewController::*action)()) {
    return [self, action] {
      if (auto screen = self.lock()) (screen.get()->*action)();
    };
  };

  records::setPictureBarButton(*this, true, "返回", "Return_botton.png", "Return_Click_botton.png",
                               run(&talkRecordDetailViewController::backButtonPressed))
      ->setTag(kTagBack);
  sessionButton = records::setPictureBarButton(*this, false, "会话", "Button_exit_ico.png", "Button_exit_click_ico.png",
                                               run(&talkRecordDetailViewController::sendTalk));
  sessionButton->setTag(kTagSession);

  // The pager sits at the bottom, the table fills the rest.
  talkTable = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, height - kTrdPagerHeight), ui::TableViewStyle::Plain);
  auto background = std::make_shared<ui::ImageView>(trdImage("ChatBackground_1.jpg"));
  background->setContentMode(ui::ContentMode::ScaleAspectFill);
  background->setClipsToBounds(true);
  talkTable->setBackgroundView(background);
  talkTable->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  talkTable->setTag(kTagTable);
  // The table absorbs changes in both directions, while the pager below keeps its height and
  // follows the bottom edge through its flexible top margin.
  talkTable->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  std::shared_ptr<talkRecordDetailViewController> me = self.lock();
  talkTable->setDataSource(std::weak_ptr<ui::TableViewDataSource>(me));
  talkTable->setDelegate(std::weak_ptr<ui::TableViewDelegate>(me));
  // The menu: a long press (acting when it ends) or a double tap.
  auto press = std::make_shared<ui::LongPressGestureRecognizer>([self](ui::GestureRecognizer& g) {
    auto screen = self.lock();
    if (!screen || g.state() != ui::GestureState::Ended) return;
    // The point is taken in the table's own coordinates, which include the scroll offset. Both the
    // row lookup and the y conversion in showCopyMenu depend on that.
    screen->prepareToShowCopyMenu(g.locationInView(screen->talkTable.get()));
  });
  press->setMinimumPressDuration(kTrdMenuPressSeconds);
  talkTable->addGestureRecognizer(press);
  auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([self](ui::GestureRecognizer& g) {
    auto screen = self.lock();
    if (!screen || g.state() != ui::kGestureRecognized) return;
    screen->prepareToShowCopyMenu(g.locationInView(screen->talkTable.get()));
  });
  doubleTap->setNumberOfTapsRequired(2);
  // A single tap still reaches a row's controls (the failure button's retry)
  // at once instead of being held for a second tap that never comes.
  doubleTap->setDelaysTouchesEnded(false);
  talkTable->addGestureRecognizer(doubleTap);
  root.addSubview(talkTable);

  auto pager = std::make_shared<ui::View>(ui::Rect(0, height - kTrdPagerHeight, width, kTrdPagerHeight));
  pager->setBackgroundColor(ui::Color::grey(kTrdPagerGrey));
  pager->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleTopMargin);
  using Action = void (talkRecordDetailViewController::*)();
  // Parallel to kTrdPagerButtons: entry i is the action of button i. A button added there needs
  // its action here at the same place, or the loop below pairs the wrong ones or reads past the
  // end.
  const Action actions[] = {&talkRecordDetailViewController::fastpreAction, &talkRecordDetailViewController::preAction,
                            &talkRecordDetailViewController::nextAction,
                            &talkRecordDetailViewController::fastnextAction,
                            &talkRecordDetailViewController::deleteAction};
  for (std::size_t i = 0; i < std::size(kTrdPagerButtons); ++i) {
    const TrdPagerButton& b = kTrdPagerButtons[i];
    auto button = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect(b.x, kTrdPagerButtonY, kTrdPagerButtonSide, kTrdPagerButtonSide));
    // The delete-all key shows the record pagers' trash can (the build
    // bundle's "delete" is the picture cells' placeholder).
    button->setImage(b.tag == kTagDeleteAll ? records::pagerDeleteAllImage() : trdImage(b.image),
                     ui::kControlStateNormal);
    button->setTag(b.tag);
    button->addAction(ui::kControlEventTouchUpInside,
                      [action = run(actions[i])](ui::Control&, ui::ControlEvent) { action(); });
    pager->addSubview(button);
  }
  root.addSubview(pager);
}

// ---------------- showing ----------------

void talkRecordDetailViewController::viewWillAppear(bool animated) {
  ui::ViewController::viewWillAppear(animated);
  // Must come before the early return below: viewWillDisappear dropped the observers when the
  // gallery was pushed, and coming back needs them again.
  registerObservers();
  foundation::UIAdapterUtil::hideTabBar(*this);
  // One-shot flag set by openGallery. It is cleared here so that the next ordinary appearance
  // loads the conversation afresh.
  if (watchPreImageTag == 1) {
    // Back from the gallery: the page and its scroll position stay.
    watchPreImageTag = 0;
    return;
  }
  auto& dao = store::uVarloDAO::getDatabase();
  dao.updateConvInfoToIsReaded(convId);
  totalCount = dao.getConvRecordCountBy(convId);
  // Rounds up, so a partly filled last page counts. If a page held 20 records, 41 records would
  // give (41 + 19) / 20 = 3 pages. No records give 0 pages, and curPage then becomes 0 as well.
  totalPage = (totalCount + kPageSize - 1) / kPageSize;
  // Each fresh opening starts on the last page, and showPage scrolls to that page's last row.
  curPage = totalPage;
  getRecords();
}

void talkRecordDetailViewController::viewWillDisappear(bool animated) {
  ui::ViewController::viewWillDisappear(animated);
  removeObservers();
}

void talkRecordDetailViewController::registerObservers() {
  // Appearing twice in a row must not register twice, or each notification would be handled twice.
  if (observing_) return;
  observing_ = true;
  auto& center = platform::NotificationCenter::defaultCenter();
  // The callbacks hold this as a raw pointer and first test whether alive_ still exists. All four
  // share the address of observerKey_ as their identity, so removeObservers can drop them with one
  // call.
  std::weak_ptr<bool> alive = alive_;
  center.addObserver(&observerKey_, platform::UIMenuControllerWillShowMenuNotification, {},
                     [this, alive](const platform::Notification&) {
                       if (alive.lock()) menuDisplay();
                     });
  center.addObserver(&observerKey_, platform::UIMenuControllerWillHideMenuNotification, {},
                     [this, alive](const platform::Notification&) {
                       if (alive.lock()) menuHide();
                     });
  center.addObserver(&observerKey_, "playbackQueueStopped", {}, [this, alive](const platform::Notification& n) {
    if (alive.lock() && media_) media_->playbackQueueStopped(n);
  });
  center.addObserver(&observerKey_, chat::OPEN_WEB_NOTIFICATION, {}, [this, alive](const platform::Notification& n) {
    if (alive.lock()) openWebUrl(n);
  });
}

void talkRecordDetailViewController::removeObservers() {
  if (!observing_) return;
  observing_ = false;
  platform::NotificationCenter::defaultCenter().removeObserver(&observerKey_);
}

// ---------------- pages ----------------

std::string talkRecordDetailViewController::getFormatConvName(const std::string& name) {
  // Steps through whole UTF-8 characters, so the cut can't split one. cut becomes the byte offset
  // just after the fourth character, and the loop runs on to learn whether more follow. Six
  // characters of three bytes each give cut 12, and the result is the first four plus "..."; a
  // name of exactly four comes back unchanged.
  std::size_t cut = 0;
  std::size_t count = 0;
  for (std::size_t i = 0; i < name.size();) {
    platform::decodeUtf8(name, i);
    if (++count == kTrdNameCut) cut = i;
  }
  if (count <= kTrdNameCut) return name;
  return platform::format("%@...", {name.substr(0, cut)});
}

std::string talkRecordDetailViewController::pageTitle() const {
  // Only the name is shortened: "Marketing" on page 2 of 5 gives "Mark...[2/5]".
  return platform::format("%@[%d/%d]", {getFormatConvName(convName), curPage, totalPage});
}

// Loads whatever page curPage names, so callers set curPage first. The title is rebuilt here
// because it carries the page number.
void talkRecordDetailViewController::getRecords() {
  auto& dao = store::uVarloDAO::getDatabase();
  itemArray = isVirGroup ? dao.getVirGroupConvRecordListBy(convId, curPage) : dao.getConvRecordListBy(convId, curPage);
  setTitle(pageTitle());
  showPage();
}

void talkRecordDetailViewController::showPage() {
  // A clip from the page being left must not play on under the new rows.
  if (media_) media_->stopPlayAudio();
  for (std::size_t i = 0; i < itemArray.size(); ++i) {
    // Goes front to back because each record's time flag depends on the flags already given to
    // earlier ones. All records are prepared before reloadData, which makes the table ask for
    // their heights and cells.
    setTimeDisplay(*itemArray[i], static_cast<std::int32_t>(i));
    chat::talkSessionUtil::setPropertyOfConvRecord(*itemArray[i]);
  }
  // Without a loaded view the records simply stay in itemArray, and the table reads them through
  // its data source once it exists.
  if (!talkTable) return;
  talkTable->reloadData();
  // On an empty page size() - 1 would wrap round to a huge row number.
  if (!itemArray.empty()) {
    talkTable->scrollToRow(ui::IndexPath::forRow(itemArray.size() - 1, 0), ui::TableViewScrollPosition::Bottom, false);
  }
}

// Decides whether a row shows its time by the distance to the last time shown, not to the previous
// message, so a steady chat still gets a time now and then. For messages at 0, 100, 200 and 250
// seconds, the first shows its time, 100 does not, 200 does (200 > 180), and 250 is measured from
// 200 and does not.
void talkRecordDetailViewController::setTimeDisplay(store::ConvRecord& record, std::int32_t index) const {
  if (index <= 0) {
    record.isTimeDisplay = true;
    return;
  }
  // The nearest earlier record of the page that shows its time.
  for (std::int32_t i = std::min<std::int32_t>(index, static_cast<std::int32_t>(itemArray.size())) - 1; i >= 0; --i) {
    const store::ConvRecord& earlier = *itemArray[static_cast<std::size_t>(i)];
    // Records without a visible time are passed over; the first one that has it settles the
    // answer.
    if (!earlier.isTimeDisplay) continue;
    record.isTimeDisplay = trdSeconds(record) - trdSeconds(earlier) > kTrdTimeGapSeconds;
    return;
  }
  record.isTimeDisplay = true;
}

void talkRecordDetailViewController::goToPage(std::int32_t page) {
  // An empty conversation has no page to go to (page 0 of 0).
  if (totalPage <= 0 || page == curPage) return;
  // Set before getRecords, which uses it for both the query and the title.
  curPage = page;
  getRecords();
}

void talkRecordDetailViewController::fastpreAction() {
  if (curPage != 1) goToPage(1);
}

// In an empty conversation curPage is 0 and passes this test, so the call asks for page -1;
// goToPage refuses it because totalPage is 0. The first-page button relies on the same check.
void talkRecordDetailViewController::preAction() {
  if (curPage != 1) goToPage(curPage - 1);
}

void talkRecordDetailViewController::nextAction() {
  if (curPage != totalPage) goToPage(curPage + 1);
}

void talkRecordDetailViewController::fastnextAction() {
  if (curPage != totalPage) goToPage(totalPage);
}

void talkRecordDetailViewController::deleteAction() {
  // Any type other than 0 gets the group wording, without a name; type 0 names the other person.
  const std::string message = convType != 0 ? std::string("确定删除该群聊的聊天记录吗？")
                                            : platform::format("确定删除和%@的聊天记录吗？", {convName});
  auto self = std::static_pointer_cast<talkRecordDetailViewController>(shared_from_this());
  // "确定" is the first button (index 0), as the question always had it.
  auto alert = std::make_shared<ui::AlertView>("会话", message, std::weak_ptr<ui::AlertViewDelegate>(self),
                                               std::string("确定"), std::vector<std::string>{"取消"});
  // clickedButtonAtIndex recognises the question by this tag, and nothing is deleted until that
  // answer arrives.
  alert->setTag(kTagDeleteAllAlert);
  alert->show();
}

void talkRecordDetailViewController::clickedButtonAtIndex(ui::AlertView& alert, int index) {
  // Only the confirming button of this very question goes on; cancelling leaves store and page as
  // they are.
  if (alert.tag() != kTagDeleteAllAlert || index != 0) return;
  store::uVarloDAO::getDatabase().deleteConvRecordBy(convId);
  // The screen object outlives the pop, so its list and table are emptied together with the store
  // instead of keeping deleted rows.
  itemArray.clear();
  if (talkTable) talkTable->reloadData();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Leads to the conversation's chat. If a chat screen is already below in the navigation stack, the
// pager pops back to it as it stands; only otherwise is the chat screen filled with this
// conversation and pushed.
void talkRecordDetailViewController::sendTalk() {
  auto* nav = navigationController();
  if (!nav) return;
  for (const auto& vc : nav->viewControllers()) {
    // Compared as string_view, so the characters are compared and not the addresses of two C
    // strings.
    if (std::string_view(vc->className()) == "talkSessionViewController") {
      nav->popToViewController(vc.get(), true);
      return;
    }
  }
  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = convType;
  talk->titleStr = convName;
  talk->setConvId(convId);
  talk->needUpdateTag = true;
  talk->convEmps = store::uVarloDAO::getDatabase().getAllConvEmpBy(convId);
  // Nothing of an earlier opening (a search hit, a group not yet created)
  // may carry over to this conversation.
  talk->fromType = 0;
  talk->fromConv = nullptr;
  talk->last_msg_id = 0;
  talk->serviceModel.reset();
  nav->pushViewController(talk, true);
}

void talkRecordDetailViewController::backButtonPressed() {
  // Stops the voice before leaving, since the screen and its media live on after the pop.
  if (media_) media_->stopPlayAudio();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---------------- rows ----------------

std::int32_t talkRecordDetailViewController::getArrayIndexByMsgId(std::int32_t msgId) const {
  // Testing before decrementing lets the unsigned index run from size - 1 down to 0 and skips the
  // loop on an empty page. Searching from the end makes the last match win.
  for (std::size_t i = itemArray.size(); i-- > 0;) {
    if (itemArray[i] && itemArray[i]->msgId == msgId) return static_cast<std::int32_t>(i);
  }
  return -1;
}

void talkRecordDetailViewController::reloadRow(std::int32_t row) {
  // Callers may hold a row number from before a page change or a deletion, so one out of range is
  // ignored.
  if (row < 0 || static_cast<std::size_t>(row) >= itemArray.size()) return;
  // The record's derived properties are worked out again first, as in showPage, so that the
  // rebuilt row reflects a change such as a file that has just arrived.
  chat::talkSessionUtil::setPropertyOfConvRecord(*itemArray[static_cast<std::size_t>(row)]);
  if (talkTable) {
    talkTable->reloadRows({ui::IndexPath::forRow(static_cast<std::size_t>(row), 0)}, ui::TableViewRowAnimation::None);
  }
}

ui::TableViewCell* talkRecordDetailViewController::cellAtRow(std::int32_t row) const {
  // The -1 of getArrayIndexByMsgId can be passed straight in. Without this test the cast below
  // would turn it into an enormous row.
  if (!talkTable || row < 0) return nullptr;
  return talkTable->cellForRow(ui::IndexPath::forRow(static_cast<std::size_t>(row), 0));
}

bool talkRecordDetailViewController::isOnTop() const {
  auto* nav = navigationController();
  // Also false when the screen is in no navigation stack at all.
  return nav && nav->topViewController() == this;
}

bool talkRecordDetailViewController::showsFailureButton(const store::ConvRecord& record) {
  // Covers only a message whose sending failed. A failed download is not visible here; the media
  // deals with it in configureRow, which cellForRow calls after setting this mark.
  return record.msg_flag == 0 && record.send_flag == kTrdSendFailed;
}

std::size_t talkRecordDetailViewController::numberOfSections(ui::TableView&) { return 1; }

std::size_t talkRecordDetailViewController::numberOfRows(ui::TableView&, std::size_t) { return itemArray.size(); }

double talkRecordDetailViewController::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  // Row numbers come from the table, which may still ask about a row the list no longer has.
  if (indexPath.row >= itemArray.size()) return 0;
  return chat::talkSessionUtil::getMsgBodyHeight(*itemArray[indexPath.row]);
}

std::shared_ptr<ui::TableViewCell> talkRecordDetailViewController::cellForRow(ui::TableView& table,
                                                                              ui::IndexPath indexPath) {
  // All message kinds share one reuse id, so a dequeued cell may have shown any other record and
  // everything that varies by row has to be set again below.
  auto cell = table.dequeueReusableCell(chat::kGenericChatCellID);
  if (!cell) {
    cell = chat::talkSessionUtil::tableViewCellWithReuseIdentifier(chat::kGenericChatCellID);
    // Only for new cells: the recognisers and the button action stay on a cell when it is reused,
    // and attaching them again would make one tap act several times.
    attachTaps(*cell);
  }
  if (indexPath.row >= itemArray.size()) return cell;
  const RecordPtr record = itemArray[indexPath.row];
  // The order counts: general content first, then spinner and failure mark put back to their plain
  // state, and the media last, so that what it sets for a running or failed download is not wiped.
  chat::talkSessionUtil::configureCell(*cell, *record);
  chat::spinRowIndicator(cell->viewWithTag(msgtag::kSpinner), false);
  if (auto* fail = dynamic_cast<ui::Button*>(cell->viewWithTag(msgtag::kFailMark))) {
    // A reused cell must not keep an earlier row's retry id.
    fail->setTitle(std::nullopt);
    fail->setHidden(!showsFailureButton(*record));
  }
  if (media_) media_->configureRow(*cell, record);
  return cell;
}

// Finds the record at the moment of the tap, from the position in the table. A record captured
// when the cell was made would be wrong as soon as the cell is reused for another row.
talkRecordDetailViewController::RecordPtr talkRecordDetailViewController::recordUnder(
    ui::GestureRecognizer& gesture) const {
  if (!talkTable) return nullptr;
  auto path = talkTable->indexPathForRowAtPoint(gesture.locationInView(talkTable.get()));
  if (!path || path->row >= itemArray.size()) return nullptr;
  return itemArray[path->row];
}

void talkRecordDetailViewController::attachTaps(ui::TableViewCell& cell) {
  std::weak_ptr<talkRecordDetailViewController> weak =
      std::static_pointer_cast<talkRecordDetailViewController>(shared_from_this());
  using Tap = void (TalkRecordDetailMediaPort::*)(const RecordPtr&, ui::View&);
  // Pairs each tappable view's tag with the media method that serves it. Another tappable part
  // needs only a further pair, as long as its method has the same signature.
  const std::pair<int, Tap> taps[] = {{msgtag::kPic, &TalkRecordDetailMediaPort::onClickImage},
                                      {msgtag::kVoice, &TalkRecordDetailMediaPort::startPlayAudio}};
  for (const auto& [tag, tap] : taps) {
    ui::View* target = cell.viewWithTag(tag);
    if (!target) continue;
    target->setUserInteractionEnabled(true);
    // The view owns the recogniser and the recogniser owns the closure, so a strong pointer back
    // to the view would keep it alive for good.
    std::weak_ptr<ui::View> weakTarget = target->weak_from_this();
    target->addGestureRecognizer(
        std::make_shared<ui::TapGestureRecognizer>([weak, weakTarget, tap](ui::GestureRecognizer& g) {
          if (g.state() != ui::kGestureRecognized) return;
          auto self = weak.lock();
          auto tapped = weakTarget.lock();
          // media_ is looked up at the tap and not when the cell is built, so cells made before
          // the media was installed work too.
          if (!self || !tapped || !self->media_) return;
          if (auto record = self->recordUnder(g)) (self->media_.get()->*tap)(record, *tapped);
        }));
  }
  if (auto* fail = dynamic_cast<ui::Button*>(cell.viewWithTag(msgtag::kFailMark))) {
    std::weak_ptr<ui::View> weakCell = cell.weak_from_this();
    fail->addAction(ui::kControlEventTouchUpInside, [weak, weakCell](ui::Control& control, ui::ControlEvent) {
      auto self = weak.lock();
      auto* button = dynamic_cast<ui::Button*>(&control);
      if (!self || !button) return;
      // Only a failed download carries its message id; an own failed
      // message's button does nothing here.
      const std::int32_t msgId = platform::Value(button->titleForState(ui::kControlStateNormal).value_or("")).intValue();
      // 0 means that the button carries no message id, and such a tap ends here.
      if (msgId == 0 || !self->media_) return;
      // Hidden at once, so the same mark can't be tapped again for a retry that is already under
      // way.
      button->setHidden(true);
      // If the cell is gone by now, null is passed on; the message id is what names the download.
      auto cellNow = std::dynamic_pointer_cast<ui::TableViewCell>(weakCell.lock());
      self->media_->downloadFile(msgId, cellNow.get());
    });
  }
}

// Rows offer no editing of their own; a single message is deleted through the menu.
bool talkRecordDetailViewController::canEditRow(ui::TableView&, ui::IndexPath) { return false; }

void talkRecordDetailViewController::willDisplayCell(ui::TableView&, ui::TableViewCell& cell, ui::IndexPath) {
  foundation::UIAdapterUtil::removeBackground(cell);
}

void talkRecordDetailViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  // A row keeps no selection, because pictures, voice and the menu have their own recognisers.
  table.deselectRow(indexPath, true);
}

// ---------------- gallery ----------------

void talkRecordDetailViewController::openGallery(const std::string& path) {
  auto* nav = navigationController();
  if (!nav) return;
  // Set before the push, so that viewWillAppear finds it on the way back. Without it the return
  // would reload the conversation and jump to the last page. With no navigation controller the
  // method has already left, so the flag can't linger.
  watchPreImageTag = 1;
  preImageFullPath = path;
  auto self = std::static_pointer_cast<talkRecordDetailViewController>(shared_from_this());
  localGallery =
      std::make_shared<message::FGalleryViewController>(std::static_pointer_cast<message::FGalleryViewControllerDelegate>(self));
  localGallery->imagePath = path;
  nav->pushViewController(localGallery, true);
}

int talkRecordDetailViewController::numberOfPhotosForPhotoGallery(message::FGalleryViewController&) { return 1; }

// Together with the count of 1 and the path below, this answers the gallery for the one picture
// chosen in openGallery; the index is therefore ignored.
int talkRecordDetailViewController::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&,
                                                                          std::size_t) {
  return message::FGalleryPhotoSourceTypeLocal;
}

std::string talkRecordDetailViewController::photoGalleryFilePathForPhotoSize(message::FGalleryViewController&, int,
                                                                             std::size_t) {
  // The same file serves whatever size the gallery asks for.
  return preImageFullPath;
}

// ---------------- links ----------------

void talkRecordDetailViewController::openWebUrl(const platform::Notification& n) {
  // The web page is made by class name. If no screen comes back, or it refuses the arguments,
  // nothing is pushed; a screen that takes no arguments is pushed as it is.
  auto page = ui::makeScreen("openWebViewController");
  if (!page) return;
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(page.get())) {
    if (!receiver->setOpenArguments(platform::Dictionary{{"urlstr", n.object.stringValue()}, {"fromtype", "1"}})
             .isOk()) {
      return;
    }
  }
  if (auto* nav = navigationController()) nav->pushViewController(page, true);
}

// ---------------- message menu ----------------

bool talkRecordDetailViewController::prepareToShowCopyMenu(ui::Point point) {
  // First half of showing the menu: it notes the pressed message, puts a first responder in place
  // and leaves the display to showCopyMenu a moment later. False means that no row lies under the
  // point, and the earlier pressed state stays as it was.
  if (!talkTable) return false;
  const auto path = talkTable->indexPathForRowAtPoint(point);
  if (!path || path->row >= itemArray.size()) return false;
  const RecordPtr record = itemArray[path->row];
  editMsgId = std::to_string(record->msgId);
  editRecord = record;
  editRow = static_cast<std::int32_t>(path->row);
  if (!menuResponder_) menuResponder_ = std::make_shared<MenuResponder>(*this);
  // The responder has to be in the view tree before it can become first responder, and it is added
  // only once, however often a menu is opened.
  if (!menuResponder_->superview()) view()->addSubview(menuResponder_);
  menuResponder_->becomeFirstResponder();
  // Rounded to a whole number on the way, so 123.6 travels as "124" and showCopyMenu parses it
  // back.
  const std::string pointY = platform::format("%0.0f", {point.y});
  const ui::IndexPath at = *path;
  std::weak_ptr<bool> alive = alive_;
  platform::mainQueue().after(kTrdMenuDelay, [this, alive, at, pointY, record] {
    // Within the delay the screen may go, the pressed state may be cleared or another message may
    // be pressed. In the last case the later press brings its own menu and this one is dropped.
    if (!alive.lock() || !talkTable || editRecord != record) return;
    // The row may have been scrolled out of view by now; without a visible cell there is nothing
    // to attach a menu to.
    if (ui::TableViewCell* cell = talkTable->cellForRow(at)) showCopyMenu(*cell, pointY);
  });
  return true;
}

// The cell is held weakly, so this gives null once the table has let it go, and callers must allow
// for that.
ui::View* talkRecordDetailViewController::pressedBubble() const {
  auto cell = pressedCell_.lock();
  return cell ? chat::messageBubbleOf(*cell) : nullptr;
}

void talkRecordDetailViewController::showCopyMenu(ui::TableViewCell& cell, const std::string& pointY) {
  if (!editRecord) return;
  auto& menu = ui::EditMenu::sharedMenuController();
  pressedCell_ = cell.shared_from_this();
  // From table to cell coordinates: a press at 530 in a cell that begins at 480 lands at 50.
  const double y = platform::Value(pointY).doubleValue() - cell.frame().y();
  ui::View* bubble = chat::messageBubbleOf(cell);
  const ui::Rect box = bubble ? bubble->frame() : cell.bounds();
  // Aims at the bubble's middle, or the cell's when there is no bubble. A bubble at x 50 and 100
  // wide has its middle at 100, so the menu points at 105 for msg_flag 1 and at 95 otherwise.
  const double x = box.x() + box.width() / 2 + (editRecord->msg_flag == 1 ? kTrdMenuBubbleOffset : -kTrdMenuBubbleOffset);
  menu.setMenuItems({{foundation::StringUtil::getLocalizableString("copy"), chat::kMenuActionCopy},
                     {foundation::StringUtil::getLocalizableString("delete"), chat::kMenuActionDelete}});
  menu.setTargetRect(ui::Rect(x, y, 1, 1), &cell);
  // Set before the menu is made visible, because the will-show notification can arrive during that
  // call and menuDisplay ignores menus without this flag.
  menuShownByUs_ = true;
  menu.setMenuVisible(true, true);
  // If the menu did not come up, the flag is taken back, so that the next menu shown by some other
  // view is not mistaken for this one.
  if (!menu.isMenuVisible()) menuShownByUs_ = false;
}

// Copy needs a pressed message of a kind that has text or a picture to give; a voice clip, for
// example, has neither. Delete is refused only for group notices. With no message pressed Delete
// still counts as allowed, but deleteOneAction then does nothing.
bool talkRecordDetailViewController::canPerformAction(std::string_view action) const {
  if (action == chat::kMenuActionCopy) {
    if (!editRecord) return false;
    const std::int32_t type = editRecord->msg_type;
    return type == store::kMsgTypeText || type == store::kMsgTypeLongMsg || type == store::kMsgTypePic;
  }
  if (action == chat::kMenuActionDelete) return !editRecord || editRecord->msg_type != store::kMsgTypeGroupInfo;
  return false;
}

bool talkRecordDetailViewController::performAction(std::string_view action) {
  // Checked again here, so that an action the pressed message does not allow is turned down even
  // when called directly. Unknown actions end here as well.
  if (!canPerformAction(action)) return false;
  if (action == chat::kMenuActionCopy) copyAction();
  if (action == chat::kMenuActionDelete) deleteOneAction();
  return true;
}

void talkRecordDetailViewController::menuDisplay() {
  // The notification comes for any edit menu in the app, so only one opened by showCopyMenu may
  // light up a bubble.
  if (!menuShownByUs_ || editMsgId.empty()) return;
  isDeleteAction = false;
  if (auto* bubble = dynamic_cast<ui::ImageView*>(pressedBubble())) bubble->setHighlighted(true);
}

void talkRecordDetailViewController::menuHide() {
  // The helper gets a way to read editRecord and not its present value, so it can tell whether
  // another message has been pressed in the meantime. The clearing itself stays in clearMenuState.
  chat::forgetPressedMessageAfterMenu(
      menuShownByUs_, alive_, [this]() -> std::shared_ptr<const void> { return editRecord; },
      [this] { clearMenuState(); });
}

void talkRecordDetailViewController::clearMenuState() {
  // After a deletion the bubble has already been unlit by deleteOneAction, and its cell may now be
  // showing another row. Otherwise the highlight must go before pressedCell_ is reset, since
  // pressedBubble finds the bubble through it.
  if (!isDeleteAction) {
    if (auto* bubble = dynamic_cast<ui::ImageView*>(pressedBubble())) bubble->setHighlighted(false);
  }
  pressedCell_.reset();
  editMsgId.clear();
  editRecord = nullptr;
  isDeleteAction = false;
}

void talkRecordDetailViewController::copyAction() {
  // A local copy keeps the record alive and unchanged for this method, even if the menu's closing
  // clears editRecord.
  const RecordPtr record = editRecord;
  if (!record) return;
  auto& pasteboard = ui::Pasteboard::generalPasteboard();
  if (record->isPicMsg()) {
    const ui::Image picture = chat::storedBigPicture(*record);
    // Only the stored big picture is copied. When there is none, the user is told to download it
    // first and the pasteboard is emptied, so a later paste does not bring up older content.
    if (!picture.isNull()) {
      pasteboard.setImage(picture);
      return;
    }
    auto alert = std::make_shared<ui::AlertView>("不能复制", "此图片未下载，请先点击下载",
                                                 std::weak_ptr<ui::AlertViewDelegate>(), std::string("确定"),
                                                 std::vector<std::string>{});
    alert->show();
    pasteboard.setString("");
    return;
  }
  // A long message's text comes from its stored copy; other text is taken directly from msg_body.
  pasteboard.setString(record->isLongMsg() ? chat::storedLongMessageText(*record) : record->msg_body);
}

void talkRecordDetailViewController::deleteOneAction() {
  const RecordPtr record = editRecord;
  if (!record) return;
  // Tells clearMenuState that the highlight has been dealt with here, while the pressed cell still
  // belongs to this message.
  isDeleteAction = true;
  if (auto* bubble = dynamic_cast<ui::ImageView*>(pressedBubble())) bubble->setHighlighted(false);
  store::uVarloDAO::getDatabase().deleteOneMsg(editMsgId);
  message::talkSessionUtil2::getTalkSessionUtil().removeRecordFromDownloadList(record->msgId);
  // Looked up again by message id, because the row noted at the press may have shifted or the page
  // may have changed. When the message is no longer on the page, the deletion in the store stands
  // and the table is left alone.
  const std::int32_t index = getArrayIndexByMsgId(record->msgId);
  if (index < 0) return;
  // The list has to shrink before deleteRows, because the table then asks for the row count and
  // expects it to match the removal.
  itemArray.erase(itemArray.begin() + index);
  if (talkTable) {
    talkTable->deleteRows({ui::IndexPath::forRow(static_cast<std::size_t>(index), 0)},
                          ui::TableViewRowAnimation::None);
  }
}

// ---------------- tests ----------------

void talkRecordDetailViewController::resetForTesting() {
  // The one instance is never freed, so tests have to wind it back by hand. Views already built
  // and the installed media stay; conversation, page, gallery and menu state go.
  removeObservers();
  convId.clear();
  convName.clear();
  convType = 0;
  conv = nullptr;
  isVirGroup = false;
  totalCount = 0;
  curPage = 1;
  // With 0 pages goToPage refuses every move until a new appearance counts the records again.
  totalPage = 0;
  itemArray.clear();
  localGallery = nullptr;
  preImageFullPath.clear();
  watchPreImageTag = 0;
  pressedCell_.reset();
  editMsgId.clear();
  editRecord = nullptr;
  editRow = 0;
  isDeleteAction = false;
  menuShownByUs_ = false;
  // Comes after itemArray is emptied, so the table drops its old rows too.
  if (talkTable) talkTable->reloadData();
}

}  // namespace conversations
