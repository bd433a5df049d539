// NewMsgNotice: what the connection layer hands the screens when a new
// message has been stored, in CONVERSATION_NOTIFICATION cmdId 19 under
// "msg_notice" (the app-push notice is the answer of the app save step and
// is not posted). Each kind fills its own fields; the others stay empty.
#pragma once

#include <cstdint>
#include <string>

namespace connection {

struct NewMsgNotice {
  enum Kind : std::int32_t { kChat = 0, kServiceAccount = 1, kAppPush = 2, kMassReply = 3 };

  std::int32_t msgType = kChat;
  std::string msgId;   // chat: the local message id; mass reply: the answered mass message's id
  std::string convId;  // chat: the conversation; mass reply: the mass conversation
  std::int32_t serviceId = 0;
  std::int32_t serviceMsgId = 0;
  std::string appid;
  std::int32_t appMsgId = 0;

  static NewMsgNotice chat(const std::string& msgId, const std::string& convId) {
    NewMsgNotice n;
    n.msgId = msgId;
    n.convId = convId;
    return n;
  }
  static NewMsgNotice serviceAccount(std::int32_t serviceId, std::int32_t serviceMsgId) {
    NewMsgNotice n;
    n.msgType = kServiceAccount;
    n.serviceId = serviceId;
    n.serviceMsgId = serviceMsgId;
    return n;
  }
  static NewMsgNotice appPush(const std::string& appid, std::int32_t appMsgId) {
    NewMsgNotice n;
    n.msgType = kAppPush;
    n.appid = appid;
    n.appMsgId = appMsgId;
    return n;
  }
  static NewMsgNotice massReply(const std::string& massMsgId, const std::string& massConvId) {
    NewMsgNotice n;
    n.msgType = kMassReply;
    n.msgId = massMsgId;
    n.convId = massConvId;
    return n;
  }

  bool operator==(const NewMsgNotice&) const = default;
};

}  // namespace connection
