/*
 * Shows modal dialogs in two ways: a view controller that is presented like any other screen, and
 * older alert and sheet views that share one overlay window. The older ones pass through
 * DialogCenter, which shows one at a time and starts the next from the queue when the dismissal of
 * the current one ends. Both kinds register in a common list of shown dialogs, from which they are
 * removed as soon as dismissal begins. Boxes take a fixed or screen-derived width and get their
 * height by laying out their content first. The older dialogs must be owned by a shared_ptr and
 * shown on the main thread.
 */
#include "platform/ui/alert.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <utility>

#include "platform/log.h"
#include "platform/runloop.h"
#include "platform/ui/animation.h"
#include "platform/ui/button.h"
#include "platform/ui/drawing.h"
#include "platform/ui/internal_ui.h"
#include "platform/ui/label.h"
#include "platform/ui/text_input.h"
#include "platform/ui/window.h"

namespace platform::ui {
namespace {

constexpr double kAlertWidth = 270;
constexpr double kButtonHeight = 44;
constexpr double kSheetButtonHeight = 57;
constexpr double kPadding = 16;
constexpr Color kDimColor = Color::grey(0, 0.4);
constexpr Color kBoxColor = Color::grey(0.98, 1);
constexpr Color kSeparatorColor = Color::grey(0, 0.15);
constexpr Color kDestructiveColor = Color::rgb255(255, 59, 48);

// Raw pointers that own nothing: Dialog's destructor takes its entry out, so none outlives its
// dialog.
std::vector<Dialog*>& shownDialogs() {
  static std::vector<Dialog*>* v = new std::vector<Dialog*>();
  return *v;
}

// Marking twice keeps a single entry, so a controller that appears again is not listed double.
void markShown(Dialog* d) {
  auto& v = shownDialogs();
  if (std::find(v.begin(), v.end(), d) == v.end()) v.push_back(d);
}

void markGone(Dialog* d) { std::erase(shownDialogs(), d); }

std::shared_ptr<Label> makeLabel(const Font& font, Color color) {
  auto l = std::make_shared<Label>();
  l->setFont(font);
  l->setTextColor(color);
  l->setTextAlignment(TextAlignment::Center);
  // Zero means no line limit, so a long text wraps and placeLabel gives it its full height.
  l->setNumberOfLines(0);
  return l;
}

// Lays a label across `width` at `y`; returns the y below it (unchanged for
// an empty label).
double placeLabel(Label& l, double x, double y, double width) {
  if (l.text().empty()) {
    l.setHidden(true);
    return y;
  }
  l.setHidden(false);
  const double h = l.sizeThatFits({width, 0}).height;
  l.setFrame(Rect(x, y, width, h));
  return y + h;
}

// Buttons side by side when there are two (alerts), else stacked.
double placeButtons(const std::vector<std::shared_ptr<Button>>& buttons, double y, double width, bool sideBySide,
                    double height) {
  if (buttons.empty()) return y;
  // Only an exact pair shares a row: at width 270 the two get x 0 and 135, each 135 wide. A single
  // button falls through to the loop and takes the full width, and three at height 44 stack to
  // 132.
  if (sideBySide && buttons.size() == 2) {
    buttons[0]->setFrame(Rect(0, y, width / 2, height));
    buttons[1]->setFrame(Rect(width / 2, y, width / 2, height));
    return y + height;
  }
  for (const auto& b : buttons) {
    b->setFrame(Rect(0, y, width, height));
    y += height;
  }
  return y;
}

void drawSeparators(Context& c, const std::vector<std::shared_ptr<Button>>& buttons) {
  c.setFillColor(kSeparatorColor);
  for (const auto& b : buttons) {
    const Rect f = b->frame();
    c.fillRect(Rect(f.x(), f.y(), f.width(), 0.5));
    // Only the right button of a pair has x above 0, so this draws the vertical line between the
    // two; stacked buttons get just their top line.
    if (f.x() > 0) c.fillRect(Rect(f.x(), f.y(), 0.5, f.height()));
  }
}

}  // namespace

Dialog::Dialog() = default;
Dialog::~Dialog() { markGone(this); }

// Returns a copy, so a caller can press buttons while walking it even though each press changes
// the list.
std::vector<Dialog*> visibleDialogs() { return shownDialogs(); }

// ---- Alert controller --------------------------------------------------------------------

class AlertController::BoxView : public View {
 public:
  // The back pointer is cleared by the controller's destructor, because the view tree may hold the
  // box longer than the controller lives.
  explicit BoxView(AlertController* owner) : owner_(owner) {
    title = makeLabel(Font::boldSystemFont(17), Color::blackColor());
    message = makeLabel(Font::systemFont(13), Color::blackColor());
    setBackgroundColor(kBoxColor);
    setCornerRadius(13);
    setClipsToBounds(true);
    addSubview(title);
    addSubview(message);
  }
  AlertController* owner_;
  std::shared_ptr<Label> title;
  std::shared_ptr<Label> message;
  std::vector<std::shared_ptr<Button>> buttons;

  // Lays the box out at `width` and answers its height.
  double arrange(double width) {
    // Without its controller there is nothing to lay out, since style, content and fields are read
    // from there.
    if (!owner_) return 0;
    const bool sheet = owner_->style_ == AlertControllerStyle::ActionSheet;
    double y = kPadding + 4;
    const double inner = width - 2 * kPadding;
    y = placeLabel(*title, kPadding, y, inner);
    if (!title->isHidden()) y += 4;
    y = placeLabel(*message, kPadding, y, inner);
    View& content = *owner_->content_;
    if (!content.subviews().empty()) {
      // The content view keeps the height its user gave it; only position and width are imposed.
      content.setFrame(Rect(kPadding, y + 8, inner, content.frame().height()));
      y += content.frame().height() + 8;
    }
    for (const auto& f : owner_->fields_) {
      f->setFrame(Rect(kPadding, y + 8, inner, 24));
      // Each field takes 32: a gap of 8 and a height of 24.
      y += 32;
    }
    // Buttons alone start at the top: no empty strip where no text stands.
    const bool bare = title->isHidden() && message->isHidden() && content.subviews().empty() && owner_->fields_.empty();
    // Example for an alert with a title 20 high and a message 16 high: the title starts at 20, the
    // message at 44 and ends at 60, padding brings y to 76, and a row of two buttons gives a
    // height of 120.
    y = bare ? 0 : y + kPadding;
    return placeButtons(buttons, y, width, !sheet, sheet ? kSheetButtonHeight : kButtonHeight);
  }
  void drawRect(Context& c, const Rect&) const override { drawSeparators(c, buttons); }
};

AlertController::AlertController(std::string title, std::string message, AlertControllerStyle style)
    : alertTitle_(std::move(title)), message_(std::move(message)), style_(style) {
  // Presented over the full screen so that the screen below stays in place behind the dimmed
  // backdrop.
  setModalPresentationStyle(ModalPresentationStyle::OverFullScreen);
  setModalTransitionStyle(ModalTransitionStyle::CrossDissolve);
  // Made here and not in loadView, so contentView() can be filled before the dialog's view exists.
  content_ = std::make_shared<View>();
}

AlertController::~AlertController() {
  if (box_) box_->owner_ = nullptr;
}

View& AlertController::contentView() { return *content_; }

// Before the view is loaded the action is only stored, and loadView builds the buttons from the
// list. Afterwards the whole row is rebuilt, because one more action can change both order and
// arrangement.
void AlertController::addAction(AlertAction action) {
  actions_.push_back(std::move(action));
  if (box_) rebuildButtons();
}

void AlertController::setActionEnabled(std::size_t index, bool enabled) {
  if (index >= actions_.size()) return;
  actions_[index].enabled = enabled;
  if (box_) rebuildButtons();
}

void AlertController::addTextField(const std::function<void(TextField&)>& configure) {
  if (style_ != AlertControllerStyle::Alert) {
    debugLog("AlertController::addTextField: only alerts take text fields");
    return;
  }
  auto f = std::make_shared<TextField>();
  f->setBorderStyle(TextBorderStyle::Line);
  f->setFont(Font::systemFont(13));
  // Configured before it joins the list or the box, so neither sees a half-prepared field.
  if (configure) configure(*f);
  fields_.push_back(f);
  if (box_) box_->addSubview(f);
}

std::vector<TextField*> AlertController::textFields() const {
  std::vector<TextField*> out;
  for (const auto& f : fields_) out.push_back(f.get());
  return out;
}

View* AlertController::dialogView() {
  view();  // the box is made with the view
  return box_.get();
}

// Titles come in the order of the actions, not in screen order, so a position here is the index
// that pressButton expects.
std::vector<std::string> AlertController::dialogButtonTitles() const {
  std::vector<std::string> out;
  for (const auto& a : actions_) out.push_back(a.title);
  return out;
}

void AlertController::rebuildButtons() {
  for (auto& b : box_->buttons) b->removeFromSuperview();
  box_->buttons.clear();
  // Alerts with two buttons put the cancel one on the left; stacked ones put
  // it last. Indices stay those of actions().
  std::vector<std::size_t> order(actions_.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  // Indices are sorted instead of the actions themselves. For actions Cancel, A, B the order
  // becomes 1, 2, 0 and Cancel ends up at the bottom; for A, Cancel in an alert it becomes 1, 0
  // and Cancel stands left. The stable partition leaves the rest in the order they were added.
  std::stable_partition(order.begin(), order.end(), [&](std::size_t i) {
    const bool cancel = actions_[i].style == AlertActionStyle::Cancel;
    return style_ == AlertControllerStyle::Alert && actions_.size() == 2 ? cancel : !cancel;
  });
  for (std::size_t i : order) {
    const AlertAction& a = actions_[i];
    auto b = std::make_shared<Button>(ButtonType::System);
    b->setTitle(a.title);
    b->titleLabel().setFont(a.style == AlertActionStyle::Cancel ? Font::boldSystemFont(17) : Font::systemFont(17));
    if (a.style == AlertActionStyle::Destructive) b->setTitleColor(kDestructiveColor);
    b->setEnabled(a.enabled);
    // The button holds the controller weakly: the controller owns the box and through it the
    // button, so a shared pointer here would form a cycle.
    std::weak_ptr<ViewController> weak = weak_from_this();
    b->addAction(kControlEventTouchUpInside, [weak, i](Control&, ControlEvent) {
      if (auto self = std::static_pointer_cast<AlertController>(weak.lock())) self->pressButton(i);
    });
    box_->buttons.push_back(b);
    box_->addSubview(b);
  }
  view()->setNeedsLayout();
}

namespace {
// The dimmed backdrop that centres (or, for sheets, bottoms) the box.
class AlertBackdrop : public View {
 public:
  using View::View;
  std::function<void()> layout;
  void layoutSubviews() override {
    if (layout) layout();
  }
};
}  // namespace

void AlertController::loadView() {
  auto root = std::make_shared<AlertBackdrop>(Screen::bounds());
  root->setBackgroundColor(kDimColor);
  box_ = std::make_shared<BoxView>(this);
  box_->title->setText(alertTitle_);
  box_->message->setText(message_);
  box_->addSubview(content_);
  for (const auto& f : fields_) box_->addSubview(f);
  root->addSubview(box_);
  BoxView* box = box_.get();
  View* backdrop = root.get();
  const bool sheet = style_ == AlertControllerStyle::ActionSheet;
  // Raw pointers, because the backdrop owns this closure and a shared pointer to the backdrop
  // would keep it alive for good. The box is its subview.
  root->layout = [box, backdrop, sheet] {
    const Rect b = backdrop->bounds();
    const double width = sheet ? b.width() - 20 : kAlertWidth;
    // The height is known only after arranging, so the frame is set second. A sheet keeps 10 from
    // the sides and the bottom; an alert is centred.
    const double h = box->arrange(width);
    box->setFrame(sheet ? Rect(10, b.height() - h - 10, width, h)
                        : Rect((b.width() - width) / 2, (b.height() - h) / 2, width, h));
  };
  // The view has to be set before the buttons are built, since rebuildButtons asks for view(),
  // which is what loads it.
  setView(root);
  rebuildButtons();
}

void AlertController::viewWillAppear(bool /*animated*/) { markShown(this); }
void AlertController::viewWillDisappear(bool /*animated*/) { markGone(this); }

// Refuses a disabled or unknown button and any press after the first, so one dialog runs at most
// one handler per dismissal.
bool AlertController::pressButton(std::size_t index) {
  if (dismissing_ || index >= actions_.size() || !actions_[index].enabled) return false;
  dismissing_ = true;
  markGone(this);
  // Copied, because the handler runs after the dismissal, when the controller and its actions may
  // be gone.
  AlertAction action = actions_[index];
  auto run = [action] {
    if (action.handler) action.handler(action);
  };
  // A presented controller runs the handler as the dismissal's completion, so the handler can
  // present something else. One that was not presented has nothing to wait for and runs it at
  // once.
  if (presentingViewController())
    dismissViewController(true, run);
  else
    run();
  return true;
}

// ---- Old-style dialogs ----------------------------------------------------------------------

// The overlay window and the queue of old-style dialogs: one shows at a time.
struct DialogCenter {
  std::shared_ptr<Window> window;
  std::shared_ptr<View> dim;
  std::deque<std::shared_ptr<ModalDialogView>> queue;
  std::shared_ptr<ModalDialogView> current;
  std::weak_ptr<Window> previousKey;
  const Clock* clock = nullptr;

  // The centre is created once and never destroyed. Besides the hook, every access checks for a
  // changed clock, so no caller works with stale dialogs.
  static DialogCenter& get() {
    static DialogCenter* c = [] {
      auto* center = new DialogCenter();
      internal::addClockResetHook([center] { center->resetIfStale(); });
      return center;
    }();
    c->resetIfStale();
    return *c;
  }

  // Dialogs of the previous test's clock are gone with its loop tasks.
  void resetIfStale() {
    if (!internal::clockChanged(clock)) return;
    // The flags must be cleared along with the queue; a dialog still marked as queued would be
    // ignored by a later show().
    for (auto& q : queue) q->queued_ = false;
    queue.clear();
    if (current) {
      markGone(current.get());
      current->visible_ = false;
      current->dismissing_ = false;
      current->removeFromSuperview();
    }
    current.reset();
    if (window) window->setVisible(false);
  }

  void showOverlay() {
    if (!window) {
      window = std::make_shared<Window>(Screen::bounds());
      window->setWindowLevel(kWindowLevelAlert);
      dim = std::make_shared<View>(window->bounds());
      dim->setBackgroundColor(kDimColor);
      dim->setAutoresizingMask(kFlexibleWidth | kFlexibleHeight);
      window->addSubview(dim);
    }
    window->setFrame(Screen::bounds());
    // The key window is noted only when the overlay comes up from hidden. Between queued dialogs
    // it stays visible, and noting it again would record the overlay as its own predecessor.
    if (!window->isVisible()) {
      Window* key = Window::keyWindow();
      previousKey = key ? std::static_pointer_cast<Window>(key->shared_from_this()) : nullptr;
    }
    window->makeKeyAndVisible();
  }

  void hideOverlay() {
    if (!window) return;
    window->setVisible(false);
    // The earlier window is held weakly and gets the key status back only if it still exists and
    // is visible.
    if (auto key = previousKey.lock(); key && key->isVisible()) key->makeKeyWindow();
  }
};

ModalDialogView::ModalDialogView() {
  setBackgroundColor(kBoxColor);
  setCornerRadius(13);
  setClipsToBounds(true);
}

ModalDialogView::~ModalDialogView() = default;

int ModalDialogView::addButtonWithTitle(std::string title) {
  buttons_.push_back(std::move(title));
  if (visible_) rebuildButtonViews();
  return static_cast<int>(buttons_.size()) - 1;
}

std::string ModalDialogView::buttonTitleAtIndex(int index) const {
  // Any index out of range, including a negative one meaning no button, gives an empty title.
  return index >= 0 && index < static_cast<int>(buttons_.size()) ? buttons_[static_cast<std::size_t>(index)] : "";
}

void ModalDialogView::rebuildButtonViews() {
  for (auto& b : buttonViews_) b->removeFromSuperview();
  buttonViews_.clear();
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    auto b = std::make_shared<Button>(ButtonType::System);
    b->setTitle(buttons_[i]);
    b->titleLabel().setFont(static_cast<int>(i) == cancelIndex_ ? Font::boldSystemFont(17) : Font::systemFont(17));
    // Weak for the same reason as in the controller: the dialog owns its buttons, and they must
    // not own it in return.
    std::weak_ptr<View> weak = weak_from_this();
    b->addAction(kControlEventTouchUpInside, [weak, i](Control&, ControlEvent) {
      if (auto self = std::static_pointer_cast<ModalDialogView>(weak.lock())) self->pressButton(i);
    });
    buttonViews_.push_back(b);
    addSubview(b);
  }
  setNeedsLayout();
}

void ModalDialogView::show() {
  checkMainThread("dialog show");
  if (visible_ || queued_) return;
  // shared_from_this() throws on an object that no shared_ptr owns, so that case is logged and
  // dropped here.
  if (weak_from_this().expired()) {
    debugLog("dialog show: only a dialog made with std::make_shared can be shown");
    return;
  }
  DialogCenter& center = DialogCenter::get();
  auto self = std::static_pointer_cast<ModalDialogView>(shared_from_this());
  // Another dialog is up, so this one waits; the dismissal of the current one presents it later.
  if (center.current) {
    queued_ = true;
    center.queue.push_back(self);
    return;
  }
  presentNow();
}

void ModalDialogView::presentNow() {
  DialogCenter& center = DialogCenter::get();
  auto self = std::static_pointer_cast<ModalDialogView>(shared_from_this());
  // Set before the delegate hears of it, so a show() made inside willPresent is queued behind this
  // dialog instead of opening on top of it.
  center.current = self;
  visible_ = true;
  dismissing_ = false;
  notifyWillPresent();
  center.showOverlay();
  // The buttons must exist before placeInOverlay, which derives the dialog's height from their
  // frames.
  rebuildButtonViews();
  setAlpha(1);
  center.window->addSubview(self);
  placeInOverlay(center.window->bounds());
  layoutIfNeeded();
  markShown(this);
  std::weak_ptr<View> weak = self;
  animate(
      kTransitionDuration, [this] { setAlpha(1); },
      [weak](bool) {
        // The dialog may have been dismissed before the animation ended; didPresent is then not
        // sent.
        if (auto s = std::static_pointer_cast<ModalDialogView>(weak.lock()); s && s->visible_) s->notifyDidPresent();
      });
}

bool ModalDialogView::pressButton(std::size_t index) {
  if (!visible_ || dismissing_ || index >= buttons_.size()) return false;
  // Held across the delegate's click callback, since the dismissal after it still uses this
  // dialog.
  std::shared_ptr<View> keep = weak_from_this().lock();
  notifyClicked(static_cast<int>(index));
  finishDismiss(static_cast<int>(index), true, true);
  return true;
}

void ModalDialogView::dismissWithClickedButtonIndex(int index, bool animated) {
  // Fetched before the flags are read, because the access may reset them after a change of clock.
  DialogCenter& center = DialogCenter::get();
  if (queued_) {
    queued_ = false;
    // A queued dialog leaves without any delegate call, as it was never presented. The queue may
    // hold the last reference, so the flag is cleared beforehand and no member is touched after
    // this.
    std::erase_if(center.queue, [this](const auto& q) { return q.get() == this; });
    return;
  }
  if (!visible_ || dismissing_) return;
  finishDismiss(index, false, animated);
}

void ModalDialogView::finishDismiss(int index, bool /*clicked*/, bool animated) {
  dismissing_ = true;
  // Off the list at once, although the view remains on screen until the fade ends.
  markGone(this);
  auto self = std::static_pointer_cast<ModalDialogView>(shared_from_this());
  notifyWillDismiss(index);
  // The closure owns the dialog, which keeps it alive through the animation even when everyone
  // else has let go.
  auto done = [self, index](bool) {
    self->removeFromSuperview();
    self->visible_ = false;
    self->dismissing_ = false;
    DialogCenter& center = DialogCenter::get();
    // State and current are cleared before didDismiss, so the delegate may show this or another
    // dialog from that callback. Such a dialog opens immediately, ahead of those in the queue.
    if (center.current == self) center.current.reset();
    self->notifyDidDismiss(index);
    if (center.current) return;  // the delegate showed another one
    if (center.queue.empty()) {
      center.hideOverlay();
      return;
    }
    // Taken into a local first, because pop_front drops the queue's reference. The overlay is not
    // hidden in between, so the dimming does not flicker.
    std::shared_ptr<ModalDialogView> next = center.queue.front();
    center.queue.pop_front();
    next->queued_ = false;
    next->presentNow();
  };
  if (animated)
    animate(
        kTransitionDuration, [self] { self->setAlpha(0); }, done);
  else
    done(true);
}

// ---- Alert view ---------------------------------------------------------------------------------

AlertView::AlertView(std::string title, std::string message, std::weak_ptr<AlertViewDelegate> delegate,
                     std::optional<std::string> cancelButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(std::move(delegate)) {
  // The cancel button comes first: cancel "No" with others "Yes" and "Later" gives indices 0, 1
  // and 2. Without a cancel title the others start at 0.
  if (cancelButtonTitle) {
    buttons_.push_back(std::move(*cancelButtonTitle));
    cancelIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) buttons_.push_back(std::move(t));
  titleLabel_ = makeLabel(Font::boldSystemFont(17), Color::blackColor());
  messageLabel_ = makeLabel(Font::systemFont(13), Color::blackColor());
  addSubview(titleLabel_);
  addSubview(messageLabel_);
  setFrame(Rect(0, 0, kAlertWidth, 120));
}

int AlertView::firstOtherButtonIndex() const {
  // With only a cancel button, first is 1 and the list holds one entry, so the answer is -1.
  const int first = cancelIndex_ == 0 ? 1 : 0;
  return first < static_cast<int>(buttons_.size()) ? first : -1;
}

void AlertView::setAlertViewStyle(AlertViewStyle style) {
  style_ = style;
  // Fields of the former style are discarded together with their text, so the style has to be
  // chosen before fields are filled or configured.
  for (auto& f : fields_) f->removeFromSuperview();
  fields_.clear();
  const int count = style == AlertViewStyle::Default ? 0 : style == AlertViewStyle::LoginAndPasswordInput ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    auto f = std::make_shared<TextField>();
    f->setBorderStyle(TextBorderStyle::Line);
    f->setFont(Font::systemFont(13));
    // In the login style only the second field, the password, hides its input.
    f->setSecureTextEntry(style == AlertViewStyle::SecureTextInput ||
                          (style == AlertViewStyle::LoginAndPasswordInput && i == 1));
    fields_.push_back(f);
    addSubview(f);
  }
  setNeedsLayout();
}

TextField* AlertView::textFieldAtIndex(std::size_t index) const {
  return index < fields_.size() ? fields_[index].get() : nullptr;
}

std::vector<TextField*> AlertView::dialogTextFields() {
  std::vector<TextField*> out;
  for (const auto& f : fields_) out.push_back(f.get());
  return out;
}

void AlertView::setAccessoryView(std::shared_ptr<View> view) {
  if (accessory_) accessory_->removeFromSuperview();
  accessory_ = std::move(view);
  if (accessory_) addSubview(accessory_);
  setNeedsLayout();
}

void AlertView::layoutSubviews() {
  // The labels take their texts at each layout, so a changed title or message shows up with the
  // next pass.
  titleLabel_->setText(title_);
  messageLabel_->setText(message_);
  const double width = bounds().width();
  const double inner = width - 2 * kPadding;
  double y = placeLabel(*titleLabel_, kPadding, kPadding + 4, inner);
  if (!titleLabel_->isHidden()) y += 4;
  y = placeLabel(*messageLabel_, kPadding, y, inner);
  if (accessory_) {
    accessory_->setFrame(Rect(kPadding, y + 8, inner, accessory_->frame().height()));
    y += accessory_->frame().height() + 8;
  }
  for (const auto& f : fields_) {
    f->setFrame(Rect(kPadding, y + 8, inner, 24));
    y += 32;
  }
  placeButtons(buttonViews(), y + kPadding, width, true, kButtonHeight);
}

void AlertView::placeInOverlay(const Rect& screen) {
  // The height follows from the content laid out at the alert's width.
  setFrame(Rect(0, 0, kAlertWidth, 1000));
  // Run directly for its frames: the layout depends on the width alone, so the provisional height
  // of 1000 does not affect where the buttons land.
  layoutSubviews();
  double bottom = 0;
  for (const auto& b : buttonViews()) bottom = std::max(bottom, b->frame().maxY());
  if (buttonViews().empty()) bottom = messageLabel_->frame().maxY() + kPadding;
  // On a screen of 320 by 480 with the lowest button ending at 120, the alert stands at x 25, y
  // 180.
  setFrame(Rect((screen.width() - kAlertWidth) / 2, (screen.height() - bottom) / 2, kAlertWidth, bottom));
}

// The delegate is held weakly; once it is gone, the dialog still works and its events go nowhere.
void AlertView::notifyWillPresent() {
  if (auto d = delegate_.lock()) d->willPresentAlertView(*this);
}
void AlertView::notifyDidPresent() {
  if (auto d = delegate_.lock()) d->didPresentAlertView(*this);
}
void AlertView::notifyClicked(int index) {
  if (auto d = delegate_.lock()) d->clickedButtonAtIndex(*this, index);
}
void AlertView::notifyWillDismiss(int index) {
  if (auto d = delegate_.lock()) d->willDismissWithButtonIndex(*this, index);
}
void AlertView::notifyDidDismiss(int index) {
  if (auto d = delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

// ---- Action sheet ---------------------------------------------------------------------------------

ActionSheet::ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                         std::optional<std::string> cancelButtonTitle,
                         std::optional<std::string> destructiveButtonTitle, std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), delegate_(std::move(delegate)) {
  // Sheets order their buttons destructive, others, cancel. "Delete", then "Copy" and "Move", then
  // "Cancel" get indices 0 to 3, so the cancel index is known only after the others are in.
  if (destructiveButtonTitle) {
    buttons_.push_back(std::move(*destructiveButtonTitle));
    destructiveIndex_ = 0;
  }
  for (auto& t : otherButtonTitles) buttons_.push_back(std::move(t));
  if (cancelButtonTitle) {
    buttons_.push_back(std::move(*cancelButtonTitle));
    cancelIndex_ = static_cast<int>(buttons_.size()) - 1;
  }
  titleLabel_ = makeLabel(Font::systemFont(13), Color::grey(0.45));
  addSubview(titleLabel_);
}

// The view, rectangle or bar button given as an anchor is ignored; the sheet opens at the bottom
// of the overlay window in each case.
void ActionSheet::showInView(View* /*view*/) { show(); }
void ActionSheet::showFromRect(const Rect& /*rect*/, View* /*view*/, bool /*animated*/) { show(); }
void ActionSheet::showFromBarButtonItem(const BarButtonItem& /*item*/, bool /*animated*/) { show(); }

void ActionSheet::layoutSubviews() {
  titleLabel_->setText(title_);
  const double width = bounds().width();
  double y = placeLabel(*titleLabel_, kPadding, kPadding, width - 2 * kPadding);
  if (!titleLabel_->isHidden()) y += kPadding;
  placeButtons(buttonViews(), y, width, false, kSheetButtonHeight);
  // Coloured here because the shared rebuildButtonViews knows no destructive button, and each
  // rebuild replaces the buttons and asks for a new layout.
  for (std::size_t i = 0; i < buttonViews().size(); ++i)
    if (static_cast<int>(i) == destructiveIndex_) buttonViews()[i]->setTitleColor(kDestructiveColor);
}

void ActionSheet::placeInOverlay(const Rect& screen) {
  const double width = screen.width() - 20;
  setFrame(Rect(10, 0, width, 1000));
  layoutSubviews();
  double bottom = titleLabel_->isHidden() ? 0 : titleLabel_->frame().maxY() + kPadding;
  for (const auto& b : buttonViews()) bottom = std::max(bottom, b->frame().maxY());
  // Example at 320 by 480: a title 16 high puts the buttons at 48, two of them end at 162, and the
  // sheet, 300 wide, starts at y 308 with 10 left below.
  setFrame(Rect(10, screen.height() - bottom - 10, width, bottom));
}

void ActionSheet::notifyWillPresent() {
  if (auto d = delegate_.lock()) d->willPresentActionSheet(*this);
}
void ActionSheet::notifyDidPresent() {
  if (auto d = delegate_.lock()) d->didPresentActionSheet(*this);
}
// The index counts buttons in the order of the constructor, so it can be compared with the sheet's
// cancel and destructive indices.
void ActionSheet::notifyClicked(int index) {
  if (auto d = delegate_.lock()) d->clickedButtonAtIndex(*this, index);
}
void ActionSheet::notifyWillDismiss(int index) {
  if (auto d = delegate_.lock()) d->willDismissWithButtonIndex(*this, index);
}
void ActionSheet::notifyDidDismiss(int index) {
  if (auto d = delegate_.lock()) d->didDismissWithButtonIndex(*this, index);
}

}  // namespace platform::ui
