// The pinned-messages bar of the chat: when a chat opens with new messages,
// a 50-point bar across the top shows the newest pinned one among them (a
// receipt or read-confirmation message, a mention of the user or of all,
// or the entry that jumps to the first new message). Tapping it scrolls the
// chat to that message; each pinned message leaves the list once its row is
// shown, and the bar then shows the next one or hides. It exists only while
// "NeedImportantMsgSetTop" is on.
//
// ReceiptMsgUtil owns the bar and the list for the one chat screen, which it
// reaches through PinBarHost; the chat screen calls it at fixed points
// (building its controls, opening a chat, handing out each row, switching
// modes). Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/index_path.h"
#include "store/conv_record.h"

namespace platform::ui {
class TableView;
class View;
}  // namespace platform::ui

namespace broadcast {

// What the bar needs of the chat screen.
class PinBarHost {
 public:
  virtual ~PinBarHost() = default;
  // The view the bar lies on, across its top.
  virtual std::shared_ptr<platform::ui::View> view() = 0;
  virtual std::string convId() = 0;
  // Index of the record with that local message id in the screen's loaded
  // records; negative when it is not loaded.
  virtual std::int64_t getArrayIndexByMsgId(std::int32_t msgId) = 0;
  virtual platform::ui::IndexPath getIndexPathByIndex(std::int64_t index) = 0;
  virtual std::shared_ptr<platform::ui::TableView> chatTableView() = 0;
};

// The bar: the pin picture left of the title for a read-confirmation message
// (receipt flag 100), the title alone otherwise.
class CustomReceiptMsgButton : public platform::ui::Button {
 public:
  explicit CustomReceiptMsgButton(const platform::ui::Rect& frame);
  bool isDingMsg() const { return isDingMsg_; }
  void setIsDingMsg(bool ding);
  // Where the picture and the title go in a content rectangle.
  platform::ui::Rect imageRectForContentRect(const platform::ui::Rect& content) const;
  platform::ui::Rect titleRectForContentRect(const platform::ui::Rect& content) const;
  void layoutSubviews() override;

 private:
  bool isDingMsg_ = false;
};

class ReceiptMsgUtil {
 public:
  static constexpr double kBarHeight = 50;
  // The bar's view tag among the chat screen's own (39xx).
  static constexpr int kBarTag = 3918;
  // The title of the entry that jumps to the first new message.
  static constexpr const char* kJumpTitle = "点击跳转到第一条新消息";

  static ReceiptMsgUtil& getUtil();

  // The chat screen; held weakly.
  void setHost(std::weak_ptr<PinBarHost> host);

  // Creates the bar on the first call with the switch on; every call hides it.
  void addPinMsgButton();
  // Loads the open chat's pinned messages and new-message count.
  void getNewPinMsgs();
  // Shows the newest pinned message, or hides the bar when none is left.
  void displayRecentPinMsg();
  // The chat shows this record's row: it leaves the list.
  void deletePinMsg(const store::ConvRecord& record);
  void hidePinMsgButton();
  // The bar's tap: scrolls the chat so the shown message's row is in the
  // middle; a message outside the loaded rows is only logged.
  void scrollToMsg();
  std::string getPinMsgTip(const store::ConvRecord& record) const;

  // Oldest first; the bar shows the last.
  const std::vector<std::shared_ptr<const store::ConvRecord>>& pinMsgArray() const { return pinMsgArray_; }
  std::int32_t unreadMsgNumber() const { return unreadMsgNumber_; }
  const std::shared_ptr<CustomReceiptMsgButton>& pinMsgButton() const { return pinMsgButton_; }

  // Forgets the bar, the list and the host (a new chat screen, or tests).
  void reset();

 private:
  ReceiptMsgUtil() = default;
  std::shared_ptr<PinBarHost> host() const { return host_.lock(); }

  std::weak_ptr<PinBarHost> host_;
  std::shared_ptr<CustomReceiptMsgButton> pinMsgButton_;
  std::vector<std::shared_ptr<const store::ConvRecord>> pinMsgArray_;
  std::int32_t unreadMsgNumber_ = 0;
};

}  // namespace broadcast
