// ActionSheetView: the fair's bottom sheet for a share target over a dimmed
// backdrop, in grid style (picture buttons, ActionButton) or list style
// (text rows, VerButton), with a prompt line and a cancel button. It reports
// the touched entry's index once and removes itself; the backdrop and the
// cancel button close it without a report. Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/view.h"

namespace fair {

// A grid entry: the picture above a small grey caption; it keeps its normal
// look while touched.
class ActionButton : public platform::ui::Button {
 public:
  ActionButton();
  const char* className() const override { return "ActionButton"; }
  void layoutSubviews() override;

 protected:
  void stateDidChange() override;
};

// A list row: white, centred title, a hairline at the bottom.
class VerButton : public platform::ui::Button {
 public:
  VerButton();
  const char* className() const override { return "VerButton"; }
  void layoutSubviews() override;

 private:
  std::shared_ptr<platform::ui::View> line_;
};

class ActionSheetView : public platform::ui::View {
 public:
  static constexpr double kAnimationSeconds = 0.25;
  static constexpr int kGridTagBase = 200;
  static constexpr int kListTagBase = 100;
  static constexpr char kPromptText[] = "分享给朋友";

  // The sheet over the screen, its panel built below the bottom edge; it
  // slides up once added to a window (start()).
  static std::shared_ptr<ActionSheetView> initWithShareHeadOprationWith(std::vector<std::string> titles,
                                                                       std::vector<std::string> images,
                                                                       std::string proTitle, int showtype);
  ActionSheetView();
  const char* className() const override { return "ActionSheetView"; }

  std::function<void(int index)> btnClick;
  // The sheet closed without a choice (backdrop or cancel).
  std::function<void()> dismissed;

  void setProStr(const std::string& text);
  void setProFont(int size);
  void setCancelBtnColor(platform::ui::Color color);
  void setCancelBtnFont(int size);
  void setOtherBtnColor(platform::ui::Color color);
  void setOtherBtnFont(int size);
  void setDuration(double alpha);

  void tappedCancel();
  void BtnClick(platform::ui::Button& button);

  int showtype() const { return showtype_; }
  double LXActionSheetHeight() const { return lxActionSheetHeight_; }
  platform::ui::View& backGroundView() const { return *backGroundView_; }
  platform::ui::View* topsheetView() const { return topsheetView_.get(); }
  platform::ui::Button& cancelBtn() const { return *cancelBtn_; }
  platform::ui::Label* proL() const { return proL_.get(); }

 private:
  void build();
  void buildGrid();
  void buildList();
  void slideUp();

  int showtype_ = 0;
  double lxActionSheetHeight_ = 0;
  std::vector<std::string> shareBtnTitleArray_;
  std::vector<std::string> shareBtnImgArray_;
  std::string protext_;
  bool closing_ = false;
  bool chosen_ = false;
  std::shared_ptr<platform::ui::View> backGroundView_;
  std::shared_ptr<platform::ui::View> topsheetView_;
  std::shared_ptr<platform::ui::Button> cancelBtn_;
  std::shared_ptr<platform::ui::Label> proL_;
};

}  // namespace fair
