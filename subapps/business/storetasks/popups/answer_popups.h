// Two small pop-ups a screen lays over its content to collect a short
// answer before it sends anything:
// - XDS_View, the reason chooser: one line typed, or picked from a
//   drop-down of ready-made reasons under the arrow.
// - YDS_View, the number list: one number a row, a plus and a minus on each
//   row growing and shrinking the list (five rows show, the rest scroll).
// Both carry a title, their input and a bar with "取消" (removes the pop-up,
// the delegate hears nothing) and "确定" (hands the input to the delegate,
// which removes the pop-up by its tag and acts). The delegate is held
// weakly: it usually owns the pop-up through its view. Main thread.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/view.h"

namespace business {

class XDS_View;
class YDS_View;

class XDS_ViewDelegate {
 public:
  virtual ~XDS_ViewDelegate() = default;
  // "确定": index 1 and the field's text (typed or picked, maybe empty).
  virtual void xdsViewButtonClickAtIndex(long index, const std::string& filedText) = 0;
};

class YDS_ViewDelegate {
 public:
  virtual ~YDS_ViewDelegate() = default;
  // "确定": index 1 and the entries in row order.
  virtual void ydsViewButtonClickAtIndex(long index, const std::vector<std::string>& filedText) = 0;
};

// What both pop-ups share: the closed frame (at least 130 high), the white
// rounded body, the title line and the two-button bar.
class AnswerPopupBase : public platform::ui::View {
 public:
  static constexpr double kMinimumHeight = 130;
  static constexpr double kBarHeight = 35;
  const std::vector<std::string>& cancelButtonTitles() const { return cancelButtonTitles_; }
  platform::ui::Label& titleLabel() { return *title_; }
  platform::ui::View& buttonBar() { return *bar_; }
  // The bar's buttons: 0 "取消", 1 "确定".
  platform::ui::Button& barButton(int index) { return *buttons_.at(static_cast<std::size_t>(index)); }
  // Touches on the body go no further than the pop-up.
  void touchesBegan(const platform::ui::TouchList& touches) override;
  void touchesEnded(const platform::ui::TouchList& touches) override;

 protected:
  AnswerPopupBase(platform::ui::Rect frame, const std::string& title);
  void buildBar(double y);
  virtual void barButtonTapped(int index) = 0;
  platform::ui::Rect closedFrame_;

 private:
  std::vector<std::string> cancelButtonTitles_{"取消", "确定"};
  std::shared_ptr<platform::ui::Label> title_;
  std::shared_ptr<platform::ui::View> bar_;
  std::vector<std::shared_ptr<platform::ui::Button>> buttons_;
};

class XDS_View : public AnswerPopupBase, public platform::ui::TextFieldDelegate {
 public:
  static std::shared_ptr<XDS_View> initWithFrame(platform::ui::Rect frame, const std::string& title);
  const char* className() const override { return "XDS_View"; }

  platform::ui::TextField& textField() { return *textField_; }
  // Read once, when the list first opens.
  void setDataArray(std::vector<std::string> reasons) { dataArray_ = std::move(reasons); }
  const std::vector<std::string>& dataArray() const { return dataArray_; }
  void setDelegate(std::weak_ptr<XDS_ViewDelegate> delegate) { delegate_ = std::move(delegate); }

  platform::ui::Button& arrowButton() { return *arrow_; }
  // The drop-down (none before the first opening) and whether it is open.
  platform::ui::ScrollView* reasonList() const { return list_.get(); }
  bool isListOpen() const;
  // The arrow's tap: opens the list, or closes an open one.
  void arrowTapped();
  // A row of the list picked: its text into the field, the list closed.
  void pick(std::size_t row);

  void textFieldDidBeginEditing(platform::ui::TextField& field) override;
  bool textFieldShouldReturn(platform::ui::TextField& field) override;

 protected:
  XDS_View(platform::ui::Rect frame, const std::string& title);
  void barButtonTapped(int index) override;

 private:
  void openList();
  void closeList();

  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::Button> arrow_;
  std::shared_ptr<platform::ui::ScrollView> list_;
  std::vector<std::shared_ptr<platform::ui::Button>> rows_;
  std::vector<std::string> dataArray_;
  platform::ui::Rect closedBar_;
  std::weak_ptr<XDS_ViewDelegate> delegate_;
};

class YDS_ViewCell : public platform::ui::TableViewCell, public platform::ui::TextFieldDelegate {
 public:
  static constexpr char kReuseIdentifier[] = "YDS_ViewCell";
  YDS_ViewCell();
  const char* className() const override { return kReuseIdentifier; }
  void layoutSubviews() override;
  platform::ui::TextField& textField() { return *textField_; }
  platform::ui::Button& plusButton() { return *plus_; }
  platform::ui::Button& minusButton() { return *minus_; }

 private:
  std::shared_ptr<platform::ui::TextField> textField_;
  std::shared_ptr<platform::ui::Button> plus_, minus_;
};

class YDS_View : public AnswerPopupBase,
                 public platform::ui::TableViewDataSource,
                 public platform::ui::TableViewDelegate {
 public:
  static std::shared_ptr<YDS_View> initWithFrame(platform::ui::Rect frame, const std::string& title);
  const char* className() const override { return "YDS_View"; }

  void setDelegate(std::weak_ptr<YDS_ViewDelegate> delegate) { delegate_ = std::move(delegate); }
  // Set: a list ending in an empty entry may still be handed over.
  void setAllnewProduct(std::string value) { allnewProduct_ = std::move(value); }
  const std::vector<std::string>& tableArray() const { return tableArray_; }
  // What an empty row shows ("请输入单号" unless set).
  void setRowPlaceholder(std::string text) { rowPlaceholder_ = std::move(text); }
  platform::ui::TableView& table() { return *table_; }
  // A row's edit, plus and minus.
  void setEntry(std::size_t row, const std::string& text);
  void plus(std::size_t row);
  void minus(std::size_t row);

  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 protected:
  YDS_View(platform::ui::Rect frame, const std::string& title);
  void barButtonTapped(int index) override;

 private:
  // The table min(n, 5) rows high, the bar 15 below, the pop-up grown by
  // the rows past the first; scrolling only past five.
  void applyHeight();

  std::vector<std::string> tableArray_{""};
  std::string allnewProduct_;
  std::string rowPlaceholder_ = "请输入单号";
  std::shared_ptr<platform::ui::TableView> table_;
  std::weak_ptr<YDS_ViewDelegate> delegate_;
};

}  // namespace business
