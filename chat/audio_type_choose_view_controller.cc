/*
 * Lays out three pictures and two buttons at fixed positions when the view loads, and turns a
 * press on either button into a notification on the default centre. The choice is not stored here:
 * the name of the notification alone tells observers which button was pressed.
 */
#include "chat/audio_type_choose_view_controller.h"

#include <string>

#include "chat/chat_voice.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/notification_center.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"

namespace chat {

namespace ui = platform::ui;

namespace {

std::shared_ptr<ui::ImageView> chooserImage(const char* name, const ui::Rect& frame) {
  auto view = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName(name));
  view->setFrame(frame);
  return view;
}

// The title is white at rest and light gray while the button is pressed or selected.
std::shared_ptr<ui::Button> chooserButton(const char* title, const ui::Rect& frame, int tag) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, frame);
  button->setTag(tag);
  button->setTitle(title);
  button->setTitleColor(ui::Color::whiteColor());
  button->setTitleColor(ui::Color::lightGrayColor(), ui::kControlStateHighlighted);
  button->setTitleColor(ui::Color::lightGrayColor(), ui::kControlStateSelected);
  return button;
}

}  // namespace

void audioTypeChooseViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  ui::View& root = *view();
  root.addSubview(chooserImage("short_audio_icon.png", ui::Rect(2, 0, 19, 38)));
  root.addSubview(chooserImage("long_audio_icon.png", ui::Rect(0, 40, 19, 38)));
  root.addSubview(chooserImage("long_audio_line.png", ui::Rect(15, 45, 60, 1)));
  // Kept in the member as well as in the view tree so that shortButton() can hand it out; until
  // viewDidLoad has run, that accessor gives null.
  shortButton_ = chooserButton("语音片", ui::Rect(20, 10, 60, 30), kTagShortButton);
  // The action captures a bare this, because a shared_ptr to the controller would keep alive the
  // very object that owns the button. The button must therefore not fire after the controller is
  // gone.
  shortButton_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { shortAction(); });
  root.addSubview(shortButton_);
  longButton_ = chooserButton("长语音", ui::Rect(20, 50, 60, 30), kTagLongButton);
  longButton_->addAction(ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) { longAction(); });
  root.addSubview(longButton_);
}

// The chooser does not close itself: the observers close the popover.
void audioTypeChooseViewController::shortAction() {
  platform::NotificationCenter::defaultCenter().post(kShortAudioNotification);
}

void audioTypeChooseViewController::longAction() {
  platform::NotificationCenter::defaultCenter().post(kLongAudioNotification);
}

}  // namespace chat
