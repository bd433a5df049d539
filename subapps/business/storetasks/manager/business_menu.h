// KTWBusinessMainViewController, the manager's business module ("业务",
// module 119): eleven rows, each pushing its screen by name; rows 6 and 8
// (the shortage notices and the assessment appeals) first set the portal's
// refresh flag to 1. Entering and leaving are recorded as the store menu
// records them. Main thread.
#pragma once

#include <memory>

#include "platform/ui/table_view.h"
#include "platform/value.h"
#include "subapps/business/shell/ui/shell_screens.h"
#include "subapps/business/storetasks/store_task_screens.h"

namespace business {

class KTWBusinessMainTableViewCell : public ModuleMenuCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWBusinessMainTableViewCell";
  KTWBusinessMainTableViewCell() : ModuleMenuCell(kReuseIdentifier) {}
  const char* className() const override { return "KTWBusinessMainTableViewCell"; }
};

class KTWBusinessMainViewController : public KTWRootViewController,
                                      public platform::ui::TableViewDataSource,
                                      public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWBusinessMainViewController";
  static constexpr char kModuleId[] = "119";
  ~KTWBusinessMainViewController() override;
  const char* className() const override { return kClassName; }
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

  platform::ui::TableView& businessMainTableView();
  const platform::Array& businessMainDataArray();

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  bool entered_ = false;
  std::shared_ptr<platform::ui::TableView> businessMainTableView_;
  platform::Array businessMainDataArray_;
};

}  // namespace business
