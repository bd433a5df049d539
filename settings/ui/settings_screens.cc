/*
 * Gives the shared class registry one factory per settings screen, so that a screen can be made
 * from its name alone. installSettingScreens hands each class with its own kClassName to the
 * template, which stores a lambda; no screen exists until such a lambda runs. A name looked up
 * before installation finds no factory from here.
 */
#include "settings/ui/settings_screens.h"

#include <memory>

#include "platform/application.h"
#include "platform/ui/view_controller.h"
#include "settings/ui/about_view_controller.h"
#include "settings/ui/chat_background_view_controller.h"
#include "settings/ui/choose_language_view_controller.h"
#include "settings/ui/clear_data_view_controller.h"
#include "settings/ui/font_size_setting_view_controller.h"
#include "settings/ui/setting_view_controller.h"
#include "settings/ui/usual_setting_view_controller.h"
#include "settings/ui/vesk_qrcode_view_controller.h"
#include "settings/ui/vesk_setting_view_controller.h"

namespace settings {

namespace {

// Screen needs a constructor without arguments and must derive from ViewController, as the factory
// passes nothing in and its result is used as the base type.
template <class Screen>
void registerSettingScreen(const char* name) {
  platform::ClassRegistry::shared().registerClass<platform::ui::ViewController>(
      name, [] { return std::make_shared<Screen>(); });
}

}  // namespace

void installSettingScreens() {
  // Each screen's registration is added here as it lands.
  registerSettingScreen<VESKSettingViewController>(VESKSettingViewController::kClassName);
  registerSettingScreen<VESKQRCodeViewController>(VESKQRCodeViewController::kClassName);
  // The key is the constant that className() also returns, so changing it changes the lookup name
  // too.
  registerSettingScreen<settingViewController>(settingViewController::kClassName);
  registerSettingScreen<aboutViewController>(aboutViewController::kClassName);
  registerSettingScreen<chooseLanguageViewController>(chooseLanguageViewController::kClassName);
  registerSettingScreen<UsualSettingViewControlViewController>(UsualSettingViewControlViewController::kClassName);
  registerSettingScreen<FontSizeSettingViewController>(FontSizeSettingViewController::kClassName);
  registerSettingScreen<chatBackgroudViewController>(chatBackgroudViewController::kClassName);
  registerSettingScreen<chooseChatBackGroudViewController>(chooseChatBackGroudViewController::kClassName);
  registerSettingScreen<clearDataViewController>(clearDataViewController::kClassName);
}

}  // namespace settings
