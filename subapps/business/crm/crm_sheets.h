// The customer form's bottom sheets: a title bar with "取消" and "完成" over
// a picker, waiting just below the owner's visible area until shown.
// - SelectPickerView: one column of product categories;
// - SelectDatePickerView: a day, kept between showings;
// - AddressPickerView: province, city and area ("地区") from the main
//   bundle's "address.txt".
// A sheet never hides itself: it tells its delegate, which hides it. Main
// thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/pickers.h"
#include "subapps/business/crm/crm_records.h"
#include "subapps/business/crm/crm_regions.h"

namespace business::crm {

// The sheet frame the three share.
class CrmSheet : public platform::ui::View {
 public:
  // The bar's height counts as part of a sheet's height: the date sheet's 215 has to hold these 44
  // points and its picker.
  static constexpr double kBarHeight = 44;
  static constexpr double kMoveSeconds = 0.75;
  // Above the owner's view: the status and navigation bars.
  static constexpr double kBarsAbove = 64;

  const char* className() const override { return "CrmSheet"; }
  void show() { showOrHide(true); }
  void hide() { showOrHide(false); }
  // Slides to y = screen height − 64 − height (shown) or screen height − 64.
  virtual void showOrHide(bool show);
  bool isShown() const { return shown_; }

  // Dereferences a pointer that stays empty until the bar has been built, so this and the two
  // button accessors below must not be used before loadTitle() has run.
  platform::ui::View& titleBackgroundView() const { return *titleBar_; }
  platform::ui::Button& cancelBtn() const { return *cancel_; }
  platform::ui::Button& sureBtn() const { return *sure_; }
  // Left to the subclass because each sheet reports to a delegate type of its own.
  virtual void cancelBtnClicked() = 0;
  virtual void sureBtnClicked() = 0;

 protected:
  // Leaves the bar and both buttons empty. The constructor can't build them, as no shared_ptr owns
  // the object yet, so a factory creates the sheet first and loads the title afterwards.
  explicit CrmSheet(const platform::ui::Rect& frame);
  // Builds the bar; the subclass calls it once it is owned.
  void loadTitle();
  // A sheet with a fixed height overrides this, whatever frame it was given. By the rule at
  // showOrHide(), the date sheet's 215 on a 667-point screen means y = 667 − 64 − 215 = 388 when
  // shown and 667 − 64 = 603 when hidden.
  virtual double sheetHeight() const { return frame().height(); }

 private:
  std::shared_ptr<platform::ui::View> titleBar_;
  std::shared_ptr<platform::ui::Button> cancel_;
  std::shared_ptr<platform::ui::Button> sure_;
  // Starts false, matching a new sheet's place below the visible area.
  bool shown_ = false;
};

// Sheets hold their delegate through a weak_ptr: somebody else must own it, and the sheet has to
// lock the pointer before each use.
class SelectPickerViewDelegate {
 public:
  virtual ~SelectPickerViewDelegate() = default;
  virtual void shopCancelBtnClick() = 0;
  // A delegate that needs the category after the call should copy it, because setDataSource() can
  // replace the sheet's list later.
  virtual void shopSureBtnClickReturn(const ProductModel& chosen) = 0;
};

// Answers its own picker's row and title questions. It leaves numberOfComponents() at the
// inherited default, whereas the address sheet overrides it for three columns.
class SelectPickerView : public CrmSheet,
                         public platform::ui::PickerViewDataSource,
                         public platform::ui::PickerViewDelegate {
 public:
  // The constructor is private, so this is the way to get a sheet, and it ensures that a
  // shared_ptr owns the sheet before the title bar is built.
  static std::shared_ptr<SelectPickerView> initWithSelectData(const platform::ui::Rect& frame,
                                                             std::vector<ProductModel> data);
  const char* className() const override { return "SelectPickerView"; }

  const std::vector<ProductModel>& dataSource() const { return data_; }
  // dataSource() hands out a const reference, so from outside the list changes only through here.
  void setDataSource(std::vector<ProductModel> data);
  void setDelegate(std::weak_ptr<SelectPickerViewDelegate> d) { delegate_ = std::move(d); }
  platform::ui::PickerView& selectPickerView() const { return *picker_; }

  void cancelBtnClicked() override;
  void sureBtnClicked() override;
  std::size_t numberOfRows(platform::ui::PickerView& picker, std::size_t component) override;
  std::string titleForRow(platform::ui::PickerView& picker, std::size_t row, std::size_t component) override;

 private:
  explicit SelectPickerView(const platform::ui::Rect& frame) : CrmSheet(frame) {}
  std::vector<ProductModel> data_;
  std::weak_ptr<SelectPickerViewDelegate> delegate_;
  std::shared_ptr<platform::ui::PickerView> picker_;
};

class SelectDatePickerViewDelegate {
 public:
  virtual ~SelectDatePickerViewDelegate() = default;
  virtual void dateCancelBtnClick() = 0;
  virtual void dateSureBtnClickReturn(const std::string& day) = 0;
};

class SelectDatePickerView : public CrmSheet {
 public:
  static constexpr double kHeight = 215;
  // Bar and picker together take 44 + 165 = 209 of the 215 points. Change the three constants
  // together.
  static constexpr double kPickerHeight = 165;
  static std::shared_ptr<SelectDatePickerView> initWithDatePicker(const platform::ui::Rect& frame);
  const char* className() const override { return "SelectDatePickerView"; }

  // The last day picked, "yyyy-MM-dd"; unset until the picker moves.
  const std::optional<std::string>& dateStr() const { return dateStr_; }
  void setDelegate(std::weak_ptr<SelectDatePickerViewDelegate> d) { delegate_ = std::move(d); }
  platform::ui::DatePicker& datePicker() const { return *picker_; }
  void datePickerValueChanged(platform::ui::DatePicker& picker);

  void cancelBtnClicked() override;
  void sureBtnClicked() override;

 protected:
  double sheetHeight() const override { return kHeight; }

 private:
  explicit SelectDatePickerView(const platform::ui::Rect& frame) : CrmSheet(frame) {}
  // Empty means that the picker has not moved, which differs from any day. The delegate takes a
  // plain string, so sureBtnClicked() has to settle what an empty value becomes.
  std::optional<std::string> dateStr_;
  std::weak_ptr<SelectDatePickerViewDelegate> delegate_;
  std::shared_ptr<platform::ui::DatePicker> picker_;
};

class AddressPickerViewDelegate {
 public:
  virtual ~AddressPickerViewDelegate() = default;
  virtual void cancelBtnClick() = 0;
  virtual void sureBtnClickReturnProvince(const std::string& province, const std::string& city,
                                          const std::string& area) = 0;
};

class AddressPickerView : public CrmSheet,
                          public platform::ui::PickerViewDataSource,
                          public platform::ui::PickerViewDelegate {
 public:
  static constexpr char kTitle[] = "地区";
  // The bundle's regions read once.
  static std::shared_ptr<AddressPickerView> initWithFrame(const platform::ui::Rect& frame);
  // Takes the regions from the caller, so a sheet can be made from a list that is already in
  // memory.
  static std::shared_ptr<AddressPickerView> initWithFrame(const platform::ui::Rect& frame,
                                                          std::vector<Province> provinces);
  const char* className() const override { return "AddressPickerView"; }

  const std::vector<Province>& pArr() const { return provinces_; }
  void setDelegate(std::weak_ptr<AddressPickerViewDelegate> d) { delegate_ = std::move(d); }
  platform::ui::PickerView& addressPickerView() const { return *picker_; }

  void cancelBtnClicked() override;
  void sureBtnClicked() override;
  // Columns 0, 1 and 2 are province, city and area, the same order as the delegate's arguments.
  std::size_t numberOfComponents(platform::ui::PickerView& picker) override { return 3; }
  std::size_t numberOfRows(platform::ui::PickerView& picker, std::size_t component) override;
  std::string titleForRow(platform::ui::PickerView& picker, std::size_t row, std::size_t component) override;
  void didSelectRow(platform::ui::PickerView& picker, std::size_t row, std::size_t component) override;

 private:
  explicit AddressPickerView(const platform::ui::Rect& frame) : CrmSheet(frame) {}
  void loadPickerView();
  // Gives the chosen row of one column as an index, not as a name.
  std::size_t selected(std::size_t component) const;

  std::vector<Province> provinces_;
  std::weak_ptr<AddressPickerViewDelegate> delegate_;
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::PickerView> picker_;
};

}  // namespace business::crm
