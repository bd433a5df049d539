#include "settings/ui/choose_language_view_controller.h"

#include "foundation/lan_util.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/notification_center.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"

namespace settings {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;

namespace {

// The rows' titles are the languages' own names, never translated.
constexpr const char* kLanguageRowTitles[] = {"简体中文", "English"};
constexpr const char* kLanguageRowCodes[] = {"zh-Hans", "en"};

}  // namespace

const char* chooseLanguageViewController::languageCodeOfRow(std::size_t row) {
  return kLanguageRowCodes[row == 0 ? 0 : 1];
}

std::size_t chooseLanguageViewController::checkedRow() { return foundation::LanUtil::isChinese() ? 0 : 1; }

void chooseLanguageViewController::viewDidLoad() {
  Adapter::setBackGroundColorOfController(*this);
  setTitle(foundation::StringUtil::getLocalizableString("usual_language"));
  std::weak_ptr<chooseLanguageViewController> weak = sharedAs<chooseLanguageViewController>();
  Adapter::setLeftButtonItemWithTitle(navigationItem(), foundation::StringUtil::getLocalizableString("back"), [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
  table_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Grouped);
  table_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  table_->setBackgroundColor(ui::Color::clearColor());
  view()->addSubview(table_);
}

std::size_t chooseLanguageViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

std::shared_ptr<ui::TableViewCell> chooseLanguageViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "languageCell");
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setTextColor(Adapter::isVESKApp() ? ui::Color::rgb255(102, 102, 102) : ui::Color::blackColor());
  cell->textLabel().setText(kLanguageRowTitles[indexPath.row == 0 ? 0 : 1]);
  Adapter::customSelectBackgroundOfCell(*cell);
  cell->setAccessoryType(indexPath.row == checkedRow() ? ui::TableViewCellAccessoryType::Checkmark
                                                       : ui::TableViewCellAccessoryType::None);
  return cell;
}

double chooseLanguageViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::optional<double> chooseLanguageViewController::heightForHeader(ui::TableView&, std::size_t) { return 20.0; }

void chooseLanguageViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  foundation::LanUtil::setUserlanguage(languageCodeOfRow(indexPath.row));
  table.reloadData();
  platform::NotificationCenter::defaultCenter().post(kLanguageChangedNotification);
  table.reloadData();
}

}  // namespace settings
