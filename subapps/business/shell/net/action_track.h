// Usage tracking: every module home of the business sub-app reports its
// opening and leaving as one fire-and-forget POST of a flat form record to
// the collector ("trackingCollectorHost": "host[:port]", port 8089 when none
// is given; plain HTTP, path "/XC.gif"). Nothing is stored, batched or
// retried; an unreachable collector is only logged, and with no setting
// nothing is sent.
//
// The record: 23 fixed fields ("imei", "pushid", "appId", "moduleId", …,
// "Value") from the device profile, the per-vendor identifier, the bundle
// and reachability, then up to three event parameters "param1".."param3".
// Values are percent-encoded so that "&", "=", "%" and non-ASCII text
// arrive intact; the characters today's values hold (letters, digits,
// "-", ".", "_", "~" and the tags' ",") stay as they are. Main thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/value.h"

namespace business {

inline constexpr char kTrackingCollectorHostSetting[] = "trackingCollectorHost";
inline constexpr int kTrackingCollectorDefaultPort = 8089;

class QVActionTrack {
 public:
  std::string moduleId;
  std::string cluster;
  std::string page;
  std::string prePage;
  std::string actionType;  // "Enter", "Leave" or "Event"
  std::string eventType;
  platform::Array eventData;  // only its first three texts are sent
  std::vector<std::string> tags;
  std::optional<std::int64_t> value;

  static void trackEnterInterface(const std::string& page, const std::string& prePage, const std::string& moduleId);
  static void trackLeaveInterface(const std::string& page, const std::string& prePage, const std::string& moduleId);
  static void trackEvent(const std::string& eventType, const std::vector<std::string>& tags, std::int64_t intV,
                         const std::string& cluster, const std::string& page, const std::string& prePage,
                         const std::string& moduleId);

  // The form body, "imei=…&pushid=&…".
  std::string body() const;
  // Posts the record and returns at once.
  void send() const;
  // "http://HOST:PORT/XC.gif"; none without a usable setting.
  static std::optional<std::string> collectorUrl();
};

void trackPageEnter(const std::string& moduleId);
void trackPageLeave(const std::string& moduleId);
void trackInterfaceEnter(const std::string& page, const std::string& prePage, const std::string& moduleId);
void trackInterfaceLeave(const std::string& page, const std::string& prePage, const std::string& moduleId);

}  // namespace business
