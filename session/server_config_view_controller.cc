/*
 * Runs a settings form whose text fields outlive the table cells that show them. viewDidLoad
 * builds the fields and the table, viewWillAppear refills the fields from the server
 * configuration, and formValues reads them back for saveConfig. The row table, fields_ and the
 * Field enum share one index order, and fieldAt maps a section and row to that index.
 * hasLightAppSection decides the section count, the mapping, the headers and where two of the
 * saved values come from, so these must stay in step.
 */
#include "session/server_config_view_controller.h"

#include <cstdlib>

#include "foundation/localized_strings.h"
#include "foundation/server_config.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/uvarlo_config.h"
#include "platform/notification_center.h"
#include "platform/system_notifications.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "session/login_screen.h"
#include "session/new_login_view_controller.h"

namespace session {

namespace ui = platform::ui;

// Entries must stay in the order of Field, because fields_ and the lookups here use the same
// index. The tag is a separate number: kFileServer is index 6 but carries tag 5.
// textFieldDidBeginEditing picks the table's shift by tag, so changing a tag alters the shift and
// not what is saved.
const std::array<ServerConfigViewController::Row, ServerConfigViewController::kFieldCount>&
ServerConfigViewController::rows() {
  static const std::array<Row, kFieldCount> table{{
      {"地址:", "主服务器地址", 0, "PrimaryServerUrl", false},
      {"端口:", "主服务器端口", 0, "PrimaryServerPort", true},
      {"地址:", "备用服务器地址", 3, "SecondServerUrl", false},
      {"端口:", "备用服务器端口", 4, "SecondServerPort", true},
      {"地址:", "轻应用服务器地址", 8, "OtherServerUrl", false},
      {"端口:", "轻应用服务器端口", 9, "OtherServerPort", true},
      {"地址:", "文件服务器地址", 5, "FileServerUrl", false},
      {"端口:", "文件服务器端口", 6, "FileServerPort", true},
      {"URL:", "文件服务器URL", 7, "FileServerPath", false},
  }};
  return table;
}

ServerConfigViewController::ServerConfigViewController() = default;

// Repeats the removal done in viewWillDisappear, because the keyboard callback captures this and
// must not outlive the controller.
ServerConfigViewController::~ServerConfigViewController() {
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

bool ServerConfigViewController::hasLightAppSection() const {
  return foundation::uVarloConfig::getConfig().contactListRightBtnClickMode() == 1;
}

void ServerConfigViewController::viewDidLoad() {
  setTitle("服务器设置");
  auto& root = *view();
  root.setBackgroundColor(ui::Color::rgb255(235, 240, 244));
  foundation::UIAdapterUtil::setRightButtonItemWithTitle(navigationItem(), foundation::StringUtil::getLocalizableString("save"),
                                                         [this] { saveConfig(); });
  const double width = ui::Screen::bounds().size.width;
  // The fields are made before the table gets its data source, since cellForRow uses the entries
  // of fields_ directly.
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const Row& row = rows()[i];
    auto f = std::make_shared<ui::TextField>(ui::Rect(65, 0, width - 70, 45));
    f->setClearButtonMode(ui::TextFieldViewMode::WhileEditing);
    f->setPlaceholder(row.placeholder);
    f->setDelegate(sharedAs<ui::TextFieldDelegate>());
    f->setReturnKeyType(ui::ReturnKeyType::Done);
    f->setKeyboardType(ui::KeyboardType::NumbersAndPunctuation);
    f->setTag(row.tag);
    fields_[i] = std::move(f);
  }
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, kTableHeight), ui::TableViewStyle::Grouped);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  tableView_->setBackgroundColor(ui::Color::clearColor());
  root.addSubview(tableView_);
  auto doubleTap = std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) {
    for (Field f : {kPrimaryIP, kPrimaryPort, kSecondIP, kSecondPort}) fields_[f]->resignFirstResponder();
  });
  doubleTap->setNumberOfTapsRequired(2);
  // Touches still reach the table and the fields, so the double tap only adds a way to end
  // editing.
  doubleTap->setCancelsTouchesInView(false);
  root.addGestureRecognizer(doubleTap);
}

// An absent address becomes empty text, while a port of zero shows as "0". The light-app pair is
// filled even when the form hides it, but formValues then takes those two from the configuration
// and not from the fields.
void ServerConfigViewController::loadValues() {
  auto& servers = foundation::ServerConfig::shareServerConfig();
  auto set = [&](Field f, const std::optional<std::string>& v) { fields_[f]->setText(v.value_or("")); };
  auto setPort = [&](Field f, std::int32_t port) { fields_[f]->setText(std::to_string(port)); };
  set(kPrimaryIP, servers.primaryServer());
  setPort(kPrimaryPort, servers.primaryPort());
  set(kSecondIP, servers.secondServer());
  setPort(kSecondPort, servers.secondPort());
  set(kOtherIP, servers.otherServer());
  setPort(kOtherPort, servers.otherPort());
  set(kFileServer, servers.fileServer());
  setPort(kFileServerPort, servers.fileServerPort());
  set(kFileServerUrl, servers.fileServerUrl());
}

// Loading on each appearance overwrites text that was typed but not saved. The observer added here
// is removed in viewWillDisappear, so the two calls must stay paired to keep one registration per
// appearance.
void ServerConfigViewController::viewWillAppear(bool) {
  styleNavigationBar(*this);
  loadValues();
  tableView_->reloadData();
  platform::NotificationCenter::defaultCenter().addObserver(this, platform::UIKeyboardWillHideNotification,
                                                            platform::Value(),
                                                            [this](const platform::Notification&) { keyboardWillHide(); });
}

void ServerConfigViewController::viewWillDisappear(bool) {
  for (auto& f : fields_) f->resignFirstResponder();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
}

platform::Dictionary ServerConfigViewController::formValues() const {
  platform::Dictionary values;
  const bool lightApp = hasLightAppSection();
  auto& servers = foundation::ServerConfig::shareServerConfig();
  for (std::size_t i = 0; i < kFieldCount; ++i) {
    const Row& row = rows()[i];
    if (!lightApp && (i == kOtherIP || i == kOtherPort)) {
      // Not on the form: the configured value stays.
      if (i == kOtherIP) {
        // Without a configured address the key is left out of the result, whereas the port below
        // is set in either case.
        if (auto v = servers.otherServer()) values.set(row.key, platform::Value(*v));
      } else {
        values.set(row.key, platform::Value(servers.otherPort()));
      }
      continue;
    }
    const std::string value = fields_[i]->text();
    if (row.isPort) {
      values.set(row.key, platform::Value(static_cast<int>(std::strtol(value.c_str(), nullptr, 10))));
    } else {
      values.set(row.key, platform::Value(value));
    }
  }
  return values;
}

// Popping comes last, after the fields have been read and the values stored. Since formValues also
// returns the hidden light-app settings, saving without that section still carries them into the
// user layer.
void ServerConfigViewController::saveConfig() {
  for (auto& f : fields_) f->resignFirstResponder();
  forgetCachedAccessServer();
  const platform::Dictionary values = formValues();
  foundation::uVarloConfig::getConfig().saveUserConfig(values);
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void ServerConfigViewController::backButtonPressed() {
  for (auto& f : fields_) f->resignFirstResponder();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// Undoes the upward shift made by textFieldDidBeginEditing once the keyboard goes away.
void ServerConfigViewController::keyboardWillHide() {
  tableView_->setFrame(ui::Rect(0, 0, view()->bounds().size.width, kTableHeight));
}

std::size_t ServerConfigViewController::numberOfSections(ui::TableView&) { return hasLightAppSection() ? 4 : 3; }

// The file server section comes last and has three rows (address, port, URL); the others have two.
// With three sections that is section 2, with four it is section 3.
std::size_t ServerConfigViewController::numberOfRows(ui::TableView& table, std::size_t section) {
  return section + 1 == numberOfSections(table) ? 3 : 2;
}

// Two fields per section gives section * 2 + row, except for the file server, whose section number
// depends on the light-app section. For section 2, row 1: with the light-app section the result is
// 5, kOtherPort; without it, section 2 is the file server and the result is 6 + 1 = 7,
// kFileServerPort.
ServerConfigViewController::Field ServerConfigViewController::fieldAt(std::size_t section, std::size_t row) const {
  const std::size_t fileSection = hasLightAppSection() ? 3 : 2;
  if (section == fileSection) return static_cast<Field>(kFileServer + row);
  return static_cast<Field>(section * 2 + row);
}

std::shared_ptr<ui::TableViewCell> ServerConfigViewController::cellForRow(ui::TableView&, ui::IndexPath indexPath) {
  auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const Field f = fieldAt(indexPath.section, indexPath.row);
  auto label = std::make_shared<ui::Label>(ui::Rect(5, 0, 55, 45));
  label->setFont(ui::Font::systemFont(17));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(rows()[f].label);
  cell->contentView().addSubview(label);
  // A fresh cell is built on each call, but the field is the one kept in fields_, so it is
  // detached from its earlier cell before moving here. Typed text therefore survives a reload, and
  // formValues need not look at cells.
  fields_[f]->removeFromSuperview();
  cell->contentView().addSubview(fields_[f]);
  return cell;
}

double ServerConfigViewController::heightForRow(ui::TableView&, ui::IndexPath) { return 45; }
std::optional<double> ServerConfigViewController::heightForHeader(ui::TableView&, std::size_t) { return 25; }
std::optional<double> ServerConfigViewController::heightForFooter(ui::TableView&, std::size_t) { return 1; }

std::shared_ptr<ui::View> ServerConfigViewController::viewForHeader(ui::TableView& table, std::size_t section) {
  static const char* const kHeaders[] = {"主服务器", "备用服务器", "轻应用服务器", "文件服务器"};
  const std::size_t last = numberOfSections(table) - 1;
  // The last section takes the file server title by position, because with three sections index 2
  // would give the light-app title.
  const char* title = section == last ? kHeaders[3] : kHeaders[section];
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, 300, 25));
  header->setBackgroundColor(ui::Color::clearColor());
  auto label = std::make_shared<ui::Label>(ui::Rect(15, 5, 280, 20));
  label->setFont(ui::Font::systemFont(16));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setText(title);
  header->addSubview(label);
  return header;
}

void ServerConfigViewController::textFieldDidBeginEditing(ui::TextField& field) {
  const double width = view()->bounds().size.width;
  // The lower the row, the further the table moves up to keep it above the keyboard: 100 points
  // for the backup server, 230 for the file server. Other tags leave the frame as it is.
  switch (field.tag()) {
    case 3:
    case 4:
      tableView_->setFrame(ui::Rect(0, -100, width, kTableHeight));
      break;
    case 5:
    case 6:
    case 7:
      tableView_->setFrame(ui::Rect(0, -230, width, kTableHeight));
      break;
    default:
      break;
  }
}

bool ServerConfigViewController::textFieldShouldReturn(ui::TextField& field) {
  field.resignFirstResponder();
  return true;
}

}  // namespace session
