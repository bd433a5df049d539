// EmpCell: the person row of the older organisation and list screens (the
// department tree, the frequent contacts and departments, the broadcasts'
// member lists), laid out for a 60-point row: the logo (view tag 100) at
// x 10 with the id label (tag 105) inside it, the name (tag 101, 255 wide
// less the row's indentation) and a grey second line (tag 102): the
// signature for configureCell, the department path for configureWithDeptCell.
// Without a second line the name sits in the middle of the row; with a
// department path it moves up to y 7.5. The row's indentation level moves
// the whole content view right (layoutSubviews).
//
// Every configure sets again each text, frame and picture it touches, so a
// reused row shows only its new person. Main thread.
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

class EmpCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = PersonRowLogo::kLogoTag;
  static constexpr int kEmpIdTag = PersonRowLogo::kEmpIdTag;
  static constexpr int kNameTag = 101;
  static constexpr int kDetailTag = 102;
  static constexpr double kRowHeight = 60;
  static constexpr double kNameWidth = 255;

  explicit EmpCell(const std::string& reuseIdentifier);
  const char* className() const override { return "EmpCell"; }

  // configureCell(emp, true).
  void configureCell(const store::Emp& emp) { configureCell(emp, true); }
  // Logo with presence (none for the signed-in user) and the name's status
  // colour, or the logo as if online without badges; the name; the
  // signature as the second line.
  void configureCell(const store::Emp& emp, bool displayStatus);
  // Search results: the logo as if online, the name 255 wide, the
  // department path (parent_dept_list) as the second line.
  void configureWithDeptCell(const store::Emp& emp);

  platform::ui::ImageView& logoView() const { return logo_.view(); }
  platform::ui::Label& nameLabel() const { return *name_; }
  platform::ui::Label& detailLabel() const { return *detail_; }
  // The text of the label tagged 105 ("" before the first fill).
  std::string empIdText() const { return logo_.empIdText(); }

  // The id text of a person row's logo view (the label tagged 105 inside
  // it); "" for any other view.
  static std::string empIdOfLogoView(const platform::ui::View& logo) { return PersonRowLogo::empIdOfLogoView(logo); }

  // The picture of the rows that show presence by a picture alone (the
  // virtual groups, the advanced search): by sex online or on leave, the
  // offline one otherwise or while the user is not online.
  static std::string presencePictureName(const store::Emp& emp);

  // Makes the logo touchable; a tap on it runs `action` with the row's id
  // text (the label tagged 105 at the time of the tap). A later call
  // replaces the action; null removes it.
  void setLogoTapAction(std::function<void(const std::string& empId)> action) {
    logo_.setTapAction(std::move(action));
  }

  // The table's queued cell of `reuseIdentifier`, else a new one whose logo
  // tap runs `onLogoTap` (none: the logo takes no taps).
  static std::shared_ptr<EmpCell> dequeue(platform::ui::TableView& table, const std::string& reuseIdentifier,
                                          std::function<void(const std::string& empId)> onLogoTap);

  // After the platform's layout the content view starts at indentation
  // level × indentation width and is narrowed by as much.
  void layoutSubviews() override;

 private:
  void placeSecondLine(const std::string& text);

  PersonRowLogo logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> detail_;
};

}  // namespace contacts
