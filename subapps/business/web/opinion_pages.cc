#include "subapps/business/web/opinion_pages.h"

#include <cctype>

#include "foundation/secrets.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/clock.h"
#include "platform/json.h"
#include "platform/log.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "settings/build_settings.h"
#include "subapps/business/shell/net/current_user.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/web/monitor_pages.h"
#include "subapps/business/web/page_signatures.h"
#include "subapps/business/web/web_share.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr char kOpenNewWindow[] = "openNewWindow";
constexpr char kCollect[] = "收藏";
constexpr char kRemove[] = "取消收藏";
constexpr char kShare[] = "分享";
constexpr double kMenuRow = 45;

std::string lower(std::string text) {
  for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return text;
}

// The article's screen view: a touch that reaches it closes the menu.
class ArticleView final : public ui::View {
 public:
  std::function<void()> touched;
  void touchesBegan(const ui::TouchList& touches) override {
    View::touchesBegan(touches);
    if (touched) touched();
  }
};

}  // namespace

// ---- YuQinH5Controller ----

const WebPageFamily YuQinH5Controller::kFamily{kClassName,
                                               nullptr,
                                               kOpinionBaseUrlSetting,
                                               true,
                                               ui::Color::rgba(2 / 255.0, 139 / 255.0, 230 / 255.0),
                                               WebPageFamily::Token::AsStored,
                                               true,
                                               {},
                                               false,
                                               false};

YuQinH5Controller::YuQinH5Controller()
    : KTWWebModulePage(kFamily),
      url(webBaseSetting(kOpinionBaseUrlSetting) + "/opinionSituation/param"),
      accessToken(UserinfoUtil::getVESKToken()) {}

std::string YuQinH5Controller::pageAddress() const {
  if (signed_.empty()) {
    signed_ = opinionUrl(url, foundation::Secrets::get(web_secret::kPortraitSigningKey), UserinfoUtil::getEmpID(),
                         platform::wallNow());
  }
  return signed_;
}

void YuQinH5Controller::viewDidLoad() {
  if (auto* nav = navigationController()) {
    nav->setNavigationBarHidden(navigationBarHidden, false);
    ui::NavigationBar& bar = nav->navigationBar();
    barTintBefore_ = bar.barTintColor();
    titleColorBefore_ = bar.titleColor();
    if (navBackgroundColor) bar.setBarTintColor(navBackgroundColor);
    if (titleColor) bar.setTitleColor(*titleColor);
  }
  setTitle(name);
  KTWWebModulePage::viewDidLoad();
  if (webView()) webView()->setBounces(false);
  foundation::UIAdapterUtil::processController(*this);
}

void YuQinH5Controller::viewWillAppear(bool animated) {
  KTWWebModulePage::viewWillAppear(animated);
  // The bar follows the creator's choice, so a shown bar shows its title.
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(navigationBarHidden, false);
}

void YuQinH5Controller::viewWillDisappear(bool animated) {
  KTWWebModulePage::viewWillDisappear(animated);
  if (auto* nav = navigationController()) {
    ui::NavigationBar& bar = nav->navigationBar();
    bar.setBarTintColor(barTintBefore_);
    bar.setTitleColor(titleColorBefore_.value_or(ui::Color::blackColor()));
    nav->setNavigationBarHidden(false, false);
  }
}

bool YuQinH5Controller::shouldStartLoad(ui::WebView&, const std::string& address, ui::WebNavigationType) {
  if (address.rfind(kObjcLink, 0) != 0) return true;
  const std::string rest = address.substr(sizeof kObjcLink - 1);
  if (rest.rfind(kOpenNewWindow, 0) != 0) return true;
  std::string tail = rest.substr(sizeof kOpenNewWindow - 1);
  // The last "&&" piece describes the article, escapes still in place.
  const std::size_t at = tail.rfind("&&");
  if (at != std::string::npos) tail = tail.substr(at + 2);
  auto article = std::make_shared<YuQingThirdPartyViewController>();
  article->dataJsonString = tail;
  if (auto* nav = navigationController()) nav->pushViewController(article, true);
  return true;
}

// ---- YuQingThirdPartyViewController ----

YuQingThirdPartyViewController::~YuQingThirdPartyViewController() {
  if (request_) request_->cancel();
  if (thumbnail_) thumbnail_->cancel();
  if (webView_) webView_->setDelegate({});
}

void YuQingThirdPartyViewController::loadView() {
  auto root = std::make_shared<ArticleView>();
  root->setFrame(ui::Screen::bounds());
  std::weak_ptr<YuQingThirdPartyViewController> weak = sharedAs<YuQingThirdPartyViewController>();
  root->touched = [weak] {
    if (auto self = weak.lock()) self->hideMenu();
  };
  setView(root);
}

void YuQingThirdPartyViewController::viewDidLoad() {
  ViewController::viewDidLoad();
  view()->setBackgroundColor(ui::Color::whiteColor());
  // Laid out below the bars, where the phone's automatic insets show the
  // page and the menu.
  foundation::UIAdapterUtil::processController(*this);
  webView_ = std::make_shared<ui::WebView>(view()->bounds());
  webView_->setBounces(false);
  webView_->setDelegate(sharedAs<ui::WebViewDelegate>());
  view()->addSubview(webView_);
  getJsonDic();

  auto menu = std::make_shared<ui::Button>(ui::ButtonType::Custom);
  menu->setFrame(ui::Rect(0, 0, 22, 5));
  menu->setImage(subAppImage("pot"));
  std::weak_ptr<YuQingThirdPartyViewController> weak = sharedAs<YuQingThirdPartyViewController>();
  menu->addTarget(weak, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->showMenuTable();
  });
  navigationItem().setRightBarButtonItem(ui::BarButtonItem::withCustomView(menu));

  const ui::Rect b = view()->bounds();
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(b.width() - 100, b.y(), 100, 90), ui::TableViewStyle::Plain);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  tableView_->setHidden(true);
  view()->addSubview(tableView_);
}

void YuQingThirdPartyViewController::getJsonDic() {
  if (!dataJsonString.empty()) {
    if (auto plain = platform::percentDecode(dataJsonString); plain.ok()) dataJsonString = *plain;
  }
  auto doc = platform::parseJson(dataJsonString);
  if (!doc.ok() || !doc->isDictionary()) return;
  dataDic = doc->dictionary();
  setTitle(dataDic["title"].stringValue());
  const std::string address = dataDic["url"].stringValue();
  // Only web pages open here: no file, script or app links.
  if (isWebAddress(address)) {
    webView_->loadRequest(address);
  } else if (!address.empty()) {
    platform::debugLog("舆情文章: 地址被拒绝");
  }
}

void YuQingThirdPartyViewController::showMenuTable() {
  if (tableView_) tableView_->setHidden(!tableView_->isHidden());
}

void YuQingThirdPartyViewController::hideMenu() {
  if (tableView_) tableView_->setHidden(true);
}

std::size_t YuQingThirdPartyViewController::numberOfRows(ui::TableView&, std::size_t) { return 2; }

double YuQingThirdPartyViewController::heightForRow(ui::TableView&, ui::IndexPath) { return kMenuRow; }

std::shared_ptr<ui::TableViewCell> YuQingThirdPartyViewController::cellForRow(ui::TableView& table,
                                                                              ui::IndexPath indexPath) {
  auto cell = table.dequeueReusableCell(kClassName);
  if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, kClassName);
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  cell->textLabel().setText(indexPath.row == 0 ? collectText_ : std::string(kShare));
  return cell;
}

void YuQingThirdPartyViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  hideMenu();
  ui::TableViewCell* cell = table.cellForRow(indexPath);
  if (!cell) return;
  if (cell->textLabel().text() == kShare) {
    shareWithUM();
  } else {
    requestForCollectionWithCell(*cell);
  }
}

void YuQingThirdPartyViewController::requestForCollectionWithCell(ui::TableViewCell& cell) {
  const bool collect = cell.textLabel().text() == kCollect;
  platform::HttpRequest request;
  request.method = "POST";
  request.url = webBaseSetting(kOpinionBaseUrlSetting) + "/opinionSituation/" +
                (collect ? "opinions/save" : "opinions/delete");
  auto body = platform::writeJson(platform::Value(dataDic));
  request.body = platform::HttpBody::json(body.ok() ? *body : "{}");
  std::weak_ptr<YuQingThirdPartyViewController> weak = sharedAs<YuQingThirdPartyViewController>();
  platform::HttpCallbacks callbacks;
  callbacks.onFinish = [weak](const platform::HttpResponse& response) {
    auto self = weak.lock();
    if (!self) return;
    auto reply = platform::parseJson(response.bodyText());
    if (!reply.ok() || !reply->isDictionary()) return;
    const std::string code = (*reply)["code"].stringValue();
    platform::debugLog(code + "error");
    if (code != "0") return;
    self->collectText_ = self->collectText_ == kCollect ? kRemove : kCollect;
    if (self->tableView_) self->tableView_->reloadData();
  };
  callbacks.onFailure = [](const platform::HttpResponse& response) {
    platform::debugLog("失败error " + response.errorMessage);
  };
  request_ = platform::HttpClient::shared().start(std::move(request), std::move(callbacks));
}

void YuQingThirdPartyViewController::shareWithUM() {
  auto& kit = ui::ShareKit::shared();
  kit.setLogEnabled(true);
  kit.setAppKey(settings::buildSetting(kShareKitAppKeySetting));
  kit.setPlatform(ui::SharePlatform::WeChatFavorite, settings::buildSetting(kOpinionWeChatAppIdSetting),
                  foundation::Secrets::get(kOpinionWeChatCredentialSecret), "s");
  const std::vector<ui::SharePlatform> targets{ui::SharePlatform::Sms, ui::SharePlatform::Email,
                                               ui::SharePlatform::WeChatSession, ui::SharePlatform::WeChatTimeline};
  kit.setPredefinedPlatforms(targets);
  std::weak_ptr<YuQingThirdPartyViewController> weak = sharedAs<YuQingThirdPartyViewController>();
  showSharePanel(
      *this, targets,
      [weak](ui::SharePlatform target) {
        if (auto self = weak.lock()) self->runShareWithType(target);
      },
      nullptr);
}

void YuQingThirdPartyViewController::runShareWithType(ui::SharePlatform target) {
  std::weak_ptr<YuQingThirdPartyViewController> weak = sharedAs<YuQingThirdPartyViewController>();
  thumbnail_ = fetchShareThumbnail(dataDic["img"].stringValue(), [weak, target](ui::Image thumbnail) {
    auto self = weak.lock();
    if (!self) return;
    const std::string address = self->dataDic["url"].stringValue();
    ui::ShareWebPage page{self->dataDic["title"].stringValue(), self->dataDic["media"].stringValue(), std::move(thumbnail),
                          isWebAddress(address) ? address : std::string()};
    ui::ShareKit::shared().shareWebPage(target, page, self.get(), [](const ui::ShareResult& result) {
      platform::debugLog(result.ok ? "成功了" : "没成功 " + result.error);
    });
  });
}

bool YuQingThirdPartyViewController::shouldStartLoad(ui::WebView&, const std::string& address, ui::WebNavigationType) {
  const std::string text = lower(address);
  const std::string prefix = settings::buildSetting(kOpinionBlockedLinkPrefixSetting);
  const std::string home = settings::buildSetting(kOpinionBlockedHomeSetting);
  if (!prefix.empty() && text.rfind(prefix, 0) == 0) return false;
  if (!home.empty() && text == home) return false;
  return true;
}

void YuQingThirdPartyViewController::didStartLoad(ui::WebView&) { platform::debugLog("开始加载"); }

void YuQingThirdPartyViewController::didFinishLoad(ui::WebView&) { platform::debugLog("结束加载"); }

void YuQingThirdPartyViewController::didFailLoad(ui::WebView&, const platform::Status& error) {
  platform::debugLog("Error " + error.message());
}

}  // namespace business
