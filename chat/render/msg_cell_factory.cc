/*
 * Picks a cell kind from a message record, then hands back a queued cell of that kind or a new one
 * with its gestures attached. The chat and history screens each have their own choice of kind and
 * their own switch, and both fall back to sharedKindCell for the kinds they build alike. The
 * record serves only to choose; its content is not put into the cell here. The result can be null,
 * so callers have to check it. Apart from this, tableViewCellWithReuseIdentifier assembles one
 * generic cell that holds the parts for several kinds of content, told apart by tags.
 */
#include "chat/render/msg_cell_factory.h"

#include "chat/render/group_info_cell.h"
#include "chat/render/image_text_cells.h"
#include "chat/render/irregular_view.h"
#include "chat/render/message_view.h"
#include "chat/render/msg_cells.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/record_model.h"
#include "chat/render/reply_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/render/text_link_view.h"
#include "chat/render/text_message_view.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_display_util.h"
#include "platform/installed.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace chat {

// ---- slots ----

namespace {

// A function-local static is built on first use, so the slots can be reached even while other
// files' globals are still being set up.
platform::Installed<ChatCellSlots>& cellSlotsHeld() {
  static platform::Installed<ChatCellSlots> slot;
  return slot;
}

}  // namespace

// Returned by value: a caller holds a snapshot, and later updates do not reach it.
ChatCellSlots chatCellSlots() { return cellSlotsHeld().get(); }

void updateChatCellSlots(const std::function<void(ChatCellSlots&)>& change) { cellSlotsHeld().update(change); }

// ---- the choice ----

namespace {

constexpr std::string_view kHyperlinkSeparator = "-+-";

// The text kinds both screens share, and image-text bodies.
MsgCellKind plainTextKind(const store::ConvRecord& record) {
  // A link outranks a face: a record with both flags becomes LinkText.
  if (record.isLinkText) return MsgCellKind::LinkText;
  if (record.isTextPic) return MsgCellKind::FaceText;
  return MsgCellKind::NormalText;
}

MsgCellKind imgtxtKind(const store::ConvRecord& record) {
  return record.isLinkText ? MsgCellKind::ImgTxt : plainTextKind(record);
}

}  // namespace

bool isHyperlinkBody(const std::string& body) {
  // Two or more parts: the separator with anything (even nothing) on both
  // sides.
  return body.find(kHyperlinkSeparator) != std::string::npos;
}

MsgCellKind msgCellKindForChat(const store::ConvRecord& record) {
  switch (record.msg_type) {
    case store::kMsgTypeText:
      // The first match wins, so the order ranks the kinds: attached models, then robot flags,
      // then the body. A reply whose body contains "-+-" is therefore still a Reply, and moving
      // the separator test up would turn it into a Hyperlink.
      if (hasRecordModel(record.locationModel)) return MsgCellKind::Location;
      if (hasRecordModel(record.replyOneMsgModel)) return MsgCellKind::Reply;
      if (hasRecordModel(record.cloudFileModel)) return MsgCellKind::CloudFile;
      if (record.isRobotImgTxtMsg()) return MsgCellKind::RobotImgTxt;
      if (record.isRobotFileMsg()) return MsgCellKind::File;
      if (record.isRobotPicMsg()) return MsgCellKind::Picture;
      if (isHyperlinkBody(record.msg_body)) return MsgCellKind::Hyperlink;
      return plainTextKind(record);
    case store::kMsgTypePic: return MsgCellKind::Picture;
    case store::kMsgTypeRecord: return MsgCellKind::Audio;
    case store::kMsgTypeVideo: return MsgCellKind::Video;
    case store::kMsgTypeFile: return MsgCellKind::File;
    // Links and faces are not looked at here, so in chat this type is NormalText whatever its
    // flags say.
    case store::kMsgTypeLongMsg: return MsgCellKind::NormalText;
    case store::kMsgTypeGroupInfo: return MsgCellKind::GroupInfo;
    case store::kMsgTypeImgtxt:
    case store::kMsgTypeWiki: return imgtxtKind(record);
    default: return MsgCellKind::None;
  }
}

// History tests neither the models, the robot flags nor the separator. A text record that chat
// shows as Location, Reply or Hyperlink comes out here as LinkText, FaceText or NormalText.
MsgCellKind msgCellKindForHistory(const store::ConvRecord& record) {
  switch (record.msg_type) {
    case store::kMsgTypeText:
    // isLongMsg decides here, not msg_type: either type becomes NormalText when it is true and
    // follows the link and face flags when it is false.
    case store::kMsgTypeLongMsg: return record.isLongMsg() ? MsgCellKind::NormalText : plainTextKind(record);
    case store::kMsgTypePic: return MsgCellKind::Picture;
    case store::kMsgTypeRecord: return MsgCellKind::Audio;
    case store::kMsgTypeVideo: return MsgCellKind::Video;
    case store::kMsgTypeFile: return MsgCellKind::File;
    case store::kMsgTypeGroupInfo: return MsgCellKind::GroupInfo;
    case store::kMsgTypeImgtxt:
    case store::kMsgTypeWiki: return imgtxtKind(record);
    default: return MsgCellKind::None;
  }
}

// These have to match the identifiers the builders below pass to dequeueOrMake. Location has none
// because its cells are made anew each time and do not go through the reuse queue. The switch has
// no default, so compilers that check enum switches can report a kind added without a case.
const char* reuseIdentifierOf(MsgCellKind kind) {
  switch (kind) {
    case MsgCellKind::None:
    case MsgCellKind::Location: return "";
    case MsgCellKind::Reply: return kReplyToCellID;
    case MsgCellKind::CloudFile: return kCloudFileMsgCellID;
    case MsgCellKind::RobotImgTxt: return kNewImgTxtCellID;
    case MsgCellKind::File: return kFileMsgCellID;
    case MsgCellKind::Picture: return kPicMsgCellID;
    case MsgCellKind::Hyperlink: return kHyperlinkCellID;
    case MsgCellKind::LinkText: return kLinkTextCellID;
    case MsgCellKind::FaceText: return kFaceTextCellID;
    case MsgCellKind::NormalText: return kNormalTextCellID;
    case MsgCellKind::Audio: return kAudioMsgCellID;
    case MsgCellKind::Video: return kVideoMsgCellID;
    case MsgCellKind::GroupInfo: return kGroupInfoMsgCellID;
    case MsgCellKind::ImgTxt: return kImgtxtSubcellId;
  }
  return "";
}

// ---- building ----

namespace {

using Attach = ChatCellHooks::Attach;
using CellPtr = std::shared_ptr<ui::TableViewCell>;

// A queued cell as it is, or a new one with its own hooks and then the
// common gesture.
template <class Cell>
CellPtr dequeueOrMake(ui::TableView& table, const char* identifier, const ChatCellHooks& hooks,
                      std::initializer_list<const Attach*> own, bool common = true) {
  // A queued cell already carries the hooks from when it was made, and attaching here too would
  // run each hook again on every reuse. A hook must therefore not depend on the row the cell was
  // first made for.
  if (CellPtr queued = table.dequeueReusableCell(identifier)) return queued;
  auto cell = std::make_shared<Cell>(identifier);
  for (const Attach* hook : own) ChatCellHooks::attach(*hook, *cell);
  if (common) ChatCellHooks::attach(hooks.addCommonGesture, *cell);
  return cell;
}

CellPtr makeLocationCell(const ChatCellHooks& hooks) {
  // The slot is copied once, so the test and the call below use the same function even if it is
  // replaced in between. An empty slot, or a null from it, ends in nullptr with no gesture
  // attached.
  const auto make = chatCellSlots().makeLocationCell;
  CellPtr cell = make ? make() : nullptr;
  if (!cell) return nullptr;
  ChatCellHooks::attach(hooks.addMapViewGesture, *cell);
  ChatCellHooks::attach(hooks.addCommonGesture, *cell);
  return cell;
}

// The cells both screens build alike.
CellPtr sharedKindCell(ui::TableView& table, MsgCellKind kind, const ChatCellHooks& hooks) {
  switch (kind) {
    case MsgCellKind::LinkText: return dequeueOrMake<LinkTextMsgCell>(table, kLinkTextCellID, hooks, {});
    case MsgCellKind::FaceText: return dequeueOrMake<FaceTextMsgCell>(table, kFaceTextCellID, hooks, {});
    case MsgCellKind::NormalText: return getNormalTextCell(table, hooks);
    case MsgCellKind::Audio:
      return dequeueOrMake<AudioMsgCell>(table, kAudioMsgCellID, hooks, {&hooks.addPlayAudioToCell});
    case MsgCellKind::Video:
      return dequeueOrMake<VideoMsgCell>(table, kVideoMsgCellID, hooks, {&hooks.addSingleTapToVideoOfCell});
    case MsgCellKind::GroupInfo:
      // The false leaves out the common gesture, and with no hooks of its own either, this cell
      // gets none.
      return dequeueOrMake<GroupInfoMsgCell>(table, kGroupInfoMsgCellID, hooks, {}, false);
    case MsgCellKind::ImgTxt: return dequeueOrMake<ImgtxtMsgCell>(table, kImgtxtSubcellId, hooks, {});
    // None ends here from both screens, so an unknown msg_type gives nullptr instead of a cell.
    default: return nullptr;
  }
}

}  // namespace

CellPtr getMsgCell(ui::TableView& table, store::ConvRecord& record, const ChatCellHooks& hooks) {
  const MsgCellKind kind = msgCellKindForChat(record);
  switch (kind) {
    case MsgCellKind::Location: return makeLocationCell(hooks);
    case MsgCellKind::Reply:
      return dequeueOrMake<ZRReplyToOneMsgCellTableViewCellArc>(table, kReplyToCellID, hooks,
                                                                {&hooks.addJumpToViewGesture});
    // Cloud files and plain files use one class under two identifiers. Plain file cells also get
    // the gesture that stops a download, so a shared identifier could bring a cell from the queue
    // with the wrong set of gestures.
    case MsgCellKind::CloudFile:
      return dequeueOrMake<NewFileMsgCell>(table, kCloudFileMsgCellID, hooks, {&hooks.addGestureToFile});
    case MsgCellKind::RobotImgTxt:
      return dequeueOrMake<NewImgTxtMsgCell>(table, kNewImgTxtCellID, hooks, {&hooks.addImgTxtViewGesture});
    case MsgCellKind::File: return getNewFileMsgCell(table, hooks);
    case MsgCellKind::Picture: return getPicMsgCell(table, hooks);
    case MsgCellKind::Hyperlink:
      return dequeueOrMake<HyperlinkCell>(table, kHyperlinkCellID, hooks, {&hooks.addSingleTapToHyperlink});
    default: return sharedKindCell(table, kind, hooks);
  }
}

CellPtr getHistoryMsgCell(ui::TableView& table, store::ConvRecord& record, const ChatCellHooks& hooks) {
  const MsgCellKind kind = msgCellKindForHistory(record);
  switch (kind) {
    case MsgCellKind::Picture:
      return dequeueOrMake<PicMsgCell>(table, kPicMsgCellID, hooks, {&hooks.addSingleTapToPicViewOfCell});
    case MsgCellKind::File:
      // Chat uses this identifier too, but the stop-download gesture is not attached here. One
      // table must not be served by both screens' functions, or a queued cell would bring the
      // other's gestures.
      return dequeueOrMake<NewFileMsgCell>(table, kFileMsgCellID, hooks, {&hooks.addGestureToFile});
    default: return sharedKindCell(table, kind, hooks);
  }
}

CellPtr getNormalTextCell(ui::TableView& table, const ChatCellHooks& hooks) {
  return dequeueOrMake<NormalTextMsgCell>(table, kNormalTextCellID, hooks, {});
}

CellPtr getPicMsgCell(ui::TableView& chatTable, const ChatCellHooks& hooks) {
  return dequeueOrMake<PicMsgCell>(chatTable, kPicMsgCellID, hooks, {&hooks.addSingleTapToPicViewOfCell});
}

CellPtr getNewFileMsgCell(ui::TableView& chatTable, const ChatCellHooks& hooks) {
  return dequeueOrMake<NewFileMsgCell>(chatTable, kFileMsgCellID, hooks,
                                       {&hooks.addGestureToFile, &hooks.addGestureToStopFileDownload});
}

// ---- the generic cell ----

namespace {

template <typename V, typename... Args>
std::shared_ptr<V> genericTagged(int tag, Args&&... args) {
  // The builders below store no pointers to the parts, so the tag is what identifies a view
  // afterwards and has to be distinct within the cell.
  auto view = std::make_shared<V>(std::forward<Args>(args)...);
  view->setTag(tag);
  return view;
}

ui::Image stretchable(const char* name, const ui::EdgeInsets& caps) {
  return MessageView::resizeImageWithCapInsets(caps, foundation::StringUtil::getImageByResName(name));
}

// Sets the label's tag itself, so callers pass it untagged. The cap insets keep the background's
// edges unstretched while its middle grows with the text.
std::shared_ptr<ui::ImageView> badge(int tag, int textTag, const std::shared_ptr<ui::Label>& text) {
  auto view = genericTagged<ui::ImageView>(tag, stretchable("date_bg.png", ui::EdgeInsets{7, 5, 7, 5}));
  text->setTag(textTag);
  view->addSubview(text);
  return view;
}

std::shared_ptr<ui::ImageView> bubbleView(int tag, const char* image, const char* highlighted) {
  // Both images use the same caps, so the bubble's edges stretch alike when it switches to the
  // highlighted one.
  const ui::EdgeInsets caps{30, 22, 9, 22};
  auto view = genericTagged<ui::ImageView>(tag, stretchable(image, caps));
  view->setHighlightedImage(stretchable(highlighted, caps));
  view->setUserInteractionEnabled(true);
  return view;
}

// Builds the file, picture, voice, text, face-text and link-text parts together under one body.
// None gets a frame or is hidden here, so whoever fills the cell has to lay out the wanted part
// and keep the others out of sight.
std::shared_ptr<ui::View> genericBody() {
  auto body = genericTagged<ui::View>(msgtag::kBody);
  body->setUserInteractionEnabled(true);

  auto file = genericTagged<ui::View>(msgtag::kFile);
  auto icon = genericTagged<ui::ImageView>(msgtag::kFileIcon);
  icon->setContentMode(ui::ContentMode::ScaleAspectFit);
  auto iconText = genericTagged<ui::Label>(msgtag::kFileIconText);
  iconText->setBackgroundColor(ui::Color::clearColor());
  iconText->setTextAlignment(ui::TextAlignment::Center);
  iconText->setFont(ui::Font::systemFont(16));
  icon->addSubview(iconText);
  file->addSubview(icon);
  auto name = genericTagged<ui::Label>(msgtag::kFileName);
  name->setLineBreakMode(ui::LineBreakMode::TruncateMiddle);
  name->setFont(ui::Font::systemFont(12));
  name->setTextColor(ui::Color::whiteColor());
  name->setTextAlignment(ui::TextAlignment::Center);
  name->setBackgroundColor(ui::Color::blackColor().withAlpha(0.5));
  // Added after the icon, so the name lies on top where they overlap, its white letters on
  // half-transparent black.
  file->addSubview(name);
  body->addSubview(file);

  auto picture = genericTagged<IrregularView>(msgtag::kPic);
  picture->setContentMode(ui::ContentMode::ScaleAspectFit);
  auto progress = genericTagged<ui::ProgressView>(msgtag::kPicProgress);
  progress->setProgress(0);
  picture->addSubview(progress);
  body->addSubview(picture);

  auto voice = genericTagged<ui::Button>(msgtag::kVoice);
  voice->addSubview(genericTagged<ui::ImageView>(msgtag::kVoiceWave));
  auto seconds = genericTagged<ui::Label>(msgtag::kVoiceSeconds);
  seconds->setBackgroundColor(ui::Color::clearColor());
  seconds->setFont(ui::Font::systemFont(16));
  voice->addSubview(seconds);
  body->addSubview(voice);

  auto text = genericTagged<ui::Label>(msgtag::kText);
  text->setFont(ui::Font::systemFont(16));
  text->setNumberOfLines(0);
  text->setBackgroundColor(ui::Color::clearColor());
  body->addSubview(text);

  auto faces = genericTagged<TextMessageView>(msgtag::kFaceText);
  // A screen 320 wide gives 320 − 111 = 209. The width is read once, when the cell is built, and
  // nothing here renews it if the screen width changes.
  faces->setMaxWidth(foundation::UIAdapterUtil::getDeviceMainScreenWidth() - 111);
  faces->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  body->addSubview(faces);

  body->addSubview(genericTagged<TextLinkView>(msgtag::kLinkText));
  return body;
}

}  // namespace

// Attaches no hooks, unlike dequeueOrMake, so gestures are left to the caller. Later subviews lie
// above earlier ones, which makes the order of the addSubview calls matter.
std::shared_ptr<ParentMsgCell> talkSessionUtil::tableViewCellWithReuseIdentifier(const std::string& reuseIdentifier) {
  using foundation::StringUtil::getImageByResName;
  auto cell = std::make_shared<ParentMsgCell>(ui::TableViewCellStyle::Default, reuseIdentifier);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->setOpaque(true);
  ui::View& content = cell->contentView();

  auto time = std::make_shared<ui::Label>();
  time->setBackgroundColor(ui::Color::clearColor());
  time->setFont(ui::Font::systemFont(12));
  time->setTextAlignment(ui::TextAlignment::Center);
  time->setTextColor(ui::Color::whiteColor());
  content.addSubview(badge(msgtag::kDateBadge, msgtag::kDateText, time));

  std::shared_ptr<ui::ImageView> head = foundation::UserDisplayUtil::getUserLogoView();
  head->setTag(msgtag::kHead);
  head->setUserInteractionEnabled(true);
  auto name = genericTagged<ui::Label>(msgtag::kName);
  name->setFrame(ui::Rect(0, 40, 40, 20));
  name->setHidden(true);
  name->setBackgroundColor(ui::Color::clearColor());
  name->setFont(ui::Font::boldSystemFont(12));
  name->setTextAlignment(ui::TextAlignment::Center);
  head->addSubview(name);
  content.addSubview(head);

  auto status = genericTagged<ui::View>(msgtag::kStatus);
  // The fail mark and the new-message mark start hidden and the spinner is not started here, so a
  // fresh cell reports no status until something sets one.
  auto fail = genericTagged<ui::Button>(msgtag::kFailMark);
  fail->setImage(getImageByResName("send_msg_fail.gif"), ui::kControlStateNormal);
  fail->setImage(getImageByResName("send_msg_fail_down.gif"), ui::kControlStateHighlighted);
  fail->setImage(getImageByResName("send_msg_fail_down.gif"), ui::kControlStateSelected);
  fail->setHidden(true);
  status->addSubview(fail);
  status->addSubview(genericTagged<ui::ActivityIndicatorView>(msgtag::kSpinner, ui::ActivityIndicatorStyle::Gray));
  auto newMark = genericTagged<ui::ImageView>(msgtag::kNewMark, getImageByResName("new_msg_icon.png"));
  newMark->setFrame(ui::Rect(10, 16, 8, 8));
  newMark->setHidden(true);
  status->addSubview(newMark);
  content.addSubview(status);

  // Every generic cell carries both bubbles, and neither is hidden yet. They go in before the body
  // so that the message content is drawn over them.
  content.addSubview(bubbleView(msgtag::kSndBubble, "bubbleSelf.png", "bubbleSelfDown.png"));
  content.addSubview(bubbleView(msgtag::kRcvBubble, "bubble.png", "bubbleDown.png"));
  content.addSubview(genericBody());

  auto notice = std::make_shared<ui::Label>();
  // Unlike the date and the receipt tip, this label may wrap over any number of lines, so its
  // badge has to be sized from the wrapped text.
  notice->setNumberOfLines(0);
  notice->setLineBreakMode(ui::LineBreakMode::WordWrap);
  notice->setBackgroundColor(ui::Color::clearColor());
  notice->setFont(ui::Font::systemFont(14));
  notice->setTextColor(ui::Color::whiteColor());
  content.addSubview(badge(msgtag::kGroupInfo, msgtag::kGroupInfoText, notice));

  auto tip = std::make_shared<ui::Label>();
  tip->setBackgroundColor(ui::Color::clearColor());
  tip->setTextAlignment(ui::TextAlignment::Center);
  tip->setFont(ui::Font::systemFont(12));
  tip->setTextColor(ui::Color::whiteColor());
  content.addSubview(badge(msgtag::kReceiptTip, msgtag::kReceiptTipText, tip));
  return cell;
}

}  // namespace chat
