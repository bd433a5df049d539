// ChatScreenState: the one chat screen's shared state, defined once. What an
// opener sets before it pushes the screen, what the screen keeps while it
// shows a conversation (the shown records, paging, edit and menu state), and
// the views the input bar builds once. Every feature of the screen reads and
// writes these fields; private state of a feature stays in its own class.
// Fields named only for openers that set them carry no behaviour here.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "apps/public_service_dao.h"
#include "platform/ui/index_path.h"
#include "platform/value.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
class TableView;
class TextView;
class View;
class ViewController;
}  // namespace platform::ui

namespace store {
class Conversation;
class ConvRecord;
class Emp;
struct Dept;
}  // namespace store

namespace chat {

// talkType values.
inline constexpr std::int32_t kTalkTypeSingle = 0;
inline constexpr std::int32_t kTalkTypeGroup = 1;
inline constexpr std::int32_t kTalkTypeMassChat = 7;
inline constexpr std::int32_t kTalkTypeMassMessage = 8;
inline constexpr std::int32_t kTalkTypeServiceAccount = 10;

// fromType: where the chat was opened from (0 anywhere else).
inline constexpr std::int32_t kFromConvSearchHit = 2;
inline constexpr std::int32_t kFromMsgSearchHit = 5;
inline constexpr std::int32_t kFromChatRecordList = 6;
inline constexpr std::int32_t kFromLaunchedChat = 11;

// last_msg_id of a group that does not exist on the server yet.
inline constexpr std::int32_t kGroupNotCreated = -1;

// Receipt modes of the next message (receiptMsgFlag).
inline constexpr std::int32_t kReceiptModeNormal = 0;
inline constexpr std::int32_t kReceiptModeYhby = 1;
inline constexpr std::int32_t kReceiptModeReadConfirm = 100;

// The page size of the history pager.
inline constexpr std::int32_t kChatPageSize = 10;

using RecordPtr = std::shared_ptr<store::ConvRecord>;
using ViewPtr = std::shared_ptr<platform::ui::View>;

struct ChatScreenState {
  // ---- set by openers before the screen is pushed ----
  std::int32_t talkType = kTalkTypeSingle;
  std::string convId;  // empty before any conversation was opened
  std::string titleStr;
  // The members; in a single chat the peer first.
  std::vector<std::shared_ptr<store::Emp>> convEmps;
  // Reload the messages for the new conversation when shown.
  bool needUpdateTag = false;
  std::int32_t last_msg_id = 0;
  // The account of a service-account chat.
  std::optional<apps::ServiceModel> serviceModel;
  std::int32_t fromType = 0;
  // With fromType kFromMsgSearchHit: the conversation whose last_record is
  // the message to show.
  std::shared_ptr<store::Conversation> fromConv;
  // The record forwarded into the chat, and the file assistant's records to
  // forward (sent once on appearing when sendFileAssistantForwardMsgFlag).
  RecordPtr forwardRecord;
  std::vector<RecordPtr> forwardRecordsArray;
  bool sendFileAssistantForwardMsgFlag = false;
  std::int32_t massTotalEmpCount = 0;
  // A new mass chat's recipients as chosen, departments and people (the
  // picker's, with convEmps empty): stored with the conversation when the
  // screen creates it, then cleared.
  std::vector<std::variant<std::shared_ptr<store::Emp>, std::shared_ptr<store::Dept>>> massMembers;
  // A chat with a virtual group's members.
  bool isVirGroup = false;
  // Set by some openers, read by nothing of the screen.
  std::string searchStr;
  bool sendForwardMsgFlag = false;
  ViewPtr delegete;

  // ---- records and paging ----
  // The shown records, oldest first; the private-chat tick may shorten it.
  std::vector<RecordPtr> convRecordArray;
  // ---- service accounts: the type-10 display ----
  // A service account's shown items, oldest first: news as messages with
  // their articles, texts and pictures as records (convRecordArray stays
  // empty while an account is shown).
  std::vector<apps::PSMsgItem> psMsgArray;
  // ---- end service accounts ----
  // Search results past the shown ones, in order, appended 20 at a time.
  std::vector<RecordPtr> unloadQueryResultArray;
  // The table showing them (null until the screen has a table).
  std::shared_ptr<platform::ui::TableView> chatTableView;
  // The page size and how many older records are still in the store (0:
  // everything is loaded; the loading row is then 1 point high). Chats
  // paged by key only say whether any remain: 1 or 0.
  std::int32_t limit = kChatPageSize;
  std::int32_t offset = 0;
  // All records of the conversation (at opening, at each older page, or of
  // the search query when opened at a search hit); chats paged by key never
  // count: the records held, plus one while older ones remain.
  std::int32_t totalCount = 0;
  // Records held (shown plus held search results) when an older page was
  // asked for, and whether a page load is under way.
  std::int32_t loadCount = 0;
  bool isLoading = false;
  // The loading row's spinner.
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingIndic;
  // The location record whose map snapshot is being taken.
  RecordPtr curLocationRecord;

  // ---- chat modes and rights ----
  std::int32_t receiptMsgFlag = kReceiptModeNormal;
  bool sendMsgEnable = true;
  bool isCanHundred = false;
  // The server's largest sendable file in MiB ("sys_max_send_file_size");
  // exactly 20 selects the plain transfers, any other the resumable ones.
  float maxSendFileSize = 0;
  bool usesPlainTransfers() const { return maxSendFileSize == 20.0F; }

  // ---- screen life ----
  // The long-lived observers are registered.
  bool isHaveBeingHere = false;
  // A service-account chat was left: its menu is not rebuilt at next layout.
  bool backFlag = false;
  std::int32_t unReadMsgCount = 0;
  // Record ids of this conversation's offline messages.
  std::vector<std::string> curOfflineMsgs;
  ViewPtr reLinkView;
  ViewPtr topactivity;

  // ---- multi-select and the long-press menu ----
  bool isEditingConvRecord = false;
  RecordPtr editRecord;
  std::int32_t editRow = 0;
  std::int32_t editMsgId = 0;
  std::optional<platform::ui::IndexPath> editIndexPath;
  bool isDeleteAction = false;

  // ---- the first message held until a new group exists ----
  std::int32_t firstMsgId = 0;
  std::string firstMsgStr;
  std::int32_t firstMsgType = 0;
  std::string firstFileSize;
  std::string firstFileName;

  // ---- voice ----
  std::string curRecordPath;
  std::string curAudioName;
  bool isAudioPause = false;
  std::int32_t secondValue = 0;
  std::int32_t picOrAudio_MsgID = 0;

  // ---- input, faces and menus ----
  // The text the robot click hands to sending.
  std::string audioMessage;
  // Input length at the last "@" check.
  std::int32_t message_len = 0;
  std::vector<std::string> bqStrArray;
  std::vector<std::string> faceIconArray;
  std::vector<std::string> phraseArray;
  std::string phraseString;
  std::string messageString;
  std::vector<std::string> chatArray;
  platform::Array robotMenuArray;
  platform::Array firstMenuArray;
  platform::Array subMenuArray;
  platform::Array allUpDatas;
  std::vector<ViewPtr> rightBtnItems;
  // Kept for openers that set them; nothing reads them.
  std::string lastTime;
  std::string updateTimeValue;
  bool canceled = false;
  std::string preImageFullPath;
  ViewPtr infoView;
  ViewPtr bgView;

  // ---- views the input bar builds once ----
  std::shared_ptr<platform::ui::TextView> messageTextField;
  ViewPtr textView;  // the rounded container of the input
  std::shared_ptr<platform::ui::Label> messageLabel;  // quoted-reply line
  ViewPtr footerView;
  ViewPtr subfooterView;
  std::shared_ptr<platform::ui::Button> talkButton;
  std::shared_ptr<platform::ui::Button> pressButton;
  std::shared_ptr<platform::ui::Button> iconButton;
  std::shared_ptr<platform::ui::Button> picButton;
  std::shared_ptr<platform::ui::Button> muneButton;
  ViewPtr menuView;
  std::shared_ptr<platform::ui::Button> tableBackGroudButton;
  std::shared_ptr<platform::ui::Button> tableBackGroudButtonForHiddenSubMenu;
  ViewPtr listenModeView;
  ViewPtr popover;
  double messageTextField_x = 0;
  double messageTextField_width = 0;
  double record_x = 0;
  double messageParsex = 0;
  double keyboardHeight = 0;
  bool isEmtiom = false;
  bool showAndHideRecord = true;

  // ---- the screen's frame: navigation bar, receipt bar, background ----
  // Built once with the screen's view.
  std::shared_ptr<platform::ui::Button> backButton;
  std::shared_ptr<platform::ui::Button> addButton;  // the details button
  std::shared_ptr<platform::ui::Button> telButton;
  // The receipt-mode bar across the top (hidden unless a mode is on).
  std::shared_ptr<platform::ui::Button> receiptModeBar;
  std::shared_ptr<platform::ui::ImageView> chatBackgroundView;
  // The muted group's mark in the navigation bar while shown.
  std::shared_ptr<platform::ui::ImageView> noAlarmView;
  // The group title's label (inside the title view).
  std::shared_ptr<platform::ui::Label> groupTitleLabel;

  // ---- small getters other screens use ----
  const std::string& getConvid() const { return convId; }
  std::int32_t getOffset() const { return offset; }
  // "a_b_c" → "abc": a file token without its "_" parts' separators.
  static std::string getTokenFromString(const std::string& token);

  // ---- rows (chat_screen_rows.cc) ----
  // Index of the shown record with that local id, searching from the
  // newest; -1 when none is shown.
  std::int32_t getArrayIndexByMsgId(std::int32_t msgId) const;
  // Row 0 (section 0 in mass and service-account chats) is the loading
  // row: record i is row i+1 of section 0, or section i+1 in those two.
  // -1 for the loading row.
  std::int32_t getIndexByIndexPath(platform::ui::IndexPath indexPath) const;
  platform::ui::IndexPath getIndexPathByIndex(std::int32_t index) const;
  // Whether the record at `index` shows its time line: never a group
  // notice of record type 2; always the first; otherwise when it is more
  // than 180 s after the nearest earlier record that shows its time.
  void setTimeDisplay(store::ConvRecord& record, std::int32_t index) const;
  // Nearest index at or before `index` whose record shows its time, or -1.
  std::int32_t getLastDisplayTimeMsg(std::int32_t index) const;
};

// setTimeDisplay's rule over `rows` in place of the shown records: an
// older page decides its time lines among its own records, as at their
// indices once it is put above the shown ones.
void setTimeDisplayAmong(const std::vector<RecordPtr>& rows, store::ConvRecord& record, std::int32_t index);

}  // namespace chat
