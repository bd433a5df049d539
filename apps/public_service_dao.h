// PublicServiceDAO: the service-account store of the per-user database:
// accounts (public_service), their messages and news articles
// (public_service_message, public_service_message_detail), bottom menus
// (public_service_menu_list), and the conversation rows behind which they
// and the crew groups appear in the conversation list (types 2, 3 and 9).
//
// One process-wide store on the shared per-user connection; a test may
// install another in its place. Every value is a bound parameter.
// Message and article ids stay "largest stored + 1" (picture file names carry
// them): allocation and insert run under the store's own lock, so saves from
// several threads never collide. Nothing is posted while that lock is held.
// Thread-safe; calls run on the caller's thread.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apps/service_message.h"
#include "platform/value.h"
#include "store/conv_record.h"
#include "store/conversation.h"
#include "store/service_account_hooks.h"
#include "store/uvarlo.h"

namespace apps {

// One service account (a row of "public_service").
struct ServiceModel {
  std::int32_t serviceId = 0;
  std::string serviceCode;
  std::string serviceName;
  std::string servicePinyin;
  std::string serviceUrl;
  std::string serviceIcon;
  std::string serviceDesc;
  std::int32_t followFlag = 0;
  std::int32_t rcvMsgFlag = 0;
  std::string lastInputMsg;
  std::int32_t serviceType = 0;    // 0 behind the shared entry, 1 an entry of its own
  std::int32_t serviceStatus = 0;  // 0 active, 1 disabled
};

// Service type of the accounts the list counts, and the unread-count
// arguments besides an account id.
inline constexpr std::int32_t kServiceTypeNormal = 0;
inline constexpr std::int32_t kServiceTypeOwnEntry = 1;
// (the conversation store's selectors, which it passes through).
inline constexpr std::int32_t kUnreadOfActiveServices = store::kUnreadOfAllActiveServices;
inline constexpr std::int32_t kUnreadOfActiveNormalServices = store::kUnreadOfListedServices;
// getAllService modes.
inline constexpr std::int32_t kAllActiveServices = 2;

// A page of an account's messages: news as messages with their articles,
// texts and pictures as chat records (record type 1).
using PSMsgItem = std::variant<ServiceMessage, std::shared_ptr<store::ConvRecord>>;

class PublicServiceDAO : public virtual store::uVarlo {
 public:
  PublicServiceDAO();
  ~PublicServiceDAO() override;

  // The installed store, or the process's own.
  static std::shared_ptr<PublicServiceDAO> getDatabase();
  // Null restores the process's own store.
  static void install(std::shared_ptr<PublicServiceDAO> store);

  // ---- accounts ----
  // addOneService for each, in order.
  bool savePublicService(const std::vector<ServiceModel>& services);
  // Inserts the account, or updates every column of a stored one but its
  // unsent input text; then the type-1 account's conversation. False when
  // the statement failed.
  bool addOneService(const ServiceModel& service);
  // The type-2 conversation of the account when none has its id.
  void createConversation(const ServiceModel& service);
  // The first account whose name holds the text (literally, ASCII letters
  // in any case); -1 when none.
  std::int32_t getServiceIdByName(const std::string& name);
  virtual std::optional<ServiceModel> getServiceByServiceId(std::int32_t serviceId);
  // Accounts of type 0.
  std::int32_t getServiceCount();
  // Mode 0: the active accounts of type 0; 2: every active account; other
  // modes: none.
  virtual std::vector<ServiceModel> getAllService(std::int32_t mode);

  // ---- messages ----
  // Stores the message (id written into it) and its articles, moves its
  // conversation's last message and posts NEW_CONVERSATION_NOTIFICATION 2.
  // False, with nothing stored or posted, for news without articles, a
  // received message of an unknown account, or a failed insert.
  bool saveServiceMessage(ServiceMessage& message);
  std::int32_t getMaxMsgId();
  std::int32_t getMaxMsgIdOfDetail();
  // Stores an article under its serviceMsgId with the next article id.
  bool saveDetailMessage(ServiceMessageDetail& detail);
  // The account's messages by ascending time, one page.
  std::vector<PSMsgItem> getServiceMessageByServiceId(std::int32_t serviceId, std::int32_t limit,
                                                      std::int32_t offset);
  std::int32_t getServiceMsgCountByServiceId(std::int32_t serviceId);
  // The message (articles included); an empty one (id 0) when not stored.
  ServiceMessage getMessageByServiceMsgId(std::int32_t msgId);
  std::vector<ServiceMessageDetail> getDetailMsgByMessage(const ServiceMessage& message);
  // The newest message of the account (-1: of any); news keeps only its
  // first article. msgId -1 when there is none.
  ServiceMessage getLastPSMsg(std::int32_t serviceId);
  bool hasPSMsg();
  // The account's pictures by ascending time, as records.
  std::vector<std::shared_ptr<store::ConvRecord>> getPicConvRecordBy(std::int32_t serviceId);
  // Deletes the message, its articles and picture files; the conversation
  // row stays.
  void deleteServiceMessage(const ServiceMessage& message);
  // The account's conversation takes the newest remaining message of the
  // accounts it stands for (none: last message id 0, so the list drops it)
  // and NEW_CONVERSATION_NOTIFICATION 2 is posted.
  void refreshLastMessageOfService(std::int32_t serviceId);
  virtual void removeAllRecordsOfService(std::int32_t serviceId);

  // ---- read and send state, unsent input ----
  // Unread messages of an account, or kUnreadOfActiveServices /
  // kUnreadOfActiveNormalServices (disabled accounts left out).
  virtual std::int32_t getUnreadMsgCountOfPS(std::int32_t selector);
  // Marks the account's messages read; posts NEW_CONVERSATION_NOTIFICATION
  // 13 for its conversation and CONVERSATION_NOTIFICATION 38.
  virtual void updateReadFlagOfPSMsg(std::int32_t serviceId);
  // Marks one message read; posts NEW_CONVERSATION_NOTIFICATION 12.
  void updateReadFlagByServiceMsgId(std::int32_t msgId);
  void setAllPSMsgToRead();
  void updateSendFlagOfServiceMessage(const ServiceMessage& message);
  void saveLastInputMsgOfService(std::int32_t serviceId, const std::string& text);

  // ---- conversation list and crew groups ----
  // Type 1: its own type-2 conversation; type 0 (or unknown): the one shared
  // type-3 conversation, made for the first; other types: none.
  std::optional<std::string> getConvIdByServiceId(std::int32_t serviceId);
  // One entry per active type-0 account that has messages, newest first.
  std::vector<std::shared_ptr<store::Conversation>> getAllPSMsgList();
  bool hasFLTGroup();
  // The crew groups (group conversations whose id begins with "g") that the
  // conversation list would show, newest last message first, at most 100.
  std::vector<std::shared_ptr<store::Conversation>> getFLTGroupList();
  std::int32_t getUnreadMsgCountOfFLT();
  // The newest record of any crew group (type, body, time, sender and its
  // name, send flag); an empty record when there is none.
  std::shared_ptr<store::ConvRecord> getLastConvRecordOfFLT();
  // Deletes crew groups, oldest first, while the date in brackets of the
  // oldest one's title ("[yyyy-MM-dd]") lies 7 days or more back or its
  // title has no brackets; a text that is no date stops it.
  void deleteNotValidFltGroup();
  // The crew-group entry's id, made for a "g" id when missing; none else.
  std::optional<std::string> createConvOfFltGroupType(const std::string& convId);
  // A crew-group record became its conversation's newest: the crew-group
  // entry takes it as its last message and is announced (NEW_CONVERSATION_
  // NOTIFICATION, kNewConvAnnounced with its conv_id).
  void processFltGroupMsg(const platform::Dictionary& record, std::int64_t recordId);

  // ---- menus ----
  void savePSMenuListInfo(const std::vector<ServiceMenuModel>& menus);
  bool updateMenuInfo(const ServiceMenuModel& stored, const ServiceMenuModel& menu);
  bool addOneMenuInfo(const ServiceMenuModel& menu);
  // The stored menu; platformid 0 and no buttons when none.
  ServiceMenuModel getPSMenuListByPlatformid(std::int32_t platformid);
  std::vector<ServiceMenuModel> getAllMenuList();
  void deletePSMenuListByByPlatformid(std::int32_t platformid);

  // The record form of a text or picture message.
  static void convertServiceMessage(const ServiceMessage& message, store::ConvRecord& record);

 private:
  class SaveLock;
  std::optional<std::string> convIdOfServiceLocked(std::int32_t serviceId);
  bool saveDetailLocked(ServiceMessageDetail& detail);
  ServiceMessage messageOfRow(const platform::Dictionary& row, bool withArticles);
  std::shared_ptr<store::ConvRecord> recordOfRow(const platform::Dictionary& row);
  void deletePictureFiles(const ServiceMessage& message);

  // Id allocation with its insert, and the making of shared conversations.
  std::recursive_mutex saveMu_;
};

// The local names of service-account pictures. Folders and names pass the
// outside-name sanitiser; none when a part is refused.
namespace PSMsgUtil {
std::string getPSPicMsgName(const store::ConvRecord& record);
std::optional<std::string> getPSPicMsgImagePath(const store::ConvRecord& record);
std::string getDtlImgName(const ServiceMessageDetail& detail);
std::optional<std::string> getDtlImgPath(const ServiceMessageDetail& detail);
}  // namespace PSMsgUtil

}  // namespace apps
