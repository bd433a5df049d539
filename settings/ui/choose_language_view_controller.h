// chooseLanguageViewController: simplified Chinese or English, switched at
// once. A row stores its code through LanUtil (the string tables follow),
// and REFREASH_CONACTS_LANGUAGE tells the tab bar and the organisation tab
// to retitle; other screens take the texts when they next build them. The
// checkmark follows LanUtil::isChinese. Main thread.
#pragma once

#include <memory>
#include <optional>

#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace settings {

class chooseLanguageViewController : public platform::ui::ViewController,
                                     public platform::ui::TableViewDataSource,
                                     public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "chooseLanguageViewController";
  const char* className() const override { return kClassName; }
  static constexpr char kLanguageChangedNotification[] = "REFREASH_CONACTS_LANGUAGE";
  static constexpr double kRowHeight = 45;

  void viewDidLoad() override;

  // The row's language code: 0 "zh-Hans", 1 "en".
  static const char* languageCodeOfRow(std::size_t row);
  // The row that carries the checkmark now.
  static std::size_t checkedRow();

  platform::ui::TableView* tableView() const { return table_.get(); }

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  std::shared_ptr<platform::ui::TableView> table_;
};

}  // namespace settings
