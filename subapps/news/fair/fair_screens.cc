#include "subapps/news/fair/fair_screens.h"

#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/json.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/window.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/news/centre/news_images.h"
#include "subapps/news/fair/scanner.h"
#include "subapps/news/fair/share_sheet.h"

namespace fair {

namespace ui = platform::ui;
using foundation::LogUtil::debug;

namespace {

const ui::Color kTitleGrey = ui::Color::rgb255(51, 51, 51);
const ui::Color kSubtitleGrey = ui::Color::rgb255(153, 153, 153);
const ui::Color kCountRed = ui::Color::rgb255(230, 60, 60);
const ui::Color kBackground = ui::Color::rgb255(243, 243, 243);

// The touch-blocking overlay over the screen's window (or its view).
std::shared_ptr<ui::ProgressOverlay> blockingOverlay(ui::ViewController& screen) {
  ui::View* over = screenWindow(screen);
  if (!over) over = screen.view().get();
  return business::showMessag("", over);
}

void endWithFailure(std::shared_ptr<ui::ProgressOverlay>& overlay) {
  if (overlay) business::showError(*overlay, kRequestFailedText);
  overlay.reset();
}

std::string jsonText(const platform::Value& v) {
  auto text = platform::writeJson(v);
  return text.ok() ? *text : v.description();
}

}  // namespace

ui::Window* screenWindow(ui::ViewController& screen) {
  if (screen.isViewLoaded() && screen.view()->window()) return screen.view()->window();
  return ui::Window::keyWindow();
}

void registerShareTargets() {
  auto& kit = ui::ShareKit::shared();
  kit.setLogEnabled(true);
  kit.setAppKey(settings::buildSetting("shareKitAppKey"));
  const std::string redirect = settings::buildSetting("shareRedirectUrl");
  kit.setPlatform(ui::SharePlatform::WeChatSession, settings::buildSetting("weChatAppId"),
                  foundation::Secrets::get("weChatAppCredential"), redirect);
  kit.setPlatform(ui::SharePlatform::QQ, settings::buildSetting("qqAppId"), "", redirect);
}

// ---- ShareTableViewCell ----

ShareTableViewCell::ShareTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      iconImg_(std::make_shared<ui::ImageView>()),
      labelUp_(std::make_shared<ui::Label>()),
      labelDown_(std::make_shared<ui::Label>()),
      ticketNumLabel_(std::make_shared<ui::Label>()) {
  labelUp_->setFont(ui::Font::systemFont(16));
  labelUp_->setTextColor(kTitleGrey);
  labelDown_->setFont(ui::Font::systemFont(13));
  labelDown_->setTextColor(kSubtitleGrey);
  ticketNumLabel_->setFont(ui::Font::systemFont(15));
  ticketNumLabel_->setTextColor(kCountRed);
  ticketNumLabel_->setTextAlignment(ui::TextAlignment::Right);
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{iconImg_, labelUp_, labelDown_, ticketNumLabel_}) {
    contentView().addSubview(v);
  }
  setAccessoryType(ui::TableViewCellAccessoryType::DisclosureIndicator);
}

void ShareTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  iconImg_->setFrame(ui::Rect(15, 15, 45, 45));
  labelUp_->setFrame(ui::Rect(75, 16, w - 150, 22));
  labelDown_->setFrame(ui::Rect(75, 41, w - 150, 18));
  ticketNumLabel_->setFrame(ui::Rect(w - 75, 27, 65, 21));
}

void ShareTableViewCell::setIcon_img(ui::Image image) { iconImg_->setImage(std::move(image)); }
void ShareTableViewCell::setLabelStrUp(const std::string& text) { labelUp_->setText(text); }
void ShareTableViewCell::setLabelStrDown(const std::string& text) { labelDown_->setText(text); }

void ShareTableViewCell::setTicketCount(const std::optional<platform::Value>& count) {
  const bool shown = count && !count->isAbsent() && !count->isNull() && leadingInteger(*count) != 0;
  ticketNumLabel_->setText(shown ? std::to_string(leadingInteger(*count)) + "个" : "");
}

// ---- VeskShoppingMainViewController ----

VeskShoppingMainViewController::~VeskShoppingMainViewController() {
  if (overlay_) overlay_->hideAnimated(false);
}

void VeskShoppingMainViewController::viewDidLoad() {
  QVBaseViewController::viewDidLoad();
  view()->setBackgroundColor(kBackground);
  tableView_ = std::make_shared<ui::TableView>(view()->bounds(), ui::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clearColor());
  tableView_->registerClass(ShareTableViewCell::kReuseIdentifier, [] { return std::make_shared<ShareTableViewCell>(); });
  auto self = sharedAs<VeskShoppingMainViewController>();
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  view()->addSubview(tableView_);
  setTitle("内购会");
  registerShareTargets();
}

void VeskShoppingMainViewController::viewWillAppear(bool animated) {
  QVBaseViewController::viewWillAppear(animated);
  if (overlay_) overlay_->hideAnimated(false);
  overlay_ = blockingOverlay(*this);
  std::weak_ptr<VeskShoppingMainViewController> weak = sharedAs<VeskShoppingMainViewController>();
  QVShoppingDataTool::shareDataTool().getNotCheckNum(userID, [weak](const platform::Value& count) {
    if (auto self = weak.lock()) self->handleCount(count);
  });
}

void VeskShoppingMainViewController::handleCount(const platform::Value& count) {
  if (!count.isNumber() && !(count.isString() && count.string() != kCountFail)) {
    debug("VeskShoppingMainViewController: the unseen count failed");
    endWithFailure(overlay_);
    return;
  }
  ticketNum_ = count;
  if (tableView_) tableView_->reloadData();
  dismissOverlay();
}

void VeskShoppingMainViewController::viewWillDisappear(bool animated) {
  QVBaseViewController::viewWillDisappear(animated);
  dismissOverlay();
}

void VeskShoppingMainViewController::dismissOverlay() {
  if (overlay_) overlay_->hideAnimated(true);
  overlay_.reset();
}

std::size_t VeskShoppingMainViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

double VeskShoppingMainViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> VeskShoppingMainViewController::cellForRow(ui::TableView& table,
                                                                             ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<ShareTableViewCell>(table.dequeueReusableCell(ShareTableViewCell::kReuseIdentifier));
  if (indexPath.row == 0) {
    cell->setIcon_img(news::newsImage("icon_share"));
    cell->setLabelStrUp("分享入场券");
    cell->setLabelStrDown("分享越多，提成越多");
    cell->setTicketCount(ticketNum_);
  } else {
    cell->setIcon_img(news::newsImage("icon_usecupon"));
    cell->setLabelStrUp("核销入场券");
    cell->setLabelStrDown("凭票入场，扫码核销");
    cell->setTicketCount(std::nullopt);
  }
  cell->setBackgroundColor(ui::Color::whiteColor());
  return cell;
}

void VeskShoppingMainViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  auto* nav = navigationController();
  if (!nav) return;
  if (indexPath.row == 0) {
    auto share = std::make_shared<ShareEntranceViewController>();
    share->setUserID(userID);
    nav->pushViewController(share, true);
  } else {
    nav->pushViewController(std::make_shared<QVScanQRCodeViewController>([](const std::string&) {}), true);
  }
}

// ---- EntranceTicketCellTableViewCell ----

EntranceTicketCellTableViewCell::EntranceTicketCellTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      imgView_(std::make_shared<ui::URLImageView>()),
      nameLabel_(std::make_shared<ui::Label>()),
      shareCountLabel_(std::make_shared<ui::Label>()),
      shareBtn_(std::make_shared<ui::Button>(ui::ButtonType::Custom)) {
  imgView_->setContentMode(ui::ContentMode::ScaleAspectFill);
  imgView_->setClipsToBounds(true);
  imgView_->setCornerRadius(6);
  nameLabel_->setFont(ui::Font::boldSystemFont(16));
  nameLabel_->setTextColor(kTitleGrey);
  shareCountLabel_->setFont(ui::Font::systemFont(13));
  shareCountLabel_->setTextColor(kSubtitleGrey);
  shareBtn_->setTitle("分享");
  shareBtn_->setTitleColor(ui::Color::whiteColor());
  shareBtn_->setBackgroundColor(ui::Color::rgb255(20, 155, 213));
  shareBtn_->setCornerRadius(4);
  shareBtn_->setEnabled(false);  // until the cell shows an item
  shareBtn_->addTarget(this, ui::kControlEventTouchUpInside, [this](ui::Control&, ui::ControlEvent) {
    if (auto d = delegate.lock()) d->shareTicket(*this);
  });
  for (const auto& v : std::vector<std::shared_ptr<ui::View>>{imgView_, nameLabel_, shareCountLabel_, shareBtn_}) {
    contentView().addSubview(v);
  }
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
}

void EntranceTicketCellTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  imgView_->setFrame(ui::Rect(15, 12, w - 30, 180));
  nameLabel_->setFrame(ui::Rect(15, 202, w - 130, 22));
  shareCountLabel_->setFrame(ui::Rect(15, 228, w - 130, 18));
  shareBtn_->setFrame(ui::Rect(w - 100, 208, 85, 34));
}

void EntranceTicketCellTableViewCell::setItem(const PurchaseListItem& item) {
  item_ = item;
  const auto picture = QVShoppingDataTool::shareDataTool().getShareImgUrl(item.imageUrl);
  imgView_->setImageWithURL(picture.value_or(""), news::newsImage(kTicketPlaceholder));
  nameLabel_->setText(item.name);
  shareCountLabel_->setText("已经分享" + std::to_string(item.count) + "人");
  purchaseID_ = item.ticketID;
  shareBtn_->setEnabled(true);
}

// ---- ShareEntranceViewController ----

ShareEntranceViewController::~ShareEntranceViewController() {
  if (overlay_) overlay_->hideAnimated(false);
}

void ShareEntranceViewController::setUserID(const std::string& userID) {
  userID_ = userID;
  if (overlay_) overlay_->hideAnimated(false);
  overlay_ = blockingOverlay(*this);
  std::weak_ptr<ShareEntranceViewController> weak = sharedAs<ShareEntranceViewController>();
  QVShoppingDataTool::shareDataTool().getPurchaseListData(
      userID_,
      [weak](const std::vector<PurchaseListItem>& items) {
        auto self = weak.lock();
        if (!self) return;
        self->setPurchaseData(items);
        std::vector<std::int64_t> ids;
        for (const auto& item : self->purchaseData_) ids.push_back(item.ticketID);
        self->setCheckFlagByUserId(self->userID_, ids);
      },
      [weak](const std::string& code, const std::string& message) {
        debug("ShareEntranceViewController: the list failed: " + code + " " + message);
        if (auto self = weak.lock()) endWithFailure(self->overlay_);
      });
}

void ShareEntranceViewController::setCheckFlagByUserId(const std::string& userId,
                                                       const std::vector<std::int64_t>& purchaseIds) {
  QVShoppingDataTool::shareDataTool().setCheckFlagByUserId(userId, purchaseIds);
}

void ShareEntranceViewController::setPurchaseData(std::vector<PurchaseListItem> items) {
  purchaseData_ = std::move(items);
  loaded_ = true;
  const bool hasItems = !purchaseData_.empty();
  if (hasItems) {
    applyVisibility(true);
  } else {
    std::weak_ptr<ShareEntranceViewController> weak = sharedAs<ShareEntranceViewController>();
    platform::dispatchAsyncMain([weak] {
      if (auto self = weak.lock()) self->applyVisibility(false);
    });
  }
  if (tableView_) tableView_->reloadData();
  dismissOverlay();
}

void ShareEntranceViewController::applyVisibility(bool hasItems) {
  if (!isViewLoaded()) return;  // viewDidLoad applies it
  tableView_->setHidden(!hasItems);
  topView_->setHidden(!hasItems);
  noTicketView_->setHidden(hasItems);
}

void ShareEntranceViewController::viewDidLoad() {
  QVBaseViewController::viewDidLoad();
  setTitle("分享入场券");
  view()->setBackgroundColor(kBackground);
  const ui::Rect b = view()->bounds();
  topView_ = std::make_shared<ui::View>(ui::Rect(0, 0, b.width(), 40));
  topView_->setBackgroundColor(ui::Color::whiteColor());
  auto hint = std::make_shared<ui::Label>(ui::Rect(15, 0, b.width() - 30, 40));
  hint->setText("分享入场券给好友，好友凭券入场");
  hint->setFont(ui::Font::systemFont(14));
  hint->setTextColor(kSubtitleGrey);
  topView_->addSubview(hint);
  view()->addSubview(topView_);

  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 40, b.width(), b.height() - 40), ui::TableViewStyle::Plain);
  tableView_->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
  tableView_->setShowsVerticalScrollIndicator(false);
  tableView_->setShowsHorizontalScrollIndicator(false);
  tableView_->setContentInset(ui::EdgeInsets{0, 0, 50, 0});
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clearColor());
  tableView_->registerClass(EntranceTicketCellTableViewCell::kReuseIdentifier,
                            [] { return std::make_shared<EntranceTicketCellTableViewCell>(); });
  auto self = sharedAs<ShareEntranceViewController>();
  tableView_->setDataSource(self);
  tableView_->setDelegate(self);
  view()->addSubview(tableView_);

  noTicketView_ = std::make_shared<ui::View>(b);
  noTicketView_->setAutoresizingMask(ui::kFlexibleHeight | ui::kFlexibleWidth);
  auto none = std::make_shared<ui::Label>(ui::Rect(0, b.height() / 2 - 60, b.width(), 24));
  none->setText("暂无可分享的入场券");
  none->setTextAlignment(ui::TextAlignment::Center);
  none->setTextColor(kSubtitleGrey);
  noTicketView_->addSubview(none);
  view()->addSubview(noTicketView_);
  noTicketView_->setHidden(true);
  if (loaded_) applyVisibility(!purchaseData_.empty());

  ui::ShareKit::shared().setPredefinedPlatforms(
      {ui::SharePlatform::WeChatSession, ui::SharePlatform::WeChatTimeline, ui::SharePlatform::QQ});
}

void ShareEntranceViewController::viewWillDisappear(bool animated) {
  QVBaseViewController::viewWillDisappear(animated);
  dismissOverlay();
}

void ShareEntranceViewController::dismissOverlay() {
  if (overlay_) overlay_->hideAnimated(true);
  overlay_.reset();
}

std::size_t ShareEntranceViewController::numberOfRows(ui::TableView&, std::size_t) { return purchaseData_.size(); }

double ShareEntranceViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kRowHeight; }

std::shared_ptr<ui::TableViewCell> ShareEntranceViewController::cellForRow(ui::TableView& table,
                                                                          ui::IndexPath indexPath) {
  auto cell = std::static_pointer_cast<EntranceTicketCellTableViewCell>(
      table.dequeueReusableCell(EntranceTicketCellTableViewCell::kReuseIdentifier));
  if (indexPath.row < purchaseData_.size()) cell->setItem(purchaseData_[indexPath.row]);
  cell->delegate = sharedAs<ShareEntranceViewController>();
  cell->setBackgroundColor(ui::Color::clearColor());
  return cell;
}

void ShareEntranceViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, false);
  if (indexPath.row < purchaseData_.size()) shareItem(purchaseData_[indexPath.row]);
}

void ShareEntranceViewController::shareTicket(EntranceTicketCellTableViewCell& cell) { shareItem(cell.item()); }

void ShareEntranceViewController::shareItem(const PurchaseListItem& item) {
  shareButtonWithShareUrl(item, QVShoppingDataTool::shareDataTool().getQRCODEShareURL(userID_, item.ticketID));
}

void ShareEntranceViewController::shareButtonWithShareUrl(const PurchaseListItem& item, const std::string& shareUrl) {
  imgURL_ = QVShoppingDataTool::shareDataTool().getShareImgUrl(item.imageUrl);
  // Never shown: it only fetches the thumbnail.
  thumbnail_ = std::make_shared<ui::URLImageView>();
  thumbnail_->setImageWithURL(imgURL_.value_or(""), news::newsImage(kTicketPlaceholder));
  titleName_ = item.name;
  describeStr_ = item.description_;
  shareURL_ = shareUrl;
  auto sheet = ActionSheetView::initWithShareHeadOprationWith({"", ""}, {"wechat", "wechatquan"}, "分享", 0);
  auto self = sharedAs<ShareEntranceViewController>();
  sheet->btnClick = [self](int index) { self->shareTo(index); };
  if (ui::Window* window = screenWindow(*this)) window->addSubview(sheet);
}

void ShareEntranceViewController::shareTo(int index) {
  ui::SharePlatform target;
  if (index == 0) {
    target = ui::SharePlatform::WeChatSession;
  } else if (index == 1) {
    target = ui::SharePlatform::WeChatTimeline;
  } else {
    return;
  }
  ui::ShareWebPage page{titleName_, describeStr_, thumbnail_ ? thumbnail_->image() : news::newsImage(kTicketPlaceholder),
                        shareURL_};
  ui::ShareKit::shared().shareWebPage(target, page, this, [](const ui::ShareResult& result) {
    if (!result.ok) {
      debug("************Share fail with error " + result.error + "*********");
      return;
    }
    debug("response message is " + result.message);
    debug("response originalResponse data is " + jsonText(platform::Value(result.message)));
  });
}

// ---- MainCollectionCell ----

MainCollectionCell::MainCollectionCell()
    : iconImageView_(std::make_shared<ui::ImageView>()),
      nameLabel_(std::make_shared<ui::Label>()),
      cellView_(std::make_shared<ui::View>()) {
  iconImageView_->setCornerRadius(10);
  iconImageView_->setClipsToBounds(true);
  const ui::Rect s = ui::Screen::bounds();
  if (s.height() <= 480 || s.width() == 320) {
    iconImageWidth_ = iconImageHeight_ = 60;
    nameLabelHeigt_ = 14;
  }
  nameLabel_->setTextAlignment(ui::TextAlignment::Center);
  nameLabel_->setFont(ui::Font::systemFont(14));
  contentView().addSubview(cellView_);
  cellView_->addSubview(iconImageView_);
  cellView_->addSubview(nameLabel_);
}

void MainCollectionCell::setModel(const news::ModuleModel& model) {
  model_ = model;
  iconImageView_->setImage(news::newsImage(model.icon));
  nameLabel_->setText(model.title);
  cellView_->setBackgroundColor(ui::Color::clearColor());
}

void MainCollectionCell::layoutSubviews() {
  ui::CollectionViewCell::layoutSubviews();
  const ui::Rect b = contentView().bounds();
  cellView_->setFrame(b);
  iconImageView_->setFrame(ui::Rect((b.width() - iconImageWidth_) / 2, 8, iconImageWidth_, iconImageHeight_));
  nameLabel_->setFrame(ui::Rect(0, 8 + iconImageHeight_ + 6, b.width(), nameLabelHeigt_));
}

// ---- CustomBaseNaviViewController ----

void CustomBaseNaviViewController::viewDidLoad() {
  ui::NavigationController::viewDidLoad();
  // Its own bar only: the messenger's bars keep their look.
  ui::NavigationBar& bar = navigationBar();
  bar.setTranslucent(false);
  bar.setBarTintColor(ui::Color::rgb255(20, 155, 213));
  bar.setTintColor(ui::Color::whiteColor());
  bar.setTitleColor(ui::Color::whiteColor());
}

void CustomBaseNaviViewController::pushViewController(std::shared_ptr<ui::ViewController> controller, bool animated) {
  if (controller) {
    controller->navigationItem().setBackBarButtonItem(
        ui::BarButtonItem::withTitle("返回", ui::BarButtonItemStyle::Plain, nullptr));
  }
  ui::NavigationController::pushViewController(std::move(controller), animated);
}

// ---- TitleButton ----

TitleButton::TitleButton() {
  titleLabel().setFont(ui::Font::systemFont(16));
  setTitleColor(ui::Color::darkGrayColor(), ui::kControlStateNormal);
  setTitleColor(ui::Color::blueColor(), ui::kControlStateSelected);
  setAdjustsImageWhenHighlighted(false);
}

void TitleButton::stateDidChange() {
  if (isHighlighted()) setHighlighted(false);
}

}  // namespace fair
