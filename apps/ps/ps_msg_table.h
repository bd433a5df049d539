// PSMsgTable: what the two service-account chats share. The chat screen in
// an account's mode (PSMsgDspUtil) and the account's own screen
// (PSMsgDtlViewController) both list one account's messages oldest first (a
// ConvRecord per text or picture, the ServiceMessage per news message) in a
// table whose section 0 is the loading row and section n shows item n - 1.
// The paging, the time rule, arrivals, the article cards and their picture
// fetches, taps, the long-press menu and sending are done here once; each
// screen answers where its list, table and account are and keeps what
// differs: the record cells, the loading row's and cover row's heights, the
// cover picture's size, where the menu points and whether a picture offers
// copy, and what the input shows after a send. Main thread, but for the
// picture fetches.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "apps/public_service_dao.h"
#include "platform/ui/geometry.h"
#include "platform/ui/index_path.h"
#include "platform/value.h"

namespace platform::ui {
class ActivityIndicatorView;
class TableView;
class TableViewCell;
class View;
class ViewController;
}  // namespace platform::ui

namespace apps {

class PSMsgTable {
 public:
  virtual ~PSMsgTable() = default;

  static constexpr std::int32_t kPageSize = 10;
  // The JSON of one text request may hold at most this many bytes (the
  // command's buffer of 1024 holds it and its terminating zero).
  static constexpr std::size_t kMaxRequestBytes = 1023;
  static constexpr char kCopyAction[] = "copyAction";
  static constexpr char kDeleteAction[] = "deleteAction";
  // Message cells: the head picture, the name label, the two bubbles (one
  // hidden) and the picture's or sending indicator.
  static constexpr int kTagHead = 200;
  static constexpr int kTagName = 202;
  static constexpr int kTagBubble = 204;
  static constexpr int kTagBubbleOther = 205;
  static constexpr int kTagIndicator = 302;

  // ---- the list ----
  static ServiceMessage* newsOf(PSMsgItem& item);
  static const ServiceMessage* newsOf(const PSMsgItem& item);
  static std::shared_ptr<store::ConvRecord> recordOf(const PSMsgItem& item);
  // Item `index`'s time display (records): always after news or at 0, else
  // more than 180 s after the nearest earlier one shown.
  static void setTimeDisplay(store::ConvRecord& record, std::int32_t index, const std::vector<PSMsgItem>& items);
  // Whether the text may go out as one request to the account.
  static bool fitsOneRequest(const std::string& text, std::int32_t serviceId);
  // The http/https address a picture may be fetched from; none else.
  static std::optional<std::string> fetchableAddress(const std::string& text);
  // One blocking GET of a picture's bytes (bounded); none on failure.
  static std::optional<platform::Data> fetchPicture(const std::string& address);
  // An article's picture fetched, scaled and cropped to fill `width` by
  // `height` points, as PNG (JPEG when PNG fails); none when the address,
  // the fetch or the image fails. Background queues only.
  static std::optional<platform::Data> fetchArticlePicture(const std::string& msgUrl, double width, double height);
  // Written through the encrypted file store, the account's folder made
  // when missing (an account stored otherwise than by sync has none).
  static bool savePicture(const std::string& path, const std::optional<platform::Data>& data);

  // An activity indicator shown and spinning, or stopped.
  static void spin(platform::ui::View* indicator, bool on);

  // The item of a message section (from 1); none for the loading row.
  PSMsgItem* itemAt(std::size_t section);
  void scrollToEnd();

  // ---- taps ----
  // The web screen titled with the account, the user's information asked.
  void openWebUrl(const std::string& url);
  void openAccountDetail();
  // A head tapped on item `index`: the account's detail, or the user's own
  // profile for the user's item.
  void viewUserInfo(std::int32_t index);

  // ---- long-press menu ----
  // "deleteAction" for any selected item, "copyAction" as the screen offers.
  bool canPerformAction(const std::string& action);
  // Dims the selected record's bubble.
  void menuDisplay();
  // Releases the selected row (bubble or news rows back), drops the anchor
  // and stops watching the menu.
  void menuHide();
  // A text record's body onto the pasteboard; nothing for the others.
  void copy();
  // The selected item out of the store and the table; the account's
  // conversation takes its new last message.
  void deleteSelected();

 protected:
  struct Page {
    std::int32_t total = 0;
    std::int32_t limit = 0;
    std::int32_t offset = 0;
    std::size_t added = 0;
  };

  // ---- what the screen holds ----
  virtual std::vector<PSMsgItem>& psItems() = 0;
  virtual platform::ui::TableView* psTable() const = 0;
  // The account shown; none before one is.
  virtual const ServiceModel* psAccount() const = 0;
  virtual std::optional<platform::ui::IndexPath>& psEditIndexPath() = 0;
  virtual platform::ui::ViewController* psController() = 0;
  virtual std::weak_ptr<PSMsgTable> psWeak() = 0;
  // Whether the menu offers copy on this record.
  virtual bool offersCopy(const store::ConvRecord& record) const = 0;

  // ---- pages ----
  // The page before the `loaded` newest messages (the newest page for 0),
  // put in front of the list; the caller runs the time rule.
  Page loadPage(std::size_t loaded);
  // Display properties and the time rule for item `index`.
  void prepareRecordAt(std::size_t index);
  // A news message as it is, anything else as a prepared record.
  void appendMessage(const ServiceMessage& message);
  // A stored arrival appended and marked read; false when it is not stored.
  bool appendArrival(std::int32_t serviceMsgId);
  void reloadTable();

  // ---- table ----
  std::size_t rowCount(std::size_t section);
  // A message row; the cover row of several articles is `coverHeight` high.
  double itemRowHeight(platform::ui::IndexPath indexPath, double coverHeight);
  double headerHeight(std::size_t section);
  std::shared_ptr<platform::ui::View> headerView(std::size_t section);
  static std::shared_ptr<platform::ui::TableViewCell> loadingCell(platform::ui::ActivityIndicatorView& indicator);
  // An article row; a missing picture is fetched (the cover row's at
  // `coverPicture`); `made` sees each new cell.
  std::shared_ptr<platform::ui::TableViewCell> newsCell(platform::ui::TableView& table, ServiceMessage& message,
                                                        std::size_t row, platform::ui::Size coverPicture,
                                                        const std::function<void(platform::ui::TableViewCell&)>& made);
  // A received record shows the account's logo and name.
  void showAccountOnReceived(platform::ui::TableViewCell& cell, const store::ConvRecord& record);
  // A tap on the head of a new record cell opens its owner (viewUserInfo).
  void attachHeadTap(platform::ui::TableViewCell& cell, platform::ui::TableView& table);
  // A news row opens its article's trimmed link.
  void openArticle(platform::ui::IndexPath indexPath);

  // ---- menu ----
  // Selects the row and shows "copy" / "delete" over it, `delay` seconds
  // later: at a record's visible bubble (5 points inward), at `newsX` over a
  // news message, whose rows turn grey; at `y` in the cell. False when the
  // row shows no message.
  bool presentMenu(platform::ui::TableViewCell& cell, platform::ui::IndexPath indexPath, double newsX, double y,
                   double delay);
  void stopWatchingMenu();

  // ---- sending ----
  // The trimmed text stored, shown and sent (send state 1 or 3). A text
  // whose request would pass kMaxRequestBytes is refused before storing
  // with the too-long tip. False when nothing was stored.
  bool sendText(const std::string& input);

 private:
  void unhighlightRow(platform::ui::IndexPath path);
  void paintNewsRows(std::size_t section, double grey);
  void autoDownloadPic(platform::ui::TableViewCell& cell, const ServiceMessageDetail& detail,
                       platform::ui::Size coverPicture);

  std::shared_ptr<platform::ui::View> menuAnchor_;
};

}  // namespace apps
