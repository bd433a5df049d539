#include "contacts/filter_choosers.h"

#include <cmath>
#include <cstdlib>

#include "contacts/person_info_view_controller.h"
#include "foundation/conn_events.h"
#include "foundation/localized_strings.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/application.h"
#include "platform/device_profile.h"
#include "platform/notification_center.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "store/advanced_query.h"

namespace contacts {

namespace ui = platform::ui;

namespace {

constexpr ui::Color kChooserBackground = ui::Color::rgb255(235, 240, 244);
constexpr const char* kChooserNotYet = "请选择";

// The screen less the bars, in whole points (45 before system 7).
double chooserTableHeight() {
  const auto device = platform::deviceProfile();
  const bool before7 = std::atof(device.systemVersion.c_str()) < 7;
  return std::trunc(device.screenHeight - (before7 ? 45 : 65));
}

std::string joinedBy(const std::vector<std::string>& parts) {
  std::string out;
  for (const auto& part : parts) out += (out.empty() ? "" : ",") + part;
  return out;
}

std::shared_ptr<ui::Button> chooserTickBox(bool on) {
  auto box = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect{0, 0, 30, 30});
  box->setBackgroundColor(ui::Color::clearColor());
  box->setUserInteractionEnabled(false);  // the row takes the tap
  const auto picture = foundation::StringUtil::getImageByResName(on ? "Selection_01_ok.png" : "Selection_01.png");
  for (unsigned state : {ui::kControlStateNormal, ui::kControlStateHighlighted, ui::kControlStateSelected}) {
    box->setImage(picture, state);
  }
  return box;
}

template <class Screen>
void setChooserButtons(Screen& screen) {
  std::weak_ptr<ui::ViewController> weak = screen.shared_from_this();
  foundation::UIAdapterUtil::setLeftButtonItemWithTitle(screen.navigationItem(),
                                                        foundation::StringUtil::getLocalizableString("cancel"), [weak] {
                                                          if (auto s = std::dynamic_pointer_cast<Screen>(weak.lock())) {
                                                            s->backButtonPressed();
                                                          }
                                                        });
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(
      screen.navigationItem(), foundation::StringUtil::getLocalizableString("confirm"), [weak] {
        if (auto s = std::dynamic_pointer_cast<Screen>(weak.lock())) s->highButtonPressed();
      });
}

void popChooser(ui::ViewController& screen) {
  if (auto* nav = screen.navigationController()) nav->popViewController(true);
}

}  // namespace

// ---- FilterChooserScreen ----

FilterChooserScreen::~FilterChooserScreen() { platform::NotificationCenter::defaultCenter().removeObserver(this); }

double FilterChooserScreen::tableHeight() const { return chooserTableHeight(); }

void FilterChooserScreen::viewDidLoad() {
  chooseArray_ = loadRows();
  view()->setBackgroundColor(kChooserBackground);
  setTitle(screenTitle());
  setChooserButtons(*this);
  table_ = std::make_shared<ui::TableView>(
      ui::Rect{0, 0, platform::deviceProfile().screenWidth, tableHeight()}, ui::TableViewStyle::Plain);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
  std::weak_ptr<ui::ViewController> weak = shared_from_this();
  platform::NotificationCenter::defaultCenter().addObserver(
      this, BACK_TO_CONV_LIST_NOTIFICATION, platform::Value(), [weak](const platform::Notification&) {
        if (auto self = std::dynamic_pointer_cast<FilterChooserScreen>(weak.lock())) self->dismissSelf();
      });
}

void FilterChooserScreen::reloadRows() {
  if (!isViewLoaded()) return;  // read when the view loads
  chooseArray_ = loadRows();
  table_->reloadData();
}

void FilterChooserScreen::backButtonPressed() { popSelf(); }

void FilterChooserScreen::popSelf() { popChooser(*this); }

void FilterChooserScreen::dismissSelf() {
  auto* nav = navigationController();
  if (nav && nav->presentingViewController()) {
    nav->dismissViewController(false);
  } else if (presentingViewController()) {
    dismissViewController(false);
  }
}

std::shared_ptr<ui::AlertView> FilterChooserScreen::showChooserAlert(const std::string& title) {
  auto alert = std::make_shared<ui::AlertView>(title, "", std::weak_ptr<ui::AlertViewDelegate>(), std::string(kOk),
                                               std::vector<std::string>{});
  alert->show();
  return alert;
}

std::size_t FilterChooserScreen::numberOfRows(ui::TableView&, std::size_t) { return chooseArray_.size(); }

double FilterChooserScreen::heightForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < chooseArray_.size() && chooseArray_[indexPath.row].header ? kHeaderRowHeight
                                                                                    : kItemRowHeight;
}

int FilterChooserScreen::indentationLevelForRow(ui::TableView&, ui::IndexPath indexPath) {
  return indexPath.row < chooseArray_.size() && chooseArray_[indexPath.row].header ? 0 : 1;
}

std::shared_ptr<ui::TableViewCell> FilterChooserScreen::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kCellId);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kCellId);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  if (indexPath.row >= chooseArray_.size()) return cell;
  const ChooserRow& row = chooseArray_[indexPath.row];
  cell->setAccessoryView(chooserTickBox(row.isChecked));
  cell->textLabel().setFont(ui::Font::systemFont(17));
  cell->textLabel().setText(row.name);
  return cell;
}

void FilterChooserScreen::didSelectRow(ui::TableView&, ui::IndexPath indexPath) { tapRow(indexPath.row); }

void FilterChooserScreen::tapRow(std::size_t row) {
  if (row >= chooseArray_.size()) return;
  if (chooseArray_[row].header) {
    // Ticks or clears every row after it; single ticks never move it.
    const bool state = !chooseArray_[row].isChecked;
    chooseArray_[row].isChecked = state;
    for (std::size_t i = row + 1; i < chooseArray_.size(); ++i) chooseArray_[i].isChecked = state;
  } else {
    tapItem(row);
  }
  if (table_) table_->reloadData();
}

// ---- FilterMultiChooser ----

void FilterMultiChooser::tapItem(std::size_t row) { chooseArray_[row].isChecked = !chooseArray_[row].isChecked; }

void FilterMultiChooser::highButtonPressed() {
  std::vector<std::string> names, ids;
  for (const ChooserRow& row : chooseArray_) {
    if (row.header || !row.isChecked) continue;
    names.push_back(row.name);
    ids.push_back(std::to_string(row.id));
  }
  if (ids.empty()) {
    showChooserAlert(kNothingTicked);
    return;
  }
  chosen(joinedBy(names), joinedBy(ids));
  popSelf();
}

// ---- rank, business, city ----

namespace {

ChooserRow headerOf(const std::optional<store::RecentMember>& header) {
  ChooserRow row;
  row.header = true;
  if (header) {
    row.id = header->type_id;
    row.name = header->type_name;
  }
  return row;
}

}  // namespace

double rankChooseViewController::tableHeight() const {
  const auto device = platform::deviceProfile();
  if (device.pixelWidth() == 640 && device.pixelHeight() == 1136) return 503;
  if (device.idiom == platform::UserInterfaceIdiom::Phone) {
    if (device.longerSide() == 736) return 671;
    if (device.longerSide() == 667) return 602;
  }
  return 415;
}

void rankChooseViewController::viewDidLoad() {
  FilterChooserScreen::viewDidLoad();
  foundation::UIAdapterUtil::setBackGroundColorOfController(*this);
}

std::vector<ChooserRow> rankChooseViewController::loadRows() {
  auto list = store::AdvanceQueryDAO::getDataBase().getrRankArray();
  std::vector<ChooserRow> rows{headerOf(list.header)};
  for (const auto& r : list.rows) rows.push_back({false, r.rankId, r.rankName, false});
  return rows;
}

void rankChooseViewController::chosen(const std::string& names, const std::string& ids) {
  if (auto host = delegete_.lock()) host->chooseRanks(names, ids);
}

std::vector<ChooserRow> businessChooseViewController::loadRows() {
  auto list = store::AdvanceQueryDAO::getDataBase().getrBusinessArray();
  std::vector<ChooserRow> rows{headerOf(list.header)};
  for (const auto& p : list.rows) rows.push_back({false, p.profId, p.profName, false});
  return rows;
}

void businessChooseViewController::chosen(const std::string& names, const std::string& ids) {
  if (auto host = delegete_.lock()) host->chooseBusinesses(names, ids);
}

std::vector<ChooserRow> cityChooseViewController::loadRows() {
  auto list = store::AdvanceQueryDAO::getDataBase().getrCityArray(province_id);
  std::vector<ChooserRow> rows{headerOf(list.header)};
  for (const auto& a : list.rows) rows.push_back({false, a.areaId, a.areaName, false});
  return rows;
}

void cityChooseViewController::chosen(const std::string& names, const std::string& ids) {
  if (auto zone = delegete.lock()) zone->citiesChosen(names, ids);
}

// ---- FilterSingleChooser ----

std::vector<ChooserRow> FilterSingleChooser::loadRows() {
  std::vector<ChooserRow> rows;
  for (const auto& a : store::AdvanceQueryDAO::getDataBase().getAllArea(parentArea())) {
    rows.push_back({false, a.areaId, a.areaName, false});
  }
  return rows;
}

void FilterSingleChooser::tapItem(std::size_t row) {
  if (checkedRow_ == row) return;  // no untick
  chooseArray_[row].isChecked = true;
  if (checkedRow_ && *checkedRow_ < chooseArray_.size()) chooseArray_[*checkedRow_].isChecked = false;
  checkedRow_ = row;
  selectedArea_ = chooseArray_[row];
}

void FilterSingleChooser::forgetChoice() {
  selectedArea_.reset();
  checkedRow_.reset();
}

void FilterSingleChooser::highButtonPressed() {
  if (!selectedArea_) {
    showChooserAlert(kNothingTicked);
    return;
  }
  chosen(*selectedArea_);
  popSelf();
}

void countryChooseViewController::chosen(const ChooserRow& area) {
  if (auto zone = delegete.lock()) zone->countryChosen(area.id, area.name);
}

void provinceChooseViewController::updateShowData() {
  forgetChoice();
  reloadRows();
}

void provinceChooseViewController::chosen(const ChooserRow& area) {
  if (auto zone = delegete.lock()) zone->provinceChosen(area.id, area.name);
}

// ---- zoneChooseViewController ----

zoneChooseViewController::zoneChooseViewController() {
  for (auto* label : {&countryLabel, &provinceLabel, &cityLabel}) {
    *label = std::make_shared<ui::Label>();
    (*label)->setFont(ui::Font::systemFont(14));
    (*label)->setTextColor(ui::Color::grayColor());
    (*label)->setBackgroundColor(ui::Color::clearColor());
    (*label)->setText(kChooserNotYet);
  }
}

zoneChooseViewController::~zoneChooseViewController() = default;

void zoneChooseViewController::viewDidLoad() {
  country_id = -1;
  province_id = -1;
  for (auto* label : {&countryLabel, &provinceLabel, &cityLabel}) (*label)->setText(kChooserNotYet);
  view()->setBackgroundColor(kChooserBackground);
  setTitle("高级搜索");
  setChooserButtons(*this);
  const double width = platform::deviceProfile().screenWidth;
  for (auto* label : {&countryLabel, &provinceLabel, &cityLabel}) (*label)->setFrame({15, 25, width - 60, 30});
  table_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, width, chooserTableHeight()}, ui::TableViewStyle::Plain);
  table_->setBackgroundColor(ui::Color::clearColor());
  table_->setDataSource(sharedAs<ui::TableViewDataSource>());
  table_->setDelegate(sharedAs<ui::TableViewDelegate>());
  view()->addSubview(table_);
}

std::shared_ptr<ui::TableViewCell> zoneChooseViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  static constexpr const char* kTitles[] = {"国家", "省/州", "市"};
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, FilterChooserScreen::kCellId);
  cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::Gray);
  if (indexPath.row >= 3) return cell;
  auto title = std::make_shared<ui::Label>();
  title->setFrame({10, 5, platform::deviceProfile().screenWidth - 160, 20});
  title->setFont(ui::Font::systemFont(14));
  title->setBackgroundColor(ui::Color::clearColor());
  title->setText(kTitles[indexPath.row]);
  cell->contentView().addSubview(title);
  const std::shared_ptr<ui::Label>* values[] = {&countryLabel, &provinceLabel, &cityLabel};
  cell->contentView().addSubview(*values[indexPath.row]);
  return cell;
}

void zoneChooseViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  tapRow(indexPath.row);
}

void zoneChooseViewController::push(const std::shared_ptr<ui::ViewController>& chooser) {
  if (auto* nav = navigationController(); nav && !chooser->parentViewController()) nav->pushViewController(chooser, true);
}

void zoneChooseViewController::tapRow(std::size_t row) {
  auto self = std::static_pointer_cast<zoneChooseViewController>(shared_from_this());
  if (row == 0) {
    if (!country_) {
      country_ = std::make_shared<countryChooseViewController>();
      country_->delegete = self;
    }
    push(country_);
  } else if (row == 1) {
    if (country_id == -1) {
      FilterChooserScreen::showChooserAlert(kCountryFirst);
      return;
    }
    if (!province_) {
      province_ = std::make_shared<provinceChooseViewController>();
      province_->delegete = self;
    }
    if (province_->country_id != country_id) {
      province_->country_id = country_id;
      province_->updateShowData();
    }
    push(province_);
  } else if (row == 2) {
    if (province_id == -1) {
      FilterChooserScreen::showChooserAlert(kProvinceFirst);
      return;
    }
    if (!city_) {
      city_ = std::make_shared<cityChooseViewController>();
      city_->delegete = self;
    }
    if (city_->province_id != province_id) {
      city_->province_id = province_id;
      city_->updateShowData();
    }
    push(city_);
  }
}

void zoneChooseViewController::countryChosen(std::int32_t id, const std::string& name) {
  countryLabel->setText(name);
  if (country_id == id) return;
  country_id = id;
  province_id = -1;
  provinceLabel->setText(kChooserNotYet);
  cityLabel->setText(kChooserNotYet);
  area_id_strings.reset();
}

void zoneChooseViewController::provinceChosen(std::int32_t id, const std::string& name) {
  provinceLabel->setText(name);
  if (province_id == id) return;
  province_id = id;
  cityLabel->setText(kChooserNotYet);
  area_id_strings.reset();
}

void zoneChooseViewController::citiesChosen(const std::string& names, const std::string& ids) {
  cityLabel->setText(names);
  area_id_strings = ids;
}

void zoneChooseViewController::highButtonPressed() {
  // An entry without cities would filter by nothing while reading as a
  // condition.
  if (!area_id_strings || area_id_strings->empty()) {
    FilterChooserScreen::showChooserAlert(FilterChooserScreen::kNothingTicked);
    return;
  }
  if (auto host = delegete_.lock()) {
    host->addZone({countryLabel->text() + "/" + provinceLabel->text() + "/" + cityLabel->text(), *area_id_strings});
  }
  popChooser(*this);
}

void zoneChooseViewController::backButtonPressed() { popChooser(*this); }

void registerFilterChooserScreens() {
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(rankChooseViewController::kClassName,
                                             [] { return std::make_shared<rankChooseViewController>(); });
  registry.registerClass<ui::ViewController>(businessChooseViewController::kClassName,
                                             [] { return std::make_shared<businessChooseViewController>(); });
  registry.registerClass<ui::ViewController>(zoneChooseViewController::kClassName,
                                             [] { return std::make_shared<zoneChooseViewController>(); });
}

}  // namespace contacts
