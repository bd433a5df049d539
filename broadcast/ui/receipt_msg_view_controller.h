// ReceiptMsgViewController: the read-confirmation messages this user sent in
// one conversation, newest first, each with its time and whether everybody
// has confirmed it (else its tip: how many have not). Read once, when the
// table first asks; a tap opens the message's recipient overview. Opened
// from chat details (or by name with convId). Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"

namespace broadcast {

class ReceiptMsgViewController : public platform::ui::ViewController,
                                 public platform::ui::TableViewDataSource,
                                 public platform::ui::TableViewDelegate,
                                 public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "ReceiptMsgViewController";
  static constexpr double kPicRowHeight = 150;
  static constexpr double kRowHeight = 80;

  const char* className() const override { return kClassName; }

  // Set by the opener before the screen is shown.
  std::string convID;

  // Loaded on first use and kept for the screen's life.
  const std::vector<std::shared_ptr<store::ConvRecord>>& receiptMsgData();
  platform::ui::TableView* table() const { return table_.get(); }

  void viewDidLoad() override;
  // convId (or convID).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // The row's time text: "HH:mm" within the message's local day and the
  // next 23 hours, "MM/dd HH:mm" up to 20 days, else "yy/MM/dd"; in the
  // device's zone and locale.
  static std::string displayTimeOfRow(std::int64_t msgTime, double now);
  // Whether every recipient of the message has confirmed it, from the
  // counts of its read states (never from the tip's wording).
  static bool isConfirmedByAll(std::int32_t msgId);

  // ---- table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void willDisplayCell(platform::ui::TableView& table, platform::ui::TableViewCell& cell,
                       platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::optional<std::vector<std::shared_ptr<store::ConvRecord>>> data_;
  std::shared_ptr<platform::ui::TableView> table_;
};

// The picture of a received picture message (its file, else its thumbnail)
// as the encrypted file store gives it back; null when neither loads.
std::optional<platform::ui::Image> receiptPictureOfBody(const std::string& body);

}  // namespace broadcast
