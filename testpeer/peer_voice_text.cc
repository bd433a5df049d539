#include "testpeer/peer_voice_text.h"

#include "platform/crypto.h"
#include "testpeer/peer_http.h"

namespace testpeer {

void PeerVoiceText::install(PeerHttp& http) {
  std::shared_ptr<State> s = state_;
  http.server().route("POST", "/USCService/usc", [s](const platform::TestHttpRequest& req) {
    std::lock_guard<std::mutex> lock(s->mu);
    auto q = queryOf(req.query);
    Post post;
    post.fileName = q["filename"];
    post.bytes = static_cast<std::int64_t>(req.body.size());
    bool complete = true;
    for (const char* field : {"userid", "filemd5", "filename", "filesize", "type", "t", "guid", "mdkey"}) {
      complete = complete && q.count(field) > 0;
    }
    const std::string md5 = platform::hexString(platform::md5(platform::ByteView(req.body)));
    if (!complete || q["type"] != "3" || q["filesize"] != std::to_string(req.body.size()) || q["filemd5"] != md5) {
      s->violations.push_back("voice-to-text post with query " + req.query + " and " +
                              std::to_string(req.body.size()) + " bytes");
      post.status = 400;
      s->posts.push_back(post);
      return platform::TestHttpResponse::text(400, "");
    }
    post.status = s->status;
    s->posts.push_back(post);
    if (s->status != 200) return platform::TestHttpResponse::text(s->status, "");
    std::string escaped;
    for (char c : s->text) {
      if (c == '"' || c == '\\') escaped += '\\';
      escaped += c;
    }
    return platform::TestHttpResponse::text(200, "{\"result\":\"" + escaped + "\"}", "application/json");
  });
}

void PeerVoiceText::setText(std::string text) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->text = std::move(text);
}

void PeerVoiceText::setStatus(int status) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->status = status;
}

std::vector<PeerVoiceText::Post> PeerVoiceText::posts() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->posts;
}

std::vector<std::string> PeerVoiceText::violations() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->violations;
}

namespace {
PeerVoiceText* gControlledVoiceText = nullptr;
}  // namespace

void setControlledVoiceText(PeerVoiceText* service) { gControlledVoiceText = service; }
PeerVoiceText* controlledVoiceText() { return gControlledVoiceText; }

}  // namespace testpeer
