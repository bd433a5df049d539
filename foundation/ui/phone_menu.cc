/*
 * Shows phone numbers as an action sheet and dials the one chosen. The showPopView overload that
 * takes a callback supplies the items; the sheet gets their labels, and PhoneMenu keeps the items
 * to turn a clicked index back into a number.
 */
#include "foundation/ui/phone_menu.h"

#include <memory>
#include <utility>
#include <vector>

#include "foundation/localized_strings.h"
#include "platform/ui/alert.h"

namespace foundation::PhoneUtil {
namespace {

namespace ui = platform::ui;

// Dials the chosen entry; the cancel button (the last) does nothing.
class PhoneMenu final : public ui::ActionSheetDelegate {
 public:
  explicit PhoneMenu(std::vector<PhoneMenuItem> items) : items_(std::move(items)) {}
  void clickedButtonAtIndex(ui::ActionSheet&, int index) override {
    // Labels and items share one order, so with two items 0 and 1 dial, while the cancel index 2
    // falls outside.
    if (index >= 0 && static_cast<std::size_t>(index) < items_.size()) callTelNum(items_[index]);
  }
  const std::vector<PhoneMenuItem>& items() const { return items_; }

 private:
  std::vector<PhoneMenuItem> items_;
};

// The sheet holds its delegate weakly: the menu shown last lives here.
std::shared_ptr<PhoneMenu>& shownMenu() {
  static auto* menu = new std::shared_ptr<PhoneMenu>();
  return *menu;
}

}  // namespace

void showPopView(ui::View& screenView, const ui::View& targetButton, const PhoneNumbers& numbers) {
  showPopView(numbers, [&](std::vector<PhoneMenuItem> items) {
    std::vector<std::string> labels;
    for (const auto& item : items) labels.push_back(item.label);
    auto menu = std::make_shared<PhoneMenu>(std::move(items));
    // Without this the menu would be released when the callback returns, leaving the sheet no
    // delegate to call.
    shownMenu() = menu;
    auto sheet = std::make_shared<ui::ActionSheet>("", menu, StringUtil::getLocalizableString("cancel"), std::nullopt,
                                                   std::move(labels));
    const double x = targetButton.convertRectToView(targetButton.bounds(), &screenView).center().x;
    sheet->showFromRect(ui::Rect(x, 0, 0, 0), &screenView, true);
  });
}

}  // namespace foundation::PhoneUtil
