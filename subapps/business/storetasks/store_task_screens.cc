/*
 * Sends the store-task API calls and turns their outcomes into notices, and adds the bar,
 * scrolling, keyboard and menu-row helpers those screens share. The three public send functions
 * meet in one template, which checks the network, sets up a request and returns it. The answer
 * comes later to the delegate, where a screen can pass it to the notice functions here. No state
 * is kept between calls, and back buttons and timed dismissals hold their screen weakly, so
 * neither keeps it alive.
 */
#include "subapps/business/storetasks/store_task_screens.h"

#include <algorithm>

#include "platform/notification_center.h"
#include "platform/runloop.h"
#include "platform/system_notifications.h"
#include "platform/ui/animation.h"
#include "platform/ui/gesture.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/text_input.h"
#include "platform/ui/touch.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/loading.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace business {

namespace ui = platform::ui;

namespace {

// Without a view: no spinner and, while offline, no notice.
template <class Request, class Delegate>
std::shared_ptr<Request> sendCall(const StoreTaskCall& call, std::weak_ptr<Delegate> delegate, ui::View* view) {
  // Offline, no request is created, so the delegate hears nothing. A caller that has set a loading
  // flag or opened a refresh header must reset it itself when it gets nullptr.
  if (!VeskRequest::isWebAvailible()) {
    if (view) VeskQRM_CommentConfig::showHudFailed(kNetworkUnavailable, *view);
    return nullptr;
  }
  auto request = Request::create();
  // Set before the send, so the delegate is in place whenever the answer comes.
  request->setDelegate(std::move(delegate));
  request->requestWithStrURL(storeApiUrl(call.operation), call.values, call.keys, std::nullopt, "", call.postKey,
                             call.tag);
  // Whoever handles the outcome takes the spinner down. noticeFailed and noticeTimedOut do so;
  // noticeAnswerError makes no hideHud call.
  if (view) VeskQRM_CommentConfig::showHud(*view, "");
  return request;
}

}  // namespace

std::shared_ptr<VeskStoreRequest> sendStoreCall(const StoreTaskCall& call,
                                                std::weak_ptr<VeskStoreRequestDelegate> delegate, ui::View& view) {
  return sendCall<VeskStoreRequest>(call, std::move(delegate), &view);
}

std::shared_ptr<VeskStoreRequest> sendStoreCallQuietly(const StoreTaskCall& call,
                                                       std::weak_ptr<VeskStoreRequestDelegate> delegate) {
  return sendCall<VeskStoreRequest>(call, std::move(delegate), nullptr);
}

std::shared_ptr<VeskBusinessRequest> sendBusinessCall(const StoreTaskCall& call,
                                                      std::weak_ptr<VeskBusinessRequestDelegate> delegate,
                                                      ui::View& view) {
  return sendCall<VeskBusinessRequest>(call, std::move(delegate), &view);
}

void noticeAnswerError(const platform::Dictionary& answer, ui::ViewController& screen,
                       std::string (*codeText)(std::int64_t)) {
  // The screen's view must exist by now, as it is dereferenced unchecked.
  ui::View& view = *screen.view();
  // "error_code" wins when both keys are present. An answer with neither shows nothing, so this
  // can be called on an ordinary answer too.
  if (answer.contains("error_code")) {
    const std::int64_t code = answer["error_code"].longLongValue();
    VeskQRM_CommentConfig::showHudFailed(codeText(code), view);
    // The dismissal is delayed so that the notice can be read first.
    if (code == kLoginExpiredCode) dismissAfterASecond(screen);
  } else if (answer.contains("errorRequest")) {
    VeskQRM_CommentConfig::showHudFailed(answer.stringForKey("errorRequest"), view);
  }
}

void dressStoreTaskBar(ui::ViewController& screen, BarFamily family, const std::string& title) {
  const NavigationBarConfig bar(family);
  std::weak_ptr<ui::ViewController> weak = screen.sharedAs<ui::ViewController>();
  bar.leftNavigaitonBarButtons(screen.navigationItem(), [weak] {
    auto s = weak.lock();
    // A screen outside a navigation stack has no controller to pop, and the tap then does nothing.
    if (s && s->navigationController()) s->navigationController()->popViewController(true);
  });
  bar.title(title, screen.navigationItem());
}

void noticeFailed(ui::View& view) {
  VeskQRM_CommentConfig::hideHud(view);
  VeskQRM_CommentConfig::showHudFailed(kLoadFailed, view);
}

void noticeTimedOut(ui::View& view) {
  VeskQRM_CommentConfig::hideHud(view);
  VeskQRM_CommentConfig::showHudSuccess(kTimedOut, view);
}

void dismissAfterASecond(ui::ViewController& screen) {
  std::weak_ptr<ui::ViewController> weak = screen.sharedAs<ui::ViewController>();
  platform::dispatchAfterMain(VeskQRM_CommentConfig::kNoticeSeconds, [weak] {
    if (auto s = weak.lock()) s->dismissViewController(true);
  });
}

bool pulledPastEnd(const ui::ScrollView& scrollView) {
  // With content 1000 high, bounds 600 and no inset, the bottom is reached at offset 400. Offset
  // 452 gives 1000 - 1052 = -52 and counts; 451 gives -51 and does not.
  const double offset = scrollView.contentOffset().y;
  const double beyond =
      scrollView.contentSize().height - (offset + scrollView.bounds().height() - scrollView.contentInset().bottom);
  // The offset test matters for short lists: content of 100 in bounds of 600 gives -500 at rest,
  // which would otherwise ask for more without a pull.
  return beyond <= -52 && offset > 0;
}

void scrollHeaderAway(ui::ScrollView& scrollView) {
  const double y = scrollView.contentOffset().y;
  if (y < 0) return;
  // Offset 30 gives a top inset of -30, and offset 100 stops at -44. A pull below the top returns
  // earlier and leaves the inset as it was.
  scrollView.setContentInset(ui::EdgeInsets{-std::min(y, 44.0), 0, 0, 0});
}

std::shared_ptr<ui::ImageView> repliedBadge(ui::Point origin) {
  auto badge = std::make_shared<ui::ImageView>(ui::Rect(origin.x, origin.y, 50, 20));
  badge->setImage(subAppImage("veskstore_repeatperson.png"));
  auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 100, 20));
  label->setText("答复人");
  label->setTextColor(ui::Color::whiteColor());
  label->setFont(ui::Font::systemFont(11));
  label->setBackgroundColor(ui::Color::clearColor());
  badge->addSubview(label);
  return badge;
}

// Registers two observers, each with its own copy of `follow`. Whatever `follow` refers to must
// live until `owner` is removed from the center.
void observeKeyboard(const void* owner, std::function<void(const platform::Dictionary&, bool)> follow) {
  auto& center = platform::NotificationCenter::defaultCenter();
  for (bool showing : {true, false}) {
    center.addObserver(owner,
                       showing ? platform::UIKeyboardWillShowNotification : platform::UIKeyboardWillHideNotification,
                       platform::Value(),
                       [follow, showing](const platform::Notification& n) { follow(n.userInfo, showing); });
  }
}

void moveWithKeyboard(ui::View& view, const platform::Dictionary& info, bool showing, double top) {
  const double height = info[platform::UIKeyboardFrameEndUserInfoKey]["height"].doubleValue();
  const double duration = info[platform::UIKeyboardAnimationDurationUserInfoKey].doubleValue();
  const auto curve = static_cast<std::uint32_t>(info[platform::UIKeyboardAnimationCurveUserInfoKey].intValue());
  // Only y changes; x, width and height are carried over from this frame.
  const ui::Rect frame = view.frame();
  ui::View* moved = &view;
  // The options word holds the curve from bit 16 up, hence the shift. With `top` 64 and a keyboard
  // 258 high, y becomes -194.
  ui::animate(duration, 0, ui::kAnimationBeginFromCurrentState | (curve << 16), [moved, frame, height, showing, top] {
    moved->setFrame(ui::Rect(frame.x(), showing ? top - height : 0, frame.width(), frame.height()));
  });
}

namespace {

// Fails at once for a touch that begins in a text input (a tap there starts
// editing, which must not be ended by the same tap).
class EndEditingTap : public ui::TapGestureRecognizer {
 public:
  EndEditingTap()
      : ui::TapGestureRecognizer([](ui::GestureRecognizer& g) {
          if (g.state() == ui::kGestureRecognized && g.view()) g.view()->endEditing(true);
        }) {
    // Otherwise a recognized tap would cancel the touch for the row or button below.
    setCancelsTouchesInView(false);
  }
  void touchesBegan(const ui::TouchList& touches) override {
    for (const ui::Touch* t : touches) {
      // The touched view may be a child inside the input, so the whole chain of superviews is
      // checked.
      for (const ui::View* v = t->view.get(); v; v = v->superview()) {
        // One touch in an input is enough to fail the gesture, and the base class then never
        // starts tracking it.
        if (dynamic_cast<const ui::TextInput*>(v)) return setState(ui::GestureState::Failed);
      }
    }
    ui::TapGestureRecognizer::touchesBegan(touches);
  }
};

}  // namespace

void endEditingOnTapOutside(ui::View& view) { view.addGestureRecognizer(std::make_shared<EndEditingTap>()); }

// ---- ModuleMenuCell ----

double moduleMenuRowHeight() { return scaled(55); }

// The frames stay empty here; layoutSubviews places both views once the row's size is known.
ModuleMenuCell::ModuleMenuCell(const std::string& reuseIdentifier)
    : ui::TableViewCell(ui::TableViewCellStyle::Default, reuseIdentifier) {
  headerImageView_ = VeskStore_Utilities::imageViewWithFrame(ui::Rect(), ui::Image());
  contentView().addSubview(headerImageView_);
  titleLabel_ = KTWUtilities::labelGraySixWithFont(15);
  contentView().addSubview(titleLabel_);
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

// Both picture and title are overwritten, so a reused cell keeps nothing of its last row. The new
// layout is needed because the title's width follows its text.
void ModuleMenuCell::cellWithImageAndTitle(const platform::Dictionary& entry) {
  const std::string picture = entry.stringForKey("imageName");
  headerImageView_->setImage(subAppImage(picture));
  titleLabel_->setText(entry.stringForKey("title"));
  setNeedsLayout();
}

// At a width of 375 and a row height of 55, the picture sits at x 20, y 18, and the title starts
// at 49.
void ModuleMenuCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  const double height = contentView().bounds().height();
  const double side = scaled(19);
  headerImageView_->setFrame(ui::Rect(scaled(20), (height - side) / 2, side, side));
  const ui::Size text = titleLabel_->intrinsicContentSize();
  titleLabel_->setFrame(ui::Rect(headerImageView_->frame().maxX() + scaled(10), (height - text.height) / 2,
                                 text.width, text.height));
}

}  // namespace business
