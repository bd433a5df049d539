// ReceiptMsgReadStatViewController: two tabs over one receipt message this
// user sent, read (with when) and unread, each titled with its count. The
// lists are read again at each appearance and after every read notice for
// this message while the screen is shown; the selected tab survives.
// Main thread.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "broadcast/ui/slider_switch.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "store/conv_record.h"
#include "store/emp.h"

namespace platform {
struct Notification;
}

namespace broadcast {

class ReceiptMsgReadStatViewController : public platform::ui::ViewController,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate,
                                         public SliderSwitchDelegate,
                                         public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "ReceiptMsgReadStatViewController";
  static constexpr double kSwitchHeight = 44;

  ~ReceiptMsgReadStatViewController() override;
  const char* className() const override { return kClassName; }

  // Set by the opener.
  std::int32_t msgId = 0;
  std::shared_ptr<store::ConvRecord> convRecord;

  std::vector<std::shared_ptr<store::Emp>> readItemArray;
  std::vector<std::shared_ptr<store::Emp>> unReadItemArray;

  SliderSwitch* sliderSwitch() const { return switch_.get(); }
  platform::ui::View* underline() const { return underline_.get(); }
  platform::ui::TableView* table() const { return table_.get(); }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  // msgId, or convId: the newest read-confirmation message this user sent
  // there.
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  void refreshData();
  void handleCmd(const platform::Notification& notification);
  void slideView(SliderSwitch& slider, unsigned index) override;

  // ---- table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  bool showsReadTab() const;

  std::shared_ptr<SliderSwitch> switch_;
  std::shared_ptr<platform::ui::View> underline_;
  std::shared_ptr<platform::ui::TableView> table_;
};

}  // namespace broadcast
