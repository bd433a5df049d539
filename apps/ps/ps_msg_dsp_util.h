// PSMsgDspUtil: the chat screen's service-account mode. While the one chat
// screen shows an account (talk type 10) it hands its table, paging, sending,
// arrivals, title action and long-press menu here; the util keeps no chat
// state of its own but reads and changes the chat screen's (psMsgArray,
// table, input, selected row). News messages are drawn as PSMsgUtil's cards,
// texts and pictures with the ordinary message cells. Pictures are fetched
// (http and https only) on serial queues of their own and saved through the
// encrypted file store. Main thread, but for the fetches.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "apps/public_service_dao.h"
#include "chat/chat_seams.h"
#include "platform/ui/index_path.h"
#include "platform/value.h"

namespace chat {
class talkSessionViewController;
}  // namespace chat

namespace platform::ui {
class TableView;
class TableViewCell;
class View;
}  // namespace platform::ui

namespace apps {

class PSMsgDspUtil : public chat::ServiceAccountDisplay, public std::enable_shared_from_this<PSMsgDspUtil> {
 public:
  // The one util, made on first call.
  static std::shared_ptr<PSMsgDspUtil> getUtil();
  // Installs the util as the chat screen's service-account display.
  static void install();

  // Reuse identifiers.
  static constexpr char kNormalTextCellID[] = "normalTextCellIDPS";
  static constexpr char kFaceTextCellID[] = "faceTextCellIDPS";
  static constexpr char kLinkTextCellID[] = "linkTextCellIDPS";
  static constexpr char kPicMsgCellID[] = "picMsgCellIDPS";
  static constexpr char kSingleMsgCellID[] = "SingleMsgCell";
  static constexpr char kMultiMsgCellID[] = "MsgCell";
  static constexpr char kHeaderViewID[] = "headerView";
  static constexpr char kPicUrlPrefix[] = "PublicServiceMessage";
  // The JSON of one text request may hold at most this many bytes (the
  // command's buffer of 1024 holds it and its terminating zero).
  static constexpr std::size_t kMaxRequestBytes = 1023;

  // ---- chat::ServiceAccountDisplay ----
  void makeReadIfExistUnread() override;
  void viewServiceInfo() override;
  std::size_t getNumberOfSection() override;
  std::size_t getRowCountOfSection(std::size_t section) override;
  double getHeightOfIndexPath(platform::ui::IndexPath indexPath) override;
  double getHeaderHeightOfSection(std::size_t section) override;
  std::shared_ptr<platform::ui::View> getHeaderViewOfSection(platform::ui::TableView& table,
                                                             std::size_t section) override;
  void processWhenCellWillDisplay(platform::ui::TableViewCell& cell, platform::ui::IndexPath indexPath) override;
  std::shared_ptr<platform::ui::TableViewCell> getCellOfTableView(platform::ui::TableView& table,
                                                                 platform::ui::IndexPath indexPath) override;
  void didSelectRowAtIndexPath(platform::ui::IndexPath indexPath) override;
  void displayRcvPsMsg(std::int32_t serviceId, std::int32_t serviceMsgId) override;
  void loadRecords() override;
  void loadOlderRecords() override;
  void scrollToEnd() override;
  // The trimmed input stored, shown and sent (send state 1 or 3). A text
  // whose request would pass kMaxRequestBytes is refused before storing: the
  // input keeps it and the too-long tip shows.
  bool sendPSMessage() override;

  // ---- long-press menu (sections from 1) ----
  // Selects the row and shows "copy" / "delete" over it at `pointY`.
  void showMenu(platform::ui::TableViewCell& cell, platform::ui::IndexPath indexPath, double pointY);
  // "copyAction": a text record only; "deleteAction": any selected row.
  bool canPerformAction(const std::string& action) const;
  void menuDisplay();
  void menuHide();
  void copy();
  // Deletes the selected item from the store and the table; the account's
  // conversation takes its new last message.
  void deleteSelected();

  // ---- media and gallery ----
  // Voice and pictures cannot be sent to an account: nothing, false.
  bool saveMediaPsMsg(std::int32_t type, const std::string& message, std::int32_t fileSize,
                      const std::string& fileName);
  static std::string getPSMsgImageUrl(const store::ConvRecord& record);
  // Four "|" parts after the prefix, else none.
  static std::shared_ptr<store::ConvRecord> getConvRecordFromPSMsgImgUrl(const std::string& url);

  // ---- pieces (public for tests) ----
  // Item i's time display (records): always after news or at i = 0, else
  // more than 180 s after the last shown one.
  static void setTimeDisplay(store::ConvRecord& record, std::int32_t index, const std::vector<PSMsgItem>& items);
  // Whether the text may go out as one request.
  static bool fitsOneRequest(const std::string& text, std::int32_t serviceId);
  // The http/https address a picture may be fetched from; none else.
  static std::optional<std::string> fetchableAddress(const std::string& text);
  // An article's picture fetched with one blocking GET, scaled and cropped
  // to fill `width` by `height` points, as PNG (JPEG when PNG fails); none
  // when the address, the fetch or the image fails. Background queues only.
  static std::optional<platform::Data> fetchArticlePicture(const std::string& msgUrl, double width, double height);
  void openWebUrl(const std::string& url);
  // A head tapped on item `index`: the account's detail, or the user's own
  // profile for the user's item.
  void viewUserInfo(std::int32_t index);

 private:
  chat::talkSessionViewController& chat() const;
  std::shared_ptr<platform::ui::TableViewCell> recordCell(platform::ui::TableView& table,
                                                          const std::shared_ptr<store::ConvRecord>& record);
  std::shared_ptr<platform::ui::TableViewCell> newsCell(platform::ui::TableView& table, ServiceMessage& message,
                                                        std::size_t row);
  void autoDownloadPSPicMsgImage(platform::ui::TableViewCell& cell, const std::shared_ptr<store::ConvRecord>& record);
  void autoDownloadPic(platform::ui::TableViewCell& cell, ServiceMessageDetail& detail);
  void paintNewsRows(std::size_t section, double grey);
  // The pressed row's bubble or news rows back to their plain look.
  void unhighlightRow(platform::ui::IndexPath path);
  void reloadTable();
  void prepareRecordAt(std::size_t index);
};

}  // namespace apps
