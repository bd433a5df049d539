// Service-account records: one message (received or sent), its articles
// when it is news, and an account's bottom menu. Plain values; the store
// builds fresh ones on every read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/value.h"

namespace apps {

// Message types of a service-account message.
inline constexpr std::int32_t kPSMsgText = 0;
inline constexpr std::int32_t kPSMsgNews = 1;
inline constexpr std::int32_t kPSMsgPicture = 3;
inline constexpr std::int32_t kPSMsgUnknown = -1;

// One article of a news message.
struct ServiceMessageDetail {
  std::int32_t msgId = 0;
  std::int32_t serviceMsgId = 0;
  std::int32_t serviceId = 0;
  std::int32_t row = 0;  // position in its message, from 0
  std::string msgBody;   // title
  std::string msgUrl;    // picture address
  std::string msgLink;   // page address
  bool isPicExists = false;
  bool isPicDownloading = false;
};

struct ServiceMessage {
  std::int32_t msgId = 0;
  std::int32_t serviceId = 0;
  std::int32_t msgTime = 0;
  std::int32_t msgType = 0;
  std::int32_t msgFlag = 0;   // 0 sent by this user, 1 received
  std::int32_t readFlag = 0;  // 1 unread, 0 read
  std::int32_t sendFlag = 0;  // 0 sending, 1 sent, 3 failed
  std::int32_t fileSize = 0;
  std::int32_t redDotFlag = 0;
  std::string msgBody;
  std::string msgUrl;
  std::string msgLink;
  std::string msgTimeDisplay;
  std::string singlePsMsgDate;
  std::vector<ServiceMessageDetail> detail;
  bool isTimeDisplay = false;
};

// An account's bottom menu; `button` holds the button objects as parsed.
struct ServiceMenuModel {
  std::int32_t platformid = 0;
  std::string createtime;
  platform::Array button;
};

}  // namespace apps
