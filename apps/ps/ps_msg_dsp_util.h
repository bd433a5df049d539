// PSMsgDspUtil: the chat screen's service-account mode. While the one chat
// screen shows an account (talk type 10) it hands its table, paging, sending,
// arrivals, title action and long-press menu here; the util keeps no chat
// state of its own but reads and changes the chat screen's (psMsgArray,
// table, input, selected row). What it shares with the account's own screen
// is PSMsgTable's; here are the chat's message cells (four kinds, the
// received pictures fetched), its loading row and long-press gestures.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "apps/ps/ps_msg_table.h"
#include "chat/chat_seams.h"

namespace chat {
class talkSessionViewController;
}  // namespace chat

namespace apps {

class PSMsgDspUtil : public chat::ServiceAccountDisplay,
                     public PSMsgTable,
                     public std::enable_shared_from_this<PSMsgDspUtil> {
 public:
  // The one util, made on first call.
  static std::shared_ptr<PSMsgDspUtil> getUtil();
  // Installs the util as the chat screen's service-account display.
  static void install();

  // Reuse identifiers of the record cells.
  static constexpr char kNormalTextCellID[] = "normalTextCellIDPS";
  static constexpr char kFaceTextCellID[] = "faceTextCellIDPS";
  static constexpr char kLinkTextCellID[] = "linkTextCellIDPS";
  static constexpr char kPicMsgCellID[] = "picMsgCellIDPS";
  static constexpr char kPicUrlPrefix[] = "PublicServiceMessage";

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
  // The trimmed input stored, shown and sent (PSMsgTable::sendText); the
  // input then holds a single space, which the chat screen clears.
  bool sendPSMessage() override;

  // ---- long-press menu (sections from 1) ----
  // Selects the row and shows "copy" (texts only) and "delete" over it at
  // `pointY`.
  void showMenu(platform::ui::TableViewCell& cell, platform::ui::IndexPath indexPath, double pointY);

  // ---- media and gallery ----
  // Voice and pictures cannot be sent to an account: nothing, false.
  bool saveMediaPsMsg(std::int32_t type, const std::string& message, std::int32_t fileSize,
                      const std::string& fileName);
  static std::string getPSMsgImageUrl(const store::ConvRecord& record);
  // Four "|" parts after the prefix, else none.
  static std::shared_ptr<store::ConvRecord> getConvRecordFromPSMsgImgUrl(const std::string& url);

 protected:
  std::vector<PSMsgItem>& psItems() override;
  platform::ui::TableView* psTable() const override;
  const ServiceModel* psAccount() const override;
  std::optional<platform::ui::IndexPath>& psEditIndexPath() override;
  platform::ui::ViewController* psController() override;
  std::weak_ptr<PSMsgTable> psWeak() override { return weak_from_this(); }
  bool offersCopy(const store::ConvRecord& record) const override;

 private:
  chat::talkSessionViewController& chat() const;
  std::shared_ptr<platform::ui::TableViewCell> recordCell(platform::ui::TableView& table,
                                                          const std::shared_ptr<store::ConvRecord>& record);
  void autoDownloadPSPicMsgImage(platform::ui::TableViewCell& cell, const std::shared_ptr<store::ConvRecord>& record);
};

}  // namespace apps
