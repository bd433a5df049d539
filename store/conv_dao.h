// ConvDAO: the conversation and message half of the per-user store, reached
// through the facade uVarloDAO (uvarlo_dao.h). It owns the tables
// conversation, conv_records, conv_emp (members), msg_read_state (receipt
// read states it seeds) and system_broadcast, and announces every change of
// a conversation or record as NEW_CONVERSATION_NOTIFICATION with a
// uVarloNotification (cmdId table in sendNewConvNotification).
//
// Implemented across: conv_store.cc (conversations), msg_record_store.cc
// (records), offline_batch.cc, receipts.cc, recall.cc, pinned.cc,
// broadcast_store.cc and conv_members.cc.
//
// Every value reaches SQLite as a bound parameter. Statements run on the
// shared connection; nothing is posted while a store lock or transaction is
// held. Thread-safe: callers come from the main thread, the connection
// layer's threads and background queues.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/value.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/db_connection.h"
#include "store/emp.h"
#include "store/row_models.h"
#include "store/uvarlo.h"

namespace store {

// Conversation types.
enum ConvType : std::int32_t {
  kConvSingle = 0,
  kConvGroup = 1,
  kConvServiceAccount = 2,
  kConvServiceList = 3,
  kConvAppPush = 4,
  kConvBroadcastList = 5,
  kConvNoticeList = 6,
  kConvMass = 7,
  kConvPeer = 8,
  kConvCrewList = 9,
  kConvAppNoticeList = 11,
};

// cmdIds of NEW_CONVERSATION_NOTIFICATION posted by the store.
enum NewConvCmd : int {
  kNewConvRcvFlag = 0,
  kNewConvAnnounced = 1,
  kNewConvRecordAdded = 2,
  kNewConvUpdated = 3,
  kNewConvAllCleared = 4,
  kNewConvTitle = 5,
  kNewConvDeleted = 6,
  kNewConvLastRecord = 7,
  kNewConvDraft = 8,
  kNewConvDraftTime = 9,
  kNewConvFoundGroup = 11,
  kNewConvRecordRead = 12,
  kNewConvAllRead = 13,
  kNewConvSendFlag = 14,
  kNewConvGroupCreated = 15,
  kNewConvSetTop = 17,
  kNewConvBroadcastRead = 18,
};
// RECALL_MSG_RESULT cmdId of a finished recall.
inline constexpr int kRecallDone = 200;

// How one insert into conv_records ended.
struct RecordInsert {
  enum class Outcome { Inserted, Duplicate, Failed };
  Outcome outcome = Outcome::Failed;
  std::int64_t id = 0;  // the row id when inserted
  int code = 0;         // SQLite's code when not inserted
};

// What an offline batch stored. `ok` is false when the batch's transaction
// failed and was rolled back: then nothing was stored. `stored` lists
// {"conv_id", "msg_id"} of the rows really inserted; `acknowledgeable` holds
// the batch indexes of the messages that are now in the store (inserted, or
// found there as duplicates): only those may be acknowledged to the server.
struct OfflineBatchResult {
  bool ok = false;
  bool transactional = false;  // the batch ran in its transaction
  platform::Array stored;
  std::vector<std::size_t> acknowledgeable;
};

// How one message of a received batch ended (see saveReceivedMsgs).
enum class ReceivedOutcome {
  Stored,         // inserted now; msgIds holds its record id
  AlreadyStored,  // the same sender and origin id were stored before
  Empty,          // the body trims to nothing: never stored
  Failed,         // the batch's transaction failed: nothing of it is stored
};

// What saveReceivedMsgs did, index by index of its input.
struct ReceivedBatchResult {
  // False when the transaction could not begin or commit, or a statement of
  // it failed: then nothing was stored and every message that is not Empty
  // is Failed (the server must deliver them again).
  bool ok = false;
  std::vector<ReceivedOutcome> outcomes;
  std::vector<std::int64_t> msgIds;  // record id when Stored, else 0
  // Some stored record is unread: the unread total changed. The caller posts
  // it once for the batch with sendUnreadMsgNumNotification().
  bool unreadChanged = false;
};

class ConvDAO : public virtual uVarlo {
 public:
  ConvDAO();
  ~ConvDAO() override;

  // ---------------- notifications ----------------
  // Posts NEW_CONVERSATION_NOTIFICATION with a uVarloNotification(cmdId,
  // info) on the main thread and waits for the observers.
  void sendNewConvNotification(std::optional<platform::Dictionary> info, int cmdId);
  // Posts IM_UNREAD_NOTIFICATION with the unread total as the object.
  void sendUnreadMsgNumNotification();

  // ---------------- conversations ----------------
  // Inserts each {"conv_id","conv_type","conv_title","conv_remark",
  // "recv_flag","create_emp_id","create_time","last_msg_id","display_flag"
  // (0 when absent)}; an existing id
  // is logged and skipped. A single chat gets its partner as member. Posts
  // nothing.
  void addConversation(const platform::Array& convs);
  // addConversation of one row unless its id is stored, checked and added in
  // one statement (another thread may be adding the same id); true when it
  // was added. Nothing is logged for a stored id.
  bool addConversationIfMissing(const platform::Dictionary& conv);
  // The one-to-one chat row every road makes for a partner it meets first
  // (type single, recv_flag 0, no last message), with its member. Posts nothing.
  void addSingleConversation(const std::string& convId, const std::string& title, std::int32_t createEmpId,
                             const std::string& createTime);
  // addSingleConversation unless convId is stored; true when it was added. No
  // title takes the partner's name (the id after "m_" for a private chat).
  bool addSingleConversationIfMissing(const std::string& convId, const std::optional<std::string>& title,
                                      std::int32_t createEmpId, const std::string& createTime);
  // Sets conv_title, create_emp_id, create_time; posts 3.
  void updateConversation(const std::string& convId, const platform::Dictionary& values);
  // Kind 0: title (posts 5); otherwise the remark.
  void updateConvInfo(const std::string& convId, std::int32_t kind, const std::string& value);
  void updateConversationTime(const std::string& convId, std::int32_t seconds);
  void updateDisplayFlag(const std::string& convId, std::int32_t flag);
  // Sets recv_flag; posts 0 {"conv_id","rcv_msg_flag"}.
  void updateRcvMsgFlagOfConvByConvId(const std::string& convId, std::int32_t flag);
  bool getRcvMsgFlagOfConvByConvId(const std::string& convId);
  // flag != 0 pins at the server-adjusted time, 0 unpins (time kept); posts
  // 17; answers the time read.
  std::int32_t SetTopFlag(std::int32_t flag, const std::string& convId);
  bool isSetTopWithConvId(const std::string& convId);
  // Only on a group.
  void updateGroupTypeOfConv(const std::string& convId, std::int32_t groupType);
  std::int32_t getGroupTypeOfConv(const std::string& convId);
  // True when the row exists and last_msg_id is not -1.
  bool isGroupCreate(const std::string& convId);
  // last_msg_id 0; posts 15.
  void setGroupCreateFlag(const std::string& convId);
  std::int32_t getConvCreateEmpIdByConvId(const std::string& convId);
  std::string getConvTitleByConvId(const std::string& convId);
  std::optional<platform::Dictionary> searchConversationBy(const std::string& convId);
  // The row's display_flag alone (the received road asks per message); none
  // when there is no such row.
  std::optional<std::int32_t> displayFlagOf(const std::string& convId);
  // The listed conversation, built as the list builds it; none when hidden,
  // missing or dropped by the list rules.
  std::shared_ptr<Conversation> getConversationByConvId(const std::string& convId);
  // Listed conversations, newest first, at most 100 (the argument is unused).
  std::vector<std::shared_ptr<Conversation>> getRecentConversation(std::int32_t unused = 0);
  // All conversations, 20 a page, offset (pageCount - page) x 20.
  std::vector<std::shared_ptr<Conversation>> getConvsOfPage(std::int32_t page, std::int32_t pageCount);
  std::int32_t getAllConvCount();
  std::vector<std::shared_ptr<Conversation>> searchChatRecordByConvName(const std::string& text);
  std::vector<std::string> selectConvNeedGetGroupInfo();
  // Row mapper.
  std::shared_ptr<Conversation> getConversationByDicData(const platform::Dictionary& row);
  // Maps rows, drops entries of the list rules, fills unread counts.
  std::vector<std::shared_ptr<Conversation>> getConvListByResult(const Rows& rows);
  // Deletes the row only; posts 6.
  void deleteConvOnly(const std::string& convId);
  // Deletes the records (and their files), the row and the membership;
  // posts 6.
  void deleteConvAndConvRecordsBy(const std::string& convId);

  // ---------------- records ----------------
  // Leading "\n", then leading "\r", then trailing "\n", then trailing "\r".
  static std::string removeBackspaceLineOfMsgBody(std::string_view body);
  // Adds the first element; when stored, acknowledges "rcv_msg_id" and
  // raises the local notification for "msg_notice". None when nothing was
  // stored (empty body, duplicate, failure): nothing acknowledged or posted.
  std::optional<platform::Dictionary> addConvRecord(const platform::Array& records);
  // {"msg_id", "origin_msg_id"} of the stored record, or none.
  std::optional<platform::Dictionary> addConvRecord_temp(const platform::Dictionary& record);
  bool isFirstSndMsgToConv(const std::string& convId, std::int32_t empId);
  // 20 a page, msg_time ascending; pages 0 and 1 are both the first page.
  // Only records whose sender is in the employee table (those
  // getConvRecordCountBy counts); getConvRecordBy keeps every record.
  std::vector<std::shared_ptr<ConvRecord>> getConvRecordListBy(const std::string& convId, std::int32_t page);
  std::vector<std::shared_ptr<ConvRecord>> getConvRecordBy(const std::string& convId, std::int32_t limit,
                                                           std::int32_t offset);
  // Records are paged by key, (msg_time as stored, id): the order the chat
  // shows them in and the one the (conv_id, msg_time) index keeps, so a page
  // costs the same at the top of a conversation of a million records as at
  // its end. Times are whole seconds of one width, so the stored text sorts
  // as the number does.
  //
  // The conversation's records from `from` (by time, then id; itself
  // included) up to but not including `before`, oldest first: what must be
  // loaded in front of the shown records to reach an older one.
  std::vector<std::shared_ptr<ConvRecord>> getConvRecordsFromUntil(const std::string& convId, const ConvRecord& from,
                                                                   const ConvRecord& before);
  // Up to `limit` of the conversation's newest records older than `oldest`
  // (by time, then id; null: the newest of all), oldest first, and how many
  // older ones remain before the first of them. Pages read this way stay
  // put while messages arrive, which an offset from the newest does not.
  struct RecordPage {
    std::vector<std::shared_ptr<ConvRecord>> records;
    std::int32_t olderCount = 0;
  };
  RecordPage getConvRecordsBefore(const std::string& convId, const ConvRecord* oldest, std::int32_t limit);
  // The same page without the count: whether older records remain is read
  // off one row more, so the page's cost never depends on what lies before it.
  struct KeysetPage {
    std::vector<std::shared_ptr<ConvRecord>> records;
    bool hasOlder = false;
  };
  KeysetPage getConvRecordPage(const std::string& convId, const ConvRecord* oldest, std::int32_t limit);
  // What a page is read from (the records, their senders' rows and their
  // conversations) as of now, on the store's connection: every write,
  // delete, recall or update of those rows moves it, the received batches'
  // too, and so does another connection's commit to the file. Taken before
  // a read, the read is still what the store holds while
  // recordsUnchangedSince answers true. None while the store is closed.
  struct RecordsStamp {
    std::weak_ptr<DbConnection> db;
    DbConnection::ChangeStamp stamp;
  };
  std::optional<RecordsStamp> recordsStamp();
  bool recordsUnchangedSince(const RecordsStamp& stamp);
  std::shared_ptr<ConvRecord> getConvRecordByMsgId(const std::string& msgId);
  // Newest (type != 0) or oldest (type 0) record, plain row.
  std::optional<platform::Dictionary> getConvMsgTime(const std::string& convId, std::int32_t type);
  // The newest record's msg_time alone as stored (text, or null); none
  // without records.
  std::optional<platform::Value> newestMsgTimeOf(const std::string& convId);
  // The user's own record with exactly that origin id (or its split parts).
  std::optional<std::string> getMsgIdByOriginMsgId(const std::string& originId);
  // Ids of the sender's records whose origin id is `originId` or one of its
  // split parts ("originId|..."); never a longer id that merely begins so.
  std::vector<std::string> getMsgIdArrayByOriginMsgId(const std::string& originId, std::int32_t senderId);
  // Received unread records of the 100 newest listed conversations plus the
  // unread broadcasts of the broadcast lists among them: one grouped
  // statement through the unread index.
  std::int32_t getAllNumNotReadedMessge();
  // The same total, counted on the store's counting queue and handed to
  // `done` on the main thread: the screens never count on the main thread.
  // Asks made while a count waits to start join it (one count answers them
  // all, begun after the last of them); an ask made once it runs counts
  // again after it.
  void getAllNumNotReadedMessgeAsync(std::function<void(std::int32_t)> done);
  // Runs `count` on the store's counting queue (serial, off the main thread)
  // and hands its result to `done` on the main thread.
  static void countOffMain(std::function<std::int32_t()> count, std::function<void(std::int32_t)> done);
  // Received unread records by conversation id, one grouped statement for
  // all of them; conversations without any are absent.
  std::unordered_map<std::string, std::int32_t> unreadCountsOf(const std::vector<std::string>& convIds);
  // Records of the conversation whose sender has an employee row.
  std::int32_t getConvRecordCountBy(const std::string& convId);
  // The sender's records whose origin id is `originId` or one of its split
  // parts ("originId|..."), all columns, no joins, newest first; each passed
  // through the display steps for robot and text messages.
  std::vector<std::shared_ptr<ConvRecord>> searchConvRecordByMsgId(const std::string& originId,
                                                                   std::int32_t userId);
  // Ids of the conversation's received unread records, oldest first.
  std::vector<std::int32_t> getNotReadMsgId(const std::string& convId);
  // True when a received unread text of the conversation contains `tip`
  // (never for an empty one) or mentions all members.
  bool getStateUnreadTipMe(const std::string& convId, const std::string& tip);
  std::string getLastInputMsgByConvId(const std::string& convId);
  void updateLastInputMsgByConvId(const std::string& convId, const std::string& draft);
  // Greetings: a text received from a robot or service person (type 0) in
  // its single chat. The oldest record of the chat with exactly that text.
  std::optional<std::int32_t> getGreetingRecordId(const std::string& convId, const std::string& text);
  // That record moved to the current time (the end of the chat); false when
  // there is none.
  bool moveGreetingToNow(const std::string& convId, const std::string& text);
  // Adds the greeting as received now, unread or read, after creating the
  // single chat (titled `title`, by the user, now) when it is missing.
  void addGreetingRecord(const std::string& convId, const std::string& title, const std::string& text, bool unread);
  void updateReadStatusByMsgId(const std::string& msgId);
  // The conversation the user has in view ("" for none): received records of
  // it stored by saveReceivedMsgs are stored read, in their own commit,
  // instead of being marked read by a second write once shown. (The offline
  // batch's are not: the open chat finds them among its unread records.) Changing it forgets what was read on arrival and not yet taken.
  void setConvInView(const std::string& convId);
  // A received record that saveReceivedMsgs is about to store read because
  // its conversation is in view.
  struct ArrivalInView {
    std::string convId;
    std::int32_t msgType = 0;
    std::string body;  // as it is stored
  };
  using ArrivalInViewObserver = std::function<void(const ArrivalInView&)>;
  // Told of each such record on the storing thread before the batch is
  // written (so what the screen in view prepares for it can run while the
  // commit syncs, and before the road announces it to the main thread).
  // Called with no store lock held; kept until replaced (empty: none).
  void setArrivalInViewObserver(ArrivalInViewObserver observer);
  // True once for a record stored read because its conversation was in view
  // (the screen shows it as newly arrived, with nothing left to write).
  bool takeReadOnArrival(std::int64_t msgId);
  // Such a record as getConvRecordByMsgId would read it now: read inside
  // the transaction that stored it (its sender's and conversation's columns
  // joined) and handed over once, while no record or conversation has
  // changed since the commit; null otherwise (read it). Leaves
  // takeReadOnArrival's answer as it is.
  std::shared_ptr<ConvRecord> takeArrivalRecord(std::int64_t msgId);
  // A received record read on arrival whose chat had already moved on is
  // unread again: its conversation's row (7) and the unread total follow.
  void markUnreadAgain(std::int64_t msgId);
  // The same for many records in one write (one commit, one sync), posting
  // 12 once for each conversation that had one of them.
  void updateReadStatusByMsgIds(const std::vector<std::string>& msgIds);
  std::int32_t updateTextMessageToReadState(const std::string& convId);
  void updateSendFlagByMsgId(const std::string& msgId, std::int32_t sendFlag);
  // {"conv_id", optional "msg_id"}; posts 7 when it changed the conversation.
  void updateConvLastRecord(const platform::Dictionary& info);
  void deleteOneMsg(const std::string& msgId);
  void deleteConvRecordBy(const std::string& convId);
  // Removes the files a row owns (with "delete_type"), only inside the
  // received-files folder and only for plain file names.
  void deleteMsgFile(const platform::Dictionary& row);
  // The files of a row that may go (names in the received-files folder);
  // asked before the row is deleted, as canDeleteFile counts it.
  std::vector<std::string> deletableMsgFiles(const platform::Dictionary& row);
  static void removeMsgFiles(const std::vector<std::string>& names);
  bool canDeleteFile(const platform::Dictionary& row);
  std::shared_ptr<ConvRecord> getConvRecordByDicData(const platform::Dictionary& row);
  // The receipt store's tip for a record with receipt flag 1 or 100 (it may
  // set isDavEdiMsgRead too): the row mapper fills receiptTips with it.
  // Thread-safe; empty removes it.
  static void setReceiptTips(std::function<std::string(ConvRecord&)> tips);

  // ---------------- upkeep and bulk reads (record_upkeep.cc) ----------------
  // After an upload: text changes nothing (logged); a file gets the new body
  // and send state 0; other types the body, the file name when given, and
  // send state 0. Time and conversation are not used.
  void updateConvRecord(const std::string& msgId, const std::string& body, const std::optional<std::string>& fileName,
                        const std::string& unusedTime, const std::string& unusedConvId, std::int32_t msgType);
  // The conversation's pictures (type 1), msg_time ascending.
  std::vector<std::shared_ptr<ConvRecord>> getPicConvRecordBy(const std::string& convId);
  // Records of the record's conversation at or after its time (as numbers).
  std::int32_t getMsgCountFromConvRecord(const ConvRecord& record);
  // Every unread record becomes read, then the broadcasts of kinds 0, 2, 3.
  void setAllUnReadToReaded();
  // Received unread records of the conversation become read; posts nothing.
  void updateConvInfoToIsReaded(const std::string& convId);
  // That record of that conversation and sender becomes read.
  void updateSendMsgReadStatus(const std::string& msgId, const std::string& convId, std::int32_t senderId);
  // Clears is_set_redstate of a received record that has it set.
  void updateMessageToReadState(const std::string& msgId);
  // Every uploading record (2) becomes a send failure (3); posts 14 for each.
  void updateSendFlagToUploadFailIfUploading();
  // The user's records still sending (direction 0, state 0), newest first.
  std::vector<std::shared_ptr<ConvRecord>> getAllSendingRecords();
  // Sets last_msg_time to the given text and lists a hidden conversation
  // again; posts 9 {"conv_id","last_msg_time"}.
  void updateLastInputMsgTimeByConvId(const std::string& convId, const std::string& nowTime);
  // {"conv_id","conv_type"} of the 10 most recent single chats and groups,
  // hidden ones included.
  Rows getRecentContact();
  // Forwarding targets: listed single chats and groups, newest first, at
  // most 60, groups with their member count; no unread counts.
  std::vector<std::shared_ptr<Conversation>> getRecentConvForTransMsg();
  // In the conversation's group-information records, each quoted id
  // ("'<id>'") of the person becomes the person's name. Only whole quoted
  // ids are replaced: 12 never matches inside '123'.
  void searchAndReplaceGroupInfoInConv(const std::string& convId, const Emp& emp);
  // Clears the chats tab: record files (kind 2), all records, every
  // conversation of group_type 0; fixed and common groups are hidden. Posts
  // APP_PUSH_REFRESH_NOTIFICATION directly, then cmdId 4.
  void deleteAllConversation();

  // ---------------- received batches, offline batch, receipts, recall, pins ----------------
  // Stores received message records (the dictionaries the live road builds:
  // "conv_id", "emp_id", "msg_type", "msg_body", "msg_time", "read_flag",
  // "msg_flag", "send_flag", "file_size", "file_name", "origin_msg_id",
  // "is_set_redstate", "receipt_msg_flag"; other keys are ignored) with
  // everything each insert changes, in input order and in ONE transaction:
  // the record, the receipt read states it seeds and its conversation's last
  // message (moved only when the record is not older than the conversation's
  // newest one, as for a single add). A message stored before is refused by
  // the (emp_id, origin_msg_id) rule; when its conversation's last message is
  // empty (left so by an interrupted older write) it is rebuilt from the
  // records. One commit makes the whole batch durable (WAL, synchronous
  // FULL: one log write and one fsync for the batch, however many records).
  //
  // After the commit, and with no store lock held, posts cmdId 2 with the
  // record for each stored record that moved its conversation's last message
  // and cmdId 7 {"conv_id"} for each rebuilt one. It never acknowledges, never
  // raises a local notification and never posts the unread total: the caller
  // acknowledges Stored, AlreadyStored and Empty messages after this returns,
  // then posts the total once when `unreadChanged`. A batch of one is the
  // single live insert. Thread-safe; meant for the connection layer's work
  // queue. When `ok` is false the caller may store the messages one by one.
  ReceivedBatchResult saveReceivedMsgs(const platform::Array& msgs);

  // Stores the offline messages and each touched conversation's last message
  // in one transaction (nothing, `ok` false, when it cannot begin or a
  // statement of it fails), then applies the parked read syncs, and hands the
  // stored list to the connection layer. See OfflineBatchResult. (Read
  // notices parked meanwhile are the receipt store's.)
  OfflineBatchResult saveOfflineMsgs(const platform::Array& msgs, const platform::Array& msgReadArray = {});
  void processReceiptMsg(const platform::Dictionary& msg, std::int32_t msgId);
  void processReceiptMsgArray(const platform::Array& msgs);
  void updateMsgReadFlag(const platform::Array& items);
  platform::Array getUnreadMsgCountOfMsgReadArray(const platform::Array& items);
  std::optional<platform::Dictionary> getMsgInfoByOriginMsgId(const std::string& originId);
  // Rewrites the record as a group-information notice; posts 12 (when it
  // was unread), 7 (when it was the last message), then RECALL_MSG_RESULT.
  bool recallMsgWithMsgId(const std::string& msgId);
  // {"pin_msgs": Array of ConvRecord objects, "unread_msg_count"}.
  platform::Dictionary getNewPinMsgs(const std::string& convId);
  // Read states of receipt records (msg_read_state).
  void addMsgReadState(std::int32_t msgId, const std::vector<std::int32_t>& empIds);
  void deleteReadStateOfMsg(std::int32_t msgId);

  // ---------------- broadcasts ----------------
  // Stores each; a failed one is logged and the rest still go.
  void saveBroadcast(const platform::Array& broadcasts);
  bool saveBroadcastToDB(const platform::Dictionary& broadcast);
  bool isBroadcastSaved(const std::string& msgId);
  // The summary row of the broadcast's kind shows its title; an app
  // reminder's (kind 3) as "<app name>:<title>" when the app is known.
  void createbroadcastConv(const platform::Dictionary& broadcast);
  // The app platform's name of an app id text (none when not stored),
  // installed at launch; without it reminder rows show the bare title.
  using AppNameLookup = std::function<std::optional<std::string>(const std::string& appId)>;
  static void setAppNameLookup(AppNameLookup lookup);
  Rows getBroadcastList(std::int32_t kind);
  Rows getBroadcastList(std::int32_t kind, const std::string& appId);
  // At most 10 rows after the first currentCount.
  Rows getBroadcastList(std::int32_t kind, const std::string& appId, std::int64_t currentCount);
  void deleteBroadcastByOne(const std::string& msgId, const std::string& convId);
  void deleteAllBroadcast(std::int32_t kind);
  std::int32_t getAllNoReadBroadcastNum(std::int32_t kind);
  std::optional<std::string> getConvIdOfBroadcastConvType(std::int32_t convType);
  void setAllBroadcastToRead(std::int32_t kind);
  bool needUpdateBroadcastReadFlag(const std::string& msgId);
  void updateBroadcastReadFlagToRead(const std::string& msgId, const std::string& convId, std::int32_t kind);
  void updateLastConvRecordOfBroadcastConvType(std::int32_t convType);
  static std::int32_t broadcastConvType(std::int32_t kind);
  static std::int32_t broadcastKind(std::int32_t convType);

  // ---------------- people (employee rows, emp_store.cc) ----------------
  // The person's name in the interface language (emp_name in Chinese, else
  // emp_name_eng), else the code, else the id text itself.
  std::string getEmpNameByEmpId(const std::string& empId);
  // True when the robot table holds that id.
  bool isRobotUser(std::int32_t empId);
  // Employee row mapper for lists: id through setEmp_id (robot check), the
  // name (the code when empty), sex, presence, terminal, company, contact
  // texts, logo, title, code, signature and the details flag.
  std::shared_ptr<Emp> getEmpByDicData(const platform::Dictionary& row);
  // Imports a person of an outside directory and links them to the default
  // department 99999; false when the id is stored already or a statement
  // fails.
  bool saveBQEmpToDB(const Emp& emp);
  // Inserts or replaces the department row 99999 (only the id set).
  void saveBQDefaultDept();
  static constexpr std::int32_t kBQDefaultDeptId = 99999;

  // ---------------- members (conv_members.cc) ----------------
  // Adds missing members and re-admits removed ones ({"conv_id","emp_id"}),
  // in one transaction when it can begin, else one by one; current members
  // are skipped. Answers emp_id (decimal text) -> "1" for every member that
  // got a statement.
  platform::Dictionary addConvEmp(const platform::Array& members);
  // Marks each member {"conv_id","emp_id"} removed; rows are kept.
  void deleteConvEmp(const platform::Array& members);
  void deleteGroupMember(const std::string& convId, std::int32_t empId);
  // Members with is_valid 0 whose employee row exists.
  std::vector<std::int32_t> getValidConvEmpIds(const std::string& convId);
  // Size of the member set: current members with an employee row and a
  // department link above 0.
  std::int32_t getAllConvEmpNumByConvId(const std::string& convId);
  // Marks every member removed (is_valid 1).
  void deleteConvEmpBy(const std::string& convId);
  // Whether the logged-in user is a current member.
  bool userExistInConvEmp(const std::string& convId);
  bool isExistInConvWithEmpId(std::int32_t empId, const std::string& convId);
  // The member set as Emp (with isAdmin, isNotRcvMsg) in four blocks: online
  // on a PC, away, online on a phone, the rest; each in member-set order
  // (department sort key descending, then code).
  std::vector<std::shared_ptr<Emp>> getAllConvEmpBy(const std::string& convId);
  // Ids of the current members with an employee row, ascending, joined by
  // ","; "" when none.
  std::string getConvEmpBy(const std::string& convId);
  // Up to 4 members for the logo grid: those with a logo on the device
  // first, then the rest with the default picture (their downloads started).
  std::vector<std::shared_ptr<Emp>> getGroupLogoEmpArrayBy(const std::string& convId);
  // The mention picker: the all-members entry, then the other members online
  // or away, then those offline, each by code.
  std::vector<std::shared_ptr<Emp>> getChooseTipEmp(const std::string& convId);
  void setAdminFlagOfConv(const std::string& convId, std::int32_t empId, std::int32_t flag);
  std::int32_t getAdminFlagOfConv(const std::string& convId, std::int32_t empId);
  void setRcvMsgFlagOfConv(const std::string& convId, std::int32_t empId, std::int32_t flag);
  // The newest group created by the user whose current members are exactly
  // these people; listed again when hidden, announced with cmdId 11.
  std::shared_ptr<Conversation> searchConvsationByConvEmps(const std::vector<std::shared_ptr<Emp>>& emps);
  // emp_id -> "Y" of people whose logos are worth fetching; none when empty.
  std::optional<platform::Dictionary> selectContactNeedDownLoadLogo();
  // One picker row per group conversation, newest first: type_id 11, level
  // 1, parent 1, the title and the conversation id; not checked, not
  // expanded.
  std::vector<RecentGroup> getGroupArray();
  // sender id -> "1" of everyone who has sent the user a message.
  platform::Dictionary getAllChatEmps();

 protected:
  // A single chat's partner as its member (other kinds: nothing).
  void addConversationMembers(const platform::Dictionary& conv);
  RecordInsert insertRecord(const platform::Dictionary& msg, const std::string& body, const std::string& originId);

  // The one write behind the single add, saveReceivedMsgs and the offline
  // batch (received_batch.cc): records, receipt read states and last messages
  // in one transaction. `offline` applies the offline batch's rules (origin
  // ids as given, the latest record of each conversation written
  // unconditionally at the end); otherwise each record moves its
  // conversation's last message as a single add does. Posts nothing.
  struct RecordBatchWrite {
    ReceivedBatchResult result;
    std::vector<std::string> origins;       // the stored origin id, by index
    std::vector<std::size_t> summaryMoved;  // indexes that moved their last message
    std::vector<std::string> rebuilt;       // conversations whose empty last message was rebuilt
    int failedCode = 0;                     // SQLite's code of the statement or commit that failed
  };
  // `received`: a received message of the conversation in view is stored read.
  RecordBatchWrite writeRecordBatch(const platform::Array& msgs, bool offline, bool received);
  // Tells the storage state (storage_state.h) how a record write ended.
  static void noteRecordWrite(const RecordBatchWrite& write);
  // Tells the observer of the batch's records stored read as in view.
  void tellArrivalsInView(const platform::Array& msgs);
  // The record `msgId` with the joined columns, not finished (finishConvRecord).
  std::shared_ptr<ConvRecord> readJoinedRecord(std::int32_t msgId);
  // The records' and conversations' row changes counted on `db` (the kept
  // unread total and the records handed over on arrival depend on them).
  static void watchRecordTables(DbConnection& db);
  // Deletes records in one transaction: each of `rows` loses its read states
  // (and, for a private chat's, its open mark), the records of `ids` what
  // other layers hang off them (record_deletion.h), then `remove` runs the
  // record statements; the rows' files (chosen as deleteMsgFile does with
  // `deleteType`) go only after the commit. `rows` holds every private
  // record among `ids`. False, and the store and files unchanged, when a
  // step fails.
  bool deleteRecordsTogether(Rows rows, std::int32_t deleteType, const std::vector<std::int64_t>& ids,
                             const std::function<bool()>& remove);
  // Posts what a committed batch changed: cmdId 2 per moved last message,
  // cmdId 7 per rebuilt one.
  void announceRecordBatch(const platform::Array& msgs, const RecordBatchWrite& write);
  // Writes the last-message columns of the conversation from one record:
  // the single add's rule (last_msg_id -1 for a group not yet on the server,
  // a group-information record does not list a hidden conversation) unless
  // `offline` (the real id, always listed); `lists` lists it for a
  // group-information record too. False when the statement failed.
  bool writeConvSummary(const std::string& convId, std::int64_t id, const platform::Dictionary& record,
                        const std::string& body, bool offline, bool lists = false);

 private:
  // The conversation in view and the ids stored read on arrival, oldest
  // first (at most kReadOnArrivalKept: an id never taken goes eventually).
  static constexpr std::size_t kReadOnArrivalKept = 4096;
  std::mutex viewMu_;
  std::string convInView_;
  std::deque<std::int64_t> readOnArrivalOrder_;
  std::unordered_set<std::int64_t> readOnArrival_;
  std::shared_ptr<const ArrivalInViewObserver> arrivalObserver_;
  // Records stored read on arrival, read in their transaction, with the
  // connection's own changes counted right after its commit (the user's
  // file is written through that connection alone: readers are
  // query-only); the newest kArrivalRecordsKept, oldest first.
  struct ArrivalRecord {
    std::shared_ptr<ConvRecord> record;
    std::weak_ptr<DbConnection> db;
    std::uint64_t changes = 0;
  };
  static constexpr std::size_t kArrivalRecordsKept = 256;
  std::unordered_map<std::int64_t, ArrivalRecord> arrivalRecords_;
  std::deque<std::int64_t> arrivalRecordOrder_;

  // The received unread records of listed conversations, kept while the
  // connection's stamp over conv_records and conversation stays where it was
  // counted; a received batch adds its own records in its commit. `epoch`
  // moves with every change made here, so a count begun before one is not
  // kept.
  struct UnreadRecords {
    std::weak_ptr<DbConnection> db;
    DbConnection::ChangeStamp stamp;
    std::int32_t count = 0;
    bool valid = false;
  };
  std::int32_t unreadRecords();
  // The stamp of the kept count when it is valid for `db`.
  std::optional<DbConnection::ChangeStamp> keptUnreadStamp(const std::shared_ptr<DbConnection>& db);
  std::mutex unreadMu_;
  UnreadRecords unread_;
  std::uint64_t unreadEpoch_ = 0;
  // The answers waiting for the queued total (getAllNumNotReadedMessgeAsync).
  std::mutex totalAsksMu_;
  std::shared_ptr<std::vector<std::function<void(std::int32_t)>>> totalAsks_;
};

// Helpers shared by the store's .cc files.
// The receipt store's tip (ConvDAO::setReceiptTips) on a receipt record.
void fillReceiptTips(ConvRecord& record);
namespace conv_dao_detail {
// origin_msg_id as a 64-bit number: the digits before the first "|".
std::int64_t originNumber(const std::string& stored);
// A file name that may become one path component: not empty, no "/", "\\",
// NUL or "..".
bool isPlainName(std::string_view name);
// The last-message body of a record: its file name for files and long
// messages, else its body.
std::string lastBodyOf(std::int32_t msgType, const std::string& body, const std::string& fileName);
}  // namespace conv_dao_detail

}  // namespace store
