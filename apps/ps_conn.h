// PSConn: the service-account side of the IM protocol. It builds the four
// requests that travel in command 97 (account sync, menu sync, a typed text,
// a menu click) and stores what comes back: sync pages (98, XML), menus (98,
// JSON) and messages (98 after a menu click, and the pushes of 101).
//
// Every 97 is one JSON object made by the JSON writer (never pasted
// together): {"fromUser":CODE,"toUser":ID,"msgType":KIND,"content":{"text":
// T,"sequence":N}} of at most 1023 bytes; a longer one is refused before
// anything is sent.
//
// A message of an account not stored yet (offline pushes come before the
// sync that brings their accounts) is held, at most kHeldPSMsgMax of them,
// and stored once a saved sync page brings its account; what the whole sync
// round did not bring is dropped and logged, and so is one held for another
// user than the one a page is saved for.
//
// Threads: sync and menu pages are saved on the connection's work queue,
// message answers on the message thread, pushes on the work queue; requests
// go out from the caller's thread. Local notifications are raised on main.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "apps/public_service_dao.h"
#include "apps/service_message.h"
#include "platform/ui/image.h"

namespace agent {
struct _ConnCB;
}
namespace connection {
class conn;
struct NewMsgNotice;
}  // namespace connection

namespace apps {

// The user default holding a user's sync stamp: this prefix, "_", the id.
inline constexpr const char* kPSTimestampKey = "ps_timestamp_key";
// Messages waiting for their account, at most.
inline constexpr std::size_t kHeldPSMsgMax = 200;

class PSConn {
 public:
  // 97 "sync" with the user's stamp; only while SupportPublicService is on.
  static void psSyncRequest(agent::_ConnCB* handle, const std::string& userId);
  // 97 "updateMenu": one {"platformid","updatetime"} per active account, or
  // "(null)" when there is none.
  static void psMenuListSyncRequest(agent::_ConnCB* handle, const std::string& userId);
  // 97 "upMessage" with msgBody to serviceId; true when the agent took it.
  // Stores nothing (the caller stores and shows a sent text).
  static bool sendPSMsg(agent::_ConnCB* handle, const std::string& userId, const ServiceMessage& message);
  // 97 "menuMessage" with msgBody (the entry's key) to serviceId; nothing
  // is stored or shown.
  static bool sendPSMenuMsg(agent::_ConnCB* handle, const std::string& userId, const ServiceMessage& message);

  // A sync page: accounts, their folders, the stamp (only after a clean
  // parse and save), logos; then the held messages its accounts bring.
  static void parseAndSavePS(const std::string& text, const std::string& userId);
  // A menu answer: the menus of its "Menus" (userId unused).
  static void parseAndSavePSMenuList(const std::string& text, const std::string& userId);
  // Parses and stores one message; its notice (type 1) when stored, none
  // when unreadable, refused or held for its account. Raises the local
  // notification of a stored one.
  static std::shared_ptr<const connection::NewMsgNotice> savePSMsg(const std::string& text);
  // While the application is not active: "TITLE:TEXT" with the default
  // sound, the badge one up (not in a combined app). Posted to main.
  static void createLocalNotification(const ServiceMessage& message);
  // The alert text of a stored message ("" when none would be shown).
  static std::string localNotificationText(const ServiceMessage& message);

  // The user's sync stamp (0 when absent or empty).
  static std::int32_t syncStamp(const std::string& userId);
  // Messages waiting for their account.
  static std::size_t heldMessageCount();
  // Drops what no sync page brought (logged). The end of a sync round.
  static void dropHeldMessages();

  // The hot-spot account title of this deployment ("" matches nothing).
  static std::string hotSpotTitle();
  static void setHotSpotTitle(std::string title);
};

// One logo file per account, fetched once.
class PSUtil {
 public:
  // "<id>.png" in the user's logo folder.
  static std::string getServiceLogoPath(const ServiceModel& service);
  // The hot-spot picture, the logo file, or "ps_logo.png" (and the logo is
  // fetched).
  static platform::ui::Image getServiceLogo(const ServiceModel& service);
  // Fetches serviceIcon on the queue "download_service_logo" when no logo
  // file reads as a picture; an empty reply writes nothing.
  static void downloadPSLogo(const ServiceModel& service);
};

// The session's service-account sends, the one path of the service-account
// chats and their menu bars: PSConn with the connection's handle and user
// id. False while offline or when the request is refused.
bool sendPSMsg(const ServiceMessage& message);
bool sendPSMenuMsg(const ServiceMessage& message);
// The click on a menu entry of both menu bars: key as the text (msgType 0,
// flags 0) to serviceId at the connection's current server time, for
// sendPSMenuMsg.
ServiceMessage psMenuClickMessage(std::int32_t serviceId, const std::string& key);

// Plugs PSConn into the session: the sync as a post-login step, the page,
// menu and message savers and the menu sync of the 98 routing. Idempotent.
void installPSConn(connection::conn& c);

}  // namespace apps
