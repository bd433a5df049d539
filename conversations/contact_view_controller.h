// contactViewController: the chats tab's root, the list of recent
// conversations. It loads the 100 most recent conversations once, then
// follows the store's events one conversation at a time (ConvListModel holds
// the data and the cmdId table), keeps the chats badge and the unread total
// (IM_UNREAD_NOTIFICATION) current, and offers the rows' swipe menu (pin,
// delete), the edit mode of the BelSar build, the "+" menu, the double-tap
// jump to the next unread row and the opening of an entry by its kind.
//
// It hosts, by composition, the objects of its other concerns: the search
// (ConvSearch), the connection-status title and reconnect header
// (ConvListStatus), the app row with its pending count (AppUnread) and the
// received-files folder watcher (DirectoryWatcher). It creates them in its
// constructor or view set-up and forwards to them; they reach back through
// the public operations below.
//
// One instance exists while the main tabs exist; registered as
// "contactViewController". Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "conversations/conv_list_model.h"
#include "conversations/tabbar_util.h"
#include "platform/notification_center.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conversation.h"

namespace platform::ui {
class Button;
class ImageView;
class View;
}  // namespace platform::ui

namespace foundation {
class uVarloNotification;
}

namespace conversations {

class AppUnread;
class ConvListStatus;
class ConvSearch;
class DirectoryWatcher;
class QueryResultCell;

class contactViewController : public platform::ui::ViewController,
                              public platform::ui::TableViewDataSource,
                              public platform::ui::TableViewDelegate,
                              public ChatsTabRoot {
 public:
  static constexpr char kClassName[] = "contactViewController";
  // Row height of every list row.
  static constexpr double kRowHeight = 74;
  // Reuse identifiers of the two row kinds.
  static constexpr char kConvCellId[] = "Cell1";
  static constexpr char kAppCellId[] = "appCell";

  // Takes the store, registers the observers and starts the folder watcher.
  explicit contactViewController(ConvListStore& store = ConvListStore::dao());
  ~contactViewController() override;
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // ---- Data and events ----------------------------------------------------
  ConvListModel& model() { return model_; }
  const std::vector<std::shared_ptr<store::Conversation>>& itemArray() const { return model_.items(); }
  // Full load on this thread / on the "refresh recent contact" queue, the
  // result handed to the main queue.
  void refreshData();
  void refreshDataAsync();
  // Re-sorts (when asked) and redisplays the whole table.
  void reloadData() { reloadDataWithSort(true); }
  void reloadDataWithSort(bool sort);
  void exeReloadData();
  // Redisplays the row of that index of itemArray when it is on screen; an
  // index out of range redisplays the whole table.
  void reloadDataAtIndex(int index);
  // One conversation moved from one row to another: that row alone is
  // drawn again, the rows between shift.
  void moveRow(std::size_t from, std::size_t to);
  // Counts the unread total again off the main thread and shows it. The
  // count starts kBadgeCoalesceSeconds after the first request, so a burst
  // of events makes one count; requests while one runs make one more.
  void changeBadgeValue();
  static constexpr double kBadgeCoalesceSeconds = 0.1;
  void showNoReadNum() { changeBadgeValue(); }
  // Chats badge (messages plus the first app's pending count), the "all
  // read" footer and IM_UNREAD_NOTIFICATION with `unread`.
  void displayAllUnreadMsgCount(std::int32_t unread);
  static void sendImUnreadMsgCountNotification(std::int32_t unread);
  // The "all read" button.
  void makeReaded();
  void setAllMsgToReadOfConv(const store::Conversation& conv);
  // Asks the server for the data of groups whose logo has fewer than two
  // members.
  static void autoGetGroupInfo(const std::vector<std::shared_ptr<store::Conversation>>& convs);

  // The notification handlers (public for the hosted objects and tests).
  void processNewConvNotification(const platform::Notification& n);
  // CONVERSATION_NOTIFICATION 35 (the id in the user info's "conv_id") and
  // 42, which the status object hands over.
  void groupMembersChanged(const platform::Notification& n);
  void readElsewhere(const foundation::uVarloNotification& n);
  void empStatusChange(const platform::Notification& n);
  void rcvOfflineMsgFinish();
  // The directory synced: rows whose partner it did not know are read again.
  void orgRefreshed(const platform::Notification& n);
  void helperCmd();

  // ---- Rows, menus, editing and opening -------------------------------------
  platform::ui::TableView* personTable() const { return personTable_.get(); }
  // Opens the entry from this list / from any screen, by its conv_type.
  void openConversation(const std::shared_ptr<store::Conversation>& conv) override;
  static void openConversation(const std::shared_ptr<store::Conversation>& conv, platform::ui::ViewController& from);
  // The double tap on the chats tab.
  void scrollToNextUnreadConv() override;

  // The swipe menu, as the row cells report it.
  void contextMenuDidShowInCell(QueryResultCell& cell);
  void contextMenuWillShowInCell(QueryResultCell& cell);
  void contextMenuWillHideInCell(QueryResultCell& cell);
  void contextMenuDidHideInCell(QueryResultCell& cell);
  bool shouldShowMenuOptionsViewInCell(QueryResultCell& cell);
  void contextMenuCellDidSelectMoreOption(QueryResultCell& cell);
  void contextMenuCellDidSelectDeleteOption(QueryResultCell& cell);
  void hideMenuOptionsAnimated(bool animated);
  bool customEditing() const { return customEditing_; }
  // Pin or unpin / hide the conversation (the swipe menu's two buttons).
  void togglePin(const std::shared_ptr<store::Conversation>& conv);
  void deleteConversation(const std::shared_ptr<store::Conversation>& conv);

  // Edit mode (BelSar build).
  void EditMode();
  void selectAllBtnClick();
  void deleteButton();
  bool isEditing() const { return editing_; }
  const std::vector<std::shared_ptr<store::Conversation>>& deleteArr() const { return deleteArr_; }

  // The "+" button and its menu entries.
  void addButtonPressed();
  void selectMenuItem1();
  void selectMenuItem2();
  void selectMenuItem3();

  // Shows / hides the main tab bar.
  void displayTabBar();
  void hideTabBar();

  // The earpiece-mode mark beside a screen's title (the chat screen uses it
  // too): a mark when the user listens through the earpiece, else null.
  static std::shared_ptr<platform::ui::ImageView> addListenModeView(platform::ui::ViewController& vc);
  static void setListenModeViewFrame(platform::ui::ImageView* mark, double titleWidth);

  // ---- Hosted objects ------------------------------------------------------
  ConvSearch* search() const { return search_.get(); }
  ConvListStatus* status() const { return status_.get(); }
  AppUnread* appUnread() const { return appUnread_.get(); }
  DirectoryWatcher* docWatcher() const { return docWatcher_.get(); }
  // Number of app rows (section 0 when not 0).
  std::size_t appRowCount() const;
  // The section of the conversations: 1 with app rows, else 0.
  std::size_t conversationSection() const { return appRowCount() > 0 ? 1 : 0; }

  // ---- Table data source and delegate
  // ----------------------------------------
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  bool canEditRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  bool shouldHighlightRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didDeselectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  // The end of a drag hides the search's background cover.
  void scrollViewDidEndDragging(platform::ui::ScrollView& scrollView, bool willDecelerate) override;

  // What the table was asked to redisplay (tests and the benchmark).
  struct ReloadCounts {
    int wholeTable = 0;  // reloadData of the table
    int rows = 0;        // single rows reloaded
    int badges = 0;      // unread totals shown
  };
  const ReloadCounts& reloadCounts() const { return reloadCounts_; }

 private:
  void fitListAboveTabBar();
  // Measures the received-files folder off main and sets the settings dot.
  void refreshReceivedFilesBadge();
  class Hosts;

  void registerObservers();
  void buildViews();
  void apply(const ListChange& change);
  void applyFullLoad(std::vector<std::shared_ptr<store::Conversation>> convs);
  std::shared_ptr<store::Conversation> conversationOfCell(QueryResultCell& cell);
  std::shared_ptr<store::Conversation> conversationAt(platform::ui::IndexPath indexPath) const;
  void setCustomEditing(bool on);
  void updateFooter(std::int32_t unread, std::int32_t total);
  void leaveEditMode();
  // Read in the store, hidden there and taken out of the list (the table is
  // the caller's).
  void hideFromList(const store::Conversation& conv);
  void openChatWithAccount(const std::string& userCode);

  ConvListModel model_;
  ConvListStore& store_;
  std::shared_ptr<platform::ui::TableView> personTable_;
  std::shared_ptr<platform::ui::View> footview_;
  std::shared_ptr<platform::ui::Button> readedButton_;
  std::shared_ptr<platform::ui::Button> leftButton_;
  std::shared_ptr<platform::ui::View> bottomToolBar_;
  std::shared_ptr<platform::ui::Button> editBtn_;
  std::shared_ptr<platform::ui::Button> chooseBtn_;
  std::shared_ptr<platform::ui::View> overlayView_;
  std::shared_ptr<platform::ui::ImageView> listenModeView_;
  std::shared_ptr<Hosts> hosts_;

  QueryResultCell* cellDisplayingMenuOptions_ = nullptr;
  // The conversation whose row shows the swipe menu.
  std::string menuConvId_;
  bool customEditing_ = false;
  bool customEditingAnimationInProgress_ = false;
  bool shouldDisableUserInteractionWhileEditing_ = false;
  bool editing_ = false;
  bool isRaZevu_ = false;
  std::vector<std::shared_ptr<store::Conversation>> deleteArr_;

  // Opens the swipe menu again on the conversation's row after the table
  // made its rows afresh.
  void reopenMenuOf(const std::string& convId);
  void countBadge();
  // Badge counting: one count at a time, a request during it runs one more.
  bool badgeScheduled_ = false;
  bool badgeCounting_ = false;
  bool badgeAgain_ = false;

  std::shared_ptr<ConvSearch> search_;
  std::shared_ptr<ConvListStatus> status_;
  std::shared_ptr<AppUnread> appUnread_;
  std::shared_ptr<DirectoryWatcher> docWatcher_;
  bool reloadQueued_ = false;
  // A load off the main thread is running; an event changed the list meanwhile.
  bool loadRunning_ = false;
  bool changedDuringLoad_ = false;

  ReloadCounts reloadCounts_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace conversations
