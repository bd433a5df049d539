/*
 * Keeps the pending private records in one list and counts the read ones down. Store hooks add and
 * remove records, handleCmd marks them read and sets their seconds, and the timer's tick lowers
 * them and deletes those that reach 0 through the store, whose delete hook then takes them off the
 * list. The list and its records' countdown fields are guarded by mu_, while the timer is touched
 * only on the main thread. Whatever may call back or wait for the main thread is called after mu_
 * is released.
 */
#include "chat/ra_zevu_util.h"

#include <algorithm>

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/private_chat_text.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/timer.h"
#include "platform/ui/table_view.h"
#include "store/conv_record.h"
#include "store/private_chat_store.h"
#include "store/uvarlo_dao.h"

namespace message {

namespace pc = connection::private_chat;
using foundation::LogUtil::debug;

namespace {

constexpr std::int32_t kVoiceType = store::kMsgTypeRecord;
// NEW_CONVERSATION_NOTIFICATION: a private chat's message was read.
constexpr int kPrivateChatChanged = 21;

// Sent and read by the partner, or received and this user's read notice
// acknowledged.
bool isReadRecord(const store::ConvRecord& r) {
  return r.msg_flag == 0 ? r.isDavEdiMsgRead : r.readNoticeFlag == 1;
}

// Both tests are needed: the conversation must be a single chat and its id must have the private
// form.
bool isPrivateRecord(const store::ConvRecord& r) {
  return r.conv_type == store::kConvSingle && RaZevuUtilArc::isRaZevuConv(r.conv_id);
}

}  // namespace

// Never deleted, so the `this` held by the observer and the timer, and the references held by the
// installed hooks, stay valid until the process ends.
RaZevuUtilArc& RaZevuUtilArc::getUtil() {
  static RaZevuUtilArc* util = new RaZevuUtilArc();  // lives for the process
  return *util;
}

RaZevuUtilArc::RaZevuUtilArc() {
  platform::NotificationCenter::defaultCenter().addObserver(
      this, foundation::CONVERSATION_NOTIFICATION, platform::Value(),
      [this](const platform::Notification& n) { handleCmd(n); });
}

bool RaZevuUtilArc::isRaZevuConv(std::string_view convId) { return pc::isRaZevuConv(convId); }

std::string RaZevuUtilArc::getRaZevuConvIdWithEmpId(std::int32_t empId) { return pc::getRaZevuConvIdWithEmpId(empId); }

std::string RaZevuUtilArc::getEmpIdWithRaZevuConvId(std::string_view convId) {
  return pc::getEmpIdWithRaZevuConvId(convId);
}

std::string RaZevuUtilArc::formatRaZevuMsg(std::string_view text) { return pc::formatRaZevuMsg(text); }

std::string RaZevuUtilArc::formatRaZevuMsg(int msgType, std::string_view fileUrl, std::string_view fileName,
                                           std::int32_t fileSize) {
  if (msgType == store::kMsgTypeText) return pc::formatRaZevuMsg(fileUrl);
  return pc::formatRaZevuMsg(msgType, fileUrl, fileName, fileSize);
}

// The caller must hold mu_, which is not recursive, so this cannot lock it itself. The result is
// the list's own record, not a copy: changing its countdown fields needs the lock too. With equal
// ids the first one wins.
std::shared_ptr<store::ConvRecord> RaZevuUtilArc::findLocked(std::int32_t msgId) const {
  for (const auto& r : raZevuMsgArray_) {
    if (r->msgId == msgId) return r;
  }
  return nullptr;
}

// Works in steps: empty the list, stop the timer, read the store unlocked, then merge what it
// returned with what arrived meanwhile.
void RaZevuUtilArc::initRaZevuMsgArray() {
  {
    // Emptied before stopTimer, which leaves the timer running as long as anything is pending.
    std::lock_guard<std::mutex> lock(mu_);
    raZevuMsgArray_.clear();
  }
  stopTimer();
  // The store deletes what was already read before it answers.
  auto records = store::PrivateChatDAO::getPrivateChatDatabase().getAllRaZevuMsgs();
  std::size_t count = 0;
  {
    // Locked again only for the merge. The store is read between the two locks because its hooks
    // take the same mutex.
    std::lock_guard<std::mutex> lock(mu_);
    for (auto& r : records) {
      // A record stored meanwhile came in through the insert hook already.
      if (!findLocked(r->msgId)) raZevuMsgArray_.push_back(std::move(r));
    }
    count = raZevuMsgArray_.size();
  }
  if (count > 0) startTimer();
  debug("-[RaZevuUtilArc initRaZevuMsgArray] 初始化密聊消息数组 密聊消息条数" + std::to_string(count));
}

std::shared_ptr<store::ConvRecord> RaZevuUtilArc::getRecordFromRaZevuMsgArray(const store::ConvRecord& record) {
  debug("-[RaZevuUtilArc getRecordFromRaZevuMsgArray:] 从密聊消息数组里获取id相同的消息 消息id为 " +
        std::to_string(record.msgId) + " ");
  std::lock_guard<std::mutex> lock(mu_);
  auto found = findLocked(record.msgId);
  if (found) debug("-[RaZevuUtilArc getRecordFromRaZevuMsgArray:] 获取到了");
  return found;
}

// A null record is ignored. The lock ends before startTimer, which waits for the main thread; that
// thread takes mu_ in pendingCount, so holding it here would block both.
void RaZevuUtilArc::addToRaZevuMsgArray(std::shared_ptr<store::ConvRecord> record) {
  if (!record) return;
  debug("-[RaZevuUtilArc addToRaZevuMsgArray:] 加到密聊消息数组里 消息id为 " + std::to_string(record->msgId));
  {
    std::lock_guard<std::mutex> lock(mu_);
    raZevuMsgArray_.push_back(std::move(record));
  }
  startTimer();
}

void RaZevuUtilArc::removeFromRaZevuMsgArray(const store::ConvRecord& record) { removeFromRaZevuMsgArray(record.msgId); }

// An unknown id changes nothing. Whether the list is empty is noted under the lock, and the timer
// is stopped after its release.
void RaZevuUtilArc::removeFromRaZevuMsgArray(std::int32_t msgId) {
  bool empty = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto it = std::find_if(raZevuMsgArray_.begin(), raZevuMsgArray_.end(),
                           [&](const auto& r) { return r->msgId == msgId; });
    if (it != raZevuMsgArray_.end()) {
      raZevuMsgArray_.erase(it);
      debug("-[RaZevuUtilArc removeFromRaZevuMsgArray:] 从密聊消息列表删除 msgid is " + std::to_string(msgId));
    }
    empty = raZevuMsgArray_.empty();
  }
  if (empty) stopTimer();
}

// Blocks until the main thread has run the step, so it must not be called with mu_ held; the same
// goes for stopTimer.
void RaZevuUtilArc::startTimer() {
  platform::runOnMainAndWait([this] { startTimerOnMainThread(); });
}

void RaZevuUtilArc::stopTimer() {
  platform::runOnMainAndWait([this] { stopTimerOnMainThread(); });
}

// Both look at the list again on the main thread: an add and a removal on
// two threads may reach it in either order, and the timer must end up
// running exactly while the list is not empty.
void RaZevuUtilArc::startTimerOnMainThread() {
  // A valid timer is kept, since a second one would take two seconds off per second.
  if ((raZevuMsgTimer_ && raZevuMsgTimer_->isValid()) || pendingCount() == 0) return;
  debug("-[RaZevuUtilArc startTimerOnMainThread:] 开启密聊消息定时器");
  raZevuMsgTimer_ = platform::Timer::schedule(kTickSeconds, true, [this](platform::Timer&) { changeRaZevuMsgLeftTime(); });
}

void RaZevuUtilArc::stopTimerOnMainThread() {
  // If one thread removes the last record and another adds one before this runs, the count is 1
  // and the timer goes on.
  if (pendingCount() != 0) return;
  if (raZevuMsgTimer_ && raZevuMsgTimer_->isValid()) {
    debug("-[RaZevuUtilArc stopTimerOnMainThread] 关闭密聊消息定时器");
    raZevuMsgTimer_->invalidate();
  }
  raZevuMsgTimer_.reset();
}

// First lowers the pending records and deletes the expired ones, then lowers the rows of the open
// chat screen. A record set to 30 reaches 0 on the 30th tick after that.
void RaZevuUtilArc::changeRaZevuMsgLeftTime() {
  // Ids are collected first and deleted after the lock is released: the delete hook locks mu_ and
  // erases from the very vector being walked.
  std::vector<std::int32_t> expired;
  {
    std::lock_guard<std::mutex> lock(mu_);
    for (const auto& r : raZevuMsgArray_) {
      // Unread records wait here, and so do those with 0 seconds, whose countdown is not running.
      if (!isReadRecord(*r) || r->raZevuMsgLeftTime <= 0) continue;
      if (--r->raZevuMsgLeftTime == 0) expired.push_back(r->msgId);
    }
  }
  for (std::int32_t id : expired) {
    debug("-[RaZevuUtilArc changeRaZevuMsgLeftTime] 从密聊消息数组和数据库删除密聊信息 消息id为" + std::to_string(id));
    // Deletes the files too and takes the record out of the list.
    store::uVarloDAO::getDatabase().deleteOneMsg(std::to_string(id));
  }

  auto screen = chat::talkSessionViewController::getTalkSession();
  // Pending records are already handled at this point, so returning for another chat skips only
  // the display.
  if (screen->talkType != chat::kTalkTypeSingle || !isRaZevuConv(screen->convId)) return;
  bool lowered = false;
  bool expiredShown = false;
  // A copy is walked because expired rows are erased from the screen's own array inside the loop.
  // It also keeps each record alive until the loop ends.
  const auto shown = screen->convRecordArray;
  for (const auto& r : shown) {
    if (!r || !isReadRecord(*r) || r->raZevuMsgLeftTime <= 0) continue;
    lowered = true;
    if (--r->raZevuMsgLeftTime != 0) continue;
    std::erase(screen->convRecordArray, r);
    expiredShown = true;
  }
  // The table shows every second's countdown; the screen's other rows change
  // only when a record leaves.
  if (expiredShown) {
    screen->reloadShownRows();
  } else if (lowered && screen->chatTableView) {
    screen->chatTableView->reloadData();
  }
}

// Lets a record loaded for display join a running countdown: if the pending one has 12 seconds
// left, the row starts at 12. A pending value of 0 leaves the row's own value alone.
void RaZevuUtilArc::setRaZevuPropertyOfRecord(store::ConvRecord& record) {
  std::lock_guard<std::mutex> lock(mu_);
  auto pending = findLocked(record.msgId);
  if (!pending || pending->raZevuMsgLeftTime == 0) return;
  debug("-[RaZevuUtilArc setRaZevuPropertyOfRecord:] 设置 密聊消息剩余时间 msgid is " + std::to_string(record.msgId));
  record.raZevuMsgLeftTime = pending->raZevuMsgLeftTime;
}

// Notifications without info are dropped, and commands other than the two read notices are
// ignored.
void RaZevuUtilArc::handleCmd(const platform::Notification& notification) {
  auto n = foundation::uVarloNotification::of(notification);
  if (!n || !n->info()) return;
  const std::int32_t msgId = (*n->info())[foundation::kMsgIdKey].intValue();
  if (n->cmdId() == foundation::kReadNoticeResult) {
    readNoticeAcknowledged(msgId);
  } else if (n->cmdId() == foundation::kReadNoticeOfOther) {
    readByPartner(msgId);
  }
}

// Read notices come for every message read in any chat: only the pending
// list is consulted, which holds nothing but private records read back from
// the store, so other messages cost no store read.
void RaZevuUtilArc::readNoticeAcknowledged(std::int32_t msgId) {
  std::lock_guard<std::mutex> lock(mu_);
  auto pending = findLocked(msgId);
  if (!pending || !isPrivateRecord(*pending)) return;
  // A length that is not a number counts 0.
  const std::int32_t voice =
      pending->msg_type == kVoiceType ? std::max<std::int32_t>(0, platform::intValueOf(pending->file_size)) : 0;
  // A received voice of length "12" gets 30 + 12 = 42 seconds; "-5" is raised to 0 and gives 30.
  // The seconds and the read flag change under one lock, so a tick sees both or neither.
  pending->raZevuMsgLeftTime = kLeftTime + voice;
  pending->readNoticeFlag = 1;
}

// A sent message gets the plain 30 seconds, voice included. The conversation id is copied out so
// that the notification goes out after the lock is released, as observers may call back into this
// class.
void RaZevuUtilArc::readByPartner(std::int32_t msgId) {
  std::string convId;
  {
    std::lock_guard<std::mutex> lock(mu_);
    auto pending = findLocked(msgId);
    if (!pending || !isPrivateRecord(*pending)) return;
    pending->raZevuMsgLeftTime = kLeftTime;
    pending->isDavEdiMsgRead = true;
    convId = pending->conv_id;
  }
  store::uVarloDAO::getDatabase().sendNewConvNotification(platform::Dictionary{{"conv_id", convId}},
                                                          kPrivateChatChanged);
}

// Takes mu_ itself, so it must not be called from code that already holds it.
std::size_t RaZevuUtilArc::pendingCount() {
  std::lock_guard<std::mutex> lock(mu_);
  return raZevuMsgArray_.size();
}

// The timer belongs to the main thread, so it is read there. Capturing the local by reference
// works because the call waits for the result.
bool RaZevuUtilArc::isTimerRunning() {
  bool running = false;
  platform::runOnMainAndWait([&] { running = raZevuMsgTimer_ && raZevuMsgTimer_->isValid(); });
  return running;
}

// 0 means pending with no countdown running, as distinct from -1 for an id that is not in the
// list.
std::int32_t RaZevuUtilArc::leftTimeOf(std::int32_t msgId) {
  std::lock_guard<std::mutex> lock(mu_);
  auto pending = findLocked(msgId);
  return pending ? pending->raZevuMsgLeftTime : -1;
}

// The instance is made first because each hook that touches the list refers to it. The render
// hooks are changed in place, so only setRaZevuProperty is replaced and the others stay.
void installPrivateChat() {
  RaZevuUtilArc& util = RaZevuUtilArc::getUtil();  // observes from now on
  store::setPrivateRecordHooks(store::PrivateRecordHooks{
      [&util](std::shared_ptr<store::ConvRecord> r) { util.addToRaZevuMsgArray(std::move(r)); },
      [&util](std::int32_t msgId) { util.removeFromRaZevuMsgArray(msgId); }});
  store::uVarlo::setRaZevuDataLoader([&util] { util.initRaZevuMsgArray(); });
  store::ConvRecord::setRaZevuConvTest([](const std::string& convId) { return RaZevuUtilArc::isRaZevuConv(convId); });
  chat::updateRenderHooks([&util](chat::RenderHooks& h) {
    h.setRaZevuProperty = [&util](store::ConvRecord& r) { util.setRaZevuPropertyOfRecord(r); };
  });
}

}  // namespace message
