// EmpCell: the employee row of the contact lists (frequent contacts, the
// frequent departments' tree, the organisation tree, the pickers). Logo on
// the left (view tag 100), name, and one grey line under it: the state line
// (signature) for configureCell, the department for configureWithDeptCell.
// A hidden label (tag 105) keeps the employee id as decimal text, so a tap
// recogniser on the logo finds whose row it is without the list's model.
//
// The logo is the lists' logo view (UserDisplayUtil): the person's picture
// or the default one by sex, with the presence overlay; a hidden person
// shows the hidden default and no overlay. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/ui/table_view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace contacts {

class EmpCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = 100;
  static constexpr int kEmpIdTag = 105;
  static constexpr double kLogoSide = 40;
  static constexpr double kRowHeight = 60;

  explicit EmpCell(const std::string& reuseIdentifier);
  const char* className() const override { return "EmpCell"; }

  // Logo, name and state line of `emp`; the id into the label tagged 105.
  void configureCell(const store::Emp& emp);
  // As configureCell, with the department name (emp.deptName) as the line.
  void configureWithDeptCell(const store::Emp& emp);

  platform::ui::ImageView& logoView() const { return *logo_; }
  platform::ui::Label& nameLabel() const { return *name_; }
  platform::ui::Label& detailLabel() const { return *detail_; }
  // The text of the label tagged 105 ("" before the first fill).
  std::string empIdText() const;

  // The id text a view tagged 100 inside an EmpCell belongs to (the view
  // a logo tap recogniser is attached to); "" when the view is not inside
  // one.
  static std::string empIdOfLogoView(const platform::ui::View& logo);

  // The picture of the rows that show presence by a picture alone (the
  // virtual groups, the advanced search): by sex online or on leave, the
  // offline one otherwise or while the user is not online.
  static std::string presencePictureName(const store::Emp& emp);

  // Makes the logo touchable; a tap on it runs `action` with the row's id
  // text (the label tagged 105 at the time of the tap). A later call
  // replaces the action; null removes it.
  void setLogoTapAction(std::function<void(const std::string& empId)> action);

  // The table's queued cell of `reuseIdentifier`, else a new one whose logo
  // tap runs `onLogoTap` (none: the logo takes no taps).
  static std::shared_ptr<EmpCell> dequeue(platform::ui::TableView& table, const std::string& reuseIdentifier,
                                          std::function<void(const std::string& empId)> onLogoTap);

  void layoutSubviews() override;

 private:
  void fill(const store::Emp& emp, const std::string& line);

  std::shared_ptr<platform::ui::ImageView> logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> detail_;
  std::shared_ptr<platform::ui::Label> empId_;
  std::function<void(const std::string&)> logoTap_;
  bool logoTapInstalled_ = false;
};

}  // namespace contacts
