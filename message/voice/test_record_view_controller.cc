/*
 * Builds a scrolling test screen whose buttons drive RecordUtil and whose status line shows what
 * RecordUtil reports back. viewDidLoad pairs button names with RecordUtil member functions, turns
 * the pairs into buttons and registers the controller as delegate as its last step. A tap runs the
 * stored closure; the delegate methods put their text on the label through dspStatus. The
 * controller and the closures hold RecordUtil weakly, so the screen does not keep it alive.
 */
#include "message/voice/test_record_view_controller.h"

#include "foundation/device_util.h"
#include "platform/application.h"
#include "platform/format.h"
#include "platform/ui/button.h"
#include "platform/ui/label.h"
#include "platform/ui/scroll_view.h"
#include "platform/ui/window.h"

namespace message {
namespace ui = platform::ui;

namespace {

constexpr double kNavigationBarHeight = 44;
// The gap between the status line (or a button) and the next button.
constexpr double kRecordTestButtonGap = TestRecordViewController::kButtonPitch - TestRecordViewController::kButtonHeight;

}  // namespace

TestRecordViewController::TestRecordViewController() { setTitle(kTitle); }

TestRecordViewController::~TestRecordViewController() {
  // Leaving the screen ends what it started; RecordUtil keeps no delegate
  // that is gone (the weak reference is already dead here).
  auto util = util_.lock();
  // Also the way out when viewDidLoad never ran: util_ is then empty, and a recording begun
  // elsewhere goes on.
  if (!util) return;
  util->stopRecord();
  util->stopVoice();
  // A delegate that is still alive is another object that took over since, and it stays
  // registered.
  if (!util->delegate()) util->setDelegate({});
}

void TestRecordViewController::viewDidLoad() {
  const ui::Rect screen = ui::Screen::bounds();
  const double width = screen.size.width;
  scrollView_ = std::make_shared<ui::ScrollView>(
      ui::Rect(0, 0, width, screen.size.height - foundation::StringUtil::getStatusBarHeight() - kNavigationBarHeight));
  view()->addSubview(scrollView_);

  statusLabel_ = std::make_shared<ui::Label>(ui::Rect(kSideInset, 0, width - 2 * kSideInset, kLabelHeight));
  statusLabel_->setTextColor(ui::Color::redColor());
  statusLabel_->setTextAlignment(ui::TextAlignment::Center);
  statusLabel_->setText(kTitle);
  scrollView_->addSubview(statusLabel_);

  auto util = RecordUtil::getUtil();
  util_ = util;
  std::weak_ptr<RecordUtil> weakUtil = util;
  // The helper captures by reference because it runs only inside this method. The selector it
  // stores outlives the call, so it takes weakUtil and operation by value.
  auto model = [&](const char* name, bool (RecordUtil::*operation)()) {
    FunctionButtonModel m;
    m.setFunctionName(name);
    m.setClickSelector([weakUtil, operation] {
      // The bool result is dropped, so a refused operation shows on the screen only if a delegate
      // call reports it.
      if (auto u = weakUtil.lock()) ((*u).*operation)();
    });
    models_.push_back(std::move(m));
  };
  model("startRecord", &RecordUtil::startRecord);
  model("stopRecord", &RecordUtil::stopRecord);
  model("playVoice", &RecordUtil::playVoice);
  model("pauseVoice", &RecordUtil::pauseVoice);
  model("stopVoice", &RecordUtil::stopVoice);
  model("uploadVoice", &RecordUtil::uploadVoice);

  double y = kLabelHeight + kRecordTestButtonGap;
  for (std::size_t i = 0; i < models_.size(); ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom,
                                               ui::Rect(kSideInset, y, width - 2 * kSideInset, kButtonHeight));
    button->setBackgroundColor(ui::Color::blueColor());
    button->setTitle(models_[i].functionName());
    button->setTitleColor(ui::Color::whiteColor());
    // Copied out of the model, so the button's action does not depend on models_ staying in place.
    std::function<void()> action = models_[i].clickSelector();
    button->addAction(ui::kControlEventTouchUpInside, [action](ui::Control&, ui::ControlEvent) { action(); });
    scrollView_->addSubview(button);
    buttons_.push_back(button);
    y += kButtonPitch;
  }
  // With six buttons the height is 30 + 6 * 65 = 420, exactly the bottom of the last button, which
  // starts at 50 + 5 * 65 = 375 and is 45 high.
  scrollView_->setContentSize(
      ui::Size(width, kLabelHeight + kButtonPitch * static_cast<double>(models_.size())));

  // Comes after the label is made, so the first report already has a line to appear on.
  util->setDelegate(sharedAs<RecordUtilDelegate>());
}

void TestRecordViewController::dspStatus(std::string_view text) {
  // Before viewDidLoad there is no label, and the text is dropped.
  if (statusLabel_) statusLabel_->setText(std::string(text));
}

void TestRecordViewController::willStartRecord() { dspStatus("开始录音..."); }

void TestRecordViewController::recordTime(int seconds) { dspStatus(platform::format("录音持续时间:%d", {seconds})); }

void TestRecordViewController::willStopRecord() { dspStatus("停止录音"); }

void TestRecordViewController::willPlayVoice() { dspStatus("播放录音..."); }

void TestRecordViewController::willPauseVoice() { dspStatus("暂停播放录音"); }

void TestRecordViewController::willStopVoice() { dspStatus("停止播放录音"); }

// Titles are the function names given in viewDidLoad, such as "startRecord". The pointer stays
// owned by buttons_, so it must not outlive the controller.
ui::Button* TestRecordViewController::buttonNamed(std::string_view name) const {
  for (const auto& b : buttons_) {
    if (b->currentTitle() == name) return b.get();
  }
  return nullptr;
}

void installVoiceScreens() {
  platform::ClassRegistry::shared().registerClass<ui::ViewController>(
      TestRecordViewController::kClassName, [] { return std::make_shared<TestRecordViewController>(); });
}

}  // namespace message
