// ServerConfigViewController: the addresses and ports of the access servers
// (primary, backup), the light-app server (only when
// "ContactListRightBtnClickMode" is 1) and the file server, changed before
// logging in. "save" writes them as the configuration's user layer (which
// wins over the build's files from then on) and forgets the cached access
// server; going back discards the edits.
#pragma once

#include <array>
#include <memory>
#include <string>

#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view_controller.h"
#include "platform/value.h"

namespace session {

class ServerConfigViewController : public platform::ui::ViewController,
                                   public platform::ui::TableViewDataSource,
                                   public platform::ui::TableViewDelegate,
                                   public platform::ui::TextFieldDelegate {
 public:
  // One row of the form.
  struct Row {
    const char* label;
    const char* placeholder;
    int tag;
    const char* key;  // the configuration key it is saved under
    bool isPort;
  };
  enum Field : std::size_t {
    kPrimaryIP,
    kPrimaryPort,
    kSecondIP,
    kSecondPort,
    kOtherIP,
    kOtherPort,
    kFileServer,
    kFileServerPort,
    kFileServerUrl,
    kFieldCount
  };
  static const std::array<Row, kFieldCount>& rows();
  static constexpr double kTableHeight = 460;

  ServerConfigViewController();
  ~ServerConfigViewController() override;
  const char* className() const override { return "ServerConfigViewController"; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // 4 sections with the light-app server, else 3.
  bool hasLightAppSection() const;
  // The nine values as saved: the fields' texts, ports as numbers ("80a"
  // saves 80, "" saves 0); a field the form does not show keeps its
  // configured value.
  platform::Dictionary formValues() const;
  void saveConfig();
  void backButtonPressed();
  void keyboardWillHide();

  std::size_t numberOfSections(platform::ui::TableView& table) override;
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  std::optional<double> heightForHeader(platform::ui::TableView& table, std::size_t section) override;
  std::optional<double> heightForFooter(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::View> viewForHeader(platform::ui::TableView& table, std::size_t section) override;

  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

  platform::ui::TableView& tableView() { return *tableView_; }
  platform::ui::TextField& field(Field f) { return *fields_[f]; }

 private:
  // The field shown at a row of a section.
  Field fieldAt(std::size_t section, std::size_t row) const;
  void loadValues();

  std::shared_ptr<platform::ui::TableView> tableView_;
  std::array<std::shared_ptr<platform::ui::TextField>, kFieldCount> fields_;
};

}  // namespace session
