// ChatSelection: the chat screen's multi-select of messages. "menu_more" of
// the message menu enters it with the pressed message ticked; a tap on a
// row toggles its tick (the message table and the location cell do that);
// a bottom bar over the input bar deletes the selection from the device or
// forwards it, and the navigation bar's back key becomes "cancel".
//
// Group notices are never part of a selection. Deleting stops each
// message's running download and upload, as the single delete does.
//
// Main thread.
#pragma once

#include <memory>
#include <vector>

namespace platform::ui {
class Button;
class View;
}  // namespace platform::ui

namespace store {
class ConvRecord;
}

namespace chat {

class talkSessionViewController;

// Tags of the bar and its keys and of the "cancel" key (the shell taps them).
inline constexpr int kTagSelectionBar = 3951;
inline constexpr int kTagSelectionDelete = 3952;
inline constexpr int kTagSelectionForward = 3953;
inline constexpr int kTagSelectionCancel = 3954;
// The bar's height.
inline constexpr double kSelectionBarHeight = 50;

class ChatSelection {
 public:
  explicit ChatSelection(talkSessionViewController& screen);
  ~ChatSelection();
  ChatSelection(const ChatSelection&) = delete;
  ChatSelection& operator=(const ChatSelection&) = delete;

  // Builds the hidden bar in the input bar (once; the screen's controls
  // must exist).
  void addBottomBar();
  // Enters the mode with editRecord ticked; nothing without one.
  void editConvRecord();
  // Leaves the mode: ticks cleared, the back key and right items back.
  void cancelEditConvRecord();
  // The ticked records other than group notices, in list order.
  std::vector<std::shared_ptr<store::ConvRecord>> getSelectedRecords() const;

  // The delete key: nothing for an empty selection, else the confirmation.
  void clickBottomButton();
  // The action sheet: "delete" deletes, "cancel" leaves the mode.
  void showDeleteTips();
  void deleteSelectedConvRecords();
  // The forward key: a voice message or a picture without its big file
  // stops it with its alert; else the chooser opens with the selection.
  void forwardEditBtn();

  platform::ui::View* bottomToolBar() const { return bar_.get(); }

 private:
  talkSessionViewController& screen_;
  std::shared_ptr<platform::ui::View> bar_;
};

}  // namespace chat
