#include "settings/ui/about_view_controller.h"

#include "connection/conn.h"
#include "foundation/device_util.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/vertically_aligned_label.h"
#include "foundation/user_defaults.h"
#include "platform/application.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "settings/new_my_view_controller.h"
#include "settings/ui/new_version_tag.h"

namespace settings {

namespace ui = platform::ui;
namespace Adapter = foundation::UIAdapterUtil;
using foundation::StringUtil::getLocalizableString;

namespace {

constexpr double kAboutLabelX = 15;
constexpr double kAboutRightEdgeInset = 15;
constexpr double kAboutNewTagWidth = 40;
constexpr double kAboutNewTagHeight = 20;

ui::Color aboutTextColour() { return Adapter::isVESKApp() ? ui::Color::grey(0.4) : ui::Color::grayColor(); }

std::shared_ptr<ui::Label> aboutRowLabel(int tag, ui::TextAlignment alignment) {
  auto label = std::make_shared<ui::Label>();
  label->setTag(tag);
  label->setFont(ui::Font::systemFont(16));
  label->setTextColor(aboutTextColour());
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextAlignment(alignment);
  return label;
}

}  // namespace

void aboutViewController::viewDidLoad() {
  Adapter::processController(*this);
  Adapter::setBackGroundColorOfController(*this);
  setTitle(getLocalizableString("settings_about"));
  std::weak_ptr<aboutViewController> weak = sharedAs<aboutViewController>();
  Adapter::setLeftButtonItemWithTitle(navigationItem(), "", [weak] {
    if (auto self = weak.lock(); self && self->navigationController()) self->navigationController()->popViewController(true);
  });
  addTableView();
}

void aboutViewController::addTableView() {
  const double width = Adapter::getDeviceMainScreenWidth();
  infoTable_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, view()->bounds().size.height),
                                               ui::TableViewStyle::Grouped);
  infoTable_->setDataSource(sharedAs<ui::TableViewDataSource>());
  infoTable_->setDelegate(sharedAs<ui::TableViewDelegate>());
  Adapter::setPropertyOfTableView(*infoTable_);
  infoTable_->setBackgroundColor(ui::Color::clearColor());
  infoTable_->setScrollEnabled(true);

  ui::Image logo;
  if (auto path = foundation::StringUtil::getResPath("logo_about", "png")) {
    if (auto loaded = ui::Image::load(*path)) logo = *loaded;
  }
  if (logo.isNull()) logo = foundation::StringUtil::getImageByResName("logo_about");
  const ui::Size logoSize = logo.size();
  logoWidth_ = logoSize.width;
  const double headerHeight = logoSize.height + 10 + 30;
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, width, headerHeight));
  header->setBackgroundColor(ui::Color::clearColor());
  logoView_ = std::make_shared<ui::ImageView>(logo);
  logoView_->setFrame(ui::Rect((width - logoWidth_) / 2, 10, logoWidth_, logoSize.height));
  header->addSubview(logoView_);
  versionLabel_ = std::make_shared<ui::Label>(ui::Rect(0, logoSize.height + 10, width, 30));
  versionLabel_->setText(foundation::StringUtil::getAppName() + " " + foundation::StringUtil::getAppVersion());
  versionLabel_->setFont(ui::Font::systemFont(16));
  versionLabel_->setTextColor(ui::Color::grayColor());
  versionLabel_->setTextAlignment(ui::TextAlignment::Center);
  versionLabel_->setBackgroundColor(ui::Color::clearColor());
  header->addSubview(versionLabel_);
  infoTable_->setTableHeaderView(header);

  const double footerHeight = std::max(0.0, ui::Screen::bounds().size.height -
                                                foundation::StringUtil::getStatusBarHeight() - 44 - headerHeight -
                                                100 - 30);
  auto footer = std::make_shared<foundation::VerticallyAlignedLabel>(ui::Rect(0, 0, width, footerHeight));
  footer->setNumberOfLines(0);
  footer->setTextAlignment(ui::TextAlignment::Center);
  footer->setVerticalAlignment(foundation::VerticallyAlignedLabel::kBottom);
  footer->setTextColor(ui::Color::rgb255(82, 142, 211));
  footer->setFont(ui::Font::systemFont(14));
  footer->setBackgroundColor(ui::Color::clearColor());
  footer->setText(foundation::StringUtil::getAppLocalizableString("about_ctx"));
  infoTable_->setTableFooterView(footer);
  view()->addSubview(infoTable_);
}

void aboutViewController::viewWillLayoutSubviews() {
  const ui::Rect screen = ui::Screen::bounds();
  if (!infoTable_ || infoTable_->frame().size.width == screen.size.width) return;
  infoTable_->setFrame(ui::Rect(0, 0, screen.size.width,
                                screen.size.height - foundation::StringUtil::getStatusBarHeight() - 44));
  infoTable_->reloadData();
  ui::Rect logo = logoView_->frame();
  logo.origin.x = (screen.size.width - logoWidth_) / 2;
  logoView_->setFrame(logo);
  ui::Rect version = versionLabel_->frame();
  version.size.width = screen.size.width;
  versionLabel_->setFrame(version);
}

std::size_t aboutViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

std::shared_ptr<ui::TableViewCell> aboutViewController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell("Cell1");
  if (!cell) {
    cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "Cell1");
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->contentView().addSubview(aboutRowLabel(kLeftLabelTag, ui::TextAlignment::Left));
    cell->contentView().addSubview(aboutRowLabel(kRightLabelTag, ui::TextAlignment::Right));
  }
  if (auto* old = cell->contentView().viewWithTag(kNewTagTag)) old->removeFromSuperview();
  auto* left = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kLeftLabelTag));
  auto* right = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(kRightLabelTag));
  if (!left || !right) return cell;

  const double width = Adapter::getDeviceMainScreenWidth();
  const bool firstRow = indexPath.row == 0;
  const double leftWidth = (width - 40) * (firstRow ? 0.5 : 0.67);
  const double rightWidth = firstRow ? leftWidth - 10 : leftWidth / 2 - 10;
  left->setFrame(ui::Rect(kAboutLabelX, 0, leftWidth, kRowHeight));
  right->setFrame(ui::Rect(width - kAboutRightEdgeInset - rightWidth, 0, rightWidth, kRowHeight));
  cell->setAccessoryType(ui::TableViewCellAccessoryType::None);

  connection::conn& c = connection::conn::getConn();
  if (firstRow) {
    left->setText(getLocalizableString("about_publish_date"));
    right->setText(foundation::StringUtil::getAppReleaseDate());
  } else if (c.hasNewVersion) {
    left->setText(getLocalizableString("about_version_hint"));
    right->setText(c.updateVersion.get());
    const double textWidth =
        NewMyViewControllerOfCustomTableview::widthOfString(left->text(), left->font(), kRowHeight);
    std::weak_ptr<aboutViewController> weak = sharedAs<aboutViewController>();
    cell->contentView().addSubview(makeNewVersionTag(
        ui::Rect(kAboutLabelX + textWidth + 10, 15, kAboutNewTagWidth, kAboutNewTagHeight), kNewTagTag, [weak] {
          if (auto self = weak.lock()) self->dolineAction();
        }));
    cell->setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
  } else {
    left->setText(getLocalizableString("about_new_version"));
    right->setText("");
  }
  return cell;
}

double aboutViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::optional<double> aboutViewController::heightForHeader(ui::TableView&, std::size_t) { return 0.0; }

std::optional<double> aboutViewController::heightForFooter(ui::TableView&, std::size_t) { return 18.0; }

void aboutViewController::didSelectRow(ui::TableView&, ui::IndexPath indexPath) {
  if (indexPath.row == 1 && connection::conn::getConn().hasNewVersion) dolineAction();
}

std::string aboutViewController::updateLink() {
  std::string link = connection::conn::getConn().updateUrl.get();
  if (link.empty()) link = foundation::UserDefaults::getNewVersionUrl().value_or("");
  return link;
}

bool aboutViewController::isOpenableLink(const std::string& link) {
  auto parsed = platform::parseUrl(link);
  return parsed.ok() && (parsed.value().scheme == "http" || parsed.value().scheme == "https") &&
         !parsed.value().host.empty();
}

bool aboutViewController::dolineAction() {
  const std::string link = updateLink();
  if (link.empty()) return false;
  // An over-the-air manifest would install whatever the access server names:
  // only web pages go to the system, and the application stays in front.
  if (!isOpenableLink(link)) {
    foundation::LogUtil::debug("aboutViewController::dolineAction,refused " + link);
    return false;
  }
  return platform::Application::shared().openURL(link);
}

}  // namespace settings
