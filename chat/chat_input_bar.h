// ChatInputBar: the bottom of the chat screen: the voice/text switch, the
// growing text input with its quoted-reply line, the face and "+" buttons
// and the panels that slide up in place of the keyboard; the frame rules
// that follow the keyboard, the status bar and the screen size; the face
// pages; the group-name prompt bar; presence changes and late user
// information of the shown records. Its views are ChatScreenState's, built
// once with the shared screen (initControls). Main thread, except where a
// handler says otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "message/voice/function_button_model.h"
#include "platform/ui/geometry.h"
#include "platform/ui/image.h"
#include "platform/ui/text_utf16.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class Button;
class ImageView;
class PageControl;
class PopoverController;
class ScrollView;
class View;
class ViewController;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace chat {

class talkSessionViewController;
class ChatPanels;
class InputTextView;

// Features of the input bar that later work fills in. An empty slot logs and
// does nothing. Fill them at launch with updateChatInputSlots.
struct ChatInputSlots {
  // "@" typed in a group: the mention picker with the members that can be
  // mentioned and where the "@" is (UTF-16 range of the input).
  std::function<void(talkSessionViewController& screen, const std::vector<std::shared_ptr<store::Emp>>& members,
                     platform::ui::TextRange range)>
      chooseTip;
  // The voice-type chooser shown in the popover in receipt mode 1.
  std::function<std::shared_ptr<platform::ui::ViewController>(talkSessionViewController& screen)>
      audioTypeChooser;
  // A picture pasted into the input: ask whether to send it, and send it.
  std::function<void(talkSessionViewController& screen, const platform::ui::Image& picture)> alertSendCopyPic;
  // The group rename screen (pushed by class name until it exists).
  std::function<void(talkSessionViewController& screen)> openModifyGroupName;
  // A pending quoted reply ended: what the quoting feature keeps is dropped.
  std::function<void(talkSessionViewController& screen)> replyCancelled;
  // The hold-to-talk button's touch events (down, drags, ups).
  std::function<void(talkSessionViewController& screen, std::uint32_t controlEvent)> holdToTalk;
};

ChatInputSlots chatInputSlots();
void updateChatInputSlots(const std::function<void(ChatInputSlots&)>& change);

// Fixed heights of the bar.
inline constexpr double kInputLineHeight = 45;
inline constexpr double kFooterRestHeight = 50;
inline constexpr double kPanelHeight = 216;
inline constexpr double kTextLineHeight = 34;
inline constexpr double kFooterHeight = 310;
inline constexpr double kSubfooterHeight = 260;
inline constexpr double kTableGap = 15;
inline constexpr double kReplyLabelHeight = 35;
// The input's height past three lines.
inline constexpr double kInputMaxHeight = 70;

// Tags of the bar's views (the shell finds them by "#tag").
inline constexpr int kTagFooter = 3901;
inline constexpr int kTagMessageTextField = 3902;
inline constexpr int kTagTalkButton = 3903;
inline constexpr int kTagIconButton = 3904;
inline constexpr int kTagPicButton = 3905;
inline constexpr int kTagPressButton = 3906;
inline constexpr int kTagSendButton = 3907;
inline constexpr int kTagModifyGroupNameButton = 3908;
// The face panel (its keys tagged by face index), the function panel and
// the face pages' dots.
inline constexpr int kTagFaceScrollview = 3915;
inline constexpr int kTagAddScrollview = 3916;
inline constexpr int kTagFacePageControl = 3917;
// The subfooter view a menu bar occupies (removed when no menu shows).
inline constexpr int kTagMenuBarSlot = 4000;
// The recording overlays' hint labels.
inline constexpr int kTagRecordHint = 11;

// The 136 face codes in panel order.
const std::vector<std::string>& chatFaceCodes();
// Faces per panel page: on a phone 36 when the longer screen side is 736,
// else 32; on a pad 40 in portrait, else 56.
int chatFacePageSize(bool isPad, platform::ui::Size screen);
// The codes with "sc" (the delete key) ending each full page of `pageSize`.
std::vector<std::string> chatFacePages(int pageSize);

class ChatInputBar {
 public:
  explicit ChatInputBar(talkSessionViewController& screen);
  ~ChatInputBar();
  ChatInputBar(const ChatInputBar&) = delete;
  ChatInputBar& operator=(const ChatInputBar&) = delete;

  // ---- set-up ----
  // Builds every view of the bar once (later calls do nothing); needs the
  // screen's view.
  void initControls();
  // At every showing: texts of the bar, the voice switch offered, the input
  // line laid out for the chat, keyboard observers registered, and the
  // long-lived observers (status bar, late user information) once.
  void screenWillAppear();
  // At hiding: keyboard observers removed, the face panel closed, the
  // keyboard hidden.
  void screenWillDisappear();
  // The long-lived observers go (the back button).
  void removeLongLivedObservers();
  void refreshViews();
  void showAndHideRecordBtn();

  // ---- buttons ----
  void talkAction();
  void moodIconAction();
  void chooseItemAction();
  void menuAction();
  void tableBackGroudAction();
  void hiddenSubMenuAction();
  void popover();
  void dismissListenMode();

  // ---- keyboard ----
  void keyboardWillShow(const platform::Notification& n);
  void keyboardWillHide(const platform::Notification& n);
  void latershow(const std::string& heightText);
  void autoMovekeyBoard(double height);

  // ---- the input ----
  void textViewDidBeginEditing();
  void textViewDidEndEditing() {}
  void textViewDidChange();
  // A chat's draft put in: the input (and the hold-to-talk button in its
  // place) takes that text's height, not the one the last chat's text left
  // on the shared screen.
  void fitToDraft();
  // False refuses the change (a line break sends instead).
  bool shouldChangeText(platform::ui::TextRange range, const std::string& replacement);
  void hideTextView();
  void showTextView();
  void setFooterView();
  // The container gets `frame` (35 taller while the reply line shows) and
  // the input (0, 35 or 0, width, height) inside it.
  void setTextViewFrame(const platform::ui::Rect& frame);
  // The input `c` tall at its one-to-three-line place, the footer grown or
  // shrunk by the difference.
  void setInputHeight(double c);
  void growFooter(double diff);
  // 35 while the container and the reply line both show, else 0.
  double getReplyMsgLabelHeight() const;
  // Shows the quoted-reply line with `text` and takes 35 points for it.
  void showReplyMessage(const std::string& text);
  // Hides the reply line and gives the 35 points back; nothing when none
  // is pending.
  void cancelReplyMessage();
  bool isReplyPending() const;

  // ---- layout ----
  static double getSelfViewHeight();
  void reCalculateFrame();
  // On a pad: every bar view for the screen width.
  void viewWillLayoutSubviews();
  void loadFaceArray();
  void prepareFaceArray();

  // ---- group-name prompt bar ----
  void initModifyGroupNameButton();
  void showModifyGroupNameButton();
  void hideModifyGroupNameButton();
  void displayModifyGroupNameButton();
  // The chat table's top inset follows the group-name bar.
  void keepRowsClearOfGroupNameBar();
  void openModifyGroupNameVC();
  void cancelSomeStatus();
  // convId's setter: the same id changes nothing; another first ends the
  // old conversation's transient states.
  void setConvId(const std::string& convId);

  // ---- presence and user information (any thread) ----
  void empStatusChange(const platform::Notification& n);
  void processGetUserInfoFromBQ(const platform::Notification& n);
  void reloadTableData();

  // The face and function panels' contents.
  ChatPanels& panels() { return *panels_; }

  // ---- views not in ChatScreenState ----
  InputTextView* inputTextView() const;
  platform::ui::Button* sendButton() const { return sendButton_.get(); }
  platform::ui::ScrollView* faceScrollview() const { return faceScrollview_.get(); }
  platform::ui::ScrollView* addScrollview() const { return addScrollview_.get(); }
  platform::ui::PageControl* pageControl() const { return pageControl_.get(); }
  platform::ui::View* modifyGroupNameButton() const;
  platform::ui::View* listenBanner() const { return listenBanner_.get(); }
  // The long-voice bar's view, and the recording overlays: 0 recording,
  // 1 too short, 2 release to cancel.
  platform::ui::View* longAudioView() const { return longAudioView_.get(); }
  platform::ui::View* recordOverlay(std::size_t i) const {
    return i < recordOverlays_.size() ? recordOverlays_[i].get() : nullptr;
  }
  platform::ui::PopoverController* popoverController() const { return popover_.get(); }
  // The last keyboard move scheduled by keyboardWillShow ran (tests).
  bool controlsBuilt() const { return built_; }

  // Back to the state before initControls (tests).
  void resetForTesting();

 private:
  class TextDelegate;
  class PopoverDelegate;
  // Footer and table for a panel open in place of the keyboard.
  void openPanel(platform::ui::Button& pressed, bool isFace);
  void showTypingMode();
  double containerHeight() const;
  double viewWidth() const;

  talkSessionViewController& screen_;
  std::shared_ptr<ChatPanels> panels_;
  bool built_ = false;
  bool longLivedObserved_ = false;
  std::shared_ptr<TextDelegate> textDelegate_;
  std::shared_ptr<PopoverDelegate> popoverDelegate_;
  std::shared_ptr<platform::ui::PopoverController> popover_;
  std::shared_ptr<platform::ui::Button> sendButton_;
  std::shared_ptr<platform::ui::ScrollView> faceScrollview_;
  std::shared_ptr<platform::ui::ScrollView> addScrollview_;
  std::shared_ptr<platform::ui::PageControl> pageControl_;
  // The earpiece-mode banner over the table (the navigation bar's earpiece
  // mark is the screen's listenModeView).
  std::shared_ptr<platform::ui::View> listenBanner_;
  std::shared_ptr<platform::ui::View> longAudioView_;
  std::shared_ptr<platform::ui::View> line1_;
  std::shared_ptr<platform::ui::Button> modifyGroupNameButton_;
  std::vector<std::shared_ptr<platform::ui::View>> recordOverlays_;
  // Bumped by every keyboard show or hide: a delayed move of an older one
  // does not run.
  std::uint64_t keyboardSerial_ = 0;
};

}  // namespace chat
