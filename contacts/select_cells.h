// The selectable rows of the member pickers. A row only shows: the picker
// owns the choice (isSelected on Emp, isChecked on Dept and RecentGroup),
// decides whether the select box is visible (hidden for people already
// members and for the user), attaches the actions, sets the indentation
// level and the row height, and configures the row every time it is shown.
// Every configure touches the select box only while it is visible: a hidden
// box keeps its frame and image. Pieces are found by view tag; the pickers
// use the same numbers.
//
// Two families:
// - indented (EmpSelectCell, DeptSelectCell, GroupSelectCell): the box at
//   the right end of the name, the whole content shifted right by the
//   row's indentation level;
// - strip (NewEmpSelectCell, NewDeptSelectCell, and NewGroupCell in
//   new_group_cell.h): the box at the left, right after the main picker's
//   navigation strip.
// Rows are laid out for these heights: people and groups 60, departments
// 45 (60 in search results). Main thread.
#pragma once

#include <memory>
#include <string>

#include "contacts/person_row_logo.h"
#include "platform/ui/geometry.h"
#include "platform/ui/table_view.h"

namespace platform::ui {
class Button;
class ImageView;
class Label;
}  // namespace platform::ui

namespace store {
class Emp;
struct Dept;
struct RecentGroup;
}  // namespace store

namespace contacts {

// The box pictures, set for the normal, highlighted and disabled states so
// a touch never changes the look.
inline constexpr const char* kSelectBoxOnPicture = "Selection_01_ok.png";
inline constexpr const char* kSelectBoxOffPicture = "Selection_01.png";

// ---- indented family ---------------------------------------------------------------

class EmpSelectCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = PersonRowLogo::kLogoTag;
  static constexpr int kEmpIdTag = PersonRowLogo::kEmpIdTag;
  static constexpr int kNameTag = 101;
  static constexpr int kSelectTag = 102;
  static constexpr int kDetailTag = 103;
  static constexpr double kRowHeight = 60;

  explicit EmpSelectCell(const std::string& reuseIdentifier);
  const char* className() const override { return "EmpSelectCell"; }

  // Organisation and plain list rows: the portrait without badges, the
  // name as wide as the screen allows at the row's depth, the box after it.
  void configureCell(const store::Emp& emp);
  // Rows that also show the department path (search results).
  void configureWithDeptCell(const store::Emp& emp);
  // Sets the box picture of every state from `selected`.
  static void selectBtn(platform::ui::Button& button, bool selected);

  platform::ui::ImageView& logoView() const { return logo_.view(); }
  platform::ui::Label& nameLabel() const { return *name_; }
  platform::ui::Label& detailLabel() const { return *detail_; }
  platform::ui::Button& selectButton() const { return *select_; }
  std::string empIdText() const { return logo_.empIdText(); }

  void layoutSubviews() override;

 private:
  void fillNameAndLogo(const store::Emp& emp);

  PersonRowLogo logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> detail_;
  std::shared_ptr<platform::ui::Button> select_;
};

class DeptSelectCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kArrowTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr int kSelectTag = 201;
  static constexpr double kRowHeight = 45;
  static constexpr double kSearchRowHeight = 60;

  explicit DeptSelectCell(const std::string& reuseIdentifier);
  const char* className() const override { return "DeptSelectCell"; }

  // `search`: a search result (60-point row, name 10 points narrower).
  void configCell(const store::Dept& dept, bool search);
  // "arrow_down.png" when open, else "arrow_right.png"; answers the
  // picture's size.
  static platform::ui::Size setImageView(platform::ui::ImageView& arrow, bool isExtend);

  platform::ui::ImageView& arrowView() const { return *arrow_; }
  platform::ui::Label& nameLabel() const { return *name_; }
  platform::ui::Button& selectButton() const { return *select_; }

  void layoutSubviews() override;

 private:
  platform::ui::ImageView* arrow_ = nullptr;  // owned by the content view
  platform::ui::Label* name_ = nullptr;
  std::shared_ptr<platform::ui::Button> select_;
};

class GroupSelectCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = 101;
  static constexpr int kNameTag = 102;
  static constexpr int kSelectTag = 103;
  static constexpr double kRowHeight = 60;

  explicit GroupSelectCell(const std::string& reuseIdentifier);
  const char* className() const override { return "GroupSelectCell"; }

  void configCell(const store::RecentGroup& group);
  // The box (tag 103).
  platform::ui::Button& getSelectButton() const { return *select_; }
  platform::ui::Label& nameLabel() const { return *name_; }

  void layoutSubviews() override;

 private:
  platform::ui::Label* name_ = nullptr;  // owned by the content view
  std::shared_ptr<platform::ui::Button> select_;
};

// ---- strip family ------------------------------------------------------------------

class NewEmpSelectCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kLogoTag = PersonRowLogo::kLogoTag;
  static constexpr int kEmpIdTag = PersonRowLogo::kEmpIdTag;
  static constexpr int kNameTag = 101;
  static constexpr int kSelectTag = 102;
  static constexpr int kDetailTag = 103;
  // The 60 × 60 area on the row itself (not its content view) that holds
  // the info button.
  static constexpr int kInfoAreaTag = 106;
  static constexpr double kRowHeight = 60;

  explicit NewEmpSelectCell(const std::string& reuseIdentifier);
  const char* className() const override { return "NewEmpSelectCell"; }

  // Organisation rows: portrait and badge (the user's too), box at the
  // strip's edge, the info area over the right end of the name.
  void configureCell(const store::Emp& emp);
  // Search results: the box at x 10, the logo at x 50, the name (with the
  // code while "DspUserCodeWhenSearchOrg" is on) and the department path.
  void configureWithDeptCell(const store::Emp& emp);
  static void selectBtn(platform::ui::Button& button, bool selected) { EmpSelectCell::selectBtn(button, selected); }

  // The info button: the picker sets its tag to the row index and attaches
  // the action that opens the colleague's card, so a tap near the right end
  // of the name opens the card while a tap elsewhere toggles the choice.
  platform::ui::Button& infoView() const { return *infoView_; }
  platform::ui::ImageView& infoArea() const { return *infoArea_; }

  platform::ui::ImageView& logoView() const { return logo_.view(); }
  platform::ui::Label& nameLabel() const { return *name_; }
  platform::ui::Label& detailLabel() const { return *detail_; }
  platform::ui::Button& selectButton() const { return *select_; }
  std::string empIdText() const { return logo_.empIdText(); }

 private:
  PersonRowLogo logo_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> detail_;
  std::shared_ptr<platform::ui::Button> select_;
  std::shared_ptr<platform::ui::ImageView> infoArea_;
  std::shared_ptr<platform::ui::Button> infoView_;
};

class NewDeptSelectCell : public platform::ui::TableViewCell {
 public:
  static constexpr int kNameTag = 102;
  static constexpr int kSelectTag = 201;
  static constexpr double kRowHeight = 45;

  // The box starts hidden; the picker shows it where departments may be
  // chosen and attaches its action.
  explicit NewDeptSelectCell(const std::string& reuseIdentifier);
  const char* className() const override { return "NewDeptSelectCell"; }

  void configCell(const store::Dept& dept, bool search);

  platform::ui::Label& nameLabel() const { return *name_; }
  platform::ui::Button& selectButton() const { return *select_; }

 private:
  platform::ui::Label* name_ = nullptr;  // owned by the content view
  std::shared_ptr<platform::ui::Button> select_;
};

}  // namespace contacts
