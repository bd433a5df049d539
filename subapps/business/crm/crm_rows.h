// The customer book's rows:
// - UserInfoTableViewCell: one customer of the list and the search (88
//   points high): the social-group icon and word, the name, the first
//   number and one line of goods chips, wanted (red) before bought (blue),
//   or "信息不完善" when there is none;
// - DetailBasicInfoCell: one of the ten rows of the detail's basic page, a
//   title and up to four values laid out in the row's height;
// - ShoppingShowTableViewCell: one goods entry of the detail's goods page,
//   up to three texts on a line and the remark below.
// Display only. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "subapps/business/crm/crm_records.h"

namespace business::crm {

// "icon_客户属性_<group>" for the five known groups, else
// "icon_客户属性_不完整" (also for an empty or unset group).
std::string groupIconName(const Text& group);
// A text wider than 120 points in the system font of 17 points and of 11
// characters or more: its first 10 characters and "..."; else whole.
std::string shortenedText(const std::string& text);
// A millisecond time stamp's day in the device's zone, "yyyy-MM-dd".
std::string dayOfTimestamp(const std::string& milliseconds);

// A chip's label, keeping the chip's background colour.
class MarkLabel : public platform::ui::Label {
 public:
  const platform::ui::Color& labelBackGroundColor() const { return background_; }
  void setLabelBackGroundColor(platform::ui::Color c) { background_ = c; }

 private:
  platform::ui::Color background_ = platform::ui::Color::clearColor();
};

class UserInfoTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "UserInfocellID";
  static constexpr double kRowHeight = 88;
  static constexpr char kNoGoodsText[] = "信息不完善";

  UserInfoTableViewCell();
  const char* className() const override { return "UserInfoTableViewCell"; }

  void setItemData(const ContentDataModel& record);
  void addMarkLableWithData(const ContentDataModel& record);
  // false: a wanted good (red); true: a bought good (blue).
  std::shared_ptr<MarkLabel> markLabel(const std::string& text, bool redOrBlue) const;
  void setMarklabelArr(const std::vector<std::shared_ptr<MarkLabel>>& labels);

  platform::ui::ImageView& icon_img() const { return *icon_; }
  platform::ui::Label& icon_jobText() const { return *job_; }
  platform::ui::Label& userNameLabel() const { return *name_; }
  platform::ui::Label& userPhonelabel() const { return *phone_; }
  platform::ui::View& markLabelView() const { return *marks_; }

  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::ImageView> icon_;
  std::shared_ptr<platform::ui::Label> job_;
  std::shared_ptr<platform::ui::Label> name_;
  std::shared_ptr<platform::ui::Label> phone_;
  std::shared_ptr<platform::ui::View> marks_;
};

class DetailBasicInfoCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "basicInfoCell";
  static constexpr int kRowCount = 10;
  // The row heights of the basic page (the numbers' and the address's
  // grow with their content).
  static double heightForRow(const ContentDataModel& record, int type, double screenWidth);

  DetailBasicInfoCell();
  const char* className() const override { return "DetailBasicInfoCell"; }

  // The row for type 0-9 of the record; the frame is set first.
  void setCellDataWithType(const ContentDataModel& record, int type);
  void setupCellView();
  void setupPhoneCellWithPhoneNum(const std::vector<PhoneModel>& phones);

  platform::ui::Label& titleLabel() const { return *title_; }
  platform::ui::Label& label(int i) const { return *values_[static_cast<std::size_t>(i - 1)]; }  // 1-4

 private:
  void layoutValues();
  std::shared_ptr<platform::ui::Label> title_;
  std::vector<std::shared_ptr<platform::ui::Label>> values_;
};

class ShoppingShowTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "shoppingCellIdentifer";
  static constexpr double kRowHeight = 80;

  ShoppingShowTableViewCell();
  const char* className() const override { return "ShoppingShowTableViewCell"; }

  // Fills the labels; an entry neither bought nor wanted leaves the row as
  // it was.
  void setInfoData(const InfosModel& entry);
  static std::string timeWithTimeIntervalString(const std::string& milliseconds) {
    return dayOfTimestamp(milliseconds);
  }

  platform::ui::Label& lable1() const { return *texts_[0]; }
  platform::ui::Label& label2() const { return *texts_[1]; }
  platform::ui::Label& label3() const { return *texts_[2]; }
  platform::ui::Label& remarkLabel() const { return *remark_; }

  void layoutSubviews() override;

 private:
  std::vector<std::shared_ptr<platform::ui::Label>> texts_;
  std::shared_ptr<platform::ui::Label> remark_;
};

}  // namespace business::crm
