// ForwardingRecentViewController: where forwarded messages go. Reached by
// name ("ForwardingRecentViewController") and presented as the root of a
// navigation controller by every screen that forwards (the file assistant,
// the chat's pictures and places, favourites, the web view, a document
// handed over by another application). It lists "new chat" and the recent
// single chats and groups (at most 60), searches conversation titles when
// the search key is pressed, and asks before sending with an alert that
// names the size on mobile data.
//
// The records are copies of the caller's: each is stamped with the target
// (id, type, title) and handed to ForwardMsgUtil, which stores and sends
// them. Nothing to forward is refused when opened. A group the user left is
// refused, whether tapped here or in the picker; the target is checked
// again when the send is confirmed. A group known only on this device is
// created on the server first (47 under its own id) and the records follow
// once that creation's own answer came. "new chat" opens the member picker
// in mode 7 (13 for kind 102) to forward to new people.
//
// Main thread, except the search's store query (a serial queue per search;
// only the newest search's results show).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "connection/pending_request.h"
#include "platform/ui/alert.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/search_display_controller.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"

namespace platform {
struct Notification;
}
namespace platform::ui {
class Button;
}  // namespace platform::ui
namespace store {
class Conversation;
class ConvRecord;
class Emp;
}  // namespace store
namespace message {
class ForwardingDelegate;
}

namespace members {

class ForwardingRecentViewController : public platform::ui::ViewController,
                                       public platform::ui::TableViewDataSource,
                                       public platform::ui::TableViewDelegate,
                                       public platform::ui::SearchBarDelegate,
                                       public platform::ui::SearchDisplayDelegate,
                                       public platform::ui::AlertViewDelegate,
                                       public platform::ui::OpenArgumentsReceiver {
 public:
  using RecordPtr = std::shared_ptr<store::ConvRecord>;
  using ConvPtr = std::shared_ptr<store::Conversation>;

  static constexpr char kClassName[] = "ForwardingRecentViewController";
  const char* className() const override { return kClassName; }

  static constexpr double kRowHeight = 60;
  static constexpr double kSearchBarHeight = 40;
  static constexpr double kRecentHeaderHeight = 40;
  static constexpr char kGroupCellId[] = "groupCellID";
  // Forwards of one voice message or favourite: the picker is for one person.
  static constexpr std::int32_t kFromTypeOnePerson = 102;
  static constexpr char kFromMapScreen[] = "receiveMapViewController";
  static constexpr char kForwardToExistGroup[] = "FORWARD_TO_EXIST_GROUP";
  static constexpr char kSearchQueueName[] = "search Conv";

  ForwardingRecentViewController();
  ~ForwardingRecentViewController() override;

  // ---- Inputs ----
  RecordPtr forwardRecord;
  std::vector<RecordPtr> forwardRecordsArray;
  std::int32_t fromType = 0;
  std::weak_ptr<message::ForwardingDelegate> forwardingDelegate;
  bool isComeFromFileAssistant = false;
  bool isComeFromChatHistory = false;
  std::string fromWhere;

  // {"convRecord": a ConvRecord object, "forwardRecordsArray": ConvRecord
  // objects, "fromType", "fromWhere", "isComeFromFileAssistant",
  // "isComeFromChatHistory", "forwardingDelegate": a ForwardingDelegateRef}.
  // The records are copied. Refused when no record is given.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // A document another application handed over: the picker (by name)
  // presented over the window's root as for the file assistant's files.
  // False when no picker is registered or it refused the record.
  static bool presentForDocument(const store::ConvRecord& record);

  // Display size of the records' bytes (64-bit sum, send_flag 5 left out);
  // none for 0.
  static std::optional<std::string> getForwardFilesTotalSize(const std::vector<RecordPtr>& records);

  // ---- State ----
  const std::vector<ConvPtr>& itemArray() const { return itemArray_; }
  const std::vector<ConvPtr>& searchResults() const { return searchResults_; }
  const std::string& searchText() const { return searchText_; }
  const ConvPtr& forwardConv() const { return forwardConv_; }
  platform::ui::TableView* personTable() const { return personTable_.get(); }
  platform::ui::SearchDisplayController* searchDisplay() const { return searchDisplay_.get(); }
  const std::shared_ptr<platform::ui::AlertView>& sendAlert() const { return sendAlert_; }
  const connection::PendingRequest& pending() const { return pending_; }
  // The records a send hands over: forwardRecord alone when set.
  std::vector<RecordPtr> recordsToSend() const;

  // ---- Operations ----
  void refreshData();
  // "new chat": the member picker in mode 7, or 13 for kFromTypeOnePerson.
  void newChooseMembe();
  // The BelSar build's first row for a document another application handed
  // over (body "FromOtherApp", file, send state 6): "saved_to_the_cloud_disk".
  bool offersCloudDisk() const;
  // That row tapped: the document saved to the cloud disk, the disk's
  // authorisation page pushed here when the user has not allowed the client.
  void externalSavedTocloud();
  // A group tapped in the picker (FORWARD_TO_EXIST_GROUP).
  void forwardToExistGroup(const platform::Notification& notification);
  // Asks before sending to `conv` (after the membership test).
  void chooseTarget(const ConvPtr& conv);
  void setAlertViewTitleAndMessage();
  void clickedButtonAtIndex(platform::ui::AlertView& alert, int index) override;
  // The local-only target created on the server, then the records sent.
  void createConv();
  void transferMsg();
  bool saveAndSendForwardMsg();
  void searchConv();
  void processNewConvNotification(const platform::Notification& notification);
  // People handed back by a picker: the one engine forwards to them.
  void didFinishSelectContacts(const std::vector<std::shared_ptr<store::Emp>>& people);
  void backButtonPressed();
  // "dismiss" without an object: the picker pushed for "new chat" handed
  // the records over; the whole forward flow closes.
  void pickerForwarded(const platform::Notification& notification);

  // ---- Life cycle ----
  void viewDidLoad() override;
  void viewWillDisappear(bool animated) override;
  void viewWillLayoutSubviews() override;

  // ---- Tables ----
  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void scrollViewWillBeginDragging(platform::ui::ScrollView& scrollView) override;

  // ---- Search ----
  void searchBarTextDidBeginEditing(platform::ui::SearchBar& bar) override;
  void textDidChange(platform::ui::SearchBar& bar, const std::string& text) override;
  void searchButtonClicked(platform::ui::SearchBar& bar) override;
  void searchDisplayControllerWillBeginSearch(platform::ui::SearchDisplayController& controller) override;
  void willShowSearchResultsTableView(platform::ui::SearchDisplayController& controller,
                                      platform::ui::TableView& table) override;
  void searchDisplayControllerWillEndSearch(platform::ui::SearchDisplayController& controller) override;
  void searchDisplayControllerDidEndSearch(platform::ui::SearchDisplayController& controller) override;

 private:
  bool isResultsTable(const platform::ui::TableView& table) const;
  // Whether the user may still send to `conv`; alerts when not.
  bool mayForwardTo(const store::Conversation& conv) const;
  void stampRecords(const std::vector<RecordPtr>& records) const;
  void showSendAlert();
  void close();
  void endSearchEditing();
  void layoutForWidth(double width);

  std::vector<ConvPtr> itemArray_;
  std::vector<ConvPtr> searchResults_;
  std::string searchText_;
  ConvPtr forwardConv_;
  std::shared_ptr<platform::ui::TableView> personTable_;
  std::shared_ptr<platform::ui::SearchBar> searchBar_;
  std::shared_ptr<platform::ui::SearchDisplayController> searchDisplay_;
  std::shared_ptr<platform::ui::Button> backgroundButton_;
  std::shared_ptr<platform::ui::AlertView> sendAlert_;
  connection::PendingRequest pending_;
  // Each search takes a number; only the newest one's answer is shown.
  std::uint64_t searchNumber_ = 0;
  std::uint64_t lastStartedSearch_ = 0;
  // The member picker "new chat" pushed, while it lives.
  std::weak_ptr<platform::ui::ViewController> pushedPicker_;
  bool observing_ = false;
};

}  // namespace members
