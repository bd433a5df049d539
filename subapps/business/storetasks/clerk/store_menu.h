// KTWStoreMainViewController, the clerk's store module ("门店缺断货", module
// 118): three rows (my shortage reports, my sales tasks, the new-product
// report), each pushing its screen by name, and the add button that opens
// the shortage report form with the employee's name. Entering is recorded
// when the menu loads and leaving when it is released, not when a
// sub-screen covers it. Main thread.
#pragma once

#include <memory>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

class StoreMainTableViewCell : public ModuleMenuCell {
 public:
  static constexpr char kReuseIdentifier[] = "StoreMainTableViewCell";
  StoreMainTableViewCell() : ModuleMenuCell(kReuseIdentifier) {}
  const char* className() const override { return "StoreMainTableViewCell"; }
};

class KTWStoreMainViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWStoreMainViewController";
  static constexpr char kModuleId[] = "118";
  ~KTWStoreMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  platform::ui::TableView& storeMainTableView() { return *storeMainTableView_; }
  const platform::Array& storeMainDataArray() const { return storeMainDataArray_; }
  void returnBack();
  void rightButtonClick();

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  bool entered_ = false;
  std::shared_ptr<platform::ui::TableView> storeMainTableView_;
  platform::Array storeMainDataArray_;
};

}  // namespace business
