// The message cell factory: which cell shows a record. Both chat screens
// call it from their cell-for-row (the chat screen with the full choice,
// the history view with its shorter one); the row height comes first
// (talkSessionUtil::getMsgBodyHeight), configuration after
// (talkSessionUtil::configureCell).
//
// A cell is dequeued from the given table under its reuse identifier and
// returned as it is; otherwise a new cell of the class is made, its own hook
// attached and then addCommonGesture (not for the group notice). Location
// cells are never dequeued. A record of a kind with no cell gives null and
// the table shows its fallback.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "chat/render/chat_cell_hooks.h"
#include "store/conv_record.h"

namespace platform::ui {
class TableView;
class TableViewCell;
}  // namespace platform::ui

namespace chat {

// Reuse identifiers.
inline constexpr const char* kReplyToCellID = "replyToCellID";
inline constexpr const char* kCloudFileMsgCellID = "cloudFileMsgCellID";
inline constexpr const char* kNewImgTxtCellID = "NewImgTxtCellID";
inline constexpr const char* kFileMsgCellID = "fileMsgCellID";
inline constexpr const char* kPicMsgCellID = "picMsgCellID";
inline constexpr const char* kHyperlinkCellID = "hyperlinkCellID";
inline constexpr const char* kLinkTextCellID = "linkTextCellID";
inline constexpr const char* kFaceTextCellID = "faceTextCellID";
inline constexpr const char* kNormalTextCellID = "normalTextCellID";
inline constexpr const char* kAudioMsgCellID = "audioMsgCellID";
inline constexpr const char* kVideoMsgCellID = "videoMsgCellID";
inline constexpr const char* kGroupInfoMsgCellID = "groupInfoMsgCellID";
inline constexpr const char* kImgtxtSubcellId = "imgtxtSubcellId";
inline constexpr const char* kGenericChatCellID = "chatCell";

// What a record shows as, in the order the chat screen tests it. Exposed so
// tables and tests can name the choice without building cells.
enum class MsgCellKind {
  None,        // no cell: the caller's fallback
  Location,
  Reply,
  CloudFile,
  RobotImgTxt,
  File,        // type 4 and robot file answers
  Picture,     // type 1 and robot picture answers
  Hyperlink,
  LinkText,
  FaceText,
  NormalText,  // plain text, long messages and plain image-text bodies
  Audio,
  Video,
  GroupInfo,
  ImgTxt,
};

// The chat screen's choice for a prepared record.
MsgCellKind msgCellKindForChat(const store::ConvRecord& record);
// The history view's older choice: no locations, replies, cloud files,
// robot answers or "-+-" bodies (they show as text cells).
MsgCellKind msgCellKindForHistory(const store::ConvRecord& record);
// The reuse identifier of a kind; "" for None and Location.
const char* reuseIdentifierOf(MsgCellKind kind);
// A text body that splits at "-+-" into two or more parts (title and link).
bool isHyperlinkBody(const std::string& body);

// The chat screen's getMsgCell:andRecord:.
std::shared_ptr<platform::ui::TableViewCell> getMsgCell(platform::ui::TableView& table, store::ConvRecord& record,
                                                        const ChatCellHooks& hooks);
// The history view's getMsgCell:andRecord:.
std::shared_ptr<platform::ui::TableViewCell> getHistoryMsgCell(platform::ui::TableView& table,
                                                               store::ConvRecord& record, const ChatCellHooks& hooks);
// A NormalTextMsgCell under "normalTextCellID" (common gesture on a new one).
std::shared_ptr<platform::ui::TableViewCell> getNormalTextCell(platform::ui::TableView& table,
                                                               const ChatCellHooks& hooks);
// The robot display's two getters: "picMsgCellID" (a new one gets the
// picture tap and the common gesture) and "fileMsgCellID" (file tap, stop
// tap, common gesture), dequeued from the chat's own table.
std::shared_ptr<platform::ui::TableViewCell> getPicMsgCell(platform::ui::TableView& chatTable,
                                                           const ChatCellHooks& hooks);
std::shared_ptr<platform::ui::TableViewCell> getNewFileMsgCell(platform::ui::TableView& chatTable,
                                                               const ChatCellHooks& hooks);

}  // namespace chat
