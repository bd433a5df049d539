/*
 * Opens the meeting module: a home screen with three buttons, a screen that stores the service's
 * host, and the registration that lets screens be made by name. A notice reaches the home screen
 * as JSON text; once the screen has appeared, the text is parsed, routeNotice turns it into a
 * screen name with text arguments, and that screen is pushed. Routing itself touches no screen, so
 * it works without one. installMeetings has to run before the registries are asked for these
 * classes.
 */
#include "subapps/business/meetings/meeting_entry.h"

#include "apps/ui/app_msg_screens.h"
#include "foundation/log_util.h"
#include "platform/application.h"
#include "platform/json.h"
#include "platform/ui/font.h"
#include "platform/ui/gesture.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/user_defaults.h"
#include "subapps/business/meetings/meeting_codes.h"
#include "subapps/business/meetings/meeting_lists.h"
#include "subapps/business/meetings/attendance_screen.h"
#include "subapps/business/meetings/meeting_notice.h"
#include "subapps/business/meetings/minutes_screen.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/shell/net/action_track.h"
#include "subapps/business/shell/net/meeting_request.h"
#include "subapps/business/shell/net/service_addresses.h"
#include "subapps/business/shell/ui/sub_app_images.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

int getMeetingFromWithMsgType(const std::string& type) {
  if (type == "1111") return static_cast<int>(MeetingFrom::StandIn);
  if (type == "1112") return static_cast<int>(MeetingFrom::Notice);
  if (type == "1115") return static_cast<int>(MeetingFrom::Upcoming);
  if (type == "1116") return static_cast<int>(MeetingFrom::Held);
  return 0;
}

std::optional<MeetingRoute> routeNotice(const Dictionary& notice) {
  // codeText accepts both strings and numbers, so an id sent as 42 or "42" gives the same
  // argument.
  const std::optional<std::string> type = codeText(notice["confType"]);
  const std::optional<std::string> confId = codeText(notice["confId"]);
  // The screens ask for their data by the meeting's id: nothing to open without one.
  if (!type || !confId || confId->empty()) return std::nullopt;
  // 0 is MeetingFrom::None and here means "not a detail type"; such a notice falls through to the
  // task types below.
  if (const int from = getMeetingFromWithMsgType(*type); from != 0) {
    MeetingRoute route{kMeetingDetailScreen, {}};
    route.arguments.set("meetingId", Value(*confId));
    // The context travels as decimal text: "1115" maps to Upcoming, which is 1, and is passed as
    // "1".
    route.arguments.set("from", Value(std::to_string(from)));
    for (const char* key : {"participatorNo", "personType"}) {
      // A key that is absent or holds neither a string nor a number is left out of the arguments,
      // not passed as empty text.
      if (auto value = codeText(notice[key])) route.arguments.set(key, Value(*value));
    }
    route.arguments.set("isFromMessage", Value("1"));
    return route;
  }
  if (*type == "1113" || *type == "1117" || *type == "1118") {
    // Here a missing task id does become "", so the task screen gets both keys whenever it is
    // opened from a notice.
    return MeetingRoute{kTaskDetailScreen,
                        Dictionary{{"confId", Value(*confId)}, {"taskId", Value(codeText(notice["taskId"]).value_or(""))}}};
  }
  return std::nullopt;
}

// Text that doesn't parse, JSON that isn't an object and a notice without a route all give none,
// so a caller can't tell them apart.
std::optional<MeetingRoute> routeMessageExt(const std::string& messageExt) {
  if (messageExt.empty()) return std::nullopt;
  auto parsed = platform::parseJson(messageExt);
  if (!parsed.ok() || !parsed->isDictionary()) return std::nullopt;
  return routeNotice(parsed->dictionary());
}

// ---- KTWMeetingMainViewController ----

KTWMeetingMainViewController::~KTWMeetingMainViewController() {
  // A controller can be made and dropped without its view ever loading; the flag keeps such a one
  // from recording a leave that has no matching enter.
  if (entered_) business::trackPageLeave(kModuleId);
}

void KTWMeetingMainViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("会议");
  view()->setBackgroundColor(ui::Color::whiteColor());
  // The entries start below the bar, whatever its translucency.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  navigationItem().setBackBarButtonItem(ui::BarButtonItem::withTitle("", ui::BarButtonItemStyle::Plain, nullptr));
  const double w = ui::Screen::bounds().width();
  // Distance between the left edges of neighbouring buttons: 60 is the two side margins of 30 and
  // 210 the three buttons of 70. On a width of 320 it is 50 / 2 + 70 = 95, so the buttons start at
  // 30, 125 and 220 and the last ends at 290, 30 from the edge. A change to kButtonSide has to be
  // carried into 210 and 70 here.
  const double spacing = (w - 60 - 210) / 2 + 70;
  static constexpr const char* kEntryTitles[] = {"我的会议", "我的任务", "我下达的任务"};
  static constexpr const char* kEntryImages[] = {"my_meeting", "my_task", "my_create"};
  // The controller owns the buttons and the buttons own their actions. A strong capture would
  // close that ring, and the destructor that records the leave would not run.
  std::weak_ptr<KTWMeetingMainViewController> weak = sharedAs<KTWMeetingMainViewController>();
  for (int i = 0; i < 3; ++i) {
    auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(30 + i * spacing, 20, kButtonSide, kButtonSide));
    // The tag is the entry's index, which onButtonClick switches on; reordering the titles and
    // images means reordering its cases too.
    button->setTag(i);
    button->setBackgroundImage(business::subAppImage(kEntryImages[i]));
    button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->onButtonClick(c.tag());
    });
    view()->addSubview(button);
    buttons_.push_back(button);
    auto label = std::make_shared<ui::Label>(ui::Rect(0, 0, 200, 20));
    // Only the centre matters for the label's place: the button ends at 20 + 70 = 90, so the label
    // is centred at 105 and covers 95 to 115.
    label->setCenter({button->frame().midX(), button->frame().maxY() + 15});
    label->setFont(ui::Font::systemFont(14));
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setText(kEntryTitles[i]);
    view()->addSubview(label);
  }
  business::trackPageEnter(kModuleId);
  // Set together with the enter record, so that the destructor's leave has its pair.
  entered_ = true;
}

void KTWMeetingMainViewController::viewDidAppear(bool animated) {
  ui::ViewController::viewDidAppear(animated);
  // Once per entry, after its own push, so the notice's push follows it.
  if (routed_) return;
  // Coming back from the pushed screen makes this one appear again; without the flag the user
  // would be sent straight to the notice's screen once more. It is set before the routing, so a
  // notice that leads nowhere isn't tried again either.
  routed_ = true;
  processMeetingMessage();
}

void KTWMeetingMainViewController::processMeetingMessage() {
  // Empty text means the screen was opened without a notice, which isn't worth a log line.
  if (messageExt.empty()) return;
  auto parsed = platform::parseJson(messageExt);
  if (!parsed.ok() || !parsed->isDictionary()) {
    foundation::LogUtil::debug("meetings: the notice is no JSON object");
    return;
  }
  meetingMessageWithMessageDic(parsed->dictionary());
}

void KTWMeetingMainViewController::meetingMessageWithMessageDic(const Dictionary& notice) {
  const auto route = routeNotice(notice);
  if (!route) return;
  pushScreenNamed(navigationController(), route->screen, route->arguments);
}

void KTWMeetingMainViewController::onButtonClick(int tag) {
  auto* nav = navigationController();
  // Without a navigation controller there is nothing to push onto, and the tap does nothing.
  if (!nav) return;
  switch (tag) {
    case 0:
      nav->pushViewController(std::make_shared<MyMeetingViewController>(), true);
      break;
    case 1:
      pushScreenNamed(nav, kMyTasksScreen, {});
      break;
    case 2:
      pushScreenNamed(nav, kTasksFromMeScreen, {});
      break;
    default:
      break;
  }
}

void KTWMeetingMainViewController::setUrlBtnClick() {
  if (auto* nav = navigationController()) nav->pushViewController(std::make_shared<MeetingUrlResetViewController>(), true);
}

// ---- MeetingUrlResetViewController ----

void MeetingUrlResetViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  const double w = ui::Screen::bounds().width();
  view()->setBackgroundColor(ui::Color::whiteColor());
  urlTextF_ = std::make_shared<ui::TextField>(ui::Rect(10, 100, w - 20, 40));
  urlTextF_->setBorderStyle(ui::TextBorderStyle::RoundedRect);
  urlTextF_->setPlaceholder(kPlaceholder);
  view()->addSubview(urlTextF_);
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(10, 150, w - 20, 30));
  button->setTitle("确定");
  button->setTitleColor(ui::Color::blueColor());
  std::weak_ptr<MeetingUrlResetViewController> weak = sharedAs<MeetingUrlResetViewController>();
  button->addAction(ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->resetUrlBtnClick();
  });
  view()->addSubview(button);
  // A tap on the background ends editing, which puts the keyboard away.
  view()->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
    if (auto self = weak.lock()) self->view()->endEditing(true);
  }));
}

void MeetingUrlResetViewController::resetUrlBtnClick() {
  const std::string host = urlTextF_ ? urlTextF_->text() : "";
  // Every meeting request, token included, goes to this host.
  if (!host.empty() && !business::isBareHostWithPort(host)) {
    DSKAlertView::showAlertViewWithMsg(kRefusedText, *view(), MeetingListViewController::kOtherToastOffset);
    // Returning here keeps the screen open with the typed text and leaves the stored host as it
    // was.
    return;
  }
  auto defaults = platform::UserDefaults::standard();
  (void)defaults->set(business::kMeetUrlKey, Value(host));
  defaults->synchronize();
  if (auto* nav = navigationController()) nav->popViewController(true);
}

// ---- install ----

void installMeetings() {
  // Each factory makes a screen with its default constructor, so anything a screen needs, such as
  // a meeting's id, has to be set after it is made.
  auto& registry = platform::ClassRegistry::shared();
  registry.registerClass<ui::ViewController>(KTWMeetingMainViewController::kClassName,
                                             [] { return std::make_shared<KTWMeetingMainViewController>(); });
  registry.registerClass<ui::ViewController>(MeetingUrlResetViewController::kClassName,
                                             [] { return std::make_shared<MeetingUrlResetViewController>(); });
  registry.registerClass<ui::ViewController>(MyMeetingViewController::kClassName,
                                             [] { return std::make_shared<MyMeetingViewController>(); });
  registry.registerClass<ui::ViewController>(QingJiaViewController::kClassName,
                                             [] { return std::make_shared<QingJiaViewController>(); });
  registry.registerClass<ui::ViewController>(MeetingDetailViewController::kClassName,
                                             [] { return std::make_shared<MeetingDetailViewController>(); });
  registry.registerClass<ui::ViewController>(KaoQinViewController::kClassName,
                                             [] { return std::make_shared<KaoQinViewController>(); });
  registry.registerClass<ui::ViewController>(JiYaoViewController::kClassName,
                                             [] { return std::make_shared<JiYaoViewController>(); });
  // The entry is registered a second time here because this factory hands over the notice's text;
  // the one made by class name above starts with an empty messageExt.
  apps::registerAppModule(KTWMeetingMainViewController::kClassName, [](const std::string& ext) {
    return std::make_shared<KTWMeetingMainViewController>(ext);
  });
}

}  // namespace meetings
