// talkSessionUtil2: how a conversation comes into being and the grey tip
// records that explain it. New group and mass ids and default titles, the
// stored group, mass or single conversation with its members, the tips
// (mass message, group invitation, private chat, customer service away), a
// short title out of a message, and the lists of records whose file is
// being downloaded or uploaded, so a chat screen that rebuilds its records
// picks a running transfer up again.
//
// Rows go to the stores as dictionaries of decimal texts. Tips are the
// user's own rows of type 8 ("msg_flag" "0", "send_flag" "1", "read_flag"
// "0", no origin id: the store gives them a new id). A failed store write
// leaves no tip and reports nothing.
//
// Threads: the builders run on the caller's thread (the private tip also on
// the connection's work queue); the rolling digit and the transfer lists
// are guarded, so any thread may call.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "broadcast/mass_dao.h"
#include "store/conv_record.h"
#include "store/emp.h"

namespace message {

// A chosen member of a new conversation: a person, or (mass messages only)
// a department.
using ConvMember = broadcast::MassRecipient;

// Conversation types the builders store.
inline constexpr std::int32_t kConvTypeGroup = 1;
inline constexpr std::int32_t kConvTypeMass = 7;

// A running transfer as a record carries it in downloadRequest or
// uploadRequest: Value::object(std::make_shared<TransferCancel>(...)).
// Calling it detaches the progress receiver and cancels the request with no
// further callbacks.
using TransferCancel = std::function<void()>;

// The private-chat tip's four lines.
inline constexpr const char* kRaZevuTips = "消息已读后自动销毁\n消息在各端不留痕迹\n消息禁止拷贝或转发\n头像名字打码防截屏";
// The customer-service tip.
inline constexpr const char* kVirtualUserTips = "客户服务人员暂时无法提供服务，如有紧急事宜请拨打电话联系.";
// Seconds a tip written for a new single chat sorts above its first message.
inline constexpr std::int32_t kRaZevuTipsLead = 5;
// Titles of 16 or more characters keep their first 15.
inline constexpr std::size_t kTitleMaxChars = 15;

class talkSessionUtil2 {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;

  // The shared instance, made on first use; kept for the process.
  static talkSessionUtil2& getTalkSessionUtil();

  // Own instances (tests); the shared one is never torn down.
  talkSessionUtil2() = default;
  // Cancels the listed downloads still running (download_flag 3) and
  // uploads still running (send_flag 2) that carry a request.
  ~talkSessionUtil2();
  talkSessionUtil2(const talkSessionUtil2&) = delete;
  talkSessionUtil2& operator=(const talkSessionUtil2&) = delete;

  // `time`, the user id's last 8 digits (zero-padded) and the rolling digit
  // 0…9, which then advances for the whole process.
  static std::string getNewConvIdByNowTime(const std::string& time);
  // Mass: "mass_send_msg"; a group of 3 or more: the third, second and first
  // names as "%@,%@,%@"; anything else "会话".
  static std::string getDefaultTitle(std::int32_t convType, const std::vector<std::shared_ptr<store::Emp>>& emps);
  // Stores a group (1) or mass (7) conversation with its members and tip;
  // any other type does nothing.
  static void createConversation(std::int32_t convType, const std::string& convId, const std::string& title,
                                 const std::string& createTime, const std::vector<ConvMember>& members,
                                 std::int32_t massTotalEmpCount);
  static void createConversation(std::int32_t convType, const std::string& convId, const std::string& title,
                                 const std::string& createTime, const std::vector<std::shared_ptr<store::Emp>>& emps,
                                 std::int32_t massTotalEmpCount);

  // A single chat unless stored: the row, the partner's details and logo,
  // and the private tip for a private id.
  void createSingleConversation(const std::string& convId, const std::string& title);
  // The private tip (only for a private id) now, or at `tipsTime` seconds.
  void createRazevuTips(const std::string& convId);
  void createRazevuTips(const std::string& convId, std::int64_t tipsTime);
  // The customer-service tip, announced without an alert once stored.
  void createTipsRecordOfVirtualUser(const std::string& convId);
  // Pictures "msg_type_pic", files and long messages their file name, other
  // types the body with face codes as "[表情]"; cut to 15 characters
  // (graphemes) when 16 or longer.
  std::string getTitleStrByConvRecord(const store::ConvRecord& record);

  // ---- transfer lists: one record per msgId, looked up from the end ----
  void addRecordToDownloadList(const RecordPtr& record);
  bool isRecordInDownloadList(const store::ConvRecord& record);
  // Only while the record lacks its file (picture, file, video): copies
  // isDownLoading and downloadRequest of the listed record.
  void setDownloadPropertyOfRecord(store::ConvRecord& record);
  // Cancels the listed record's request and drops it; an unlisted id
  // changes nothing.
  void removeRecordFromDownloadList(std::int32_t msgId);

  void addRecordToUploadList(const RecordPtr& record);
  bool isRecordInUploadList(const store::ConvRecord& record);
  // Files and videos only: copies send_flag and uploadRequest.
  void setUploadPropertyOfRecord(store::ConvRecord& record);
  void removeRecordFromUploadList(std::int32_t msgId);

  // Copies of the lists, oldest first.
  std::vector<RecordPtr> downloadRecordList() const;
  std::vector<RecordPtr> upLoadRecordList() const;

 private:
  void addTo(std::vector<RecordPtr>& list, const RecordPtr& record);
  bool isIn(const std::vector<RecordPtr>& list, std::int32_t msgId) const;
  // The listed record of the same message, unless it is `record` itself.
  RecordPtr listed(const std::vector<RecordPtr>& list, const store::ConvRecord& record) const;
  void removeFrom(std::vector<RecordPtr>& list, std::int32_t msgId, platform::Value store::ConvRecord::*request);

  mutable std::mutex mu_;
  std::vector<RecordPtr> downloadRecordList_;
  std::vector<RecordPtr> upLoadRecordList_;
};

// Installs what the connection layer and rendering ask of the builders (the
// private tip of a new single chat; a file found complete leaves the
// download list). Called once at launch.
void installBuilders();

}  // namespace message
