// The customer form's rows and widgets:
// - CheckView: an option box with its text; LabelView: a title with the
//   row mark;
// - InfoChooseTableViewCell: one basic-information row, a titled group of
//   single-choice boxes (three to a line), a title alone, or one input
//   (job, house area, income, region, street address);
// - UserPhoneTableViewCell: a number row ("main", "normal" with its remove
//   mark) or the add row;
// - GoodsInfoView in UserShoppingInfoTableViewCell: one wanted or bought
//   goods entry edited in place (date, the two category levels, brand,
//   remark), or a group's add row.
// Every choice and every finished input goes to the row's delegate, the
// form, which rebuilds its rows from its record. Text inputs follow the
// form's length rules. Main thread.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "subapps/business/crm/crm_form_model.h"

namespace business::crm {

class CheckView : public platform::ui::View {
 public:
  // A box as tall as the view, its text one point to the right.
  static std::shared_ptr<CheckView> initWithTitleWithChecked(const std::string& title,
                                                            const platform::ui::Rect& frame, bool isCheck);
  static std::shared_ptr<CheckView> initWithTitle(const std::string& title, const platform::ui::Rect& frame);
  const char* className() const override { return "CheckView"; }

  bool isChecked() const { return checked_; }
  void setIsChecked(bool checked);
  const std::string& contentText() const { return contentText_; }
  platform::ui::ImageView& imageView() const { return *box_; }
  // Flips the state; the box follows on the next main-loop turn.
  void check();

 private:
  explicit CheckView(const platform::ui::Rect& frame) : View(frame) {}
  void build(const std::string& title, double fontSize);
  void showState();
  bool checked_ = false;
  std::string contentText_;
  std::shared_ptr<platform::ui::ImageView> box_;
  std::shared_ptr<platform::ui::Label> label_;
};

class LabelView : public platform::ui::View {
 public:
  static std::shared_ptr<LabelView> initWithTitle(const std::string& title, const platform::ui::Rect& frame);
  const char* className() const override { return "LabelView"; }

 private:
  explicit LabelView(const platform::ui::Rect& frame) : View(frame) {}
};

class InfoChooseTableViewCell;
class InfoChooseTableViewCellDelegate {
 public:
  virtual ~InfoChooseTableViewCellDelegate() = default;
  // A choice: the row's title and all its boxes.
  virtual void checkViewDidCheck(InfoChooseTableViewCell& cell, const std::string& title,
                                 const std::vector<CheckItem>& items) = 0;
  // A finished input: its key and text.
  virtual void checkViewDidInput(InfoChooseTableViewCell& cell, const std::string& key, const std::string& text) = 0;
  virtual void districtTapped() = 0;
};

class InfoChooseTableViewCell : public platform::ui::TableViewCell,
                                public platform::ui::TextFieldDelegate,
                                public platform::ui::TextViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "infoChoose";
  static constexpr char kRegionEmpty[] = "请选择";
  static constexpr int kOptionTagBase = 1000;

  InfoChooseTableViewCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}
  const char* className() const override { return "InfoChooseTableViewCell"; }

  // Builds the row for its description in the row's current height.
  void setTitleDic(const BasicRow& row);
  const BasicRow& titleDic() const { return row_; }
  void setDelegate(std::weak_ptr<InfoChooseTableViewCellDelegate> d) { delegate_ = std::move(d); }
  const std::vector<std::shared_ptr<CheckView>>& dataArr() const { return boxes_; }
  platform::ui::TextField* textJob() const { return inputKind(kJob); }
  platform::ui::TextField* textHouse() const { return inputKind(kHouse); }
  platform::ui::TextField* textEarning() const { return inputKind(kEarning); }
  platform::ui::TextView* textAdressView() const { return address_.get(); }
  platform::ui::Label* regionLabel() const { return region_.get(); }

  // The tap on box `tag`.
  void check(int tag);
  void districtSelect();

  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                               const std::string& text) override;
  void textViewDidEndEditing(platform::ui::TextView& view) override;

 private:
  enum InputKind { kJob, kHouse, kEarning };
  platform::ui::TextField* inputKind(InputKind kind) const;
  void buildTitle(double y);
  void buildInput(double w, double h);
  void report(const std::string& key, const std::string& text);

  BasicRow row_;
  std::weak_ptr<InfoChooseTableViewCellDelegate> delegate_;
  std::vector<std::shared_ptr<CheckView>> boxes_;
  std::shared_ptr<platform::ui::TextField> field_;
  InputKind fieldKind_ = kJob;
  std::shared_ptr<platform::ui::TextView> address_;
  std::shared_ptr<platform::ui::Label> region_;
};

class UserPhoneTableViewCellDelegate {
 public:
  virtual ~UserPhoneTableViewCellDelegate() = default;
  virtual void removeUserPhone(std::size_t index) = 0;
  virtual void getUserphoneNo(const std::string& number, std::size_t index) = 0;
};

class UserPhoneTableViewCell : public platform::ui::TableViewCell, public platform::ui::TextFieldDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "UserPhoneCell";
  static constexpr int kTagBase = 1000;

  UserPhoneTableViewCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}
  const char* className() const override { return "UserPhoneTableViewCell"; }

  void setPhoneNumWithData(const PhoneRow& row, std::size_t index);
  void setDelegate(std::weak_ptr<UserPhoneTableViewCellDelegate> d) { delegate_ = std::move(d); }
  const std::string& phoneNum() const { return phoneNum_; }
  platform::ui::TextField* textField() const { return field_.get(); }
  platform::ui::Label* nameTextLabel() const { return label_.get(); }
  // The remove mark's tap: the typed text is committed first.
  void remove();

  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 private:
  void setupPhoneCell(std::size_t index);
  std::string phoneNum_;
  std::size_t index_ = 0;
  std::weak_ptr<UserPhoneTableViewCellDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> label_;
  std::shared_ptr<platform::ui::TextField> field_;
};

class GoodsInfoViewDelegate {
 public:
  virtual ~GoodsInfoViewDelegate() = default;
  virtual void cellChooseWithIndex(std::size_t item, const InfosModel& entry) = 0;
  virtual void cellDataChange(const InfosModel& entry) = 0;
  virtual void textFieldBeginEdit() = 0;
};

class GoodsInfoView : public platform::ui::View,
                      public platform::ui::TextFieldDelegate,
                      public platform::ui::TextViewDelegate {
 public:
  static constexpr int kItemTagBase = 1000;
  // 0 wanted, 1 bought; the panel for `frame`'s size.
  static std::shared_ptr<GoodsInfoView> initWithDataModel(const InfosModel& entry, int type,
                                                          const platform::ui::Rect& frame);
  const char* className() const override { return "GoodsInfoView"; }

  int type() const { return type_; }
  const InfosModel& dataModel() const { return entry_; }
  double cellHeight() const { return band_; }
  platform::ui::TextField* textBand() const { return brand_.get(); }
  platform::ui::TextView* textComment() const { return remark_.get(); }
  // The value label of item `item` (bought: 0 date, 1, 2 the levels;
  // wanted: 0, 1 the levels).
  platform::ui::Label* itemLabel(std::size_t item) const;
  void setDelegate(std::weak_ptr<GoodsInfoViewDelegate> d) { delegate_ = std::move(d); }
  void itemClickedWithIndex(std::size_t item);

  bool textFieldShouldBeginEditing(platform::ui::TextField& field) override;
  bool shouldChangeCharactersInRange(platform::ui::TextField& field, platform::ui::TextRange range,
                                     const std::string& replacement) override;
  void textFieldDidEndEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;
  bool shouldChangeTextInRange(platform::ui::TextView& view, platform::ui::TextRange range,
                               const std::string& text) override;
  void textViewDidEndEditing(platform::ui::TextView& view) override;

 private:
  GoodsInfoView(const InfosModel& entry, int type, const platform::ui::Rect& frame);
  void setupTitleView();
  void setupGoodsView();
  std::shared_ptr<platform::ui::Label> valueRow(std::size_t row, const char* caption, const std::string& value,
                                                std::size_t item, bool dateIcon);

  InfosModel entry_;
  int type_ = 0;
  double band_ = 0;
  std::weak_ptr<GoodsInfoViewDelegate> delegate_;
  std::vector<std::shared_ptr<platform::ui::Label>> items_;
  std::shared_ptr<platform::ui::TextField> brand_;
  std::shared_ptr<platform::ui::TextView> remark_;
};

class UserShoppingInfoTableViewCellDelegate {
 public:
  virtual ~UserShoppingInfoTableViewCellDelegate() = default;
  virtual void removeShoppingInfo(std::size_t index) = 0;
  virtual void changeShoppingInfoWithDataIndex(std::size_t index, std::size_t item, const InfosModel& entry) = 0;
  virtual void changeShoppingInfoData(std::size_t index, const InfosModel& entry) = 0;
  virtual void textFieldBeginEdit() = 0;
};

class UserShoppingInfoTableViewCell : public platform::ui::TableViewCell, public GoodsInfoViewDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "userShoppingInfoCell";
  static constexpr int kRemoveTagBase = 1000;

  UserShoppingInfoTableViewCell() : TableViewCell(platform::ui::TableViewCellStyle::Default, kReuseIdentifier) {}
  const char* className() const override { return "UserShoppingInfoTableViewCell"; }

  // The row for goods row `index` in the cell's current size.
  void setGoodsInfoWithIndex(const GoodsRow& row, std::size_t index);
  std::size_t itemIndex() const { return itemIndex_; }
  void setDelegate(std::weak_ptr<UserShoppingInfoTableViewCellDelegate> d) { delegate_ = std::move(d); }
  GoodsInfoView* goodsView() const { return goods_.get(); }
  void remove();

  void cellChooseWithIndex(std::size_t item, const InfosModel& entry) override;
  void cellDataChange(const InfosModel& entry) override;
  void textFieldBeginEdit() override;

 private:
  std::size_t itemIndex_ = 0;
  std::weak_ptr<UserShoppingInfoTableViewCellDelegate> delegate_;
  std::shared_ptr<GoodsInfoView> goods_;
};

// The "add" group of the phone and goods add rows: the plus and its text,
// `width` wide, centred in `bounds`.
std::shared_ptr<platform::ui::View> addRowGroup(const std::string& text, double width,
                                                const platform::ui::Rect& bounds);

}  // namespace business::crm
