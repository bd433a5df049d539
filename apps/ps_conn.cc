/*
 * Builds and sends the outgoing service-account requests, then parses, stores and announces what
 * the server answers. A request goes from the session wrapper through the sender lookup to the
 * agent; an answer goes through a parser into the DAO, and a stored message also raises a local
 * notification and yields a notice for the caller. Messages that arrive ahead of their account
 * wait in one mutex-guarded queue: a sync page with accounts empties and retries it, and the end
 * of a sync round clears it. installPSConn has to run first, as it hooks all this into the
 * session.
 */
#include "apps/ps_conn.h"

#include <deque>
#include <mutex>
#include <utility>

#include "agent/client_agent.h"
#include "agent/commands.h"
#include "apps/ps_msg_json_parser.h"
#include "apps/ps_sync_res_xml_parser.h"
#include "connection/conn.h"
#include "connection/incoming_features.h"
#include "connection/new_msg_notice.h"
#include "connection/presence.h"
#include "connection/service_hooks.h"
#include "foundation/build_switches.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/uvarlo_config.h"
#include "platform/application.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/installed.h"
#include "platform/json.h"
#include "platform/local_notifications.h"
#include "platform/queue.h"
#include "platform/user_defaults.h"
#include "store/uvarlo_dao.h"

namespace apps {

namespace {

using foundation::LogUtil::debug;

// The request buffer of command 97 holds 1023 bytes of JSON and its zero.
constexpr std::size_t kPSRequestJsonMax = 1023;

// These texts go out as the request's msgType. kPSKindClick also decides in sendPSText whether the
// body is sent as it is or encoded as JSON.
constexpr const char* kPSKindSync = "sync";
constexpr const char* kPSKindMenu = "updateMenu";
constexpr const char* kPSKindText = "upMessage";
constexpr const char* kPSKindClick = "menuMessage";

// Asked for anew at each use, so a store swapped in through PublicServiceDAO::install serves the
// next call.
std::shared_ptr<PublicServiceDAO> psStore() { return PublicServiceDAO::getDatabase(); }

// A function-local static is built on first use, so the slot is ready whatever order other statics
// start in.
platform::Installed<std::string>& hotSpotTitleSlot() {
  static platform::Installed<std::string> slot;
  return slot;
}

// A message whose account is not stored yet, with the user it came for:
// after a user switch it is dropped, never stored in the next user's
// database.
struct PSHeldMessage {
  // The raw JSON as received; on release it is parsed again from the start.
  std::string text;
  // Read from the connection at the moment of holding, and compared in parseAndSavePS with the
  // user the page is saved for.
  std::string userId;
};

// Oldest first.
struct PSHeldMessages {
  // Also held during the account lookup in the store, so take it before any store lock, not inside
  // one.
  std::mutex mu;
  std::deque<PSHeldMessage> texts;
};

// Allocated once and never freed, so a thread still running at process exit cannot meet a
// destroyed queue.
PSHeldMessages& psHeld() {
  static auto* held = new PSHeldMessages();
  return *held;
}

// Holds the message unless its account is stored; true when held. The
// account is looked up under the lock: a page saved on the work queue takes
// the held messages after storing its accounts, so a message answer checked
// on the message thread meanwhile is either seen stored or taken with them.
bool holdPSMessageUnlessStored(const std::string& text, std::int32_t serviceId) {
  PSHeldMessages& h = psHeld();
  std::lock_guard<std::mutex> lock(h.mu);
  // False leaves the message to the caller, which stores it at once.
  if (psStore()->getServiceByServiceId(serviceId)) return false;
  // With 200 messages waiting, the next one pushes out the oldest, so the queue never grows past
  // kHeldPSMsgMax.
  if (h.texts.size() >= kHeldPSMsgMax) {
    debug("savePSMsg,等待公众号的消息太多，丢弃最早的一条:" + h.texts.front().text);
    h.texts.pop_front();
  }
  debug("savePSMsg,公众号" + std::to_string(serviceId) + "还未同步，消息暂存");
  h.texts.push_back(PSHeldMessage{text, connection::conn::getConn().userId.get()});
  return true;
}

// Swaps the queue for an empty one and returns the old content, so callers work on it without the
// lock. Storing under the lock would deadlock: savePSMsg can come back to
// holdPSMessageUnlessStored, which takes the same non-recursive mutex.
std::deque<PSHeldMessage> takeHeldPSMessages() {
  PSHeldMessages& h = psHeld();
  std::lock_guard<std::mutex> lock(h.mu);
  return std::exchange(h.texts, {});
}

// The sender field of a request: the user's employee code as stored, else
// the one the login answer gave.
std::string psFromUser(const std::string& userId) {
  // A stored employee whose code is empty falls through to the login code as well.
  if (auto emp = store::uVarloDAO::getDatabase().getEmployeeById(userId)) {
    std::string code = emp->empCode.get();
    if (!code.empty()) return code;
  }
  return connection::conn::getConn().user_code.get();
}

// One 97; the agent's code (its writer refuses JSON over 1023 bytes before
// anything goes out).
agent::AgentCode sendPSRequest(agent::_ConnCB* handle, const std::string& userId, std::int32_t toUser,
                               const char* kind, std::optional<std::string> text, std::int32_t sequence) {
  agent::PsDataRequest request;
  const std::string fromUser = psFromUser(userId);
  request.fromUser = fromUser;
  request.toUser = toUser;
  request.msgType = kind;
  // Without a text the request keeps its own default, as in the account sync and in a menu sync
  // with no accounts.
  if (text) request.text = *text;
  request.sequence = sequence;
  return agent::CLIENT_SendPSData(handle, request, agent::CMD_UVZR_SYNC);
}

// The common path of typed texts and menu clicks: `kind` picks the encoding, `method` only names
// the caller in the log. True only when the agent returned kAgentOk.
bool sendPSText(agent::_ConnCB* handle, const std::string& userId, const ServiceMessage& message, const char* kind,
                const char* method) {
  // An early check on the bare body. One of 1024 bytes stops here, but a shorter one can still be
  // refused by the agent, because quotes, escapes and the other fields count toward the same 1023
  // bytes.
  if (message.msgBody.size() > kPSRequestJsonMax) {
    debug(std::string(method) + ", fail: text of " + std::to_string(message.msgBody.size()) + " bytes");
    return false;
  }
  std::optional<std::string> text;
  // The string_view compares the characters; comparing the two pointers would compare addresses.
  if (std::string_view(kind) == kPSKindClick) {
    text = message.msgBody;  // the agent writes a click's key as a string
  } else {
    // A typed text goes over as one JSON string, escaped by the writer.
    auto json = platform::writeJson(platform::Value(message.msgBody), {platform::JsonStyle::Compact, true});
    if (!json.ok()) {
      debug(std::string(method) + ", fail: the text is not UTF-8");
      return false;
    }
    text = std::move(json).value();
  }
  if (sendPSRequest(handle, userId, message.serviceId, kind, std::move(text), 0) != agent::kAgentOk) {
    debug(std::string(method) + ", fail");
    return false;
  }
  return true;
}

// User id "42" gives "ps_timestamp_key_42". With one stamp per user, a user switch does not make
// the next sync go out with another user's stamp.
std::string psStampKey(const std::string& userId) { return std::string(kPSTimestampKey) + "_" + userId; }

// Runs `send` with the session's handle and user id; false without a handle.
bool withPSSession(const std::function<bool(agent::_ConnCB*, const std::string&)>& send) {
  connection::conn& c = connection::conn::getConn();
  const std::string userId = c.userId.get();
  // Stays false when withAgent does not run the callback, so being offline and being refused look
  // the same to the caller.
  bool sent = false;
  c.withAgent([&](agent::_ConnCB* h) {
    sent = send(h, userId);
    // Reports success to withAgent whatever `send` returned; the real result travels in `sent`.
    return agent::kAgentOk;
  });
  return sent;
}

// The stored-message path with its announcement when the session's
// receivers are installed.
void storeHeldPSMessage(const std::string& text) {
  if (auto* features = connection::incomingFeatures()) {
    features->services().savePSMsg(text);
  } else {
    // Without receivers the message is still stored and its notification raised; only the returned
    // notice is dropped.
    PSConn::savePSMsg(text);
  }
}

}  // namespace

// ---------------- requests ----------------

void PSConn::psSyncRequest(agent::_ConnCB* handle, const std::string& userId) {
  if (!foundation::uVarloConfig::getConfig().supportPublicService()) return;
  // The stamp is the one parseAndSavePS last saved for this user, 0 before the first page.
  if (sendPSRequest(handle, userId, 0, kPSKindSync, std::nullopt, syncStamp(userId)) != agent::kAgentOk) {
    debug("psSyncRequest:andFromUser:, fail");
  }
}

// Pairs each active account, normal or with its own entry, with the createtime of its stored menu.
// The accounts must be in the store by then, so installPSConn queues this behind the sync pages.
void PSConn::psMenuListSyncRequest(agent::_ConnCB* handle, const std::string& userId) {
  auto dao = psStore();
  platform::Array accounts;
  for (const ServiceModel& s : dao->getAllService(kAllActiveServices)) {
    const ServiceMenuModel menu = dao->getPSMenuListByPlatformid(s.serviceId);
    // A menu that is not stored comes back with platformid 0. Account 12 without a menu then goes
    // out as platformid "12" and updatetime "0".
    const bool stored = menu.platformid != 0;
    accounts.push_back(platform::Value(platform::Dictionary{
        {"platformid", std::to_string(stored ? menu.platformid : s.serviceId)},
        {"updatetime", stored ? menu.createtime : std::string("0")},
    }));
  }
  std::optional<std::string> text;
  // With no accounts, or when writing the JSON fails, the text stays unset and the request goes
  // out all the same.
  if (!accounts.empty()) {
    auto json = platform::writeJson(platform::Value(std::move(accounts)));
    if (json.ok()) text = std::move(json).value();
  }
  if (sendPSRequest(handle, userId, 0, kPSKindMenu, std::move(text), 0) != agent::kAgentOk) {
    debug("psMenuListSyncRequest:andFromUser:, fail");
  }
}

bool PSConn::sendPSMsg(agent::_ConnCB* handle, const std::string& userId, const ServiceMessage& message) {
  return sendPSText(handle, userId, message, kPSKindText, "sendPSMsg:andFromUser:andServiceMessage:");
}

bool PSConn::sendPSMenuMsg(agent::_ConnCB* handle, const std::string& userId, const ServiceMessage& message) {
  return sendPSText(handle, userId, message, kPSKindClick, "sendPSMenuMsg:andFromUser:andServiceMessage:");
}

// ---------------- answers ----------------

void PSConn::parseAndSavePS(const std::string& text, const std::string& userId) {
  if (text.empty()) return;
  PSSyncResXmlParser parser(hotSpotTitle(), foundation::UIAdapterUtil::isQemraApp());
  // After a parse error nothing of the page is stored, not even accounts read before the error.
  // The stamp stays too, so the next sync sends the same one again.
  if (!parser.parse(text)) {
    debug("PSSyncResXmlParser," + parser.error());
    return;
  }
  const std::vector<ServiceModel>& accounts = parser.accounts();
  // Must come before the held messages are taken: their retry looks the accounts up in the store.
  const bool saved = psStore()->savePublicService(accounts);
  const std::string userDir = foundation::StringUtil::getFileDir();
  // The DAO builds its picture paths from the same "ps_" folder names, so both places have to
  // change together. A failure is logged and does not stop the page.
  for (const ServiceModel& s : accounts) {
    const std::string dir = userDir + "/ps_" + std::to_string(s.serviceId);
    if (!foundation::StringUtil::createFolderForPath(dir)) debug("parseAndSavePS:andFromUser: create dir fail:" + dir);
  }
  // Comes after the save, so a process that ends between the two still sends the old stamp next
  // time. The number is kept as decimal text because syncStamp reads a string.
  if (saved) {
    platform::UserDefaults::standard()->set(psStampKey(userId), platform::Value(std::to_string(parser.sequence())));
  }
  for (const ServiceModel& s : accounts) PSUtil::downloadPSLogo(s);
  // Messages that came before their account: stored now when this page
  // brought it, held again otherwise.
  if (accounts.empty()) return;
  // The loop walks content already taken out of the queue, so a message that savePSMsg holds again
  // lands in the fresh queue and is not met twice here.
  for (const PSHeldMessage& held : takeHeldPSMessages()) {
    if (held.userId != userId) {
      debug("savePSMsg,用户已切换，丢弃暂存的公众号消息:" + held.text);
      continue;
    }
    storeHeldPSMessage(held.text);
  }
}

void PSConn::parseAndSavePSMenuList(const std::string& text, const std::string&) {
  if (text.empty()) return;
  // Unreadable text and an empty list both leave the stored menus as they are.
  if (auto menus = PSMsgJsonParser().parsePSMenuList(text); menus && !menus->empty()) {
    psStore()->savePSMenuListInfo(*menus);
  }
}

std::shared_ptr<const connection::NewMsgNotice> PSConn::savePSMsg(const std::string& text) {
  if (text.empty()) return nullptr;
  ServiceMessage m = PSMsgJsonParser().parsePsMsg(text);
  // Checked before the account, so an unreadable message never takes a place in the waiting queue.
  if (m.msgType == kPSMsgUnknown) {
    debug("savePSMsg,收到了图文消息，但解析失败");
    return nullptr;
  }
  auto dao = psStore();
  // The account id is known only after parsing, so holding happens here; the null result tells the
  // caller there is nothing to announce yet.
  if (m.msgFlag == 1 && holdPSMessageUnlessStored(text, m.serviceId)) return nullptr;
  // Fills in m.msgId, which the notice below carries, so the save has to come first.
  if (!dao->saveServiceMessage(m)) {
    debug("savePSMsg,收到了图文消息，但保存失败");
    return nullptr;
  }
  createLocalNotification(m);
  return std::make_shared<const connection::NewMsgNotice>(
      connection::NewMsgNotice::serviceAccount(m.serviceId, m.msgId));
}

// News shows the title of its first article, a picture the localized word for one. Account "Desk"
// with the text "Hi" gives "Desk:Hi"; an unknown account, an empty text or another type gives "",
// and then no alert is raised.
std::string PSConn::localNotificationText(const ServiceMessage& message) {
  const auto service = psStore()->getServiceByServiceId(message.serviceId);
  const std::string title = service ? service->serviceName : std::string();
  std::string text;
  switch (message.msgType) {
    case kPSMsgNews:
      if (!message.detail.empty()) text = message.detail.front().msgBody;
      break;
    case kPSMsgText:
      text = message.msgBody;
      break;
    case kPSMsgPicture:
      text = foundation::StringUtil::getLocalizableString("msg_type_pic");
      break;
    default:
      break;
  }
  if (title.empty() || text.empty()) return {};
  return title + ":" + text;
}

void PSConn::createLocalNotification(const ServiceMessage& message) {
  // The block runs later, when the caller's message may be gone, so it takes a copy.
  platform::mainQueue().async([message] {
    // Asked when the block runs, not when it is posted, so an application that became active in
    // between stays quiet.
    if (connection::conn::getConn().hooks()->isApplicationActive()) return;
    const std::string alert = localNotificationText(message);
    if (alert.empty()) return;
    platform::LocalNotification local;
    local.alertBody = alert;
    local.soundName = platform::UILocalNotificationDefaultSoundName;
    // A badge of 3 becomes 4; in a combined app the notification carries no badge number from
    // here.
    if (!foundation::UIAdapterUtil::isCombineApp()) {
      local.applicationIconBadgeNumber = platform::Application::shared().applicationIconBadgeNumber() + 1;
    }
    platform::LocalNotifications::shared().presentNow(std::move(local));
  });
}

// ---------------- state ----------------

std::int32_t PSConn::syncStamp(const std::string& userId) {
  return platform::intValueOf(platform::UserDefaults::standard()->stringForKey(psStampKey(userId)));
}

std::size_t PSConn::heldMessageCount() {
  PSHeldMessages& h = psHeld();
  std::lock_guard<std::mutex> lock(h.mu);
  return h.texts.size();
}

// Empties the whole queue whatever user or account a message is for, so it must not run until the
// round's pages have been saved.
void PSConn::dropHeldMessages() {
  for (const PSHeldMessage& held : takeHeldPSMessages()) debug("savePSMsg,同步后公众号仍不存在，丢弃消息:" + held.text);
}

std::string PSConn::hotSpotTitle() { return hotSpotTitleSlot().get(); }
void PSConn::setHotSpotTitle(std::string title) { hotSpotTitleSlot().set(std::move(title)); }

// ---------------- logos ----------------

std::string PSUtil::getServiceLogoPath(const ServiceModel& service) {
  return foundation::StringUtil::newLogoPath() + "/" + std::to_string(service.serviceId) + ".png";
}

platform::ui::Image PSUtil::getServiceLogo(const ServiceModel& service) {
  const std::string hotSpot = PSConn::hotSpotTitle();
  // The empty title has to be ruled out first: find("") matches at position 0 and would give every
  // account this picture.
  if (!hotSpot.empty() && service.serviceName.find(hotSpot) != std::string::npos) {
    return foundation::ImageUtil::bundleImage("tolvindredian");
  }
  // A file that exists but does not read as a picture counts as missing and is fetched again.
  if (auto logo = platform::ui::Image::load(getServiceLogoPath(service)); logo.ok() && !logo->isNull()) {
    return *logo;
  }
  // The fetch runs in the background, so this call returns the bundled picture and a later one
  // finds the file.
  downloadPSLogo(service);
  return foundation::ImageUtil::bundleImage("ps_logo");
}

void PSUtil::downloadPSLogo(const ServiceModel& service) {
  std::string address = service.serviceIcon;
  // Trims blanks around the address and gives up when nothing is left. In " a.png\n" the first
  // kept index is 1 and the last 5, so 5 - 1 + 1 = 5 characters remain: "a.png".
  const auto first = address.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return;
  address = address.substr(first, address.find_last_not_of(" \t\r\n") - first + 1);
  const std::string path = getServiceLogoPath(service);
  // Fetched once: a later change of the address keeps the stored picture.
  if (auto logo = platform::ui::Image::load(path); logo.ok() && !logo->isNull()) return;
  auto queue = platform::makeSerialQueue("download_service_logo");
  // The path was worked out before queueing, so a user switch during the fetch does not send the
  // file to another user's folder.
  queue->async([address, path] {
    platform::HttpRequest request;
    request.url = address;
    request.maxBodyBytes = platform::kMaxLogoBodyBytes;
    const platform::HttpResponse reply = platform::HttpClient::shared().send(request);
    // A failed or empty reply leaves no file behind, so the next request for this logo tries
    // again.
    if (!reply.ok() || reply.body.empty()) return;
    // Written atomically, so a reader never meets half a picture.
    if (!platform::atomicWrite(path, reply.body).isOk()) debug("downloadPSLogo: write fail " + path);
  });
}

// ---------------- the session ----------------

bool sendPSMsg(const ServiceMessage& message) {
  return withPSSession([&](agent::_ConnCB* h, const std::string& userId) { return PSConn::sendPSMsg(h, userId, message); });
}

bool sendPSMenuMsg(const ServiceMessage& message) {
  return withPSSession(
      [&](agent::_ConnCB* h, const std::string& userId) { return PSConn::sendPSMenuMsg(h, userId, message); });
}

ServiceMessage psMenuClickMessage(std::int32_t serviceId, const std::string& key) {
  ServiceMessage message;
  message.msgBody = key;
  // 0 marks a message of the user's own; received ones carry 1.
  message.msgFlag = 0;
  message.msgTime = connection::conn::getConn().getCurrentTime();
  message.msgType = kPSMsgText;
  message.serviceId = serviceId;
  message.sendFlag = 0;
  return message;
}

void installPSConn(connection::conn& c) {
  if (auto* p = connection::presence()) {
    // The callback captures nothing and asks for handle and user id when the step runs, so it
    // serves whichever user is logged in then.
    p->setAfterStatusStep(connection::AfterStatusStep::PsSync, [] {
      withPSSession([](agent::_ConnCB* h, const std::string& userId) {
        PSConn::psSyncRequest(h, userId);
        return true;
      });
    });
  }
  // Starts from the hooks already set and replaces four of them, so the others stay in place.
  connection::IncomingHooks incoming = connection::incomingHooks();
  // Holds `c` by reference, so the connection must outlive the hooks. The user id is read when a
  // page arrives.
  incoming.savePS = [&c](const std::string& text) { PSConn::parseAndSavePS(text, c.userId.get()); };
  incoming.savePSMenuList = [&c](const std::string& text) { PSConn::parseAndSavePSMenuList(text, c.userId.get()); };
  incoming.savePSMsg = [](const std::string& text) { return PSConn::savePSMsg(text); };
  // Behind the queued pages: the request lists the accounts they bring, and
  // what they did not bring will not come this round.
  incoming.syncPSMenuList = [&c] {
    c.addTaskToQueue([] {
      PSConn::dropHeldMessages();
      withPSSession([](agent::_ConnCB* h, const std::string& userId) {
        PSConn::psMenuListSyncRequest(h, userId);
        return true;
      });
    });
  };
  connection::setIncomingHooks(std::move(incoming));
}

}  // namespace apps
