/*
 * Shows the progress of one bill as four caption rows above a scrolling timeline of steps. The
 * form code must be set before the view loads, because viewDidLoad builds the fixed views and at
 * once starts the request. The reply passes through parseFlow into datas_, and showDatas draws
 * from that member alone. Both reply callbacks hold the screen weakly and take down the loading
 * overlay before they show anything.
 */
#include "subapps/business/share/progress_view.h"

#include <algorithm>
#include <utility>

#include "platform/application.h"
#include "platform/ui/font.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"
#include "settings/build_settings.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business::share {

namespace {

namespace ui = platform::ui;
using meetings::DSKAlertView;

// The order is tied to the indexes in showDatas: CurrentState, BillName, BillNumber, then the
// support phone from the settings. Reorder both together.
constexpr const char* kFlowCaptions[4] = {"当前环节：", "单据名称：", "表单单号：", "共享客服："};
constexpr double kFlowBandTop = 110;
constexpr double kFlowBandHeight = 10;

// Leaves the frame unset: callers measure the label first and then place it.
std::shared_ptr<ui::Label> flowLabel(double fontSize, ui::Color colour, std::string text = "") {
  auto l = std::make_shared<ui::Label>();
  l->setFont(ui::Font::systemFont(fontSize));
  l->setTextColor(colour);
  l->setText(std::move(text));
  return l;
}

// One line of the label's font at its own width.
double flowLineHeight(const ui::Label& l) { return l.intrinsicContentSize().height; }

// State "3" and unknown states share the grey.
ui::Color flowStepColour(const std::string& state) {
  if (state == "1") return colorWithHexString("3EC514");
  if (state == "2") return colorWithHexString("2749FE");
  return ui::Color::grayColor();
}

}  // namespace

// Covers a screen closed while its request is still running: the callbacks then find no screen and
// return without touching the overlay.
ProgressViewController::~ProgressViewController() { DSKAlertView::dismissProgress(overlay_); }

// Refuses an empty code, which would otherwise go out as the BillNumber of the request.
platform::Status ProgressViewController::setOpenArguments(const platform::Dictionary& arguments) {
  formCode_ = arguments.stringForKey("formCode");
  if (formCode_.empty()) return platform::Status::invalidArgument("formCode is required");
  return platform::Status();
}

void ProgressViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  // The header sits below the bar on any stack, translucent bar or not.
  setEdgesForExtendedLayout(ui::kRectEdgeLeft | ui::kRectEdgeBottom | ui::kRectEdgeRight);
  setNaviTitle(kTitle);
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Must come before requestDatas, since showDatas writes to the labels and the scroll view
  // without checking that they exist.
  createUI();
  requestDatas();
}

void ProgressViewController::createUI() {
  ui::View& root = *view();
  const double width = root.bounds().width();
  for (std::size_t row = 0; row < captionLabels_.size(); ++row) {
    // The rows start at 10, 35, 60 and 85, above the band at 110.
    const double top = 10 + 25 * static_cast<double>(row);
    auto caption = flowLabel(15, ui::Color::grey(0.6), kFlowCaptions[row]);
    const ui::Size size = caption->intrinsicContentSize();
    caption->setFrame(ui::Rect(15, top, size.width, size.height));
    auto value = flowLabel(15, row == 0 ? colorWithHexString("79A7E1") : ui::Color::blackColor());
    const double left = caption->frame().maxX();
    // The value begins where its caption ends and stops 15 short of the right edge: at width 375,
    // a caption 75 wide gives left 90 and width 270. The max keeps a narrow view from producing a
    // negative width.
    value->setFrame(ui::Rect(left, top, std::max(0.0, width - left - 15), size.height));
    value->setAutoresizingMask(ui::kFlexibleWidth);
    root.addSubview(caption);
    root.addSubview(value);
    captionLabels_[row] = std::move(caption);
    valueLabels_[row] = std::move(value);
  }
  band_ = std::make_shared<ui::View>(ui::Rect(0, kFlowBandTop, width, kFlowBandHeight));
  band_->setBackgroundColor(ui::Color::grey(0.9));
  band_->setAutoresizingMask(ui::kFlexibleWidth);
  root.addSubview(band_);
  sectionTitle_ = flowLabel(16, colorWithHexString("478EF3"), kTitle);
  const ui::Size titleSize = sectionTitle_->intrinsicContentSize();
  sectionTitle_->setFrame(ui::Rect(15, kFlowBandTop + kFlowBandHeight + 5, titleSize.width, titleSize.height));
  root.addSubview(sectionTitle_);
  // The title starts at 125 (110 + 10 + 5). If it is 20 high, the scroll view starts at 160 and
  // takes the height that remains.
  const double top = sectionTitle_->frame().maxY() + 15;
  scrollview_ = std::make_shared<ui::ScrollView>(
      ui::Rect(0, top, width, std::max(0.0, root.bounds().height() - top)));
  scrollview_->setShowsHorizontalScrollIndicator(false);
  scrollview_->setShowsVerticalScrollIndicator(false);
  scrollview_->setAutoresizingMask(ui::kFlexibleWidth | ui::kFlexibleHeight);
  root.addSubview(scrollview_);
}

void ProgressViewController::requestDatas() {
  if (requested_) return;  // one load per screen: leaving and reopening retries
  requested_ = true;
  const ui::Rect screen = ui::Screen::bounds();
  // 70 above the screen's middle; the view starts below the bars.
  const double top = (screen.height() - screen.width() / 3) / 2 - kOverlayAboveMiddle - 44 -
                     ui::Screen::statusBarHeight();
  overlay_ = DSKAlertView::showProgressViewWithMsg(kLoadingText, *view(), static_cast<float>(top));
  // The request keeps its callbacks alive until it ends, so a strong reference here would hold a
  // closed screen for that long and delay the destructor that removes the overlay.
  std::weak_ptr<ProgressViewController> weak = sharedAs<ProgressViewController>();
  HttpRequestTool::create()->requestDatasWithUrl(
      expenseUrl(kFlowList), ParamMap{{"method", kFlowList}, {"BillNumber", formCode_}},
      [weak](const platform::Data&, const ExpenseReply& reply) {
        auto self = weak.lock();
        if (!self) return;
        // The exchange empties overlay_ first, so the destructor does not later dismiss the same
        // overlay again.
        DSKAlertView::dismissProgress(std::exchange(self->overlay_, nullptr));
        self->dealWithFlow(parseFlow(reply));
        self->showDatas();
      },
      [weak](const std::optional<std::string>& message) {
        auto self = weak.lock();
        if (!self) return;
        DSKAlertView::dismissProgress(std::exchange(self->overlay_, nullptr));
        // The header keeps its captions with empty values.
        DSKAlertView::showAlertViewWithMsg(message.value_or(""), *self->view(), -kOverlayAboveMiddle);
      });
}

// Stores the flow without drawing it; showDatas has to follow for the screen to change.
void ProgressViewController::dealWithDatas(const platform::Data& reply) { dealWithFlow(parseFlow(reply)); }

void ProgressViewController::dealWithFlow(FlowData flow) { datas_ = std::move(flow); }

// Can run again: the header texts are overwritten and the timeline is rebuilt from nothing. A
// title missing from the reply shows as empty text.
void ProgressViewController::showDatas() {
  auto title = [&](const char* key) {
    auto it = datas_.titleDatas.find(key);
    return it == datas_.titleDatas.end() ? std::string() : it->second;
  };
  valueLabels_[0]->setText(title("CurrentState"));
  valueLabels_[1]->setText(title("BillName"));
  valueLabels_[2]->setText(title("BillNumber"));
  // A deployment setting: the reply is not consulted for it.
  valueLabels_[3]->setText(settings::buildSetting(kSupportPhoneSetting));

  // Removing the container takes the old timeline off the screen in one step. The members cleared
  // next still point at its subviews.
  if (contentView_) contentView_->removeFromSuperview();
  stepViews_.clear();
  lineView_.reset();
  const double width = scrollview_->bounds().width();
  contentView_ = std::make_shared<ui::View>(ui::Rect(0, 0, width, 0));
  contentView_->setAutoresizingMask(ui::kFlexibleWidth);
  scrollview_->addSubview(contentView_);
  const std::size_t n = datas_.process.size();
  // A single step has nothing to connect. The line is centred on x = 30 like the dots; it starts 1
  // below the top of the first dot and ends 1 below the top of the last, so both ends are hidden.
  // It is added first because later subviews are drawn over it.
  if (n > 1) {
    lineView_ = std::make_shared<ui::View>(ui::Rect(29, 11, 2, kStepPitch * static_cast<double>(n - 1)));
    lineView_->setBackgroundColor(colorWithHexString("478DF2"));
    contentView_->addSubview(lineView_);
  }
  double bottom = 0;
  for (std::size_t j = 0; j < n; ++j) {
    const FlowStep& step = datas_.process[j];
    const ui::Color colour = flowStepColour(step.state);
    StepViews views;
    // Steps sit at a fixed pitch that the line's length also relies on; the height of the texts
    // does not move them.
    const double dotTop = 10 + kStepPitch * static_cast<double>(j);
    views.dot = std::make_shared<ui::View>(ui::Rect(20, dotTop, 20, 20));
    views.dot->setCornerRadius(10);
    views.dot->setBackgroundColor(colour);
    if (step.state == "2") {
      // Behind the dot, just above the line.
      views.ring = std::make_shared<ui::View>(ui::Rect(16, dotTop - 4, 28, 28));
      views.ring->setCornerRadius(14);
      views.ring->setBackgroundColor(ui::Color::whiteColor());
      views.ring->setBorderWidth(2);
      views.ring->setBorderColor(colour);
      contentView_->addSubview(views.ring);
    }
    contentView_->addSubview(views.dot);
    const double textLeft = views.dot->frame().maxX() + 20;
    const double textWidth = std::max(0.0, width - textLeft - 20);
    views.text = flowLabel(16, colour, step.state == "1" ? kNextStepPattern + step.content : step.content);
    const double textHeight = flowLineHeight(*views.text);
    // Centres the text on the dot, whose middle is dotTop + 10: for the first step a text 20 high
    // starts at 10. The left edge is 40 + 20 = 60, so a width of 375 leaves 295 for the text.
    views.text->setFrame(ui::Rect(textLeft, dotTop + 10 - textHeight / 2, textWidth, textHeight));
    // Blanks stand in for a missing or empty time, so the height measured below is not that of an
    // empty text.
    const std::string time = step.time && !step.time->empty() ? *step.time : "  ";
    views.time = flowLabel(13, step.state == "1" ? ui::Color::blackColor() : ui::Color::grey(0.5), time);
    const double timeHeight = flowLineHeight(*views.time);
    views.time->setFrame(ui::Rect(textLeft, views.text->frame().maxY() + 5, textWidth, timeHeight));
    views.separator = std::make_shared<ui::View>(ui::Rect(textLeft, views.time->frame().maxY() + 10, textWidth, 1));
    views.separator->setBackgroundColor(ui::Color::grey(0.9));
    for (const auto& v : {views.text, views.time}) contentView_->addSubview(v);
    contentView_->addSubview(views.separator);
    bottom = views.separator->frame().maxY();
    stepViews_.push_back(std::move(views));
  }
  // The last separator closes the content; 20 more below it scroll.
  contentView_->setFrame(ui::Rect(0, 0, width, bottom));
  scrollview_->setContentSize(ui::Size(width, bottom + 20));
}

void registerProgressViewController() {
  // Registers a factory, so each opening gets a new screen with its own form code and its own
  // single load.
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      ProgressViewController::kClassName, [] { return std::make_shared<ProgressViewController>(); });
}

}  // namespace business::share
