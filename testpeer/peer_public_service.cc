#include "testpeer/peer_public_service.h"
#include "testpeer/peer_xml.h"

#include <algorithm>
#include <functional>

#include "platform/clock.h"
#include "platform/files.h"
#include "platform/json.h"
#include "platform/queue.h"
#include "testpeer/im_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_protocol.h"
#include "testpeer/peer_service_accounts.h"

namespace testpeer {

namespace {

constexpr std::size_t kPSJsonMax = 1023;

// True when `json` has white space only inside its strings.
bool psCompact(std::string_view json) {
  bool inString = false;
  for (std::size_t i = 0; i < json.size(); ++i) {
    const char ch = json[i];
    if (inString) {
      if (ch == '\\') {
        ++i;
      } else if (ch == '"') {
        inString = false;
      }
    } else if (ch == '"') {
      inString = true;
    } else if (ch == ' ' || ch == '\t' || ch == '\n' || ch == '\r') {
      return false;
    }
  }
  return true;
}

std::vector<std::string> psKeys(const platform::Dictionary& d) {
  std::vector<std::string> keys;
  for (const auto& [key, value] : d) keys.push_back(key);
  return keys;
}

Bytes psTextBody(const std::string& text) { return Bytes(text.begin(), text.end()); }

std::string psJson(const platform::Value& v) {
  auto json = platform::writeJson(v);
  return json.ok() ? *json : std::string();
}

}  // namespace

std::optional<PSRequestSeen> readPSRequest(std::span<const std::uint8_t> body, std::string& error) {
  const std::string json(body.begin(), body.end());
  if (json.size() > kPSJsonMax) {
    error = "service-account request of " + std::to_string(json.size()) + " bytes";
    return std::nullopt;
  }
  if (json.find('\0') != std::string::npos) {
    error = "service-account request with a zero byte";
    return std::nullopt;
  }
  auto parsed = platform::parseJson(json);
  if (!parsed.ok() || !parsed->isDictionary()) {
    error = "service-account request is no JSON object: " + json;
    return std::nullopt;
  }
  if (!psCompact(json)) {
    error = "service-account request with white space: " + json;
    return std::nullopt;
  }
  const platform::Dictionary& d = parsed->dictionary();
  const platform::Value& content = (*parsed)["content"];
  if (psKeys(d) != std::vector<std::string>{"fromUser", "toUser", "msgType", "content"} || !content.isDictionary() ||
      psKeys(content.dictionary()) != std::vector<std::string>{"text", "sequence"} || !(*parsed)["fromUser"].isString() ||
      !(*parsed)["toUser"].isNumber() || !(*parsed)["msgType"].isString() || !content["sequence"].isNumber()) {
    error = "service-account request out of form: " + json;
    return std::nullopt;
  }
  PSRequestSeen r;
  r.json = json;
  r.fromUser = (*parsed)["fromUser"].stringValue();
  r.toUser = (*parsed)["toUser"].longLongValue();
  r.msgType = (*parsed)["msgType"].stringValue();
  r.text = content["text"];
  r.sequence = content["sequence"].longLongValue();
  return r;
}

PublicServicePeer::PublicServicePeer() : out_(platform::makeSerialQueue("peer-public-service")) {}
PublicServicePeer::~PublicServicePeer() { out_->sync([] {}); }

void PublicServicePeer::install(ImServer& im) {
  im_ = &im;
  im.setHandler(cmd::kPublicServiceRequest, [this](const ReceivedPacket& p) { return serve(p); });
}

void PublicServicePeer::addAccount(PeerPSAccount account) {
  std::lock_guard<std::mutex> l(mu_);
  accounts_.push_back(std::move(account));
}

void PublicServicePeer::addMenu(platform::Value menu) {
  std::lock_guard<std::mutex> l(mu_);
  menus_.push_back(std::move(menu));
}

void PublicServicePeer::addMessage(platform::Value message) {
  std::lock_guard<std::mutex> l(mu_);
  messages_.push_back(std::move(message));
}

void PublicServicePeer::setClickAnswer(const std::string& key, platform::Value message) {
  std::lock_guard<std::mutex> l(mu_);
  clickAnswers_[key] = std::move(message);
}

std::vector<std::pair<std::string, std::string>> PublicServicePeer::menuPages() const {
  static constexpr std::string_view kPagePrefix = "{http}/web/";
  std::vector<std::pair<std::string, std::string>> pages;
  const std::function<void(const platform::Value&)> walk = [&](const platform::Value& button) {
    if (!button.isDictionary()) return;
    std::string url = button["url"].stringValue();
    url.erase(0, url.find_first_not_of(" \t\n"));
    url.erase(url.find_last_not_of(" \t\n") + 1);
    if (button["type"].stringValue() == "view" && url.starts_with(kPagePrefix)) {
      pages.emplace_back(url.substr(kPagePrefix.size()), button["name"].stringValue());
    }
    if (button["sub_button"].isArray()) {
      for (const platform::Value& sub : button["sub_button"].array()) walk(sub);
    }
  };
  std::lock_guard<std::mutex> l(mu_);
  for (const platform::Value& menu : menus_) {
    if (!menu["button"].isArray()) continue;
    for (const platform::Value& button : menu["button"].array()) walk(button);
  }
  return pages;
}

void PublicServicePeer::setHttpBase(std::string base) {
  std::lock_guard<std::mutex> l(mu_);
  httpBase_ = std::move(base);
}

void PublicServicePeer::setPageSize(std::size_t accounts) {
  std::lock_guard<std::mutex> l(mu_);
  pageSize_ = std::max<std::size_t>(accounts, 1);
}

void PublicServicePeer::setRawSyncPages(std::vector<std::string> pages) {
  std::lock_guard<std::mutex> l(mu_);
  rawPages_ = std::move(pages);
}

void PublicServicePeer::setUserCode(const std::string& code, std::uint32_t userId) {
  std::lock_guard<std::mutex> l(mu_);
  users_[code] = userId;
}

std::vector<PSRequestSeen> PublicServicePeer::requests() const {
  std::lock_guard<std::mutex> l(mu_);
  return requests_;
}

std::vector<PSRequestSeen> PublicServicePeer::requests(const std::string& msgType) const {
  std::vector<PSRequestSeen> out;
  for (PSRequestSeen& r : requests()) {
    if (r.msgType == msgType) out.push_back(std::move(r));
  }
  return out;
}

std::vector<std::string> PublicServicePeer::faults() const {
  std::lock_guard<std::mutex> l(mu_);
  return faults_;
}

std::size_t PublicServicePeer::pushed() const {
  std::lock_guard<std::mutex> l(mu_);
  return pushed_;
}

std::vector<std::string> PublicServicePeer::syncPages(std::int64_t stamp) const {
  std::lock_guard<std::mutex> l(mu_);
  if (rawPages_) return *rawPages_;
  std::vector<const PeerPSAccount*> newer;
  std::int32_t newest = 0;
  for (const PeerPSAccount& a : accounts_) {
    newest = std::max(newest, a.stamp);
    if (a.stamp > stamp) newer.push_back(&a);
  }
  if (newer.empty()) return {"<sync><total>0</total></sync>"};
  const std::size_t pages = (newer.size() + pageSize_ - 1) / pageSize_;
  std::vector<std::string> out;
  for (std::size_t p = 0; p < pages; ++p) {
    std::string page = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><sync>";
    if (p == 0) page += xmlElement("total", std::to_string(pages));
    page += xmlElement("sequence", std::to_string(newest)) + "<accounts>";
    for (std::size_t i = p * pageSize_; i < std::min(newer.size(), (p + 1) * pageSize_); ++i) {
      const PeerPSAccount& a = *newer[i];
      page += "<account>" + xmlElement("gid", std::to_string(a.gid)) + xmlElement("name", a.name) +
              xmlElement("title", a.title) + xmlElement("img", withHttpBase(a.img, httpBase_)) + xmlElement("desc", a.desc) +
              xmlElement("showType", std::to_string(a.showType)) +
              xmlElement("appstatus", std::to_string(a.appstatus)) +
              xmlElement("attention", std::to_string(a.attention)) +
              xmlElement("present", std::to_string(a.present)) + "</account>";
    }
    out.push_back(page + "</accounts></sync>");
  }
  return out;
}

std::vector<Reply> PublicServicePeer::serve(const ReceivedPacket& packet) {
  std::string error;
  auto r = readPSRequest(packet.body, error);
  if (r) r->frameType = packet.frameType;
  {
    std::lock_guard<std::mutex> l(mu_);
    if (!r) {
      faults_.push_back(error);
      return {};
    }
    if (packet.frameType != frame::kAesRequest) {
      faults_.push_back("service-account request in frame " + std::to_string(packet.frameType));
    }
    requests_.push_back(*r);
  }
  std::vector<Reply> replies;
  if (r->msgType == "sync") {
    if (r->text != platform::Value("(null)") || r->toUser != 0) {
      std::lock_guard<std::mutex> l(mu_);
      faults_.push_back("sync request out of form: " + r->json);
    }
    for (const std::string& page : syncPages(r->sequence)) {
      replies.push_back(Reply{cmd::kPublicServiceAnswer, psTextBody(page)});
    }
  } else if (r->msgType == "updateMenu") {
    std::set<std::pair<std::string, std::string>> listed;  // (platformid, updatetime)
    bool formed = r->text == platform::Value("(null)") || r->text.isArray();
    if (r->text.isArray()) {
      for (const platform::Value& e : r->text.array()) {
        if (!e.isDictionary() || !e["platformid"].isString() || !e["updatetime"].isString()) formed = false;
        listed.insert({e["platformid"].stringValue(), e["updatetime"].stringValue()});
      }
    }
    platform::Array menus;
    std::string httpBase;
    {
      std::lock_guard<std::mutex> l(mu_);
      httpBase = httpBase_;
      if (!formed || r->toUser != 0) faults_.push_back("menu sync out of form: " + r->json);
      for (const platform::Value& m : menus_) {
        const std::string id = std::to_string(m["appid"].longLongValue());
        const bool asked = std::any_of(listed.begin(), listed.end(), [&](const auto& e) { return e.first == id; });
        if (asked && !listed.count({id, m["createtime"].stringValue()})) menus.push_back(m);
      }
    }
    if (!menus.empty()) {
      replies.push_back(Reply{cmd::kPublicServiceAnswer,
                              psTextBody(withHttpBase(
                                  psJson(platform::Value(platform::Dictionary{{"Menus", std::move(menus)}})), httpBase))});
    }
    pushAfterMenuSync(r->fromUser);
  } else if (r->msgType == "upMessage" || r->msgType == "menuMessage") {
    std::lock_guard<std::mutex> l(mu_);
    if (!r->text.isString() || r->toUser <= 0) faults_.push_back(r->msgType + " out of form: " + r->json);
    if (r->msgType == "menuMessage") {
      const std::string key = r->text.stringValue();
      auto it = clickAnswers_.find(key);
      platform::Value answer = it != clickAnswers_.end()
                                   ? it->second
                                   : platform::Value(platform::Dictionary{
                                         {"ToUserName", r->fromUser},
                                         {"FromUserName", r->toUser},
                                         {"CreateTime", static_cast<std::int64_t>(platform::wallNow())},
                                         {"MsgType", "text"},
                                         {"content", "收到:" + key}});
      replies.push_back(Reply{cmd::kPublicServiceAnswer, psTextBody(psJson(answer))});
    }
  } else {
    std::lock_guard<std::mutex> l(mu_);
    faults_.push_back("service-account request of kind " + r->msgType);
  }
  return replies;
}

void PublicServicePeer::pushAfterMenuSync(const std::string& fromUser) {
  std::lock_guard<std::mutex> l(mu_);
  const auto user = users_.find(fromUser);
  if (user == users_.end() || messages_.empty() || !pushedTo_.insert(user->second).second) return;
  pushMessagesLocked(user->second);
}

bool PublicServicePeer::pushFixtureMessagesTo(std::uint32_t userId) {
  if (im_ == nullptr || !im_->online(userId)) return false;
  std::lock_guard<std::mutex> l(mu_);
  if (messages_.empty()) return false;
  pushedTo_.insert(userId);
  pushMessagesLocked(userId);
  return true;
}

void PublicServicePeer::holdFixtureMessages() {
  std::lock_guard<std::mutex> l(mu_);
  pushedTo_.clear();
}

void PublicServicePeer::pushMessagesLocked(std::uint32_t userId) {
  std::vector<std::pair<std::uint64_t, std::string>> texts;
  for (const platform::Value& m : messages_) texts.push_back({nextPushId_++, withHttpBase(psJson(m), httpBase_)});
  out_->async([this, userId, texts = std::move(texts)] {
    for (const auto& [msgId, json] : texts) {
      if (!im_->online(userId)) return;
      sendServiceAccountMessage(*im_, userId, msgId, json);
      std::lock_guard<std::mutex> l(mu_);
      ++pushed_;
    }
  });
}

namespace {
PublicServicePeer* gControlledPublicService = nullptr;
}  // namespace

void setControlledPublicService(PublicServicePeer* peer) { gControlledPublicService = peer; }
PublicServicePeer* controlledPublicService() { return gControlledPublicService; }

platform::Status loadPublicServiceFixture(const std::string& path, PublicServicePeer& peer) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const platform::Value& employees = (*doc)["organisation"]["employees"];
  if (employees.isArray()) {
    for (const platform::Value& e : employees.array()) {
      peer.setUserCode(e["code"].stringValue(), static_cast<std::uint32_t>(e["id"].longLongValue()));
    }
  }
  const platform::Value& ps = (*doc)["publicService"];
  if (!ps.isDictionary()) return platform::Status();
  if (ps["pageSize"].isNumber()) peer.setPageSize(static_cast<std::size_t>(ps["pageSize"].longLongValue()));
  if (ps["accounts"].isArray()) {
    for (const platform::Value& a : ps["accounts"].array()) {
      PeerPSAccount account;
      account.gid = a["gid"].intValue();
      account.name = a["name"].stringValue();
      account.title = a["title"].stringValue();
      account.img = a["img"].stringValue();
      account.desc = a["desc"].stringValue();
      account.showType = a["showType"].intValue();
      if (a["appstatus"].isNumber()) account.appstatus = a["appstatus"].intValue();
      if (a["attention"].isNumber()) account.attention = a["attention"].intValue();
      if (a["present"].isNumber()) account.present = a["present"].intValue();
      if (a["stamp"].isNumber()) account.stamp = a["stamp"].intValue();
      peer.addAccount(std::move(account));
    }
  }
  if (ps["menus"].isArray()) {
    for (const platform::Value& m : ps["menus"].array()) peer.addMenu(m);
  }
  if (ps["messages"].isArray()) {
    for (const platform::Value& m : ps["messages"].array()) peer.addMessage(m);
  }
  if (ps["clicks"].isDictionary()) {
    for (const auto& [key, message] : ps["clicks"].dictionary()) peer.setClickAnswer(key, message);
  }
  return platform::Status();
}

}  // namespace testpeer
