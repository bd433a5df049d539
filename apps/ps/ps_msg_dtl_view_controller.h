// PSMsgDtlViewController: the chat screen of one service account (the hot
// news account), one instance for the process. It pages the account's
// messages by 10 (texts and pictures as chat bubbles, news as article cards),
// appends arrivals, copies and deletes by long press, opens articles and
// links, and sends texts; its footer holds the text input and the account's
// menu (buttons opening web pages, sending click commands or a pop-up list
// of sub-entries) and follows the keyboard, growing to three lines.
//
// The opener sets serviceModel and needRefresh and pushes it; the shell's
// `open PSMsgDtlViewController account=ID` does the same. New messages are
// observed from the opening (once, however often it is opened) until the
// back button. The list, its cards, the long-press menu and sending are
// PSMsgTable's, shared with the chat screen's account mode; here are the
// paging by pulling, the chat cells, the footer and the bar buttons. Main
// thread, but for the article picture fetches.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/ps/ps_msg_table.h"
#include "apps/public_service_dao.h"
#include "platform/ui/index_path.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}  // namespace platform

namespace platform::ui {
class ActivityIndicatorView;
class Button;
class DropDownMenu;
}  // namespace platform::ui

namespace chat {
class InputTextView;
}  // namespace chat

namespace apps {

class PSMsgDtlViewController : public platform::ui::ViewController,
                               public platform::ui::TableViewDataSource,
                               public platform::ui::TableViewDelegate,
                               public platform::ui::TextViewDelegate,
                               public platform::ui::OpenArgumentsReceiver,
                               public PSMsgTable {
 public:
  static constexpr char kClassName[] = "PSMsgDtlViewController";
  static constexpr double kFooterHeight = 50;
  static constexpr double kFieldHeight = 34;
  // A new message scrolls the list to its end only when the list is shown
  // within this many points of its end.
  static constexpr double kFollowDistance = 900;
  // The input mode's menu toggle (for the shell's taps).
  static constexpr int kTagMenuToggle = 4101;

  // The one instance, made on first use.
  static std::shared_ptr<PSMsgDtlViewController> getPSMsgDtlViewController();
  const char* className() const override { return kClassName; }
  ~PSMsgDtlViewController() override;

  ServiceModel serviceModel;
  bool needRefresh = false;
  // {"account": the account id}: that account's record, needRefresh set.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // ---- the list ----
  const std::vector<PSMsgItem>& msgList() const { return msgList_; }
  std::int32_t totalCount() const { return totalCount_; }
  std::int32_t limit() const { return limit_; }
  std::int32_t offset() const { return offset_; }
  bool isLoading() const { return isLoading_; }
  platform::ui::TableView* msgTable() const { return msgTable_.get(); }
  platform::ui::Button* backButton() const { return backButton_.get(); }
  platform::ui::Button* tableBackGroudButton() const { return tableBackGroudButton_.get(); }
  // The first page: the newest 10 (all when fewer).
  void getPsMsgDtl();
  // The 10 before the loaded ones (or the rest), put in front.
  void getHistoryRecord();
  // The table pulled above its top: the next older page 0.5 s later, when
  // there is one and none is loading.
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;
  // CONVERSATION_NOTIFICATION: a new message of the shown account appended.
  void handleCmd(const platform::Notification& n);
  // The back button: stops observing new messages, pops.
  void backButtonPressed();

  // ---- long-press menu (sections from 1) ----
  // "copy" (for every bubble; a picture's copies nothing) and "delete",
  // 0.05 s later, over the row's bubble or at x 160 of a news row.
  void showMenu(platform::ui::IndexPath indexPath);
  std::optional<platform::ui::IndexPath> editIndexPath() const { return editIndexPath_; }
  using PSMsgTable::canPerformAction;

  // ---- sending ----
  // The trimmed input stored, shown and sent (send state 1 or 3). A text
  // whose request would not fit one command is refused before storing: the
  // input keeps it and the too-long tip shows. False when nothing was sent.
  bool sendPSMessage();

  // ---- the footer ----
  chat::InputTextView* messageTextField() const { return messageTextField_.get(); }
  platform::ui::View* footerView() const { return footerView_.get(); }
  platform::ui::View* listMenu() const { return listMenu_.get(); }
  platform::ui::Button* hideListMenuBtn() const { return hideListMenuBtn_.get(); }
  const platform::Array& menuBtns() const { return menuBtns_; }
  bool hasListMenu() const { return !menuBtns_.empty(); }
  bool isMenuMode() const;
  double keyboardH() const { return keyboardH_; }
  // The menu buttons, in order.
  std::vector<platform::ui::Button*> menuButtons() const;
  void initFootView();
  void getPSMenuList();
  void refreshFooterView();
  void setFooterView();
  // Either toggle button: menu mode <-> input mode.
  void clickOnListMenuBtn();
  void clickOnMenuBtn(std::size_t index);
  // A "view" entry opens its trimmed address, a "click" entry sends its key
  // as the account's menu message (not stored); anything else does nothing.
  void pushMenuItem(const platform::Value& entry);
  platform::ui::DropDownMenu* popupMenu() const;
  // The layout for the typed text: up to three lines grow the bar.
  void textViewDidChange(platform::ui::TextView& view) override;
  // The return key sends instead of breaking the line.
  bool shouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                               const std::string& text) override;
  void autoMovekeyBoard(double height);

  // ---- table ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

  // Clears the instance between tests.
  void resetForTesting();

 protected:
  std::vector<PSMsgItem>& psItems() override { return msgList_; }
  platform::ui::TableView* psTable() const override { return msgTable_.get(); }
  const ServiceModel* psAccount() const override { return &serviceModel; }
  std::optional<platform::ui::IndexPath>& psEditIndexPath() override { return editIndexPath_; }
  platform::ui::ViewController* psController() override { return this; }
  std::weak_ptr<PSMsgTable> psWeak() override;
  bool offersCopy(const store::ConvRecord&) const override { return true; }

 private:
  PSMsgDtlViewController() = default;
  void refreshBackButton();
  void showListMenu(bool menuMode);
  void layoutBar(double extra);

  std::vector<PSMsgItem> msgList_;
  std::int32_t totalCount_ = 0;
  std::int32_t loadCount_ = 0;
  std::int32_t limit_ = 0;
  std::int32_t offset_ = 0;
  bool isLoading_ = false;
  bool observingMessages_ = false;
  std::optional<platform::ui::IndexPath> editIndexPath_;
  std::shared_ptr<platform::ui::TableView> msgTable_;
  std::shared_ptr<platform::ui::ActivityIndicatorView> loadingIndic_;
  std::shared_ptr<platform::ui::Button> tableBackGroudButton_;
  std::shared_ptr<platform::ui::Button> backButton_;

  platform::Array menuBtns_;
  std::shared_ptr<platform::ui::View> footerView_;
  std::shared_ptr<platform::ui::View> subfooterView_;
  std::shared_ptr<platform::ui::View> listMenu_;
  std::shared_ptr<platform::ui::Button> hideListMenuBtn_;
  std::shared_ptr<platform::ui::View> linebreakView_;
  std::shared_ptr<chat::InputTextView> messageTextField_;
  std::shared_ptr<platform::ui::Button> sendButton_;
  std::weak_ptr<platform::ui::DropDownMenu> popup_;
  double keyboardH_ = 0;
};

// Registers the screen (always the one instance). Idempotent; at launch.
void installPSMsgDtlScreen();

}  // namespace apps
