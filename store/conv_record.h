// ConvRecord: one message as the store, the chat screens, forwarding,
// favourites, mass messages and service accounts see it. Built empty and
// filled by the store's row mapper or field by field by a sender; records
// are made fresh by each query and shared by pointer while shown.
//
// Stored fields mirror conv_records (uvarlo_schema.h): msgId is the row id,
// origin_msg_id the 64-bit protocol id (the digits before the first "|" of
// the stored text), localSrcMsgId the stored text itself. Joined fields come
// from conversation and employee. Working fields are set by the screens while
// they show the record; objects of other layers (pictures, players, requests,
// parsed models) are kept by strong reference inside platform values.
//
// Not thread-safe, except msgSize, which is read and written as one unit
// under its own lock.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>

#include "platform/value.h"

namespace store {

// Message type codes.
enum MsgType : std::int32_t {
  kMsgTypeText = 0,
  kMsgTypePic = 1,
  kMsgTypeRecord = 2,  // voice
  kMsgTypeVideo = 3,
  kMsgTypeFile = 4,
  kMsgTypeLongMsg = 7,
  kMsgTypeGroupInfo = 8,
  kMsgTypeRecall = 50,
  kMsgTypeImgtxt = 52,
  kMsgTypeWiki = 53,
};

// Receipt flags.
inline constexpr std::int32_t kReceiptMsgFlag = 1;   // the sender sees who read it
inline constexpr std::int32_t kDavediMsgFlag = 100;  // read confirmation or private chat

// What the record's predicates read of a parsed robot answer; the robot
// layer's answer model implements it.
class RobotAnswer {
 public:
  virtual ~RobotAnswer() = default;
  virtual std::int32_t msgType() const = 0;
  virtual std::size_t imgtxtCount() const = 0;  // items of its image-text list
};

// The name a file message's file is kept under in the received-files
// folder: the file name with the body's token (the body up to its first
// "_") as "<stem>_<token>.<ext>"; "<name>_<token>" when the name has no
// extension, "<stem>_<token>" when the token has a "." itself. Only the file
// name's last component counts ("C:\\docs\\a.pdf" is kept as "a_<token>.pdf");
// the result is an outside name still, for platform::safeOutsideChild.
std::string receivedFileNameOf(std::string_view fileName, std::string_view body);

class ConvRecord {
 public:
  struct Size {
    double width = 0;
    double height = 0;
    friend bool operator==(const Size&, const Size&) = default;
  };

  ConvRecord() = default;
  ConvRecord(const ConvRecord&) = delete;
  ConvRecord& operator=(const ConvRecord&) = delete;

  // ---- stored ----
  std::int32_t msgId = 0;
  std::string conv_id;
  std::int32_t emp_id = 0;
  std::int32_t msg_type = 0;
  std::string msg_body;
  std::string msg_time;  // seconds as decimal text
  std::int32_t read_flag = 0;  // 1 unread, 0 read
  std::int32_t msg_flag = 0;   // 0 sent by this user, 1 received
  std::int32_t send_flag = 0;
  std::string file_name;
  std::string file_size;
  std::int64_t origin_msg_id = 0;
  std::string localSrcMsgId;
  std::int32_t is_set_redstate = 0;
  std::int32_t readNoticeFlag = 0;
  std::int32_t receiptMsgFlag = 0;
  // ---- joined ----
  std::int32_t conv_type = 0;
  std::string conv_title;
  std::string emp_name_eng;
  std::string emp_code;
  std::string emp_logo;
  std::int32_t emp_sex = 0;
  std::int32_t empStatus = 0;
  std::int32_t empLoginType = 0;
  std::string receiptTips;

  // The sender's display name: the English name when the interface is not
  // Chinese and one is set; else the name; else the decimal sender id.
  std::string emp_name() const;
  void setEmp_name(std::string name) { empName_ = std::move(name); }

  // ---- working and display state ----
  Size msgSize() const;
  void setMsgSize(Size size);
  bool isTimeDisplay = false;
  std::string msgTimeDisplay;
  bool isLinkText = false;
  bool isHyperlink = false;
  bool isTextPic = false;
  bool isVideoExist = false;
  bool isAudioExist = false;
  bool isSmallPicExist = false;
  bool isBigPicExist = false;
  bool isLongMsgExist = false;
  bool isFileExists = false;
  bool isDownLoading = false;
  std::int32_t download_flag = 0;
  std::string fileNameAndSize;
  platform::Value imageDisplay;
  platform::Value avplay;
  std::int32_t tryCount = 0;
  bool isLastHistoryRecord = false;
  std::int32_t recordType = 0;
  platform::Value downloadRequest;
  platform::Value uploadRequest;
  std::int32_t mass_reply_emp_count = 0;
  std::int32_t mass_total_emp_count = 0;
  bool isChosen = false;
  bool isEdit = false;
  bool isSelect = false;
  std::int32_t realMsgType = 0;
  platform::Array textMsgArray;
  std::shared_ptr<const RobotAnswer> robotModel;
  platform::Value locationModel;
  platform::Value cloudFileModel;
  platform::Value replyOneMsgModel;
  std::int32_t raZevuMsgLeftTime = 0;
  bool isDavEdiMsgRead = false;
  bool isRaZevuMsgOpen = false;
  std::int32_t videoSeconds = 0;
  platform::Value imageIndexPath;

  // ---- predicates ----
  bool isTextMsg() const { return msg_type == kMsgTypeText; }
  bool isPicMsg() const { return msg_type == kMsgTypePic; }
  bool isRecordMsg() const { return msg_type == kMsgTypeRecord; }
  bool isVideoMsg() const { return msg_type == kMsgTypeVideo; }
  bool isFileMsg() const { return msg_type == kMsgTypeFile; }
  bool isLongMsg() const { return msg_type == kMsgTypeLongMsg; }
  bool isImgtxtMsg() const { return msg_type == kMsgTypeImgtxt; }
  bool isWikiMsg() const { return msg_type == kMsgTypeWiki; }
  bool isReceiptMsg() const { return receiptMsgFlag == kReceiptMsgFlag; }
  bool isDavediMsg() const { return receiptMsgFlag == kDavediMsgFlag; }
  bool isRobotPicMsg() const;     // robot answer of type 1
  bool isRobotFileMsg() const;    // robot answer of type 2 or 3
  bool isRobotImgTxtMsg() const;  // robot answer of type 52 or 53 with exactly one item
  // A single chat (conv_type 0) that the private-chat layer says is private.
  bool isRaZevuMsg() const;

  // One log line: "self.msgId is N" "self.conv_id is X" ... run together.
  std::string toString() const;

  // The private-chat layer's test of a conversation id.
  static void setRaZevuConvTest(std::function<bool(const std::string& convId)> test);

 private:
  std::string empName_;
  mutable std::mutex sizeMu_;
  Size msgSize_;
};

}  // namespace store
