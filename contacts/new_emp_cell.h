// NewEmpCell: the person row of the contacts tab, laid out for a 70-point
// row. In the tree it stands right of the navigation strip: the logo (tag
// 100, id label 105 inside) at x = strip width + 10, the name (tag 101) and
// the signature (tag 102); without a signature the name's centre is at
// y 35. As a search result it starts at the left edge: the logo at x 10, the
// name (with the employee code in parentheses while
// "DspUserCodeWhenSearchOrg" is on) and the department path; in the PLAHU
// build a path that needs more than 25 points takes its excess from the
// name's height. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "contacts/person_row_logo.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

namespace store {
class Emp;
}

namespace contacts {

class NewEmpCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = PersonRowLogo::kLogoTag;
  static constexpr int kEmpIdTag = PersonRowLogo::kEmpIdTag;
  static constexpr int kNameTag = 101;
  static constexpr int kDetailTag = 102;
  static constexpr double kRowHeight = 70;

  explicit NewEmpCell(const std::string& reuseIdentifier);
  const char* className() const override { return "NewEmpCell"; }

  // configureCell(emp, true).
  void configureCell(const store::Emp& emp) { configureCell(emp, true); }
  // The tree row: the logo with presence, the signed-in user's included
  // (or as if online without badges), the name and the signature.
  void configureCell(const store::Emp& emp, bool displayStatus);
  // The search-result row.
  void configureWithDeptCell(const store::Emp& emp);

  platform::ui::ImageView& logoView() const { return logo_.view(); }
  platform::ui::Label& nameLabel() const { return *name_; }
  platform::ui::Label& detailLabel() const { return *detail_; }
  std::string empIdText() const { return logo_.empIdText(); }

  // A tap on the logo runs `action` with the row's id text at the time of
  // the tap; null removes it.
  void setLogoTapAction(std::function<void(const std::string& empId)> action) {
    logo_.setTapAction(std::move(action));
  }
  // The table's queued cell of `reuseIdentifier`, else a new one whose logo
  // tap runs `onLogoTap` (none: the logo takes no taps).
  static std::shared_ptr<NewEmpCell> dequeue(platform::ui::TableView& table, const std::string& reuseIdentifier,
                                             std::function<void(const std::string& empId)> onLogoTap);

 private:
  PersonRowLogo logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> detail_;
};

}  // namespace contacts
