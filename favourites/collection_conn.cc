/*
 * Turns favourites changes into agent requests, and the server's answers and pushes into rows of
 * CollectionDAO. An add is parked in myDic_ under its origin id text before it is sent, and its
 * row is written only when an answer names that id; a delete keeps nothing locally and is applied
 * from the ids the answer lists. Pushed changes are counted in curCount_ until a batch is full,
 * when the stamp is saved and the gathered deletes are reported. mu_ guards the maps, the delegate
 * pointer and pushedDeletes_, and is released before any callback runs. File fetches follow their
 * own path: claim a key, download on a queue, release the key.
 */
#include "favourites/collection_conn.h"


#include "agent/client_agent.h"
#include "agent/request_bodies.h"
#include "broadcast/robot_answer.h"
#include "connection/conn.h"
#include "favourites/collection_dao.h"
#include "favourites/collection_wire.h"
#include "foundation/encrypted_file_store.h"
#include "foundation/file_query.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/msg_util.h"
#include "foundation/notification_util.h"
#include "foundation/server_config.h"
#include "foundation/user_defaults.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/http.h"
#include "platform/queue.h"
#include "platform/runloop.h"
#include "platform/url.h"
#include "store/uvarlo_dao.h"
#include "store/uvarlo_user.h"

namespace favourites {

namespace {

using foundation::LogUtil::debug;
namespace SU = foundation::StringUtil;

connection::conn& C() { return connection::conn::getConn(); }

// Keeps the low 32 bits of the parsed number, so 4294967297 becomes 1 instead of being refused.
std::uint32_t u32Of(const std::string& text) { return static_cast<std::uint32_t>(platform::longLongValueOf(text)); }

// The text form of an id is the key of myDic_ and addAnswered_, so storing and looking up must
// both go through here for an answer to find its add.
std::string idText(std::int64_t id) { return platform::format("%lld", {static_cast<long long>(id)}); }

std::string queryValue(std::string_view v) { return platform::percentEscape(v, platform::PercentSet::Component); }

// True for "[#abc]" and also for the bare "[#]". The size test has to come first because back() on
// an empty view is undefined.
bool isPictureMark(std::string_view part) {
  return part.size() >= 3 && part.substr(0, 2) == "[#" && part.back() == ']';
}

}  // namespace

CollectionConn& CollectionConn::getConn() {
  static CollectionConn* c = new CollectionConn();  // fetch queues may outlive static destruction
  return *c;
}

void CollectionConn::setDelegate(std::weak_ptr<CollectionConnDelegate> delegate) {
  std::lock_guard<std::mutex> l(mu_);
  delegate_ = std::move(delegate);
}

// Copies the pointer under mu_ but calls without it: a delegate that asks hasPendingAdd() on the
// main thread would otherwise deadlock with the thread waiting here. The call has returned by the
// time this does, so callers may capture locals by reference. An expired delegate makes it a
// no-op.
void CollectionConn::notifyDelegate(const std::function<void(CollectionConnDelegate&)>& call) {
  std::weak_ptr<CollectionConnDelegate> weak;
  {
    std::lock_guard<std::mutex> l(mu_);
    weak = delegate_;
  }
  platform::runOnMainAndWait([&] {
    if (auto d = weak.lock()) call(*d);
  });
}

// Written without a lock, while the fetch queues read it, so it has to be set before the first
// fetch starts.
void CollectionConn::setTextFileConverter(std::function<void(const store::ConvRecord&)> converter) {
  textConverter_ = std::move(converter);
}

// ---------------- requests ----------------

std::uint32_t CollectionConn::sendCollectionSync() {
  const std::uint32_t stamp = C().stamps.oldCollect.load();
  const agent::AgentCode code = C().withAgent(
      [&](agent::_ConnCB* h) { return agent::CLIENT_SyncCollection(h, stamp, agent::kTerminalPhone); });
  debug(platform::format("sendCollectionSync: updatetime is %d", {static_cast<int>(stamp)}));
  // What an interrupted batch left behind must not count towards the next one. With 3 of 5 notices
  // received before a new login, a kept counter would call the next batch of 5 complete after its
  // second notice.
  curCount_ = 0;
  {
    std::lock_guard<std::mutex> l(mu_);
    pushedDeletes_.clear();
  }
  return code;
}

std::optional<ModiRequest> makeAddRequest(const store::ConvRecord& record, const std::string& time,
                                          std::uint32_t companyId, std::uint32_t ownId) {
  // Only a group conversation sends its id, so the width is checked only for groups; otherwise
  // groupId stays empty.
  const bool group = record.conv_type == 1;
  if (group && record.conv_id.size() > kGroupIdField) return std::nullopt;
  ItemBody body = buildItemBody(record.msg_type, record.msg_body, record.file_name, u32Of(record.file_size));
  // buildItemBody checks the widths of the text, name and key and reports a misfit through
  // refusal.
  if (body.refusal != BodyRefusal::None) return std::nullopt;
  ModiRequest out;
  out.body = std::move(body.bytes);
  if (group) out.groupId = record.conv_id;
  agent::ModiCollectionRequest& req = out.request;
  req.companyId = companyId;
  req.ownId = ownId;
  // 1 is add and 3 is delete; ModiRequestAck and collectNotice branch on the same codes.
  req.operation = 1;
  agent::CollectionItem& it = req.item;
  it.companyId = companyId;
  it.ownId = ownId;
  // This is when the record was collected; msgTime below is when the message itself was sent.
  it.time = u32Of(time);
  it.senderId = static_cast<std::uint32_t>(record.emp_id);
  it.convType = static_cast<std::uint8_t>(record.conv_type);
  it.originMsgId = static_cast<std::uint64_t>(record.origin_msg_id);
  it.msgTime = u32Of(record.msg_time);
  it.field64 = static_cast<std::uint16_t>(record.msg_type);
  // Measured on out.body, because body.bytes has already been moved from.
  it.field66 = static_cast<std::uint16_t>(out.body.size());
  return out;
}

std::optional<std::vector<ModiRequest>> makeDeleteRequests(const std::vector<std::string>& ids,
                                                           std::uint32_t companyId, std::uint32_t ownId) {
  // All ids are parsed before any request is built, so one bad id refuses the whole list. An empty
  // list gives an empty vector, not nullopt.
  std::vector<std::uint64_t> all;
  all.reserve(ids.size());
  for (const std::string& text : ids) {
    auto id = parseOriginId(text);
    if (!id) return std::nullopt;
    all.push_back(static_cast<std::uint64_t>(*id));
  }
  std::vector<ModiRequest> out;
  // The answer lists at most 100 ids, so no request carries more.
  for (std::size_t at = 0; at < all.size(); at += kIdsPerList) {
    ModiRequest r;
    // 250 ids give three requests, holding 0 to 99, 100 to 199 and 200 to 249; min() stops the
    // last one at the end of the list.
    r.ids.assign(all.begin() + static_cast<std::ptrdiff_t>(at),
                 all.begin() + static_cast<std::ptrdiff_t>(std::min(all.size(), at + kIdsPerList)));
    r.request.companyId = companyId;
    r.request.ownId = ownId;
    r.request.operation = 3;
    out.push_back(std::move(r));
  }
  return out;
}

namespace {

std::uint32_t companyNow() { return static_cast<std::uint32_t>(foundation::UserDefaults::getCompId()); }

}  // namespace

std::uint32_t CollectionConn::sendAddRequest(const store::ConvRecord& record, const std::string& time,
                                             AddAnswered answered) {
  auto made = makeAddRequest(record, time, companyNow(), u32Of(C().userId.get()));
  if (!made) {
    debug("sendModiRequestWithMsg: refused, a field is over its width");
    return agent::kAgentBodyTooLong;
  }
  const std::string key = idText(record.origin_msg_id);
  {
    // Stored before sending, because the answer arrives on the message thread and may get there
    // before withAgent returns; ModiRequestAck would then find no pending record and write no row.
    // A second add of the same origin id replaces the record and time kept here.
    std::lock_guard<std::mutex> l(mu_);
    myDic_[key] = {collectCopy(record), time};
    if (answered) addAnswered_[key] = std::move(answered);
  }
  // The spans are set only now that the ModiRequest has reached its final place. Set earlier, they
  // could point into storage left behind by a move, such as a short groupId held inside the string
  // object itself.
  const auto& req = made->bind();
  const agent::AgentCode code = C().withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_ModiCollection(h, &req); });
  if (code != agent::kAgentOk) {
    // Nothing will answer a request that did not leave.
    std::lock_guard<std::mutex> l(mu_);
    myDic_.erase(key);
    addAnswered_.erase(key);
  }
  return code;
}

// Local rows are untouched here; they go when the answer confirms the ids. One failing request
// does not stop the rest: if the second of three fails, the third is still sent and the second's
// code is returned. An empty list sends nothing and returns kAgentOk.
std::uint32_t CollectionConn::sendDeleteRequest(const std::vector<std::string>& originIds) {
  auto made = makeDeleteRequests(originIds, companyNow(), u32Of(C().userId.get()));
  if (!made) return agent::kAgentBadArgument;
  std::uint32_t first = agent::kAgentOk;
  // Taken by non-const reference because bind() writes into the request, whose storage must
  // outlive the agent call.
  for (ModiRequest& r : *made) {
    const auto& req = r.bind();
    const agent::AgentCode code =
        C().withAgent([&](agent::_ConnCB* h) { return agent::CLIENT_ModiCollection(h, &req); });
    if (code != agent::kAgentOk && first == agent::kAgentOk) first = code;
  }
  return first;
}

// ---------------- answers ----------------

void CollectionConn::processCollectionSyncAck(std::span<const std::uint8_t> /*body*/) {}

// Reads the newest collect time back from the table, so it must run after the rows of the change
// are written. It updates both the saved value and the session's stamp, which the next
// sendCollectionSync sends.
void CollectionConn::saveStamp() {
  const std::int32_t stamp = CollectionDAO::shareDatabase().getLastCollectTime();
  store::uVarloUser::getDatabase()->saveCollectUpdateTime(stamp);
  C().stamps.oldCollect = static_cast<std::uint32_t>(stamp);
}

void CollectionConn::ModiRequestAck(std::span<const std::uint8_t> body) {
  const auto ack = readModifyAck(body);
  if (!ack) {
    debug("ModiRequestAck: answer too short");
    return;
  }
  std::vector<std::string> ids;
  for (std::int64_t id : ack->ids) ids.push_back(idText(id));
  // A refusal leaves rows and stamp as they were. The delegate hears of any refused operation;
  // waiting callbacks exist only for adds.
  if (ack->result != 0) {
    debug(platform::format("ModiRequestAck: refused %u operation %d", {ack->result, static_cast<int>(ack->operation)}));
    const int op = ack->operation;
    const std::uint32_t result = ack->result;
    notifyDelegate([&](CollectionConnDelegate& d) { d.modifyRefused(op, ids, result); });
    if (op == 1) tellAddAnswered(ids, result);
    return;
  }
  if (ack->operation == 3) {
    CollectionDAO::shareDatabase().deleteLocalCollection(ids);
    // Posted after the rows are gone, so a listener that reloads the list no longer finds them.
    foundation::NotificationUtil::getUtil().sendNotificationWithName(kCollectDeletedSuccessfully);
  } else if (ack->operation == 1) {
    for (const std::string& id : ids) {
      // The entry is moved out under the lock and written to the database after it is released, so
      // other threads do not wait on mu_ for the write. An id without a pending entry, such as one
      // listed twice, adds no row.
      std::optional<std::pair<std::shared_ptr<store::ConvRecord>, std::string>> pending;
      {
        std::lock_guard<std::mutex> l(mu_);
        if (auto it = myDic_.find(id); it != myDic_.end()) {
          pending = std::move(it->second);
          myDic_.erase(it);
        }
      }
      if (pending) CollectionDAO::shareDatabase().addCollection(*pending->first, pending->second);
    }
    // Follows the inserts, so a callback that gets 0 can already read its row.
    tellAddAnswered(ids, 0);
  }
  saveStamp();
}

// Callbacks are taken out of the map under the lock, so each runs at most once, and are called
// after it is released, so one may start another sendAddRequest, which locks mu_ itself. With
// nobody waiting, the hop to the main thread is skipped.
void CollectionConn::tellAddAnswered(const std::vector<std::string>& ids, std::uint32_t result) {
  std::vector<AddAnswered> waiting;
  {
    std::lock_guard<std::mutex> l(mu_);
    for (const std::string& id : ids) {
      if (auto it = addAnswered_.find(id); it != addAnswered_.end()) {
        waiting.push_back(std::move(it->second));
        addAnswered_.erase(it);
      }
    }
  }
  if (waiting.empty()) return;
  platform::runOnMainAndWait([&] {
    for (const AddAnswered& answered : waiting) answered(result);
  });
}

// Handles one notice of a batch: applies its change to the table at once, then decides whether the
// batch is complete. Additions are reported per notice, deletions once per batch.
void CollectionConn::collectNotice(std::span<const std::uint8_t> body) {
  const auto notice = readCollectNotice(body);
  if (!notice) {
    debug("collectNotice: notice too short");
    return;
  }
  debug(platform::format("collectNotice 总条数:%d  当前条数:%d", {static_cast<int>(notice->total), static_cast<int>(notice->current)}));
  bool added = false;
  if (notice->operation == 3) {
    std::vector<std::string> ids;
    for (std::int64_t id : notice->ids) ids.push_back(idText(id));
    CollectionDAO::shareDatabase().deleteLocalCollection(ids);
    std::lock_guard<std::mutex> l(mu_);
    pushedDeletes_.insert(pushedDeletes_.end(), ids.begin(), ids.end());
  } else if (notice->item) {
    const PushedItem& it = *notice->item;
    store::ConvRecord r;
    r.msg_type = it.msgType;
    r.origin_msg_id = it.originId;
    r.emp_id = static_cast<std::int32_t>(it.senderId);
    r.msg_time = std::to_string(it.msgTime);
    if (it.group) {
      r.conv_type = 1;
      r.conv_id = it.groupId;
      r.conv_title = store::uVarloDAO::getDatabase().getConvTitleByConvId(it.groupId);
    } else {
      r.conv_type = 0;
      r.conv_title = SU::getLocalizableString("personal");
    }
    r.realMsgType = r.msg_type;
    bool store = true;
    // Types 1 to 4 carry a file record. If it cannot be read, the row is still stored, with its
    // file fields left empty.
    if (it.msgType >= 1 && it.msgType <= 4) {
      if (auto f = readFileRecord(it.body)) {
        r.msg_body = f->key;
        r.file_name = f->name;
        r.file_size = std::to_string(f->size);
      }
    } else if (it.msgType == 7) {
      // In type 7 the file record follows kTextLead leading bytes. The strict comparison leaves at
      // least one byte to read and keeps substr from throwing on a short body.
      if (it.body.size() > kTextLead) {
        if (auto f = readFileRecord(std::string_view(it.body).substr(kTextLead))) {
          r.msg_body = f->key;
          r.file_size = std::to_string(f->size);
        }
      }
    } else if (it.msgType == 0) {
      r.msg_body = textOfBody(it.body);
      // Text that isPuriTemMsg accepts is kept whole as type 0 and not searched for pictures.
      if (!SU::isPuriTemMsg(r.msg_body)) {
        std::vector<std::string> parts;
        SU::seperateMsg(r.msg_body, parts);
        // A text that is nothing but one picture mark becomes a picture row: "[#abc]" is stored as
        // type 1, with the picture's key as its body if one can be derived. If none can, the body
        // keeps the mark.
        if (parts.size() == 1 && isPictureMark(parts[0])) {
          r.msg_type = r.realMsgType = 1;
          const std::string key = SU::getPicMsgUrlByMsgBody(parts[0]);
          if (!key.empty()) {
            r.msg_body = key;
            r.file_name = SU::getPicNameByPicUrl(key);
          }
        } else if (parts.size() > 1) {
          // The body keeps its marks; downloadFile splits it again the same way to find the
          // pictures. A single part without a mark stays type 0, for which nothing is fetched.
          r.msg_type = r.realMsgType = kRealTextWithPictures;
        }
      }
    } else {
      // Other types get no row, but the notice still counts towards the batch below; otherwise the
      // batch would never reach its total.
      store = false;
    }
    if (store) {
      CollectionDAO::shareDatabase().addCollection(r, std::to_string(it.collectTime));
      added = true;
    }
  }
  bool complete = false;
  // A lone change completes at once and leaves curCount_ alone. For a total of 3, the counter goes
  // 1, 2, 3, and the third notice completes the batch and resets it to 0.
  if (notice->total <= 1) {
    complete = true;
  } else if (++curCount_ >= notice->total) {
    complete = true;
    curCount_ = 0;
  }
  // Waits for the end of the batch, since saving after every notice could move the stamp past
  // items that had not arrived when the connection broke.
  if (complete) saveStamp();
  std::vector<std::string> deleted;
  if (complete) {
    // Swapping takes the ids of all the batch's notices and leaves the list empty for the next
    // batch, with the lock released before the delegate is called.
    std::lock_guard<std::mutex> l(mu_);
    deleted.swap(pushedDeletes_);
  }
  if (added) notifyDelegate([](CollectionConnDelegate& d) { d.addCollection(); });
  if (!deleted.empty()) notifyDelegate([&](CollectionConnDelegate& d) { d.deleteCollectionByArray(deleted); });
}

// ---------------- files ----------------

bool CollectionConn::claimKey(const std::string& key) {
  bool claimed = false;
  platform::runOnMainAndWait([&] {
    claimed = downloadDic_.insert(key).second;
    if (claimed) debug("saveToDownloadDic 开始下载 " + key);
  });
  return claimed;
}

void CollectionConn::releaseKey(const std::string& key) {
  platform::runOnMainAndWait([&] {
    downloadDic_.erase(key);
    debug("removeFromDownloadDic 下载完毕 " + key);
  });
}

bool CollectionConn::isFileDownloading(const std::string& key) {
  bool running = false;
  platform::runOnMainAndWait([&] { running = downloadDic_.count(key) > 0; });
  if (running) debug("isFileDownloading 正在下载 " + key);
  return running;
}

std::size_t CollectionConn::fetchesInProgress() const { return running_.load(); }

std::size_t CollectionConn::pendingAdds() const {
  std::lock_guard<std::mutex> l(mu_);
  return myDic_.size();
}

bool CollectionConn::hasPendingAdd(std::int64_t originId) const {
  std::lock_guard<std::mutex> l(mu_);
  return myDic_.count(idText(originId)) > 0;
}

// The caller must have claimed `key`. Only logUrl is written to the log, not the full url with its
// query. Each fetch has its own queue, so a slow download does not hold up the others.
void CollectionConn::fetch(const std::string& key, const std::string& url, const std::string& logUrl,
                           const std::string& path, bool textFile, std::shared_ptr<store::ConvRecord> record) {
  debug("downloadFile: urlStr is " + logUrl);
  ++running_;
  auto queue = platform::makeSerialQueue(kFetchQueueLabel);
  // Everything is captured by value because the caller's references may be gone when this runs.
  queue->async([this, key, url, path, textFile, record] {
    platform::HttpRequest request;
    request.url = url;
    const platform::HttpResponse response = platform::HttpClient::shared().send(request);
    bool saved = false;
    // An empty body counts as failure: once a file exists at the path, later listings skip the
    // fetch, so an empty one would never be replaced.
    if (response.ok() && response.status == 200 && !response.body.empty()) {
      saved = textFile ? foundation::encryptedFileStore()->saveFileWithPath(path, response.body)
                       : platform::atomicWrite(path, response.body).isOk();
      // Runs before the key is released, so the file is converted by the time the key reads as
      // free.
      if (saved && record && record->msg_type == 4 && textConverter_) textConverter_(*record);
    }
    debug(platform::format("downloadFile: %@ %@ status %d", {saved ? "saved" : "not saved", path, response.status}));
    // Reached on success and failure alike, which is what allows a retry. running_ drops only
    // afterwards, so a fetch no longer counted has already given up its key.
    releaseKey(key);
    --running_;
    if (saved && textFile && record) {
      const std::string textKey = record->msg_body;
      notifyDelegate([&textKey](CollectionConnDelegate& d) { d.longMessageTextArrived(textKey); });
    }
  });
}

void CollectionConn::downloadFile(const store::ConvRecord& r) {
  if (r.robotModel) {
    downloadPuriTemFile(r);
    return;
  }
  // Plain text has no file to fetch.
  if (r.msg_type == 0) return;
  debug("downloadFile: msgbody(fileurl) is " + r.msg_body + " filename is " + r.file_name + " filesize is " + r.file_size);
  if (r.msg_type == kRealTextWithPictures) {
    std::vector<std::string> parts;
    SU::seperateMsg(r.msg_body, parts);
    for (const std::string& part : parts) {
      if (isPictureMark(part)) downloadPic(part);
    }
    return;
  }
  if (r.msg_type == 1) {
    downloadPic(r.msg_body);
    return;
  }
  if (r.msg_body.empty()) return;
  // Origin id and file key together, for example "42_abc", so two favourites of the same file have
  // separate keys. Pictures use the picture key alone and share one fetch.
  const std::string key = idText(r.origin_msg_id) + "_" + r.msg_body;
  // A cheap early exit; another thread may still start the same fetch after it, and claimKey below
  // settles that.
  if (isFileDownloading(key)) return;
  std::string path;
  switch (r.msg_type) {
    case 7: path = CollectionUtil::pathOf(SU::getLongMsgNameByKey(r.msg_body)); break;
    case 2: path = CollectionUtil::pathOf(SU::getAudioNameByAudioUrl(r.msg_body)); break;
    case 3: path = CollectionUtil::pathOf(SU::getVideoNameByVideoUrl(r.msg_body)); break;
    default: path = CollectionUtil::getTheFilePath(r.msg_body, r.file_name); break;
  }
  debug("downloadFile: filePath is " + path);
  if (path.empty() || platform::pathExists(path)) {
    debug("downloadFile: 文件已经存在,不用下载");
    return;
  }
  if (!claimKey(key)) return;
  const std::string base = foundation::ServerConfig::shareServerConfig().getFileDownloadUrl();
  // The signed query begins with "&", so the address carries "&&" as the server expects.
  fetch(key, base + "?token=" + queryValue(r.msg_body) + "&" + SU::getResumeDownloadAddStr(),
        base + " key " + r.msg_body, path, r.msg_type == 7, collectCopy(r));
}

// Takes either a picture mark cut from a text or the body of a picture row; both are resolved to a
// key by the same helper.
void CollectionConn::downloadPic(const std::string& body) {
  const std::string key = SU::getPicMsgUrlByMsgBody(body);
  if (key.empty()) {
    debug("downloadPic: image url is nil 参数是" + body);
    return;
  }
  const std::string path = CollectionUtil::pathOf(SU::getPicNameByPicUrl(key));
  if (path.empty() || platform::pathExists(path)) {
    debug("downloadPic: 图片已经存在");
    return;
  }
  if (!claimKey(key)) return;
  const std::string base = foundation::ServerConfig::shareServerConfig().getNewPicDownloadUrl();
  // Without a record, neither the text converter nor longMessageTextArrived can run for a picture.
  fetch(key, base + queryValue(key) + SU::getResumeDownloadAddStr(), "picture key " + key, path, false, nullptr);
}

// Picks a file name and address by the kind of robot answer. A model of another class, an unlisted
// kind or an empty address ends it without a fetch.
void CollectionConn::downloadPuriTemFile(const store::ConvRecord& r) {
  auto m = std::dynamic_pointer_cast<const broadcast::RobotResponseModel>(r.robotModel);
  if (!m) return;
  std::string name;
  std::string url;
  const std::int32_t t = m->msgType();
  if (t >= 1 && t <= 3) {
    name = m->msgFileName;
    url = m->msgFileDownloadUrl;
  } else if (t == broadcast::kRobotImgTxt && !m->imgtxtArray.empty()) {
    name = "robot_" + m->imgtxtArray.front().title.value_or("");
    // A missing picture address becomes an empty string, which the check below turns into no
    // fetch.
    url = m->imgtxtArray.front().picUrl.value_or("");
  } else if (t == broadcast::kRobotWiki && m->argsArray.size() >= 3) {
    name = "robot_" + m->argsArray[0];
    url = m->argsArray[2];
  } else {
    return;
  }
  if (url.empty()) return;
  // Built from the address before it is shortened below, so the check here and the claim later use
  // the same key.
  const std::string key = idText(r.origin_msg_id) + "_" + url;
  if (isFileDownloading(key)) return;
  if (m->nameString == "wiki") {
    name += ".jpg";
    // Keeps what follows the first "src=", whose length is the 4 skipped: "view?src=a/b.png"
    // becomes "a/b.png". Without it the address is used whole.
    if (auto at = url.find("src="); at != std::string::npos) url = url.substr(at + 4);
  } else if (m->nameString == "imgtxtmsg") {
    name += ".jpg";
  }
  const std::string path = CollectionUtil::pathOf(name);
  debug("downloadPuriTemFile: 参数:" + name + " filepath is " + path);
  if (path.empty() || platform::pathExists(path)) return;
  if (!claimKey(key)) return;
  // The address comes from the answer itself and is used as it is, with no token or signed query
  // added.
  fetch(key, url, "robot file " + name, path, false, collectCopy(r));
}

}  // namespace favourites
