/*
 * Builds a modal sheet in code: a full-screen dimmed view holds a panel that starts below the
 * screen's bottom edge, is filled with buttons and then slides up. The factory stores its
 * arguments first and then builds, with the style number choosing the panel's size and its grid or
 * list content. Entry buttons carry a tag that encodes their index, and a touch turns the tag back
 * into that index. Choices and dismissals share one closing path, where two flags let the sheet
 * close once and tell the two outcomes apart.
 */
#include "subapps/news/fair/share_sheet.h"

#include "platform/ui/animation.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/news_images.h"

namespace fair {

namespace ui = platform::ui;

namespace {

const ui::Color kCancelBlue = ui::Color::rgb255(2, 139, 230);
constexpr double kRow = 50;
constexpr double kGridSide = 60;
constexpr double kGridHeight = 88;

}  // namespace

// ---- ActionButton ----

ActionButton::ActionButton() {
  titleLabel().setFont(ui::Font::systemFont(11));
  titleLabel().setTextAlignment(ui::TextAlignment::Center);
  setTitleColor(ui::Color::grey(0.44), ui::kControlStateNormal);
  setTitleColor(ui::Color::grey(0.64), ui::kControlStateHighlighted);
  setAdjustsImageWhenHighlighted(false);
}

// Undoes the highlight as soon as it is set. The test matters: clearing the highlight is itself a
// state change, and an unconditional call could re-enter this method without end.
void ActionButton::stateDidChange() {
  if (isHighlighted()) setHighlighted(false);
}

// Runs the base layout first because the title's height is read from its result; the frames set
// here then replace the base ones. In a 60 wide button a 40 by 40 picture lands at x = 10, y = 5,
// and the title starts at y = 50, five below the picture.
void ActionButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  const double w = bounds().width();
  const ui::Size picture = currentImage().size();
  imageView().setFrame(ui::Rect(w / 2 - picture.width / 2, 5, picture.width, picture.height));
  const double titleHeight = titleLabel().frame().height();
  titleLabel().setFrame(ui::Rect(0, picture.height + 10, w, titleHeight));
  titleLabel().setTextAlignment(ui::TextAlignment::Center);
}

// ---- VerButton ----

VerButton::VerButton() : line_(std::make_shared<ui::View>()) {
  setBackgroundColor(ui::Color::whiteColor());
  titleLabel().setTextAlignment(ui::TextAlignment::Center);
  line_->setBackgroundColor(ui::Color::grey(0.81));
  addSubview(line_);
}

// The line is placed again on each layout, since the constructor has no size yet. In a row 50 high
// it covers 49.5 to 50.
void VerButton::layoutSubviews() {
  ui::Button::layoutSubviews();
  line_->setFrame(ui::Rect(0, bounds().height() - 0.5, bounds().width(), 0.5));
}

// ---- ActionSheetView ----

ActionSheetView::ActionSheetView() : ui::View(ui::Screen::bounds()) {}

std::shared_ptr<ActionSheetView> ActionSheetView::initWithShareHeadOprationWith(std::vector<std::string> titles,
                                                                               std::vector<std::string> images,
                                                                               std::string proTitle, int showtype) {
  auto sheet = std::make_shared<ActionSheetView>();
  sheet->shareBtnImgArray_ = std::move(images);
  sheet->shareBtnTitleArray_ = std::move(titles);
  sheet->protext_ = std::move(proTitle);
  sheet->showtype_ = showtype;
  // Must come after the fields are set, because the layout depends on them, and after make_shared,
  // because build() calls shared_from_this(). That is why the constructor doesn't build.
  sheet->build();
  return sheet;
}

void ActionSheetView::build() {
  const ui::Rect screen = ui::Screen::bounds();
  setFrame(ui::Rect(0, 0, screen.width(), screen.height()));
  setBackgroundColor(ui::Color::blackColor().withAlpha(0.4));
  setUserInteractionEnabled(true);
  // The backdrop closes; the panel takes its own taps and does nothing.
  auto tap = std::make_shared<ui::TapGestureRecognizer>();
  tap->addAction([this](ui::GestureRecognizer& g) {
    // Both the frame and the touch point are in this view's coordinates. The frame is read at
    // touch time, so the test follows the panel from its start below the screen to its final
    // place.
    if (backGroundView_ && ui::contains(backGroundView_->frame(), g.locationInView(this))) return;
    tappedCancel();
  });
  addGestureRecognizer(tap);

  const double w = screen.width();
  const double h = screen.height();
  const double prompt = protext_.empty() ? 0 : 45;
  backGroundView_ = std::make_shared<ui::View>();
  backGroundView_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>());
  // The grid counts pictures and the list counts titles, so the array that isn't counted may be
  // shorter or empty.
  const std::size_t n = showtype_ == 0 ? shareBtnImgArray_.size() : shareBtnTitleArray_.size();
  if (showtype_ != 0) {
    // The 57 is the cancel button's 50 plus a gap of 7. Three rows with a prompt give 150 + 45 +
    // 57 = 252.
    backGroundView_->setFrame(ui::Rect(0, h, w, kRow * static_cast<double>(n) + prompt + 57));
    backGroundView_->setBackgroundColor(ui::Color::grey(0.89));
  } else if (n <= 2) {
    backGroundView_->setFrame(ui::Rect(7, h, w - 14, protext_.empty() ? 178 : 223));
  } else {
    // Rows of four, each as high as the one-row panel's.
    const double rows = static_cast<double>((n + 3) / 4);
    // Adding 3 before dividing rounds up: five pictures give (5 + 3) / 4 = 2 rows, and without a
    // prompt a height of 90 + 176 = 266.
    backGroundView_->setFrame(ui::Rect(7, h, w - 14, prompt + 90 + kGridHeight * rows));
  }
  // Closing shrinks the panel's height to 0; without clipping, its children would still be drawn
  // outside it.
  backGroundView_->setClipsToBounds(true);

  const ui::Rect panel = backGroundView_->frame();
  if (!protext_.empty()) {
    // The label exists only for a non-empty prompt, so proL_ doubles as the "has a prompt" flag in
    // the two fillers and the setters.
    proL_ = std::make_shared<ui::Label>(ui::Rect(0, 0, panel.width(), 45));
    proL_->setText(kPromptText);
    proL_->setTextColor(ui::Color::grayColor());
    proL_->setBackgroundColor(ui::Color::whiteColor());
    proL_->setTextAlignment(ui::TextAlignment::Center);
  }
  cancelBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  cancelBtn_->setTitle("取消");
  cancelBtn_->setTitleColor(ui::Color::whiteColor());
  cancelBtn_->setBackgroundColor(kCancelBlue);
  // The button belongs to the sheet and keeps this handler, so a strong pointer here would form a
  // cycle and the sheet would never be freed. The cast is needed because shared_from_this() yields
  // the base view's type.
  std::weak_ptr<ActionSheetView> weak = std::static_pointer_cast<ActionSheetView>(shared_from_this());
  cancelBtn_->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->tappedCancel();
  });
  addSubview(backGroundView_);
  if (showtype_ == 0) {
    buildGrid();
  } else {
    buildList();
  }
  slideUp();
}

void ActionSheetView::buildGrid() {
  const ui::Rect panel = backGroundView_->frame();
  // The 64 left under the white part holds a gap of 7, the cancel button's 50 and a margin of 7. A
  // panel of 223 gives a white part of 159 and a button from 166 to 216.
  topsheetView_ = std::make_shared<ui::View>(ui::Rect(0, 0, panel.width(), panel.height() - 64));
  topsheetView_->setBackgroundColor(ui::Color::whiteColor());
  topsheetView_->setCornerRadius(4);
  topsheetView_->setClipsToBounds(true);
  if (proL_) topsheetView_->addSubview(proL_);
  cancelBtn_->setFrame(ui::Rect(0, panel.height() - 57, panel.width(), 50));
  cancelBtn_->setCornerRadius(4);
  cancelBtn_->setClipsToBounds(true);
  backGroundView_->addSubview(topsheetView_);
  backGroundView_->addSubview(cancelBtn_);

  // This is the y of the first picture row: 52 under a prompt, 7 without. In list style the field
  // stays 0.
  lxActionSheetHeight_ = (proL_ ? 45 : 0) + 7;
  const std::size_t n = shareBtnImgArray_.size();
  const double pw = panel.width();
  std::weak_ptr<ActionSheetView> weak = std::static_pointer_cast<ActionSheetView>(shared_from_this());
  for (std::size_t i = 0; i < n; ++i) {
    double x = 0;
    double y = 0;
    const double k = static_cast<double>(i);
    if (n <= 2) {
      // With a panel 361 wide, s is (361 - 176) / 3 = 61.67, which puts the two buttons at x =
      // 91.67 and 213.33. For i below 2 the row term i / 3 is 0.
      const double s = (pw - 176) / 3;
      x = (k + 1) * s + kGridSide * k + 30;
      y = lxActionSheetHeight_ + kGridHeight * static_cast<double>(i / 3);
    } else {
      // Four columns leave five equal gaps. At width 361 the gap is 24.2, so entry 5 falls in
      // column 1 of the second row, at x = 108.4 and 88 below the first row.
      const double gap = (pw - 4 * kGridSide) / 5;
      x = gap + static_cast<double>(i % 4) * (kGridSide + gap);
      y = lxActionSheetHeight_ + kGridHeight * static_cast<double>(i / 4);
    }
    auto button = std::make_shared<ActionButton>();
    button->setFrame(ui::Rect(x, y, kGridSide, kGridHeight));
    // Titles may run out before pictures do; the remaining buttons then get no title.
    if (i < shareBtnTitleArray_.size()) button->setTitle(shareBtnTitleArray_[i]);
    button->setImage(news::newsImage(shareBtnImgArray_[i]));
    button->setTag(kGridTagBase + static_cast<int>(i));
    button->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->BtnClick(static_cast<ui::Button&>(c));
    });
    topsheetView_->addSubview(button);
  }
}

void ActionSheetView::buildList() {
  const ui::Rect panel = backGroundView_->frame();
  // The rows end 7 above this button. With three rows and a prompt they fill 45 to 195 and the
  // button starts at 202.
  cancelBtn_->setFrame(ui::Rect(0, panel.height() - kRow, panel.width(), kRow));
  backGroundView_->addSubview(cancelBtn_);
  if (proL_) backGroundView_->addSubview(proL_);
  const double top = proL_ ? 45 : 0;
  std::weak_ptr<ActionSheetView> weak = std::static_pointer_cast<ActionSheetView>(shared_from_this());
  for (std::size_t i = 0; i < shareBtnTitleArray_.size(); ++i) {
    auto row = std::make_shared<VerButton>();
    row->setFrame(ui::Rect(0, top + kRow * static_cast<double>(i), panel.width(), kRow));
    row->setTitle(shareBtnTitleArray_[i]);
    row->setTitleColor(ui::Color::grayColor());
    // BtnClick() takes tags from 200 up as grid tags, so list tags map back correctly for indices
    // 0 to 99.
    row->setTag(kListTagBase + static_cast<int>(i));
    row->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->BtnClick(static_cast<ui::Button&>(c));
    });
    backGroundView_->addSubview(row);
  }
}

// Needs the panel's final height, so build() calls it last. Only y changes: a panel of 223 on a
// screen of 667 moves from 667 to 444.
void ActionSheetView::slideUp() {
  const ui::Rect screen = ui::Screen::bounds();
  const ui::Rect panel = backGroundView_->frame();
  const ui::Rect to = showtype_ == 0 ? ui::Rect(7, screen.height() - panel.height(), screen.width() - 14, panel.height())
                                     : ui::Rect(0, screen.height() - panel.height(), screen.width(), panel.height());
  std::shared_ptr<ui::View> panelView = backGroundView_;
  ui::animate(kAnimationSeconds, [panelView, to] { panelView->setFrame(to); });
}

void ActionSheetView::tappedCancel() {
  if (closing_) return;
  // Set before the handler runs, so a handler that calls back into this method returns at once.
  closing_ = true;
  if (!chosen_ && dismissed) dismissed();
  const ui::Rect screen = ui::Screen::bounds();
  // The completion block holds this pointer, which keeps the sheet alive until the animation ends
  // even if the window and the caller let go of it. The plain this in the animation block relies
  // on that.
  std::shared_ptr<ui::View> self = shared_from_this();
  ui::animate(
      kAnimationSeconds,
      [this, screen] {
        backGroundView_->setFrame(ui::Rect(0, screen.height(), screen.width(), 0));
        setAlpha(0);
      },
      [self](bool) { self->removeFromSuperview(); });
}

void ActionSheetView::BtnClick(ui::Button& button) {
  if (closing_) return;  // one sheet serves one choice
  // Must precede tappedCancel(), which would otherwise call dismissed as well. The closing
  // animation is started before btnClick, so the handler runs on a sheet that no longer accepts
  // touches.
  chosen_ = true;
  tappedCancel();
  const int tag = button.tag();
  // Tag 201 gives index 1 by the grid base, tag 102 gives index 2 by the list base.
  const int index = tag >= kGridTagBase ? tag - kGridTagBase : tag - kListTagBase;
  if (btnClick) btnClick(index);
}

// ---- Setters for callers ----

void ActionSheetView::setProStr(const std::string& text) {
  if (proL_) proL_->setText(text);
}

void ActionSheetView::setProFont(int size) {
  if (proL_) proL_->setFont(ui::Font::systemFont(size));
}

void ActionSheetView::setCancelBtnColor(ui::Color color) { cancelBtn_->setTitleColor(color); }

void ActionSheetView::setCancelBtnFont(int size) { cancelBtn_->titleLabel().setFont(ui::Font::systemFont(size)); }

void ActionSheetView::setOtherBtnColor(ui::Color color) {
  // Visits the panel's direct children, which in list style include the rows. The tag test passes
  // over children tagged 99 or lower, and the cast over those that aren't buttons.
  for (const auto& v : backGroundView_->subviews()) {
    if (v->tag() <= 99) continue;
    if (auto* b = dynamic_cast<ui::Button*>(v.get())) b->setTitleColor(color);
  }
}

void ActionSheetView::setOtherBtnFont(int size) {
  for (const auto& v : backGroundView_->subviews()) {
    if (v->tag() <= 99) continue;
    if (auto* b = dynamic_cast<ui::Button*>(v.get())) b->titleLabel().setFont(ui::Font::systemFont(size));
  }
}

// Despite the name this sets the backdrop's opacity; the animation's length is fixed by
// kAnimationSeconds.
void ActionSheetView::setDuration(double alpha) { setBackgroundColor(ui::Color::blackColor().withAlpha(alpha)); }

}  // namespace fair
