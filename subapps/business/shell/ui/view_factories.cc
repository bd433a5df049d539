#include "subapps/business/shell/ui/view_factories.h"

#include "foundation/ui/ui_adapter_util.h"
#include "platform/user_defaults.h"
#include "platform/ui/alert.h"
#include "platform/ui/window.h"
#include "subapps/business/shell/ui/navigation_bar_configs.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/value_categories.h"

namespace business {

namespace ui = platform::ui;

double scaled(double n) { return n * ui::Screen::bounds().width() / 375; }

void onTap(ui::Control& control, TapAction action) {
  if (!action) return;
  control.addAction(ui::kControlEventTouchUpInside, [action = std::move(action)](ui::Control&, ui::ControlEvent) {
    action();
  });
}

void retap(ui::Control& control, TapAction action) {
  control.removeTarget(nullptr, ui::kControlEventTouchUpInside);
  onTap(control, std::move(action));
}

std::shared_ptr<ui::BarButtonItem> barSpacer(double phoneSpacing) {
  return foundation::UIAdapterUtil::phoneBarSpacer(phoneSpacing);
}

std::shared_ptr<ui::BarButtonItem> barItemWithView(std::shared_ptr<ui::View> view) {
  auto item = ui::BarButtonItem::withCustomView(std::move(view));
  item->setStyle(ui::BarButtonItemStyle::Plain);
  return item;
}

namespace {

ui::Color hexColor(const std::string& hex) { return colorWithHexString("#" + hex); }

}  // namespace

// ---- KTWUtilities ----

std::shared_ptr<ui::Label> KTWUtilities::labelGrayThreeWithFont(double size) { return labelWithText("", size, "333333"); }
std::shared_ptr<ui::Label> KTWUtilities::labelGraySixWithFont(double size) { return labelWithText("", size, "666666"); }
std::shared_ptr<ui::Label> KTWUtilities::labelGrayNineWithFont(double size) { return labelWithText("", size, "999999"); }
std::shared_ptr<ui::Label> KTWUtilities::labelWithFont(double size, const std::string& hex) {
  return labelWithText("", size, hex);
}

std::shared_ptr<ui::Label> KTWUtilities::labelWithText(const std::string& text, double size, const std::string& hex) {
  auto label = std::make_shared<ui::Label>(ui::Rect());
  label->setText(text);
  label->setFont(ui::Font::systemFont(scaled(size)));
  label->setTextColor(hexColor(hex));
  return label;
}

std::shared_ptr<ui::View> KTWUtilities::viewWithBgColor(const std::string& hex, double corner,
                                                        const std::string& borderHex) {
  auto view = std::make_shared<ui::View>();
  view->setBackgroundColor(hexColor(hex));
  view->setCornerRadius(scaled(corner));
  if (!borderHex.empty()) {
    view->setBorderWidth(scaled(1));
    view->setBorderColor(hexColor(borderHex));
  }
  return view;
}

std::shared_ptr<ui::Button> KTWUtilities::buttonWithTitle(const std::string& title, double size, const std::string& hex,
                                                          const std::string& selectHex, unsigned tag,
                                                          TapAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setTitle(title);
  button->titleLabel().setFont(ui::Font::systemFont(scaled(size)));
  button->setTitleColor(hexColor(hex));
  button->setTitleColor(hexColor(selectHex), ui::kControlStateSelected);
  button->setTag(static_cast<int>(tag));
  onTap(*button, std::move(action));
  return button;
}

std::shared_ptr<ui::Button> KTWUtilities::buttonWithImage(const ui::Image& image, const ui::Image& selected,
                                                          TapAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setImage(image);
  button->setImage(selected, ui::kControlStateSelected);
  onTap(*button, std::move(action));
  return button;
}

std::shared_ptr<ui::Button> KTWUtilities::buttonWithBlueBorderWithText(const std::string& title, TapAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  button->setTitle(title);
  button->setTitleColor(hexColor("199bf1"));
  button->titleLabel().setFont(ui::Font::systemFont(scaled(17)));
  button->setCornerRadius(scaled(5));
  button->setClipsToBounds(true);
  button->setBorderWidth(scaled(1));
  button->setBorderColor(hexColor("199bf1"));
  onTap(*button, std::move(action));
  return button;
}

std::shared_ptr<ui::Button> KTWUtilities::backButtonTarget(TapAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, scaled(60), scaled(21)));
  button->setTitle("返回");
  button->titleLabel().setFont(ui::Font::systemFont(scaled(16)));
  button->setTitleColor(ui::Color::whiteColor());
  button->setImage(subAppImage("navigationBack"));
  button->setContentHorizontalAlignment(ui::ContentHorizontalAlignment::Left);
  button->setTitleEdgeInsets(ui::EdgeInsets{0, scaled(10), 0, 0});
  onTap(*button, std::move(action));
  return button;
}

std::shared_ptr<ui::TableView> KTWUtilities::tableViewWithAgent(const std::shared_ptr<ui::TableViewDataSource>& dataSource,
                                                                const std::shared_ptr<ui::TableViewDelegate>& delegate) {
  auto table = std::make_shared<ui::TableView>(ui::Rect(), ui::TableViewStyle::Plain);
  table->setDelegate(delegate);
  table->setDataSource(dataSource);
  table->setTableFooterView(std::make_shared<ui::View>());
  table->setSeparatorColor(hexColor("e9e9e9"));
  table->setSeparatorInset(ui::EdgeInsets{0, 0, 0, 0});
  table->setBackgroundColor(hexColor("f9f9f9"));
  return table;
}

std::shared_ptr<ui::ScrollView> KTWUtilities::scrollwViewWithAgent(const std::shared_ptr<ui::ScrollViewDelegate>& agent) {
  auto scroll = std::make_shared<ui::ScrollView>();
  scroll->setAlwaysBounceVertical(false);
  scroll->setDelegate(agent);
  scroll->setPagingEnabled(true);
  scroll->setBounces(false);
  scroll->setShowsHorizontalScrollIndicator(false);
  return scroll;
}

// ---- VeskBusiness_Utilities ----

void VeskBusiness_Utilities::setUserDefaultWithValue(platform::Value value, const std::string& key) {
  auto defaults = platform::UserDefaults::standard();
  (void)defaults->set(key, std::move(value));
  defaults->synchronize();
}

platform::Value VeskBusiness_Utilities::valueForKey(const std::string& key) {
  return platform::UserDefaults::standard()->objectForKey(key);
}

ui::Color VeskBusiness_Utilities::colorWithHexString(std::string_view text) { return colorWithPrefixedHex(text); }

std::shared_ptr<ui::Label> VeskBusiness_Utilities::labelWithFrame(const ui::Rect& frame, ui::TextAlignment alignment,
                                                                  const ui::Font& font, const std::string& text,
                                                                  ui::Color color) {
  return VeskStaff_ControlsCenter::labelWithFrame(frame, ui::Color::clearColor(), alignment, font, text, color, 0);
}

std::shared_ptr<ui::ImageView> VeskBusiness_Utilities::imageViewWithFrame(const ui::Rect& frame, const ui::Image& image) {
  auto view = VeskStaff_ControlsCenter::imageViewWithFrame(frame, image, 0);
  view->setUserInteractionEnabled(true);
  return view;
}

std::shared_ptr<ui::Button> VeskBusiness_Utilities::buttonWithFrame(const ui::Rect& frame, const ui::Image& normal,
                                                                    const ui::Image& press, const std::string& title,
                                                                    ui::Color normalColor, ui::Color pressColor,
                                                                    const ui::Font& font, double cornerRadius,
                                                                    TapAction action) {
  return VeskStaff_ControlsCenter::buttonWithFrame(frame, ui::ButtonType::Custom, normal, press, title, normalColor,
                                                   pressColor, ui::ContentHorizontalAlignment::Center, font,
                                                   cornerRadius, 0, std::move(action));
}

std::shared_ptr<ui::TextView> VeskBusiness_Utilities::textViewWithFrame(const ui::Rect& frame, const std::string& text,
                                                                        const ui::Font& font, ui::Color color,
                                                                        ui::TextAlignment alignment) {
  auto view = std::make_shared<ui::TextView>(frame);
  view->setTextAlignment(alignment);
  view->setFont(font);
  view->setTextColor(color);
  view->setText(text);
  return view;
}

void VeskBusiness_Utilities::alertViewWithPresentingController(ui::ViewController& presenter, const std::string& title,
                                                               const std::string& message,
                                                               const std::vector<std::string>& titles,
                                                               std::function<void(int, int)> block) {
  auto alert = std::make_shared<ui::AlertController>(title, message, ui::AlertControllerStyle::Alert);
  for (std::size_t i = 0; i < titles.size(); ++i) {
    const int index = static_cast<int>(i);
    alert->addAction({titles[i], ui::AlertActionStyle::Default, true, [block, index](const ui::AlertAction&) {
                        if (block) block(index, index + 10);
                      }});
  }
  presenter.presentViewController(alert, true);
}

void VeskBusiness_Utilities::title(const std::string& title, ui::NavigationItem& item) {
  NavigationBarConfig(BarFamily::Staff).title(title, item);
}

// The staff family's back button: the same pictures, size and spacer.
void VeskBusiness_Utilities::leftNavigaitonBarButtons(ui::NavigationItem& item, TapAction action) {
  NavigationBarConfig(BarFamily::Staff).leftNavigaitonBarButtons(item, std::move(action));
}

void VeskBusiness_Utilities::leftNavigaitonBarButtons(ui::NavigationItem& item, const std::string& title,
                                                      TapAction action) {
  item.setLeftBarButtonItem(ui::BarButtonItem::withTitle(title, ui::BarButtonItemStyle::Plain,
                                                         [action](ui::BarButtonItem&) {
                                                           if (action) action();
                                                         }));
}

void VeskBusiness_Utilities::rightNavigaitonBarButtons(ui::NavigationItem& item, const std::string& title,
                                                       TapAction action) {
  auto bar = ui::BarButtonItem::withTitle(title, ui::BarButtonItemStyle::Done, [action](ui::BarButtonItem&) {
    if (action) action();
  });
  bar->setStyle(ui::BarButtonItemStyle::Plain);
  item.setRightBarButtonItem(bar);
}

void VeskBusiness_Utilities::rightNavigaitonBarButtonsWithImage(ui::NavigationItem& item, const std::string& imageName,
                                                                TapAction action) {
  auto button = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 44, 44));
  button->setBackgroundImage(subAppImage(imageName));
  onTap(*button, std::move(action));
  item.setRightBarButtonItems({barSpacer(-10), barItemWithView(button)});
}

// ---- VeskStaff_ControlsCenter ----

std::shared_ptr<ui::Label> VeskStaff_ControlsCenter::labelWithFrame(const ui::Rect& frame, ui::Color background,
                                                                    ui::TextAlignment alignment, const ui::Font& font,
                                                                    const std::string& text, ui::Color color, int tag) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setBackgroundColor(background);
  label->setTextAlignment(alignment);
  label->setFont(font);
  label->setText(text);
  label->setTextColor(color);
  label->setTag(tag);
  return label;
}

std::shared_ptr<ui::ImageView> VeskStaff_ControlsCenter::imageViewWithFrame(const ui::Rect& frame,
                                                                            const ui::Image& image, int tag) {
  auto view = std::make_shared<ui::ImageView>(frame);
  view->setImage(image);
  view->setTag(tag);
  return view;
}

std::shared_ptr<ui::Button> VeskStaff_ControlsCenter::buttonWithFrame(
    const ui::Rect& frame, ui::ButtonType type, const ui::Image& normal, const ui::Image& press,
    const std::string& title, ui::Color normalColor, ui::Color pressColor, ui::ContentHorizontalAlignment alignment,
    const ui::Font& font, double cornerRadius, int tag, TapAction action) {
  auto button = std::make_shared<ui::Button>(type, frame);
  button->setBackgroundImage(normal);
  button->setBackgroundImage(press, ui::kControlStateHighlighted);
  button->setContentHorizontalAlignment(alignment);
  button->setTitle(title);
  button->setTitle(title, ui::kControlStateHighlighted);
  button->setTitleColor(normalColor);
  button->setTitleColor(pressColor, ui::kControlStateHighlighted);
  button->titleLabel().setFont(font);
  button->setTag(tag);
  button->setCornerRadius(cornerRadius);
  button->setClipsToBounds(true);
  onTap(*button, std::move(action));
  return button;
}

}  // namespace business
