// ChatMenuBar: the menu bar in the chat screen's input line. A chat with a
// service account whose account has a stored menu, and the robot's chat
// when the robot has menu entries, get a switch key at the left of the input
// bar (tag kTagMenuSwitchKey) that swaps the text input for an IM_MenuView.
//
// For a service account this class is the bar's delegate: the stored menu's
// first-level entries are the bar's items, their "sub_button" entries its
// drop-up lists; a "view" entry opens its page (with the user's information
// for the account's own pages), a "click" entry sends its key to the account
// as a menu message (97 "menuMessage"), which is neither stored nor shown.
// For the robot the robot display fills the bar and is its delegate, through
// the chat's robot hooks. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "chat/im_menu_view.h"
#include "platform/value.h"

namespace apps {
struct ServiceMessage;
}

namespace chat {

class talkSessionViewController;

// The switch key and the separator beside it (the separator's tag is the
// input bar's menu slot, which the input bar removes in chats without menu).
inline constexpr int kTagMenuSwitchKey = 31;
inline constexpr const char* kMenuSwitchKeyImage = "Mode_texttolist.png";
inline constexpr const char* kMenuSwitchKeySelectedImage = "Mode_listtotext.png";

class ChatMenuBar : public MenuViewDelegate, public std::enable_shared_from_this<ChatMenuBar> {
 public:
  // The one chat screen's menu bar; lives for the process, as the screen.
  static std::shared_ptr<ChatMenuBar> shared();
  explicit ChatMenuBar(talkSessionViewController& screen);
  ~ChatMenuBar() override;
  ChatMenuBar(const ChatMenuBar&) = delete;
  ChatMenuBar& operator=(const ChatMenuBar&) = delete;

  // The switch key, its separator and the bar, made once and put back into
  // the input bar when a later chat has a menu again; the bar's items and
  // delegate set anew (robot or service account); an open list closed.
  void loadMenuView();
  // The bar, when it was made.
  IM_MenuView* menuView() const;

  // ---- the service account's menu (this class as the bar's delegate) ----
  void clickOrKeyAction(int index) override;
  // Entry `index`'s second-level titles (none out of range); an entry with
  // a list also shows the transparent button over the table that closes it.
  std::optional<std::vector<std::string>> upMenuItemsAtBottomIndex(int index) override;
  void selectedUpMenuItemAtIndex(int index, int bottomIndex) override;

  // An entry dictionary: "view" with a "url" opens the page, "click" with a
  // "key" sends it; anything else, or an empty address or key, does nothing.
  void menuActionBySelected(const platform::Value& entry);
  // A new web page titled with the account's name, with the user's
  // information (needUserInfo), pushed on the chat's navigation.
  void openWebUrlForService(const std::string& address);
  // The menu message through the connection; false when it did not go out
  // (logged by the connection).
  bool sendClickCommand(const apps::ServiceMessage& message);
  void displayTableBackGroudButtonForHiddenSubMenu();

 private:
  // The account's stored menu into firstMenuArray, subMenuArray and
  // allUpDatas, index for index.
  void loadServiceMenu();

  talkSessionViewController& screen_;
};

}  // namespace chat
