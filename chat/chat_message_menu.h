// ChatMessageMenu: the chat screen's long-press menu on a message. A 0.5 s
// press on a row remembers the message (editRecord) and shows the shared
// edit menu over its bubble; the menu asks canPerformAction for each of the
// twelve installed entries, so only those that suit the message show.
// Copy, delete, forward, download, collect and the pasted-picture dialog run
// here; recall and voice to text in ChatModes; "menu_more" starts the
// multi-select of ChatSelection. Reply, share and paste are installed and
// never offered.
//
// Mass chats (7) offer copy and delete of their own store; service-account
// chats keep their own display's menu.
//
// Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/edit_menu.h"
#include "platform/ui/geometry.h"
#include "chat/menu_anchor_view.h"

namespace platform {
struct Notification;
}

namespace platform::ui {
class GestureRecognizer;
class Image;
class ImageView;
class TableView;
class TableViewCell;
class View;
}  // namespace platform::ui

namespace store {
class ConvRecord;
}

namespace chat {

class talkSessionViewController;

// The menu's actions (the entries' selectors), in the menu's order.
inline constexpr char kMenuActionCopy[] = "copyAction:";
inline constexpr char kMenuActionDelete[] = "deleteAction:";
inline constexpr char kMenuActionForward[] = "Forwarding:";
inline constexpr char kMenuActionPaste[] = "pasteAction:";
inline constexpr char kMenuActionDownload[] = "downloadAction:";
inline constexpr char kMenuActionCollect[] = "collectAction";
inline constexpr char kMenuActionReply[] = "replyAction";
inline constexpr char kMenuActionShare[] = "shareToOtherApp";
inline constexpr char kMenuActionSaveToCloud[] = "savedTocloud";
inline constexpr char kMenuActionMore[] = "editConvRecord";

// Facts of the device and build the offer rules read besides the message.
struct MessageMenuFacts {
  std::int32_t talkType = 0;
  bool privateChat = false;       // the open conversation is a private chat
  bool supportCollection = false;
  bool belSar = false;            // the build with the cloud disk
  // Whether the cloud disk already holds the record's file (BelSar only).
  bool savedToCloud = false;
};

// The cloud disk's part of the menu, filled by the cloud disk module of the
// build that has one: whether the record's file is already there, and
// saving it. Unfilled, nothing counts as saved and the entry only logs.
struct CloudDiskMenuSlot {
  std::function<bool(const store::ConvRecord& record)> isSaved;
  std::function<void(talkSessionViewController& screen, const std::shared_ptr<store::ConvRecord>& record)> save;
};

class ChatMessageMenu {
 public:
  explicit ChatMessageMenu(talkSessionViewController& screen);
  ~ChatMessageMenu();
  ChatMessageMenu(const ChatMessageMenu&) = delete;
  ChatMessageMenu& operator=(const ChatMessageMenu&) = delete;

  // Once at launch: the input's pasted-picture dialog.
  static void install();
  // Fills (or, with an empty slot, clears) the cloud disk's part.
  static void setCloudDiskSlot(CloudDiskMenuSlot slot);

  // The entries of single, group and type-8 chats (title key, action), and
  // of mass chats.
  static std::vector<platform::ui::MenuItem> chatMenuItems();
  static std::vector<platform::ui::MenuItem> massMenuItems();
  // Whether the entry suits the record, by the offer rules (recall and voice
  // to text are ChatModes' rules and answer false here).
  static bool offers(std::string_view action, const store::ConvRecord& record, const MessageMenuFacts& facts);
  MessageMenuFacts facts() const;

  // ---- pressing and showing ----
  // The 0.5 s long press on the message table (once per table).
  void attachMessagePress(platform::ui::TableView& table);
  void myHandleTableviewCellLongPressed(platform::ui::GestureRecognizer& gesture);
  // Finds the pressed row (table coordinates) and remembers its message; the
  // menu shows 0.05 s later. False for no row, the loading row or a
  // service-account chat.
  bool prepareToShowCopyMenu(platform::ui::Point point);
  // The menu over the cell's bubble: centre + 5 for a received message, − 5
  // for a sent one, at the press height.
  void showCopyMenu(platform::ui::TableViewCell& cell, double pointY);
  // The edit menu's will-show and will-hide: the bubble highlighted while
  // the menu shows; hiding forgets the pressed message a turn later (after
  // the chosen entry has run).
  void menuDisplay();
  void menuHide();

  // Whether the shown menu can run `action` on editRecord, and running it.
  bool canPerformAction(std::string_view action) const;
  bool performAction(std::string_view action);

  // ---- actions on editRecord ----
  void copyAction();
  // No question asked: the store's row, its transfers and its shown row go.
  void deleteAction();
  void Forwarding();
  void downloadAction();
  // The favourites request with a new message id; "already_collected" only
  // when it went out, else "collect_failed".
  void collectAction();
  void pasteAction();
  // A picture pasted into the input: scaled to the screen, shown in the
  // "复制图片" dialog whose "确定" sends it as a picture (JPEG 0.5).
  void alertSendCopyPic(const platform::ui::Image& image);

  // Back to the state of a new screen (tests).
  void resetForTesting();

 private:
  using MenuResponder = MenuAnchorView<ChatMessageMenu>;
  friend MenuResponder;
  // The bubble of the pressed message's cell (204, or 205 when 204 hides).
  platform::ui::ImageView* pressedBubble() const;
  talkSessionViewController& screen_;
  std::shared_ptr<MenuResponder> responder_;
  std::weak_ptr<platform::ui::View> pressedCell_;
  bool shownByUs_ = false;
  int observerKey_ = 0;
};

// Shared with the history view's menu: a message cell's bubble (204, or 205
// when 204 is hidden; null when neither), a long message's stored text and
// a picture message's big picture, both read through the encrypted file
// store (empty, or the null picture, when absent or unreadable).
platform::ui::View* messageBubbleOf(platform::ui::View& cell);
std::string storedLongMessageText(const store::ConvRecord& record);
platform::ui::Image storedBigPicture(const store::ConvRecord& record);

// A message menu hid. The edit menu hides before it runs the chosen entry,
// so the pressed message is forgotten a turn later, once the entry has run.
// Nothing happens when the menu was not ours (`shownByUs` false); else the
// flag clears and `forget` runs a turn later while `alive` lives, unless the
// menu showed again or `pressedNow` answers another message by then.
void forgetPressedMessageAfterMenu(bool& shownByUs, std::weak_ptr<const void> alive,
                                   std::function<std::shared_ptr<const void>()> pressedNow,
                                   std::function<void()> forget);

// Removes a shown message of the chat from its store and its running
// download and upload, and its row from the screen's records (no reload).
// False when the record is not shown.
bool removeShownMessage(talkSessionViewController& screen, const std::shared_ptr<store::ConvRecord>& record);

}  // namespace chat
