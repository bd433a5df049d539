/*
 * Turns raw message notices into stored records, receipts to the server and announcements to the
 * screens. A notice is decoded on the message thread, queued with a ticket and drained in batches
 * on the work queue, where processOne collects records in a Commit and flush stores, acknowledges
 * and announces them. Notices of the offline phase are handed to OfflinePhase instead. mu_ guards
 * the installed callbacks, waitMu_ the waiting list and ackMu_ the last acknowledged pair.
 * Callbacks are copied under mu_ and run after it is released.
 */
#include "connection/incoming_road.h"

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/offline_phase.h"
#include "connection/private_chat_text.h"
#include "connection/service_hooks.h"
#include "connection/storage_retry.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/notification_util.h"
#include "platform/application.h"
#include "platform/local_notifications.h"
#include "platform/queue.h"
#include "store/uvarlo_dao.h"

namespace connection {

using foundation::LogUtil::debug;
using platform::Dictionary;
using platform::Value;

namespace {

// Delivery modes of a notice (byte 53).
constexpr int kModeSyncedUnread = 1;  // the desktop client is online with message sync on
// Stored as already read. Neither this mode nor mode 1 plays a reminder, but mode 1 leaves the
// message unread.
constexpr int kModeSyncedRead = 2;

// Gives one record per part of the text. An empty body has no parts and so no records, except for
// a robot answer, whose single part is kept even when empty.
std::vector<Dictionary> textRecords(const MsgNotice& n, const Dictionary& base) {
  std::vector<IncomingRoad::TextPart> parts;
  if (!n.robotResponseModel.isAbsent()) {
    parts.push_back({false, n.msgBody});
  } else {
    parts = IncomingRoad::seperateMsg(n.msgBody);
  }
  std::vector<Dictionary> out;
  const int count = static_cast<int>(parts.size());
  for (int i = 0; i < count; ++i) {
    const auto& part = parts[static_cast<std::size_t>(i)];
    Dictionary r = base;
    // The suffix counts down to 1: three parts of message 900 become "900|3", "900|2" and "900|1".
    // It depends only on the body, so a redelivered notice gives the same ids.
    r.set("origin_msg_id", std::to_string(n.msgId) + "|" + std::to_string(count - i));
    r.set("file_size", "0");
    if (part.picture) {
      // Cut at the last dot: "a.b.png" is stored with body "a.b" and file name "a.b.png".
      const auto dot = part.text.rfind('.');
      const std::string name = dot == std::string::npos ? part.text : part.text.substr(0, dot);
      // A mark such as "[#]" or "[#.png]" leaves no name and makes no record. The other parts keep
      // their numbers, because count was fixed before the loop.
      if (name.empty()) continue;
      r.set("msg_type", "1");
      r.set("msg_body", name);
      r.set("file_name", part.text);
    } else {
      r.set("msg_type", "0");
      r.set("msg_body", part.text);
      r.set("file_name", "");
    }
    out.push_back(std::move(r));
  }
  return out;
}

// Gives at most one record, under the bare message id without a part suffix.
std::vector<Dictionary> fileRecords(const MsgNotice& n, const Dictionary& base) {
  if (n.msgBody.empty()) return {};
  const bool fromSelf = base["msg_flag"].stringValue() == "0";
  Dictionary r = base;
  r.set("msg_type", std::to_string(n.msgType));
  r.set("msg_body", n.msgBody);
  r.set("origin_msg_id", std::to_string(n.msgId));
  r.set("file_size", std::to_string(n.fileSize));
  // fileName carries the summary of a long message. It is still empty here when no fetcher is
  // installed or the fetch left it so, and a localized label then takes its place.
  if (n.msgType == store::kMsgTypeLongMsg) {
    r.set("file_name", n.fileName.empty() ? foundation::StringUtil::getLocalizableString("msg_type_long_msg")
                                          : n.fileName);
    r.set("is_set_redstate", "0");
  } else {
    // The body of a picture is its name without extension: "abc" becomes "abc.png", whatever
    // fileName the notice has.
    r.set("file_name", n.msgType == store::kMsgTypePic ? n.msgBody + ".png" : n.fileName);
    r.set("is_set_redstate", fromSelf ? "0" : "1");
  }
  return {std::move(r)};
}

}  // namespace

// The builders are filled in before the handler is registered, so no notice can meet a half-filled
// map. The handler keeps a bare `this`, so the road must live as long as notices can be
// dispatched.
IncomingRoad::IncomingRoad(conn& c) : conn_(c) {
  for (int type : {store::kMsgTypeText, store::kMsgTypeImgtxt, store::kMsgTypeWiki}) builders_[type] = &textRecords;
  for (int type : {store::kMsgTypePic, store::kMsgTypeRecord, store::kMsgTypeVideo, store::kMsgTypeFile, store::kMsgTypeLongMsg}) builders_[type] = &fileRecords;
  c.dispatcher().registerHandler(agent::CMD_MSGNOTICE, RunOn::MessageThread, [this](const agent::HostRecord& r) {
    onMessageNotice(std::span<const std::uint8_t>(r.body().data(), r.bodyLength()));
  });
}

// Replaces the builder of a type, built-in ones included; an empty one removes it. Notices of a
// type without a builder make no records and get no receipt from the common road.
void IncomingRoad::setRecordBuilder(int msgType, RecordBuilder builder) {
  std::lock_guard<std::mutex> lock(mu_);
  if (builder) {
    builders_[msgType] = std::move(builder);
  } else {
    builders_.erase(msgType);
  }
}

void IncomingRoad::setNoticeFilter(NoticeFilter filter) {
  std::lock_guard<std::mutex> lock(mu_);
  filter_ = std::move(filter);
}

void IncomingRoad::setMentionTest(std::function<bool(const std::string& text)> test) {
  std::lock_guard<std::mutex> lock(mu_);
  mentionTest_ = std::move(test);
}

void IncomingRoad::setLocalNotifier(std::function<void(const platform::Dictionary& record)> notifier) {
  std::lock_guard<std::mutex> lock(mu_);
  localNotifier_ = std::move(notifier);
}

void IncomingRoad::setReceiptPresence(std::function<void(const MsgNotice&)> presence) {
  std::lock_guard<std::mutex> lock(mu_);
  receiptPresence_ = std::move(presence);
}

// The hook runs without mu_, which is not recursive: a hook calling one of the setters would
// otherwise deadlock.
void IncomingRoad::noteSenderOnline(const MsgNotice& notice) {
  std::function<void(const MsgNotice&)> presence;
  {
    std::lock_guard<std::mutex> lock(mu_);
    presence = receiptPresence_;
  }
  if (presence) presence(notice);
}

void IncomingRoad::setSummaryFetcher(std::function<void(MsgNotice&)> fetcher) {
  std::lock_guard<std::mutex> lock(mu_);
  summaryFetcher_ = std::move(fetcher);
  // Made with the first fetcher and kept when that is replaced or cleared, so fetches under way
  // can finish with their own copy. Being serial, it keeps long messages in arrival order among
  // themselves.
  if (summaryFetcher_ && !summaryQueue_) summaryQueue_ = platform::makeSerialQueue("long message summaries");
}

void IncomingRoad::onMessageNotice(std::span<const std::uint8_t> body) {
  auto notice = getMsgNoticeObject(body);
  if (!notice) return;  // an empty notice is dropped
  debug("收到消息通知," + std::to_string(static_cast<std::uint64_t>(notice->msgId)));
  if (notice->isOffline == 1) ++conn_.offline().curRcvOfflineMsgCount;
  // Read on arrival, because the connection may be replaced while the notice waits for its fetch
  // or its turn in the queue.
  const std::uint64_t generation = conn_.generation();
  std::function<void(MsgNotice&)> fetcher;
  std::shared_ptr<platform::DispatchQueue> fetchQueue;
  // Fetcher and queue are read under one lock. setSummaryFetcher makes the queue along with the
  // fetcher, so a fetcher found here always has a queue to run on.
  if (notice->msgType == store::kMsgTypeLongMsg && notice->fileName.empty() && !notice->msgBody.empty()) {
    std::lock_guard<std::mutex> lock(mu_);
    fetcher = summaryFetcher_;
    fetchQueue = summaryQueue_;
  }
  if (!fetcher) {
    enqueue(std::move(notice), generation);
    return;
  }
  // The download may take seconds: it runs beside the work queue, which
  // goes on with the notices behind this one.
  conn_.noteWorkOutside(+1);
  fetchQueue->async([this, notice = std::move(notice), generation, fetcher = std::move(fetcher)]() mutable {
    fetcher(*notice);
    enqueue(std::move(notice), generation);
    // Lowered only after enqueue, so the notice is counted either as outside work or as a queued
    // task. The other order would leave a moment in which nothing seems pending.
    conn_.noteWorkOutside(-1);
  });
}

// Every notice queues a task of its own, even if an earlier batch ends up taking it; such a task
// then finds its notice gone and returns.
void IncomingRoad::enqueue(std::shared_ptr<MsgNotice> notice, std::uint64_t generation) {
  // The notice and its task's ticket enter together (the task reads the
  // ticket under the same lock), so the waiting list is in queue order.
  auto ticket = std::make_shared<std::uint64_t>(0);
  // The ticket is shared because its number is known only once the task is queued, and the task
  // may start before the assignment. The lock makes drain wait for both number and entry, so
  // addTaskToQueue must not run the task inside the call.
  std::lock_guard<std::mutex> lock(waitMu_);
  *ticket = conn_.addTaskToQueue([this, ticket] { drain(ticket); });
  waiting_.push_back(Waiting{std::move(notice), generation, *ticket});
}

// With notices at tickets 5, 6 and 8 and another task at 7, task 5 takes 5 and 6 and stops, as 8
// is not 6 + 1. Task 6 sees 8 at the front and returns, 7 runs, and task 8 takes its own notice.
void IncomingRoad::drain(const std::shared_ptr<std::uint64_t>& ticket) {
  std::vector<Waiting> batch;
  {
    std::lock_guard<std::mutex> lock(waitMu_);
    // An earlier batch took this task's notice already.
    if (waiting_.empty() || waiting_.front().ticket != *ticket) return;
    batch.push_back(std::move(waiting_.front()));
    waiting_.pop_front();
    // Only notices with no other task between them join: a task queued in
    // between (a recall, the end of the offline phase) keeps its place.
    while (!waiting_.empty() && batch.size() < kGroupCommitMax &&
           waiting_.front().ticket == batch.back().ticket + 1) {
      batch.push_back(std::move(waiting_.front()));
      waiting_.pop_front();
    }
  }
  // waitMu_ is free again here, so new notices can queue up during the storing. processOne may
  // flush part of the batch on the way; the last flush writes what remains.
  Commit commit;
  for (const Waiting& w : batch) processOne(w, commit);
  flush(commit);
}

// "hi[#a.png]yo" gives the run "hi", the picture "a.png" and the run "yo". Runs are never empty,
// but a picture name can be, which textRecords skips.
std::vector<IncomingRoad::TextPart> IncomingRoad::seperateMsg(const std::string& body) {
  std::vector<TextPart> parts;
  std::size_t pos = 0;
  while (pos < body.size()) {
    const std::size_t open = body.find("[#", pos);
    const std::size_t close = open == std::string::npos ? std::string::npos : body.find(']', open + 2);
    // A mark that is never closed is plain text. The rest is taken from pos, not from open, so
    // "a[#b" stays one run.
    if (close == std::string::npos) {
      parts.push_back({false, body.substr(pos)});
      break;
    }
    if (open > pos) parts.push_back({false, body.substr(pos, open - pos)});
    parts.push_back({true, body.substr(open + 2, close - open - 2)});
    pos = close + 1;
  }
  return parts;
}

// Returns the id of the conversation, or an empty one for a group kind other than 0, 1 and 2. Only
// conversations found in the store enter `listed`; one created here is looked up again by its next
// message.
std::string IncomingRoad::conversationOf(const MsgNotice& n, bool fromSelf, std::set<std::string>& listed) {
  auto& dao = store::uVarloDAO::getDatabase();
  if (n.isGroup == 0) {
    const int partner = fromSelf ? n.rcvId : n.senderId;
    // A private message the user sent from another device belongs to the
    // private chat with its receiver, not with its sender.
    const std::string convId =
        n.isEncryptMsg ? private_chat::getRaZevuConvIdWithEmpId(partner) : std::to_string(partner);
    if (listed.contains(convId)) return convId;
    if (auto shown = dao.displayFlagOf(convId)) {
      // No flag at all means the conversation is not stored, and 1 means hidden. Writing only for
      // 1 spares an update for each message.
      if (*shown == 1) dao.updateDisplayFlag(convId, 0);
      listed.insert(convId);
      return convId;
    }
    const std::string partnerId = std::to_string(partner);
    // A title equal to the id is taken as an unknown employee. The conversation is created all the
    // same, with the number as its title.
    const std::string title = dao.getEmpNameByEmpId(partnerId);
    if (title == partnerId) debug("单聊用户不存在，需要主动获取用户资料");
    dao.addSingleConversation(convId, title, n.senderId, conn_.getSCurrentTime());
    if (auto created = incomingHooks().singleConversationCreated) created(convId, n.msgTime);
    return convId;
  }
  if (n.isGroup == 1 || n.isGroup == 2) {
    const std::string convId = n.groupId;
    if (listed.contains(convId)) return convId;
    // A stored group hidden until a message shows it is shown.
    auto showStored = [&] {
      auto shown = dao.displayFlagOf(convId);
      if (shown && *shown == 1) dao.updateDisplayFlag(convId, 0);
      if (shown) listed.insert(convId);
      return shown.has_value();
    };
    if (showStored()) return convId;
    debug("群组还没有创建，还没有收到创建群组通知，首先在本地先创建一个会话");
    std::string title;
    // The title comes from the message that caused the creation: a label for kinds without
    // readable text, the file name or summary for files and long messages, else the body.
    switch (n.msgType) {
      case store::kMsgTypePic:
        title = foundation::StringUtil::getLocalizableString("msg_type_pic");
        break;
      case store::kMsgTypeRecord:
        title = foundation::StringUtil::getLocalizableString("msg_type_record");
        break;
      case store::kMsgTypeVideo:
        title = foundation::StringUtil::getLocalizableString("msg_type_video");
        break;
      case store::kMsgTypeImgtxt:
        title = foundation::StringUtil::getLocalizableString("msg_type_imgtxts");
        break;
      case store::kMsgTypeWiki:
        title = foundation::StringUtil::getLocalizableString("msg_type_wiki");
        break;
      case store::kMsgTypeFile:
      case store::kMsgTypeLongMsg:
        title = n.fileName;
        break;
      default:
        title = n.msgBody;
        break;
    }
    // The group's information may be stored meanwhile on the message thread.
    if (!dao.addConversationIfMissing(Dictionary{{"conv_id", convId},
                                                 {"conv_type", "1"},
                                                 {"conv_title", title},
                                                 {"recv_flag", "0"},
                                                 {"create_emp_id", "0"},
                                                 {"create_time", ""}})) {
      // The row was not added here. If it exists by now it is shown and listed; if not, this
      // changes nothing.
      showStored();
    }
    return convId;
  }
  return "";
}

std::vector<Dictionary> IncomingRoad::buildRecords(const MsgNotice& n, const Dictionary& base) {
  RecordBuilder builder;
  {
    std::lock_guard<std::mutex> lock(mu_);
    if (auto it = builders_.find(n.msgType); it != builders_.end()) builder = it->second;
  }
  return builder ? builder(n, base) : std::vector<Dictionary>{};
}

namespace {

// The session generation of the notice the work queue is processing, for
// acknowledgements made on its behalf (a mass-message reply's).
thread_local std::uint64_t tlNoticeGeneration = 0;

// Clears the generation on every way out of processOne, exceptions included, so later work on this
// thread does not pick up an old one. Scopes must not nest, since the end of the inner one sets 0
// instead of restoring the outer value.
struct NoticeScope {
  explicit NoticeScope(std::uint64_t generation) { tlNoticeGeneration = generation; }
  ~NoticeScope() { tlNoticeGeneration = 0; }
  NoticeScope(const NoticeScope&) = delete;
  NoticeScope& operator=(const NoticeScope&) = delete;
};

}  // namespace

// The ticket 0 is never compared, because this notice does not pass through the waiting list.
void IncomingRoad::processRcvMsg(const std::shared_ptr<MsgNotice>& notice) {
  Commit commit;
  processOne(Waiting{notice, conn_.generation(), 0}, commit);
  flush(commit);
}

// Takes a notice up to the point of storing. The caller must flush `commit` afterwards, or the
// notice is neither stored nor acknowledged.
void IncomingRoad::processOne(const Waiting& w, Commit& commit) {
  const std::shared_ptr<MsgNotice>& notice = w.notice;
  NoticeFilter filter;
  std::function<bool(const std::string&)> mentions;
  bool hasBuilder = false;
  {
    std::lock_guard<std::mutex> lock(mu_);
    filter = filter_;
    mentions = mentionTest_;
    // Tells an empty body of a known type, which is acknowledged, from a type nobody stores, which
    // is not.
    hasBuilder = builders_.contains(notice->msgType);
  }
  NoticeScope scope(w.generation);
  // A message from a colleague shows them online.
  noteSenderOnline(*notice);
  OfflinePhase& offline = conn_.offline();
  OfflinePhase::OfflineNote note;
  // A notice of a session that is gone takes no part in the current phase;
  // it is stored, never acknowledged (the server delivers it again).
  if (notice->isOffline == 1) note = offline.noteOfflineNotice(notice->offMsgTotal, w.generation);

  // What the common road does not store may read what came before it.
  if (filter && (notice->isMassMsg || !hasBuilder)) flush(commit);
  // When the filter returns true, no records and no receipt come from here. The filter can send
  // the receipt with the two-argument sendRcvMsgAckWithMsgId, which finds this notice's generation
  // through the scope.
  if (!(filter && filter(notice))) {
    const MsgNotice& n = *notice;
    const bool fromSelf = std::to_string(n.senderId) == conn_.userId.get();
    bool unread = n.msgTotal != kModeSyncedRead;
    bool alert = n.msgTotal != kModeSyncedUnread && n.msgTotal != kModeSyncedRead;
    if (fromSelf) unread = false;
    const std::string convId = conversationOf(n, fromSelf, commit.listed);
    // A muted group alerts only for a text that mentions the user.
    if ((n.isGroup == 1 || n.isGroup == 2) && store::uVarloDAO::getDatabase().getRcvMsgFlagOfConvByConvId(convId) &&
        !(n.msgType == store::kMsgTypeText && mentions && mentions(n.msgBody))) {
      // Only the reminder is dropped; the message is still stored, keeps its unread mark and is
      // announced.
      alert = false;
    }
    // Mind the flags: read_flag "1" means unread, and msg_flag "0" means sent by the user.
    // msg_notice shares the notice itself, so createLocalNotification can read fields that have no
    // key of their own.
    const Dictionary base{{"conv_id", convId},
                          {"emp_id", std::to_string(n.senderId)},
                          {"msg_time", std::to_string(n.msgTime)},
                          {"read_flag", unread ? "1" : "0"},
                          {"msg_flag", fromSelf ? "0" : "1"},
                          {"send_flag", "1"},
                          {"msg_group_time", n.msgGroupTime},
                          {"receipt_msg_flag", std::to_string(n.receiptMsgFlag)},
                          {"rcv_msg_id", n.msgId},
                          {"rcv_net_id", n.netID},
                          {"msg_notice", Value::object(std::shared_ptr<const MsgNotice>(notice))}};
    const std::vector<Dictionary> records = buildRecords(n, base);
    if (note.collect) {
      if (records.empty() && hasBuilder) {
        // Nothing will ever be stored for it (empty body): acknowledged with
        // the batch so the server stops delivering it.
        offline.collect(Dictionary{{"rcv_msg_id", n.msgId}, {"rcv_net_id", n.netID}, {"msg_body", ""}});
      }
      for (const Dictionary& record : records) offline.collect(record);
    } else if (!records.empty() || hasBuilder) {
      // Made before the records are appended, so `first` is their start: with 3 records already
      // waiting, a text of two parts gets first 3 and count 2. An empty body enters with count 0
      // just to be acknowledged.
      Commit::Entry entry{notice, w.generation, convId, alert, commit.records.size(), records.size()};
      for (const Dictionary& record : records) commit.records.push_back(record);
      commit.entries.push_back(std::move(entry));
    }
  }
  // Comes last, so the records of this notice are already collected when the phase is closed.
  if (note.finishNow) offline.sendRcvOfflineMsgFinishNotify(w.generation);
}

// The order is store, acknowledge, announce. A receipt sent ahead of the commit would end the
// redelivery of a message that might then fail to be stored.
void IncomingRoad::flush(Commit& commit) {
  if (commit.entries.empty()) return;
  // The caller gets an empty Commit back and can go on filling it, as processOne does after a
  // flush midway. `listed` is emptied too, so later notices check their conversations in the store
  // again.
  Commit taken;
  std::swap(taken, commit);
  auto& dao = store::uVarloDAO::getDatabase();
  store::ReceivedBatchResult result;
  if (!taken.records.empty()) {
    result = dao.saveReceivedMsgs(taken.records);
    ++commits_;
    // With a single entry, a second try would only repeat the same transaction, so its result
    // stands.
    if (!result.ok && taken.entries.size() > 1) {
      // One notice's bad record must not cost the others their commit: each
      // notice again in a transaction of its own.
      result = store::ReceivedBatchResult{};
      result.ok = true;
      for (const Commit::Entry& e : taken.entries) {
        platform::Array mine;
        for (std::size_t i = 0; i < e.count; ++i) mine.push_back(taken.records[e.first + i]);
        store::ReceivedBatchResult one;
        if (!mine.empty()) {
          one = dao.saveReceivedMsgs(mine);
          ++commits_;
        }
        result.unreadChanged = result.unreadChanged || one.unreadChanged;
        // Exactly e.count results are added per entry, padded with Failed where the store returned
        // fewer. With entries of 2 and 1 records, the last result must land at index 2; a missing
        // one would shift those behind it.
        for (std::size_t i = 0; i < e.count; ++i) {
          result.outcomes.push_back(i < one.outcomes.size() ? one.outcomes[i] : store::ReceivedOutcome::Failed);
          result.msgIds.push_back(i < one.msgIds.size() ? one.msgIds[i] : 0);
        }
      }
    }
  }
  // A record without a result counts as failed and so holds back the receipt of its notice.
  auto outcome = [&](std::size_t i) {
    return i < result.outcomes.size() ? result.outcomes[i] : store::ReceivedOutcome::Failed;
  };
  // One call is enough for the batch, however many records failed.
  for (std::size_t i = 0; i < taken.records.size(); ++i) {
    if (outcome(i) != store::ReceivedOutcome::Failed) continue;
    conn_.storageRetry().messagesNotStored();
    break;
  }
  // Acknowledged after the commit, in arrival order; a batch's receipts
  // leave the socket together and are logged in one line (a line is a
  // write to the log file).
  std::string acksLog;
  // Only the session of the first notice is held. A batch can contain notices of another
  // generation, and their receipts do not rely on the hold.
  const std::uint64_t holdGeneration = taken.entries.front().generation;
  const bool held = taken.entries.size() > 1 && conn_.withAgentOf(holdGeneration, [](agent::_ConnCB* h) {
    return agent::CLIENT_HoldSends(h, true);
  }) == agent::kAgentOk;
  for (const Commit::Entry& e : taken.entries) {
    // Stays true for an entry without records, which is how a notice with an empty body gets its
    // receipt.
    bool complete = true;
    for (std::size_t i = e.first; i < e.first + e.count; ++i) {
      complete = complete && outcome(i) != store::ReceivedOutcome::Failed;
    }
    if (complete) sendRcvMsgAckWithMsgId(e.notice->msgId, e.notice->netID, e.generation, &acksLog);
  }
  // Undone only if the hold was accepted, and after the last receipt of the batch, which would
  // otherwise stay held back.
  if (held) {
    conn_.withAgentOf(holdGeneration, [](agent::_ConnCB* h) { return agent::CLIENT_HoldSends(h, false); });
  }
  if (!acksLog.empty()) debug("发送消息收到应答:" + acksLog);
  // The commit's announcements go to the main thread together, in order.
  std::vector<Dictionary> announcements;
  for (const Commit::Entry& e : taken.entries) {
    for (std::size_t i = e.first; i < e.first + e.count; ++i) {
      // A message the store had already is acknowledged above but not announced a second time.
      if (outcome(i) != store::ReceivedOutcome::Stored) continue;
      createLocalNotification(taken.records[i].dictionary());
      if (auto post = msgNotice2(result.msgIds[i], e.convId, e.alert)) announcements.push_back(std::move(*post));
    }
  }
  foundation::NotificationUtil::getUtil().sendNotificationsOnMainThread(announcements);
  if (result.unreadChanged) dao.sendUnreadMsgNumNotification();
}

void IncomingRoad::sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId) {
  // 0 means that no notice is being processed on this thread. The value is thread-local, so a call
  // from another thread uses the current session.
  sendRcvMsgAckWithMsgId(msgId, netId, tlNoticeGeneration != 0 ? tlNoticeGeneration : conn_.generation());
}

void IncomingRoad::sendRcvMsgAckWithMsgId(std::int64_t msgId, std::int32_t netId, std::uint64_t generation,
                                          std::string* batchLog) {
  // Leaves lastAck_ alone, so the receipt can still go out when the notice is delivered again.
  if (conn_.userStatus.load() == 2) {
    debug("用户已经离线，不再发送消息收到应答");
    return;
  }
  agent::AgentCode code = agent::kAgentOk;
  {
    // Held across the send, so that two threads with the same pair cannot both pass the check.
    // Only the latest pair is compared: after receipts for A and B, a second A is sent again.
    std::lock_guard<std::mutex> lock(ackMu_);
    if (lastAck_ && lastAck_->first == msgId && lastAck_->second == netId) {
      debug("和上次发的一致，不再重复发送");
      return;
    }
    code = conn_.withAgentOf(generation, [&](agent::_ConnCB* h) {
      return agent::CLIENT_SendMsgAck(h, static_cast<std::uint64_t>(msgId), static_cast<std::uint32_t>(netId));
    });
    // Only a receipt that went out stops the next one: a refused send may
    // be repeated when the notice comes again.
    if (code == agent::kAgentOk) lastAck_ = std::make_pair(msgId, netId);
  }
  if (code == agent::kAgentOk) ++acksSent_;
  const std::string sent = std::to_string(msgId) + "," + std::to_string(netId) + ",nRet is " +
                           std::to_string(static_cast<std::int32_t>(code));
  if (batchLog) {
    if (!batchLog->empty()) batchLog->push_back(';');
    batchLog->append(sent);
  } else {
    debug("发送消息收到应答:" + sent);
  }
}

void IncomingRoad::sendMsgNotice2(std::int64_t msgId, const std::string& convId, bool alert) {
  if (auto post = msgNotice2(msgId, convId, alert)) foundation::NotificationUtil::getUtil().sendNotificationOnMainThread(*post);
}

std::optional<Dictionary> IncomingRoad::msgNotice2(std::int64_t msgId, const std::string& convId, bool alert) {
  // Returns ahead of the reminder, so held messages make no sound here; only their two ids are
  // kept.
  if (!conn_.offline().isOfflineMsgFinish()) {
    conn_.offline().holdAnnouncement(Dictionary{{"msg_id", msgId}, {"conv_id", convId}});
    return std::nullopt;
  }
  if (alert && conn_.hooks()->isApplicationActive()) {
    const IncomingHooks hooks = incomingHooks();
    if (hooks.playReminder) hooks.playReminder(convId == conn_.curConvId.get() ? 2 : 1);
  }
  auto notice = std::make_shared<const NewMsgNotice>(NewMsgNotice::chat(std::to_string(msgId), convId));
  return foundation::NotificationUtil::handOverOf(foundation::CONVERSATION_NOTIFICATION,
                                                  foundation::uVarloNotification::make(foundation::kNewMessage),
                                                  Dictionary{{"msg_notice", Value::object(notice)}});
}

// An installed notifier replaces all the checks below, so it must decide for itself about recalls,
// own messages, muted groups and an active application.
void IncomingRoad::createLocalNotification(const Dictionary& record) {
  std::function<void(const Dictionary&)> notifier;
  {
    std::lock_guard<std::mutex> lock(mu_);
    notifier = localNotifier_;
  }
  if (notifier) {
    notifier(record);
    return;
  }
  auto notice = record["msg_notice"].object<MsgNotice>();
  if (!notice || notice->msgType == store::kMsgTypeRecall) return;
  if (conn_.hooks()->isApplicationActive()) return;
  if (notice->isOffline == 1) {
    debug("是离线消息，不生成本地通知");
    return;
  }
  if (notice->receiptMsgFlag == kMassReplyFlag) {
    debug("是一呼万应的回复消息，不生成本地通知");
    return;
  }
  if (notice->msgTotal == kModeSyncedUnread) {
    debug("用户设置了消息同步，并且pc在线");
    return;
  }
  if (std::to_string(notice->senderId) == conn_.userId.get()) {
    debug("用户自己发来的消息");
    return;
  }
  const std::string convId = record["conv_id"].stringValue();
  // A mention does not get past this check, unlike the one for the reminder in processOne.
  if (notice->isGroup == 1 && store::uVarloDAO::getDatabase().getRcvMsgFlagOfConvByConvId(convId)) {
    debug("群组消息,本地已经设置了新消息不提醒");
    return;
  }
  const std::string sender = store::uVarloDAO::getDatabase().getEmpNameByEmpId(std::to_string(notice->senderId));
  platform::LocalNotification local;
  // For a long message the summary is shown in place of the body.
  local.alertBody = sender + ":" + (notice->msgType == store::kMsgTypeLongMsg ? notice->fileName : notice->msgBody);
  local.soundName = platform::UILocalNotificationDefaultSoundName;
  local.userInfo = Dictionary{{"msgtype", 0}};
  platform::LocalNotifications::shared().presentNow(std::move(local));
}

}  // namespace connection
