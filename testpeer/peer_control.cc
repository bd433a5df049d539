#include "testpeer/peer_control.h"

#include <algorithm>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "platform/clock.h"
#include "platform/dates.h"
#include "platform/json.h"
#include "platform/value.h"
#include "testpeer/peer_apps_http.h"
#include "testpeer/peer_chat_kinds.h"
#include "testpeer/peer_client_firm_soap.h"
#include "testpeer/peer_cloud_gateway.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_service_accounts.h"
#include "testpeer/peer_sorbi.h"
#include "testpeer/peer_web_pictures.h"
#include "testpeer/peer_app_push.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_light_apps.h"
#include "testpeer/peer_news.h"
#include "testpeer/peer_fair.h"
#include "testpeer/peer_crm.h"
#include "testpeer/peer_expense.h"
#include "testpeer/peer_special.h"
#include "testpeer/peer_mail.h"
#include "testpeer/peer_mass.h"
#include "testpeer/peer_public_service.h"
#include "testpeer/peer_schedule.h"
#include "testpeer/peer_send_results.h"
#include "testpeer/peer_staff_api.h"
#include "testpeer/peer_evaluation.h"
// ---- business requests (store API, meeting service, usage collector) ----
#include "testpeer/peer_meeting_service.h"
#include "testpeer/peer_meeting_files.h"
#include "testpeer/peer_meetings.h"
#include "testpeer/peer_store_api.h"
#include "testpeer/peer_store_tasks.h"
#include "testpeer/peer_usage_collector.h"
#include "testpeer/peer_web_pages.h"

namespace testpeer {
namespace {

struct ControlCall {
  ImServer& im;
  std::istringstream& args;
  std::uint64_t& nextMessageId;
  PeerFileServer* files;
};

// nullopt: the arguments do not fit, and the peer answers the row's usage.
using ControlHandler = std::optional<PeerControl::Result> (*)(ControlCall&);

struct ControlCommand {
  std::string_view name;
  std::string_view arguments;
  std::string_view help;
  ControlHandler handler;
};

using Done = std::optional<PeerControl::Result>;

bool readUser(std::istream& in, std::uint32_t& user) {
  std::string word;
  if (!(in >> word) || word.find_first_not_of("0123456789") != std::string::npos || word.size() > 10) return false;
  const unsigned long long v = std::stoull(word);
  if (v > UINT32_MAX) return false;
  user = static_cast<std::uint32_t>(v);
  return true;
}

// The rest of the line, leading blanks skipped.
std::string restOf(std::istream& in) {
  std::string text;
  std::getline(in >> std::ws, text);
  return text;
}

Done ctlQuit(ControlCall&) { return PeerControl::Result{"", true}; }

// kick, disable and cut: one user's connection.
template <void (ImServer::*act)(std::uint32_t)>
Done ctlUser(ControlCall& c) {
  std::uint32_t user = 0;
  if (!readUser(c.args, user)) return std::nullopt;
  (c.im.*act)(user);
  return PeerControl::Result{};
}

Done ctlDrop(ControlCall& c) {
  c.im.dropConnections();
  return PeerControl::Result{};
}

Done ctlRefuse(ControlCall& c) {
  std::string word;
  c.args >> word;
  if (word != "on" && word != "off") return std::nullopt;
  c.im.setRefusing(word == "on");
  return PeerControl::Result{};
}

Done ctlMessage(ControlCall& c) {
  MessageSpec m;
  if (!readUser(c.args, m.sender) || !readUser(c.args, m.receiver)) return std::nullopt;
  m.body = restOf(c.args);
  m.msgId = c.nextMessageId++;
  c.im.sendMessage(m);
  return PeerControl::Result{};
}

// A text from FROM routed to TO as another user's send would be: delivered
// when TO is logged in, else held for its next offline request. In a group
// the group's id follows TO (any id: a group the fixture does not know, such
// as a crew group "g…", reaches TO alone). "{http}" in the text names the
// peer's HTTP side, whose port a script cannot know.
Done routeText(ControlCall& c, bool privately, bool inGroup = false) {
  MessageSpec m;
  if (!readUser(c.args, m.sender) || !readUser(c.args, m.receiver)) return std::nullopt;
  if (inGroup) {
    if (!(c.args >> m.groupId) || m.groupId.size() >= msg_notice::kGroupIdSize) return std::nullopt;
    m.groupFlag = 1;
  }
  std::string text = restOf(c.args);
  if (const PeerHttp* http = controlledPeerHttp()) {
    text = withHttpBase(std::move(text), "http://127.0.0.1:" + std::to_string(http->port()));
  }
  if (privately) {
    text = privateChatTextBody(text);
    if (text.empty()) return PeerControl::Result{"private: the text is not UTF-8", false};
  }
  m.body = std::string(send_msg::kTextPrefix, '\0') + text;
  // The read-confirmation byte: the client files the message with receipt
  // flag 100, as every private-chat message travels.
  if (privately) m.mass = 1;
  m.msgId = c.nextMessageId++;
  m.parts = 0;
  m.time = static_cast<std::uint32_t>(platform::wallNow());  // sent now, as a real sender's would be
  c.im.post(m.receiver, m);
  return PeerControl::Result{};
}

Done ctlPost(ControlCall& c) { return routeText(c, false); }
Done ctlPrivate(ControlCall& c) { return routeText(c, true); }
Done ctlGroupPost(ControlCall& c) { return routeText(c, false, true); }

// A colleague's file message for a file the file server holds, routed as
// post routes.
Done ctlFile(ControlCall& c) {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::string token;
  if (!readUser(c.args, from) || !readUser(c.args, to) || !(c.args >> token)) return std::nullopt;
  auto message = c.files ? c.files->fileMessage(token, from, to, static_cast<std::uint32_t>(platform::wallNow()))
                         : std::nullopt;
  if (!message) return PeerControl::Result{"file: no whole file is held under " + token, false};
  message->msgId = c.nextMessageId++;
  c.im.post(to, *message);
  return PeerControl::Result{};
}

// A voice message (type 2, SECONDS long) for a clip the file server holds,
// routed as post routes.
Done ctlVoice(ControlCall& c) {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::string token;
  std::uint32_t seconds = 0;
  if (!readUser(c.args, from) || !readUser(c.args, to) || !(c.args >> token >> seconds)) return std::nullopt;
  auto message = c.files ? c.files->fileMessage(token, from, to, static_cast<std::uint32_t>(platform::wallNow()))
                         : std::nullopt;
  auto held = c.files ? c.files->held(token) : std::nullopt;
  if (!message || !held) return PeerControl::Result{"voice: no whole file is held under " + token, false};
  message->type = 2;
  const Bytes body = massFileBody(seconds, held->name, token);
  message->body.assign(body.begin(), body.end());
  message->msgId = c.nextMessageId++;
  c.im.post(to, *message);
  return PeerControl::Result{};
}

// A picture message (type 1) of the file the older addresses serve under
// KEY (size 0 when none), routed as post routes.
Done ctlPicture(ControlCall& c) {
  std::uint32_t from = 0;
  std::uint32_t to = 0;
  std::string key;
  if (!readUser(c.args, from) || !readUser(c.args, to) || !(c.args >> key)) return std::nullopt;
  if (!c.files) return PeerControl::Result{"picture: no file server", false};
  const auto bytes = c.files->olderFile(key);
  MessageSpec m;
  m.sender = from;
  m.receiver = to;
  m.type = 1;
  m.parts = 0;
  m.time = static_cast<std::uint32_t>(platform::wallNow());
  const Bytes body = massFileBody(static_cast<std::uint32_t>(bytes ? bytes->size() : 0), key + ".png", key);
  m.body.assign(body.begin(), body.end());
  m.msgId = c.nextMessageId++;
  c.im.post(to, m);
  return PeerControl::Result{};
}

// The older download addresses ("/image/download", "filedown"): a held file
// served there too under its token, a picture of 320 × 240 served under a
// key, the next answer held back (of that key only), or how they answer from
// now on.
Done ctlOlder(ControlCall& c) {
  static const std::pair<const char*, PeerFileServer::Answer> kAnswers[] = {
      {"normal", PeerFileServer::Answer::Normal}, {"404", PeerFileServer::Answer::Status404},
      {"500", PeerFileServer::Answer::Status500}, {"empty", PeerFileServer::Answer::Empty200}};
  std::string what;
  std::string value;
  if (!(c.args >> what)) return std::nullopt;
  c.args >> value;
  if (!c.files) return PeerControl::Result{"older: no file server", false};
  if (what == "hold" && !value.empty()) {
    auto held = c.files->held(value);
    if (!held || static_cast<std::int64_t>(held->bytes.size()) != held->size) {
      return PeerControl::Result{"older: no whole file is held under " + value, false};
    }
    c.files->putOlderFile(value, held->bytes);
    return PeerControl::Result{};
  }
  if (what == "picture" && !value.empty()) {
    c.files->putOlderFile(value, PeerWebPictures::makePicture(320, 240, static_cast<std::uint32_t>(value.size())));
    return PeerControl::Result{};
  }
  if (what == "stall") {
    c.files->stallNext(PeerFileServer::Route::OlderDownload, value);
    return PeerControl::Result{};
  }
  if (what != "answer") return std::nullopt;
  for (const auto& [name, answer] : kAnswers) {
    if (value != name) continue;
    c.files->force(PeerFileServer::Route::OlderDownload, answer);
    return PeerControl::Result{};
  }
  return std::nullopt;
}

// The file server holds back its next answer on a route, so a client shows
// the transfer running.
Done ctlStall(ControlCall& c) {
  static const std::pair<const char*, PeerFileServer::Route> kRoutes[] = {
      {"token", PeerFileServer::Route::Token},     {"upload", PeerFileServer::Route::Upload},
      {"download", PeerFileServer::Route::Download}, {"check", PeerFileServer::Route::Check}};
  std::string name;
  if (!(c.args >> name)) return std::nullopt;
  for (const auto& [route, value] : kRoutes) {
    if (name != route) continue;
    if (!c.files) return PeerControl::Result{"stall: no file server", false};
    std::string token;
    c.args >> token;
    c.files->stallNext(value, token);
    return PeerControl::Result{};
  }
  return std::nullopt;
}

// How the file server answers a route from now on (a forced status, or its
// own answer again).
Done ctlFileAnswer(ControlCall& c) {
  static const std::pair<const char*, PeerFileServer::Route> kRoutes[] = {
      {"token", PeerFileServer::Route::Token},     {"upload", PeerFileServer::Route::Upload},
      {"download", PeerFileServer::Route::Download}, {"check", PeerFileServer::Route::Check}};
  static const std::pair<const char*, PeerFileServer::Answer> kAnswers[] = {
      {"normal", PeerFileServer::Answer::Normal}, {"400", PeerFileServer::Answer::Status400},
      {"404", PeerFileServer::Answer::Status404}, {"500", PeerFileServer::Answer::Status500},
      {"empty", PeerFileServer::Answer::Empty200}, {"nonjson", PeerFileServer::Answer::NotJson}};
  std::string routeName;
  std::string answerName;
  if (!(c.args >> routeName >> answerName)) return std::nullopt;
  for (const auto& [route, r] : kRoutes) {
    if (routeName != route) continue;
    for (const auto& [answer, a] : kAnswers) {
      if (answerName != answer) continue;
      if (!c.files) return PeerControl::Result{"fileanswer: no file server", false};
      c.files->force(r, a);
      return PeerControl::Result{};
    }
  }
  return std::nullopt;
}

// The next download answer sends its head and BYTES body bytes, then holds
// the rest back, so a client shows a download's progress standing still.
Done ctlStallAfter(ControlCall& c) {
  std::int64_t bytes = -1;
  if (!(c.args >> bytes) || bytes < 0) return std::nullopt;
  if (!c.files) return PeerControl::Result{"stallafter: no file server", false};
  c.files->stallNextDownloadAfter(bytes);
  return PeerControl::Result{};
}

// The fixture's file messages routed to TO again (a fresh client logging in
// as TO finds them among its offline messages).
Done ctlFiles(ControlCall& c) {
  std::uint32_t to = 0;
  if (!readUser(c.args, to)) return std::nullopt;
  if (!c.files) return PeerControl::Result{"files: there is no file server", false};
  for (MessageSpec m : c.files->fixtureMessages()) {
    m.receiver = to;
    m.msgId = c.nextMessageId++;
    c.im.post(to, m);
  }
  return PeerControl::Result{};
}

// The fixture's chat of every kind delivered to TO again, as new messages.
Done ctlChatKinds(ControlCall& c) {
  std::uint32_t to = 0;
  if (!readUser(c.args, to)) return std::nullopt;
  const auto now = static_cast<std::uint32_t>(platform::wallNow());
  for (HeldMessage& held : chatKindMessages(c.im.fixture().chatKinds, now)) {
    if (held.userId != to) continue;
    held.notice.msgId = c.nextMessageId++;
    c.im.post(to, std::move(held.notice));
  }
  return PeerControl::Result{};
}

Done ctlKey(ControlCall& c) {
  KeyNumbers key;
  if (!(c.args >> key.modulus >> key.exponent)) return std::nullopt;
  c.im.sendKeyUpdate(key);
  return PeerControl::Result{};
}

// The app list's answer mode, or the banner answer.
Done ctlAppList(ControlCall& c) {
  auto answer = appListControl(restOf(c.args));
  if (!answer) return std::nullopt;
  return PeerControl::Result{*answer, false};
}

// How the staff API answers from now on, or one code's reply.
Done ctlStaffApi(ControlCall& c) {
  auto answer = staffApiControl(restOf(c.args));
  if (!answer) return std::nullopt;
  return PeerControl::Result{*answer, false};
}

// ---- business requests ----
// How the store API, the meeting service or the usage collector answer.
template <std::optional<std::string> (*Control)(const std::string&)>
Done ctlBusinessServer(ControlCall& c) {
  auto answer = Control(restOf(c.args));
  if (!answer) return std::nullopt;
  return PeerControl::Result{*answer, false};
}

// How receive-flag (113) or quit (89) requests are answered from now on.
Done ctlAnswer(ControlCall& c) {
  std::string which;
  std::string answer;
  if (!(c.args >> which >> answer)) return std::nullopt;
  std::optional<std::string> error;
  c.im.convSettings([&](ConvSettingsService& s) { error = applyConvSettingsKnob(s, which, answer); });
  if (error) return PeerControl::Result{"answer: " + *error, false};
  return PeerControl::Result{};
}

// An app's push (174) to TO: "TITLE|SUMMARY" (the summary may be left out),
// stamped now.
Done ctlAppPush(ControlCall& c) {
  std::uint32_t to = 0;
  std::uint32_t app = 0;
  if (!readUser(c.args, to) || !readUser(c.args, app)) return std::nullopt;
  const std::string text = restOf(c.args);
  if (text.empty()) return std::nullopt;
  const auto bar = text.find('|');
  static const platform::DateFormatter kPushTime("yyyy-MM-dd HH:mm:ss", "en_US_POSIX");
  sendAppPush(c.im, to,
              appPushJson(app, text.substr(0, bar), bar == std::string::npos ? "" : text.substr(bar + 1),
                          kPushTime.format(platform::wallNow())));
  return PeerControl::Result{};
}

// An app reminder (71 of type 3) from APP to TO: "TITLE|TEXT", sent now.
// The rest of the line as "TITLE|TEXT" (the text defaults to the title),
// sent now under a fresh id above `idBase`.
Done sendBroadcastText(ControlCall& c, AppReminderSpec r, std::uint64_t idBase) {
  const std::string text = restOf(c.args);
  if (text.empty()) return std::nullopt;
  const auto bar = text.find('|');
  r.title = text.substr(0, bar);
  r.text = bar == std::string::npos ? r.title : text.substr(bar + 1);
  r.msgId = idBase + c.nextMessageId++;
  r.time = static_cast<std::uint32_t>(platform::wallNow());
  sendAppReminder(c.im, r.receiver, r);
  return PeerControl::Result{};
}

Done ctlReminder(ControlCall& c) {
  AppReminderSpec r;
  if (!readUser(c.args, r.receiver) || !readUser(c.args, r.appId)) return std::nullopt;
  return sendBroadcastText(c, r, 0x5200000000000000ULL);
}

// The meeting module's app joins the app list ("app"), or its reminder, a
// meeting notice, goes to TO ("reminder TO", or "reminder TO standin" for
// the notice asking TO to stand in).
Done ctlMeetings(ControlCall& c) {
  PeerMeetings* meetings = controlledMeetings();
  if (!meetings) return PeerControl::Result{"meetings: there is no meeting model", false};
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  if (word == "app") {
    if (!meetings->addAppToList()) return PeerControl::Result{"meetings: no meeting app or no app list", false};
    return PeerControl::Result{};
  }
  AppReminderSpec r;
  if (word != "reminder" || !readUser(c.args, r.receiver)) return std::nullopt;
  // "standin": the notice asking the user to stand in for someone.
  std::string kind;
  c.args >> kind;
  if (!kind.empty() && kind != "standin") return std::nullopt;
  const platform::Value reminder = kind.empty() ? meetings->reminder() : meetings->standInReminder();
  if (!reminder.isDictionary()) return PeerControl::Result{"meetings: no meeting reminder", false};
  r.appId = static_cast<std::uint32_t>(reminder["appid"].intValue());
  r.title = reminder["title"].stringValue();
  r.text = reminder["text"].stringValue();
  r.msgId = 0x5300000000000000ULL + c.nextMessageId++;
  r.time = static_cast<std::uint32_t>(platform::wallNow());
  sendAppReminder(c.im, r.receiver, r);
  return PeerControl::Result{};
}

// A received broadcast (71 of type 0, or 2 for the older app reminders) from
// SENDER to TO: "TITLE|TEXT", sent now.
Done ctlBroadcast(ControlCall& c) {
  AppReminderSpec r;
  int kind = -1;
  if (!readUser(c.args, r.receiver) || !readUser(c.args, r.appId) || !(c.args >> kind) || (kind != 0 && kind != 2)) {
    return std::nullopt;
  }
  r.broadcastType = static_cast<std::uint8_t>(kind);
  return sendBroadcastText(c, r, 0x4200000000000000ULL);
}

// The result of every later send answer (62).
Done ctlSendResult(ControlCall& c) {
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  const auto result = sendResultNamed(word);
  if (!result) return std::nullopt;
  c.im.setSendResult(*result);
  return PeerControl::Result{};
}

// How later group creations (47) are answered.
Done ctlGroupCreate(ControlCall& c) {
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  const auto how = groupCreateAnswerNamed(word);
  if (!how) return std::nullopt;
  setGroupCreateAnswer(c.im, *how);
  return PeerControl::Result{};
}

// A service-account text from ACCOUNT pushed to USER (101), as the server
// pushes an account's message.
Done ctlPSMsg(ControlCall& c) {
  std::uint32_t user = 0;
  std::uint32_t account = 0;
  if (!readUser(c.args, user) || !readUser(c.args, account)) return std::nullopt;
  const std::string text = restOf(c.args);
  if (text.empty()) return std::nullopt;
  auto json = platform::writeJson(platform::Value(platform::Dictionary{
      {"ToUserName", std::to_string(user)},
      {"FromUserName", static_cast<std::int64_t>(account)},
      {"CreateTime", static_cast<std::int64_t>(platform::wallNow())},
      {"MsgType", "text"},
      {"content", text}}));
  if (!json.ok()) return PeerControl::Result{"psmsg: the text is not UTF-8", false};
  sendServiceAccountMessage(c.im, user, c.nextMessageId++, *json);
  return PeerControl::Result{};
}

// The fixture's service-account messages pushed again to USER now, or held
// for every user's next menu sync ("hold"), for a client that logs in after
// another took them.
Done ctlPSMsgs(ControlCall& c) {
  PublicServicePeer* ps = controlledPublicService();
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  if (word == "hold") {
    if (!ps) return PeerControl::Result{"psmsgs: there are no service accounts", false};
    ps->holdFixtureMessages();
    return PeerControl::Result{};
  }
  std::istringstream userArgs(word);
  std::uint32_t user = 0;
  if (!readUser(userArgs, user)) return std::nullopt;
  if (!ps) return PeerControl::Result{"psmsgs: there are no service accounts", false};
  if (!ps->pushFixtureMessagesTo(user)) {
    return PeerControl::Result{"psmsgs: " + std::to_string(user) + " is not online or there are no messages", false};
  }
  return PeerControl::Result{};
}

// A read notice (75) from READER for the newest message the client sent
// to READER, read now.
Done ctlRead(ControlCall& c) {
  std::uint32_t reader = 0;
  if (!readUser(c.args, reader)) return std::nullopt;
  const auto sent = c.im.sent();
  for (auto it = sent.rbegin(); it != sent.rend(); ++it) {
    if (it->receiver != reader) continue;
    c.im.sendReadNotice(it->sender, reader, it->msgId, static_cast<std::uint32_t>(platform::wallNow()));
    return PeerControl::Result{};
  }
  return PeerControl::Result{"read: nothing was sent to " + std::to_string(reader), false};
}

// Read confirmations of a group: "sent USER GROUP TEXT…" is a text USER
// sent to GROUP asking for confirmation from another of his devices (it
// reaches USER as his own); "read READER USER" is READER's read notice for
// the newest of them, read now.
Done ctlReceipt(ControlCall& c) {
  static std::map<std::uint32_t, std::uint64_t> newestConfirmation;
  std::string what;
  c.args >> what;
  if (what == "sent") {
    MessageSpec m;
    std::string group;
    if (!readUser(c.args, m.sender) || !(c.args >> group)) return std::nullopt;
    const std::string text = restOf(c.args);
    if (text.empty()) return std::nullopt;
    m.receiver = m.sender;
    m.groupId = group;
    m.groupFlag = 1;
    m.mass = 1;  // the read-confirmation byte
    m.body = std::string(send_msg::kTextPrefix, '\0') + text;
    m.msgId = c.nextMessageId++;
    m.parts = 0;
    m.time = static_cast<std::uint32_t>(platform::wallNow());
    newestConfirmation[m.sender] = m.msgId;
    c.im.post(m.sender, m);
    return PeerControl::Result{};
  }
  if (what == "read") {
    std::uint32_t reader = 0;
    std::uint32_t sender = 0;
    if (!readUser(c.args, reader) || !readUser(c.args, sender)) return std::nullopt;
    const auto newest = newestConfirmation.find(sender);
    if (newest == newestConfirmation.end()) {
      return PeerControl::Result{"receipt: " + std::to_string(sender) + " sent no confirmation", false};
    }
    c.im.sendReadNotice(sender, reader, newest->second, static_cast<std::uint32_t>(platform::wallNow()));
    return PeerControl::Result{};
  }
  return std::nullopt;
}

// ---- own profile ----
Done ctlProfile(ControlCall& c) {
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  static const std::map<std::string, ProfileChangeAnswer> kChanges = {
      {"accept", ProfileChangeAnswer::Accepted}, {"refuse", ProfileChangeAnswer::Refused},
      {"silent", ProfileChangeAnswer::Silent}};
  if (const auto it = kChanges.find(word); it != kChanges.end()) {
    c.im.setProfileChangeAnswer(it->second);
    return PeerControl::Result{};
  }
  if (word != "portrait" || !(c.args >> word)) return std::nullopt;
  static const std::map<std::string, PeerHttp::UploadAnswer> kUploads = {
      {"success", PeerHttp::UploadAnswer::Success}, {"nosuccess", PeerHttp::UploadAnswer::NoSuccess},
      {"500", PeerHttp::UploadAnswer::ServerError}, {"stall", PeerHttp::UploadAnswer::Stall}};
  const auto it = kUploads.find(word);
  if (it == kUploads.end()) return std::nullopt;
  PeerHttp* http = controlledPeerHttp();
  if (!http) return PeerControl::Result{"profile: there is no file server", false};
  http->setUploadAnswer(it->second);
  return PeerControl::Result{};
}

// ---- mail ----
Done ctlMail(ControlCall& c) {
  std::string account;
  if (!(c.args >> account)) return std::nullopt;
  const std::string subject = restOf(c.args);
  if (subject.empty()) return std::nullopt;
  PeerMail* mail = controlledMail();
  if (!mail) return PeerControl::Result{"mail: there is no mail service", false};
  if (!mail->deliver(account, subject)) return PeerControl::Result{"mail: no mailbox " + account, false};
  return PeerControl::Result{};
}

Done ctlMailAnswer(ControlCall& c) {
  std::string word;
  c.args >> word;
  const auto answer = PeerMail::answerNamed(word);
  if (!answer) return std::nullopt;
  PeerMail* mail = controlledMail();
  if (!mail) return PeerControl::Result{"mailanswer: there is no mail service", false};
  mail->setAnswer(*answer);
  return PeerControl::Result{};
}

// ---- client-firm SOAP services ----
Done ctlFirmSoap(ControlCall& c) {
  std::string what;
  c.args >> what;
  PeerClientFirmSoap* soap = controlledClientFirmSoap();
  if (what == "answer") {
    static const std::map<std::string, PeerClientFirmSoap::Answer> kAnswers{
        {"normal", PeerClientFirmSoap::Answer::Normal}, {"error", PeerClientFirmSoap::Answer::ErrorText},
        {"badstatus", PeerClientFirmSoap::Answer::BadStatus}, {"stall", PeerClientFirmSoap::Answer::Stall}};
    std::string word;
    c.args >> word;
    const auto it = kAnswers.find(word);
    if (it == kAnswers.end()) return std::nullopt;
    if (!soap) return PeerControl::Result{"firmsoap: there are no client-firm services", false};
    soap->setAnswer(it->second);
    return PeerControl::Result{};
  }
  std::string account;
  std::int32_t a = 0;
  if (!(c.args >> account)) return std::nullopt;
  if (what == "notice") {
    std::int32_t flag = 0;
    if (!(c.args >> a >> flag)) return std::nullopt;
    if (!soap) return PeerControl::Result{"firmsoap: there are no client-firm services", false};
    soap->setNotice(account, a, flag);
    return PeerControl::Result{};
  }
  if (what == "guest" || what == "count") {
    std::string key;
    if (!(c.args >> key >> a)) return std::nullopt;
    if (!soap) return PeerControl::Result{"firmsoap: there are no client-firm services", false};
    if (what == "guest") {
      soap->setGuestCount(account, key, a);
    } else {
      soap->setApprovalCount(account, key, a);
    }
    return PeerControl::Result{};
  }
  return std::nullopt;
}

// ---- schedules ----
Done ctlSchedules(ControlCall& c) {
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  if (word == "send") {
    // A new schedule of FROM with TO, from the next whole hour for an hour,
    // on TO's connection now.
    ScheduleSeen s;
    std::uint32_t to = 0;
    if (!readUser(c.args, s.creator) || !readUser(c.args, to)) return std::nullopt;
    s.title = restOf(c.args);
    if (s.title.empty()) return std::nullopt;
    const auto now = static_cast<std::uint32_t>(platform::wallNow());
    s.id = s.groupId = std::to_string(static_cast<std::uint64_t>(now) * 1000000 + s.creator);
    s.start = (now / 3600 + 1) * 3600;
    s.end = s.start + 3600;
    s.operation = 1;
    s.members = {s.creator, to};
    c.im.sendPacketTo(to, cmd::kScheduleNotice, buildScheduleNotice(s));
    return PeerControl::Result{};
  }
  if (word != "hold") return std::nullopt;
  if (auto held = holdControlledSchedulesAgain(); !held.isOk()) {
    return PeerControl::Result{"schedules: " + held.message(), false};
  }
  return PeerControl::Result{};
}

// ---- favourites ----
Done ctlFavourites(ControlCall& c) {
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  CollectionService* favourites = controlledCollections();
  if (!favourites) return PeerControl::Result{"favourites: there are no favourites", false};
  if (word == "accept") {
    favourites->setModifyResult(0);
    return PeerControl::Result{};
  }
  if (word == "refuse") {
    std::uint32_t code = 0;
    if (!readUser(c.args, code) || code == 0) return std::nullopt;
    favourites->setModifyResult(code);
    return PeerControl::Result{};
  }
  if (word == "push") {
    std::uint32_t user = 0;
    std::uint32_t sender = 0;
    if (!readUser(c.args, user) || !readUser(c.args, sender)) return std::nullopt;
    const std::string text = restOf(c.args);
    if (text.empty()) return std::nullopt;
    favourites->pushText(c.im, user, sender, text);
    return PeerControl::Result{};
  }
  return std::nullopt;
}

// rights N|+N|-N [once]: the session rights later logins answer: N, or the
// bits of N added to or taken from them; with "once" only the next
// successful login answers so (a run that needs a right, e.g. +256 the
// photo-upload module, for its own login: a run that fails before it could
// take the right away again would leave it to the lane's later runs).
Done ctlRights(ControlCall& c) {
  std::string word, once;
  c.args >> word >> once;
  if (!once.empty() && once != "once") return std::nullopt;
  const char sign = !word.empty() && (word[0] == '+' || word[0] == '-') ? word[0] : '\0';
  const std::string digits = sign ? word.substr(1) : word;
  if (digits.empty() || digits.size() > 5 || digits.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  const unsigned long bits = std::stoul(digits);
  if (bits > 0xFFFF) return std::nullopt;
  c.im.updateFixture([sign, bits, once = !once.empty()](PeerFixture& f) {
    const unsigned long now = f.session.rights;
    const auto rights =
        static_cast<std::uint16_t>(sign == '+' ? (now | bits) : sign == '-' ? (now & ~bits) : bits);
    if (once) {
      f.session.nextLoginRights = rights;
    } else {
      f.session.rights = rights;
    }
  });
  return PeerControl::Result{};
}

// ---- organisation ----
Done ctlOrgCut(ControlCall& c) {
  c.im.cutNextDeptSync();
  return PeerControl::Result{};
}

// offlinecut K: the next offline request delivers K of its notices, then the
// connection ends.
Done ctlOfflineCut(ControlCall& c) {
  std::uint32_t delivered = 0;
  if (!readUser(c.args, delivered)) return std::nullopt;
  c.im.cutNextOffline(delivered);
  return PeerControl::Result{};
}

// How the light-app pages answer from now on: 500, normally, or a new
// version of every page.
Done ctlLightApp(ControlCall& c) {
  PeerLightApps* pages = controlledLightApps();
  if (!pages) return PeerControl::Result{"lightapp: there are no light-app pages", false};
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  if (word == "500" || word == "ok") {
    pages->setServerError(word == "500");
    return PeerControl::Result{};
  }
  int version = 0;
  if (word != "version" || !(c.args >> version) || version < 1) return std::nullopt;
  pages->setVersion(version);
  return PeerControl::Result{};
}

// How the news server answers from now on.
Done ctlNews(ControlCall& c) {
  PeerNews* news = controlledNews();
  if (!news) return PeerControl::Result{"news: there is no news server", false};
  std::string word;
  if (!(c.args >> word)) return std::nullopt;
  if (word == "app") {
    if (!news->addAppToList()) return PeerControl::Result{"news: no news app or no app list", false};
    return PeerControl::Result{};
  }
  const auto mode = PeerNews::modeNamed(word);
  if (!mode) return std::nullopt;
  news->setMode(*mode);
  return PeerControl::Result{};
}

// The customer book's app joins the list, or how the router answers.
Done ctlCrm(ControlCall& c) {
  auto done = controlCrmRouter(restOf(c.args));
  if (!done) return std::nullopt;
  return PeerControl::Result{*done, false};
}

// The shared-service tile joins the list, or how the expense system answers.
Done ctlExpense(ControlCall& c) {
  auto done = controlExpense(restOf(c.args));
  if (!done) return std::nullopt;
  return PeerControl::Result{*done, false};
}

// The special tasks' tile joins the app list.
Done ctlSpecial(ControlCall& c) {
  auto done = testpeer::specialControl(restOf(c.args));
  if (!done) return std::nullopt;
  return PeerControl::Result{*done, false};
}

// The web modules' tiles join the app list.
Done ctlWeb(ControlCall& c) {
  auto done = testpeer::webPagesControl(restOf(c.args));
  if (!done) return std::nullopt;
  return PeerControl::Result{*done, false};
}

// How one method of the fair server (or all) answers from now on.
Done ctlFair(ControlCall& c) {
  PeerFair* fair = controlledFair();
  if (!fair) return PeerControl::Result{"fair: there is no fair server", false};
  std::string method;
  std::string word;
  if (!(c.args >> method >> word)) return std::nullopt;
  const auto mode = PeerFair::modeNamed(word);
  if (!mode) return std::nullopt;
  if (method == "all") {
    fair->setAllModes(*mode);
    return PeerControl::Result{};
  }
  const auto which = PeerFair::methodNamed(method);
  if (!which) return std::nullopt;
  fair->setMode(*which, *mode);
  return PeerControl::Result{};
}

// What the voice-to-text service answers from now on: a text, or a status.
Done ctlVoiceText(ControlCall& c) {
  PeerVoiceText* service = controlledVoiceText();
  if (!service) return PeerControl::Result{"voicetext: there is no voice-to-text service", false};
  std::string first;
  if (!(c.args >> first)) return std::nullopt;
  if (first == "status") {
    int status = 0;
    if (!(c.args >> status) || status < 100 || status > 599) return std::nullopt;
    service->setStatus(status);
    return PeerControl::Result{};
  }
  const std::string rest = restOf(c.args);
  service->setText(rest.empty() ? first : first + " " + rest);
  service->setStatus(200);
  return PeerControl::Result{};
}

// cloud token ERRCODE TOKEN | cloud save ERRCODE
Done ctlCloud(ControlCall& c) {
  PeerCloudGateway* gateway = controlledCloudGateway();
  if (!gateway) return PeerControl::Result{"cloud: there is no cloud gateway", false};
  std::string what, errcode;
  if (!(c.args >> what >> errcode)) return std::nullopt;
  if (what == "token") {
    std::string token;
    if (!(c.args >> token)) return std::nullopt;
    gateway->setTokenAnswer(errcode, token);
    return PeerControl::Result{};
  }
  if (what != "save") return std::nullopt;
  gateway->setSaveErrcode(errcode);
  return PeerControl::Result{};
}

// vosp token|upload|resume|verify ANSWER
Done ctlVosp(ControlCall& c) {
  PeerSorbi* sorbi = controlledSorbi();
  if (!sorbi) return PeerControl::Result{"vosp: there is no photo service", false};
  std::string exchange, answer;
  if (!(c.args >> exchange >> answer) || !sorbi->setNext(exchange, answer)) return std::nullopt;
  return PeerControl::Result{};
}

Done ctlHelp(ControlCall&);

// Every control line, in the order help lists them.
const std::vector<ControlCommand>& controlCommands() {
  static const std::vector<ControlCommand> table{
      {"kick", "USER", "a kick notice on USER's connection (the newest when USER is not logged in)",
       ctlUser<&ImServer::kick>},
      {"disable", "USER", "an account-disabled notice, as kick", ctlUser<&ImServer::disable>},
      {"cut", "USER", "closes USER's connections", ctlUser<&ImServer::cut>},
      {"drop", "", "closes every connection", ctlDrop},
      {"refuse", "on|off", "refuses new connections, or accepts them again", ctlRefuse},
      {"message", "FROM TO TEXT…", "a single-chat message notice as given, on the newest connection", ctlMessage},
      {"post", "FROM TO TEXT…",
       "a text routed to TO: delivered when logged in, else held for its next offline request ({http}: the peer's "
       "HTTP side)",
       ctlPost},
      {"private", "FROM TO TEXT…", "a private-chat text routed to TO as post routes", ctlPrivate},
      {"grouppost", "FROM TO GROUP TEXT…", "a text of group GROUP (any id) routed to TO as post routes", ctlGroupPost},
      {"file", "FROM TO TOKEN", "a file message for a file the file server holds, routed as post routes", ctlFile},
      {"voice", "FROM TO TOKEN SECONDS", "a voice message for a clip the file server holds, routed as post routes",
       ctlVoice},
      {"picture", "FROM TO KEY",
       "a picture message for the file the older addresses serve under KEY, routed as post routes", ctlPicture},
      {"files", "TO", "the fixture's file messages routed to TO again", ctlFiles},
      {"chatkinds", "TO", "the fixture's chat of every kind routed to TO again, as new messages", ctlChatKinds},
      {"stall", "token|upload|download|check [TOKEN]",
       "the file server holds back its next answer on that route (of that file only)", ctlStall},
      {"stallafter", "BYTES", "the next download answers its head and BYTES body bytes, then holds back the rest",
       ctlStallAfter},
      {"fileanswer", "token|upload|download|check normal|400|404|500|empty|nonjson",
       "how the file server answers that route from now on", ctlFileAnswer},
      {"older", "hold TOKEN|picture KEY|stall [KEY]|answer normal|404|500|empty",
       "the older download addresses: the held file or a picture served there, the next answer held back, or how "
       "they answer",
       ctlOlder},
      {"key", "MODULUS EXPONENT", "a key update; later logins use it", ctlKey},
      {"applist", "array|empty|object|nonjson|500 | banner STATUS [A|B…]",
       "how the app list answers from now on, or the banner answer", ctlAppList},
      {"lightapp", "500|ok|version N", "how the light-app pages answer from now on, or their new version",
       ctlLightApp},
      {"news", "app|ok|stall|500|nonjson|nodata|nolist|nulls|empty",
       "the news app joins the app list, or how the news server answers from now on",
       ctlNews},
      {"crm", "app|ok|html|plain|zero|404|500|badsign|delay SECONDS|stall",
       "the customer book joins the app list, or how the customer router answers from now on", ctlCrm},
      {"expense", "app|ok|s|spaced|errorOnly|none|header|500|empty|stall|delay SECONDS|pagesize N",
       "the shared-service centre joins the app list, or how the expense system answers from now on", ctlExpense},
      {"special", "app", "the special tasks' tile joins the app list", ctlSpecial},
      {"web", "apps|pages|elsewhere",
       "the web modules' tiles (apps: the bridge pages; pages: the others) join the app list; elsewhere: the "
       "voucher page opens the page of another origin",
       ctlWeb},
      {"fair", "list|count|seen|verify|all ok|500|2003|array|stall",
       "how that method of the fair server answers from now on (500: code 500; array: a top-level array)", ctlFair},
      {"psmsg", "USER ACCOUNT TEXT…", "a service-account text from ACCOUNT pushed to USER (101)", ctlPSMsg},
      {"psmsgs", "USER|hold",
       "the fixture's service-account messages pushed to USER again, or held again for each user's next menu sync",
       ctlPSMsgs},
      {"apppush", "TO APPID TITLE[|SUMMARY]", "an app's push (174) to TO, stamped now", ctlAppPush},
      {"reminder", "TO APPID TITLE[|TEXT]", "an app reminder (71 of type 3) from APPID to TO", ctlReminder},
      {"meetings", "app | reminder TO [standin]", "the meeting app joins the app list, or its meeting notice goes to TO",
       ctlMeetings},
      {"broadcast", "TO SENDER 0|2 TITLE[|TEXT]", "a received broadcast (71 of type 0, or 2) from SENDER to TO",
       ctlBroadcast},
      {"answer", "rcvflag|quit RESULT|none", "answers later receive-flag or quit requests with RESULT, or not at all",
       ctlAnswer},
      {"sendresult", "CODE", "the result of every later send answer (0 accepted; 68 no service now)", ctlSendResult},
      {"groupcreate", "create|refuse|silent", "later group creations are made, refused or left unanswered",
       ctlGroupCreate},
      {"read", "READER", "a read notice from READER for the newest message sent to READER", ctlRead},
      {"receipt", "sent USER GROUP TEXT…|read READER USER",
       "a read-confirmation text USER sent to GROUP from another device, or READER's notice for the newest", ctlReceipt},
      {"mail", "ACCOUNT SUBJECT…", "one unread mail delivered to ACCOUNT's mailbox", ctlMail},
      {"mailanswer", "normal|error|nonjson|empty|stall", "how the mail service answers unread checks from now on",
       ctlMailAnswer},
      {"firmsoap", "notice ACCOUNT N FLAG|guest ACCOUNT KEY N|count ACCOUNT KEY N|answer normal|error|badstatus|stall",
       "what the client firm's SOAP services report for ACCOUNT (KEY as \"appid110\"), or how they answer",
       ctlFirmSoap},
      {"schedules", "hold|send FROM TO TITLE…",
       "the fixture's schedules held again for their participants' next login, times from now; or a new schedule of "
       "FROM with TO (the next whole hour) sent to TO now",
       ctlSchedules},
      {"favourites", "refuse CODE|accept|push USER FROM TEXT…",
       "later favourites changes refused with CODE, or accepted again; push: FROM's text added to USER's favourites elsewhere (210)",
       ctlFavourites},
      {"profile", "accept|refuse|silent|portrait success|nosuccess|500|stall",
       "later profile changes (29) accepted, refused or unanswered; portrait: how avatar uploads are answered",
       ctlProfile},
      {"orgcut", "", "the next department sync (37) loses its connection before its last page", ctlOrgCut},
      {"offlinecut", "K",
       "the next offline request (85) announces every waiting message but delivers K, 0.2 s apart, then loses its "
       "connection",
       ctlOfflineCut},
      {"rights", "N|+N|-N [once]",
       "the session rights bits later logins (once: only the next one) answer: N, or N's bits added or taken away",
       ctlRights},
      {"voicetext", "TEXT…|status CODE", "the voice-to-text answer from now on: TEXT, or an empty CODE answer",
       ctlVoiceText},
      {"cloud", "token ERRCODE TOKEN|save ERRCODE",
       "the cloud gateway's token answers from now on (TOKEN null: not authorised until the callback), or its save errcode",
       ctlCloud},
      {"vosp", "token|upload|resume|verify 500|noresult|notobject|number|stall|drop|RESULT",
       "how the photo service answers the next request of that exchange (drop: uploads only)", ctlVosp},
      {"staffapi", "normal|500|stall|wrongkey|truncated|errorcode [CODE]|nonobject|plain | reply CODE JSON",
       "how the staff API answers from now on (errorcode: CODE, 6002 at first), or the reply of interface CODE",
       ctlStaffApi},
      {"evaluation", "commit ok|errorcode [CODE]",
       "whether the staff API's evaluation commits succeed or answer an errorcode (CODE, 10002 at first)",
       ctlBusinessServer<evaluationControl>},
      // ---- business requests ----
      {"storeapi", "normal|401|403|404|500|stall|close|garbage|upper|delay SECONDS | reply OPERATION JSON",
       "how the store API and the promotion forms answer from now on, or an operation's reply",
       ctlBusinessServer<storeApiControl>},
      {"storetasks", "apps", "the store and business module apps join the app list", ctlBusinessServer<storeTasksControl>},
      {"meeting", "normal|error CODE MESSAGE|html|body|garbage|stall|delay SECONDS | reply METHOD JSON",
       "how the meeting service answers from now on, or a method's reply members", ctlBusinessServer<meetingControl>},
      {"minutes", "normal|ignore-range|drop K|stall K|no-length|404|hostile|tls on|off",
       "how the meetings' minutes files are served from now on", ctlBusinessServer<meetingFilesControl>},
      {"collector", "[clear]", "the usage records received (their count, the last one's action and module), or forget them",
       ctlBusinessServer<usageCollectorControl>},
      {"help", "", "this list", ctlHelp},
      {"quit", "", "ends the program", ctlQuit},
  };
  return table;
}

std::string usageOf(const ControlCommand& command) {
  std::string usage(command.name);
  if (!command.arguments.empty()) usage += " " + std::string(command.arguments);
  return usage;
}

Done ctlHelp(ControlCall&) {
  std::string out;
  for (const auto& command : controlCommands()) {
    std::string usage = usageOf(command);
    usage.resize(std::max<std::size_t>(usage.size(), 30), ' ');
    if (!out.empty()) out += "\n";
    out += usage + " " + std::string(command.help);
  }
  return PeerControl::Result{out, false};
}

}  // namespace

std::string privateChatTextBody(std::string_view text) {
  const platform::Dictionary body{
      {"type", std::string(kPrivateChatTag)}, {"contentType", 0}, {"data", std::string(text)}};
  auto json = platform::writeJson(platform::Value(body));
  return json.ok() ? *json : std::string();
}

PeerControl::Result PeerControl::run(std::string_view line) {
  std::istringstream args{std::string(line)};
  std::string word;
  if (!(args >> word)) return {};
  for (const auto& command : controlCommands()) {
    if (command.name != word) continue;
    ControlCall call{im_, args, nextMessageId_, files_};
    if (auto done = command.handler(call)) return *done;
    return {"usage: " + usageOf(command), false};
  }
  return {"unknown command " + word, false};
}

}  // namespace testpeer
