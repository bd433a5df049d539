#include "subapps/news/centre/activity_screens.h"

#include "foundation/log_util.h"
#include "platform/application.h"
#include "platform/notification_center.h"
#include "platform/queue.h"
#include "platform/timer.h"
#include "platform/url.h"
#include "platform/user_defaults.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/news/centre/channel_data.h"
#include "subapps/news/centre/common_method.h"
#include "subapps/news/centre/news_images.h"
#include "subapps/news/centre/search_view.h"

namespace news {

namespace ui = platform::ui;

namespace {

const ui::Color kGreyBackground = ui::Color::rgb255(243, 243, 243);
constexpr const char* kNoMoreTitle = "没有更多了";

// A pull-down header and a pull-up footer on `table`; the header's pull
// runs `refresh`.
void attachRefreshing(ui::TableView& table, std::shared_ptr<ui::RefreshControl>& header,
                      std::shared_ptr<ui::LoadMoreFooter>& footer, const void* owner, std::function<void()> refresh) {
  header = std::make_shared<ui::RefreshControl>();
  header->addTarget(owner, ui::kControlEventValueChanged,
                    [refresh = std::move(refresh)](ui::Control&, ui::ControlEvent) { refresh(); });
  table.setRefreshControl(header);
  footer = std::make_shared<ui::LoadMoreFooter>(table.frame().width());
  table.setTableFooterView(footer);
}

}  // namespace

// ---- ActivityCellTableViewCell ----

ActivityCellTableViewCell::ActivityCellTableViewCell()
    : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier),
      activityImg_(std::make_shared<ui::URLImageView>()),
      activityTitle_(std::make_shared<ui::Label>()),
      activityDetail_(std::make_shared<ui::Label>()) {
  activityImg_->setContentMode(ui::ContentMode::ScaleAspectFill);
  activityImg_->setClipsToBounds(true);
  activityTitle_->setFont(ui::Font::boldSystemFont(15));
  activityTitle_->setTextColor(ui::Color::rgb255(51, 51, 51));
  activityDetail_->setFont(ui::Font::systemFont(13));
  activityDetail_->setTextColor(ui::Color::rgb255(153, 153, 153));
  activityDetail_->setNumberOfLines(2);
  contentView().addSubview(activityImg_);
  contentView().addSubview(activityTitle_);
  contentView().addSubview(activityDetail_);
}

void ActivityCellTableViewCell::layoutSubviews() {
  ui::TableViewCell::layoutSubviews();
  const double w = contentView().bounds().width();
  activityImg_->setFrame(ui::Rect(12, 9, 80, 59));
  activityTitle_->setFrame(ui::Rect(102, 10, w - 114, 20));
  activityDetail_->setFrame(ui::Rect(102, 34, w - 114, 36));
}

void ActivityCellTableViewCell::fill(const ActivityCellModel& model) {
  activityImg_->setImageWithURL(model.thumbnail, newsImage("Vesk"));
  activityTitle_->setText(model.title);
  activityDetail_->setText(model.summary);
}

// ---- Sections ----

void mergeNextPage(std::vector<std::vector<ActivityCellModel>>& sections,
                   std::vector<std::vector<ActivityCellModel>> page) {
  if (page.empty()) return;
  const bool continues = !sections.empty() && !sections.back().empty() && !page.front().empty() &&
                         sections.back().back().month == page.front().front().month;
  auto rest = page.begin();
  if (continues) {
    auto& last = sections.back();
    last.insert(last.end(), page.front().begin(), page.front().end());
    ++rest;
  }
  sections.insert(sections.end(), std::make_move_iterator(rest), std::make_move_iterator(page.end()));
}

std::string sectionTitle(const std::vector<ActivityCellModel>& section) {
  for (auto it = section.rbegin(); it != section.rend(); ++it) {
    if (!it->month.empty()) return it->month + "月";
  }
  return "月";
}

// ---- VeskActivityController ----

VeskActivityController::~VeskActivityController() = default;

void VeskActivityController::viewDidLoad() {
  VeskBasicViewController::viewDidLoad();
  setTitle("活动中心");
  view()->setBackgroundColor(kGreyBackground);
  isPush_ = true;
  initlistView();
  // The stored page shows once the screen is up; page 1 comes with every
  // appearance.
  std::weak_ptr<VeskActivityController> weak = sharedAs<VeskActivityController>();
  platform::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->activitylaunchRefresh();
  });
  attachRefreshing(*listView_, header_, footer_, this, [weak] {
    if (auto self = weak.lock()) self->activitybottomDragRefreshData();
  });
  navigationItem().setRightBarButtonItem(
      ui::BarButtonItem::withImage(newsImage("icon_新闻中心_search"), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->searchBtn();
      }));
  platform::NotificationCenter::defaultCenter().addObserver(this, kActivityEndRefresh, platform::Value(),
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock()) self->activityEndRefresh();
                                                            });
}

void VeskActivityController::initlistView() {
  if (listView_) return;
  const ui::Rect s = ui::Screen::bounds();
  listView_ = std::make_shared<ui::TableView>(ui::Rect(0, 0, s.width(), view()->bounds().height()),
                                              ui::TableViewStyle::Plain);
  listView_->setAutoresizingMask(ui::kFlexibleHeight);
  auto banner = std::make_shared<ui::View>(ui::Rect(0, 0, s.width(), 200));
  auto picture = std::make_shared<ui::ImageView>(newsImage("pic_banner"));
  picture->setFrame(banner->bounds());
  picture->setContentMode(ui::ContentMode::ScaleAspectFill);
  picture->setClipsToBounds(true);
  banner->addSubview(picture);
  listView_->setTableHeaderView(banner);
  listView_->setBackgroundColor(kGreyBackground);
  listView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::SingleLine);
  listView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  listView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  listView_->registerClass(ActivityCellTableViewCell::kReuseIdentifier,
                           [] { return std::make_shared<ActivityCellTableViewCell>(); });
  view()->addSubview(listView_);
}

void VeskActivityController::viewWillAppear(bool animated) {
  VeskBasicViewController::viewWillAppear(animated);
  activitybottomDragRefreshData();
}

void VeskActivityController::reload() {
  if (listView_) listView_->reloadData();
}

void VeskActivityController::activitylaunchRefresh() {
  const platform::Array stored = ActivityGetListDatas::storedFirstPage();
  if (stored.empty() || !newAddArr_.empty()) return;
  for (auto& section : ActivityCellModel::sections(newActivityData(stored))) newAddArr_.push_back(std::move(section));
  reload();
}

void VeskActivityController::activitybottomDragRefreshData() {
  refreshCount_ = 1;
  std::weak_ptr<VeskActivityController> weak = sharedAs<VeskActivityController>();
  ActivityGetListDatas::getActivityList(
      kPageSize, 1,
      [weak](const std::optional<platform::Array>& list) {
        auto self = weak.lock();
        if (!self) return;
        if (list) {
          self->newAddArr_ = ActivityCellModel::sections(newActivityData(*list));
          self->hasMore_ = static_cast<int>(list->size()) >= kPageSize;
          if (self->footer_) self->footer_->setTitle(self->hasMore_ ? "" : kNoMoreTitle);
        }
        if (self->header_) self->header_->endRefreshing();
        self->reload();
      },
      [weak](const NewsError&) {
        if (auto self = weak.lock(); self && self->header_) self->header_->endRefreshing();
      });
}

void VeskActivityController::activityTopDragRefreshData() {
  const int page = ++refreshCount_;
  std::weak_ptr<VeskActivityController> weak = sharedAs<VeskActivityController>();
  ActivityGetListDatas::getActivityList(
      kPageSize, page,
      [weak](const std::optional<platform::Array>& list) {
        auto self = weak.lock();
        if (!self) return;
        if (list) mergeNextPage(self->newAddArr_, ActivityCellModel::sections(newActivityData(*list)));
        if (!list || static_cast<int>(list->size()) < kPageSize) {
          self->hasMore_ = false;
          if (self->footer_) self->footer_->setTitle(kNoMoreTitle);
        }
        self->reload();
        if (self->footer_) self->footer_->endLoading();
      },
      [weak, page](const NewsError&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->refreshCount_ == page) --self->refreshCount_;
        if (self->footer_) self->footer_->endLoading();
      });
}

void VeskActivityController::activityEndRefresh() {
  if (header_) header_->endRefreshing();
}

void VeskActivityController::searchBtn() {
  std::weak_ptr<VeskActivityController> weak = sharedAs<VeskActivityController>();
  DKSearchView::showSearchView([weak](const std::string& query) {
    auto self = weak.lock();
    if (!self || !self->navigationController()) return;
    auto search = std::make_shared<VeskActivitySearchController>();
    search->keyWord = query;
    self->navigationController()->pushViewController(search, true);
  });
}

std::size_t VeskActivityController::numberOfSections(ui::TableView&) { return newAddArr_.size(); }

std::size_t VeskActivityController::numberOfRows(ui::TableView&, std::size_t section) {
  return section < newAddArr_.size() ? newAddArr_[section].size() : 0;
}

std::shared_ptr<ui::TableViewCell> VeskActivityController::cellForRow(ui::TableView& table, ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ActivityCellTableViewCell>(
      table.dequeueReusableCell(ActivityCellTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ActivityCellTableViewCell>();
  if (indexPath.section < newAddArr_.size() && indexPath.row < newAddArr_[indexPath.section].size()) {
    cell->fill(newAddArr_[indexPath.section][indexPath.row]);
  }
  return cell;
}

double VeskActivityController::heightForRow(ui::TableView&, ui::IndexPath) { return 77; }

std::optional<double> VeskActivityController::heightForHeader(ui::TableView&, std::size_t) { return 20; }

std::shared_ptr<ui::View> VeskActivityController::viewForHeader(ui::TableView& table, std::size_t section) {
  auto header = std::make_shared<ui::View>(ui::Rect(0, 0, table.bounds().width(), 19));
  header->setBackgroundColor(ui::Color::rgb255(218, 218, 218));
  auto label = std::make_shared<ui::Label>(ui::Rect(12, 0, 300, 19));
  label->setBackgroundColor(ui::Color::clearColor());
  label->setTextColor(ui::Color::rgb255(20, 38, 99));
  label->setFont(ui::Font::systemFont(13));
  label->setText(section < newAddArr_.size() ? sectionTitle(newAddArr_[section]) : "月");
  header->addSubview(label);
  return header;
}

void VeskActivityController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.section >= newAddArr_.size() || indexPath.row >= newAddArr_[indexPath.section].size()) return;
  auto detail = std::make_shared<VeskActivityDetailController>();
  detail->actModel = newAddArr_[indexPath.section][indexPath.row];
  detail->selectRow = static_cast<std::int64_t>(indexPath.row);
  if (auto* nav = navigationController()) nav->pushViewController(detail, true);
}

void VeskActivityController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!footer_ || newAddArr_.empty()) return;
  std::weak_ptr<VeskActivityController> weak = sharedAs<VeskActivityController>();
  footer_->scrollViewDidScroll(scrollView, hasMore_, [weak] {
    if (auto self = weak.lock()) self->activityTopDragRefreshData();
  });
}

// ---- VeskActivityDetailController ----

std::string activityLikeKey(const std::string& id) { return id + "actiive"; }

VeskActivityDetailController::~VeskActivityDetailController() { platform::cancelPreviousPerform(this); }

void VeskActivityDetailController::viewDidLoad() {
  VeskBasicViewController::viewDidLoad();
  // The page and its bottom bar lie below the navigation bar.
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  setTitle("活动中心");
  std::weak_ptr<VeskActivityDetailController> weak = sharedAs<VeskActivityDetailController>();
  navigationItem().setLeftBarButtonItem(ui::BarButtonItem::withImage(
      imageWithOriginImage(newsImage("icon_back")), ui::BarButtonItemStyle::Plain, [weak](ui::BarButtonItem&) {
        if (auto self = weak.lock()) self->back();
      }));
  likeNum_ = integerOf(actModel.likeCount);
  shareNum_ = integerOf(actModel.shareCount);
  if (auto d = Delegate.lock()) d->activityNewDetail(actModel.thumbnail, likeNum_, shareNum_);
  view()->setBackgroundColor(kGreyBackground);
  const double w = ui::Screen::bounds().width();
  const double h = view()->bounds().height();
  myWebView_ = std::make_shared<ui::WebView>(ui::Rect(0, 0, w, h - 36));
  myWebView_->setBackgroundColor(kGreyBackground);
  myWebView_->setAutoresizingMask(ui::kFlexibleHeight);
  myWebView_->setScriptsEnabled(false);
  view()->addSubview(myWebView_);
  showInWebView();
  configBottomView();
}

void VeskActivityDetailController::viewWillAppear(bool animated) {
  VeskBasicViewController::viewWillAppear(animated);
  std::weak_ptr<VeskActivityDetailController> weak = sharedAs<VeskActivityDetailController>();
  platform::NotificationCenter::defaultCenter().removeObserver(this);
  platform::NotificationCenter::defaultCenter().addObserver(this, kWechatSessionShare, platform::Value(),
                                                            [weak](const platform::Notification&) {
                                                              if (auto self = weak.lock()) self->bottomViewReload();
                                                            });
}

std::string VeskActivityDetailController::pageHtml() const {
  DetailPage page{actModel.title, actModel.taxonomy, actModel.createdTime, actModel.text, {}};
  for (const auto& image : actModel.images) {
    if (image.isDictionary()) page.images.push_back(DetailImageWebModel::detailImgWithDict(image.dictionary()));
  }
  return detailPageHtml(page, ui::Screen::bounds().width(), detailStyleSheetUrl());
}

void VeskActivityDetailController::showInWebView() { myWebView_->loadHTMLString(pageHtml(), ""); }

void VeskActivityDetailController::configBottomView() {
  const ui::Rect s = ui::Screen::bounds();
  const double h = view()->bounds().height();
  thirdBootm_ = std::make_shared<ui::View>(ui::Rect(0, h - 44, s.width(), 44));
  thirdBootm_->setBackgroundColor(kGreyBackground);
  thirdBootm_->setAutoresizingMask(ui::kFlexibleTopMargin);
  view()->addSubview(thirdBootm_);
  const float ratio = s.height() <= 480 ? 1.0f : static_cast<float>(s.width() / 320);
  const double extra = ratio == 1.0f ? 50 : ratio == 1.171875f ? 60 : 70;
  const double signUpWidth = s.width() / 2 + extra;
  signUpBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, signUpWidth, 44));
  signUpBtn_->setBackgroundColor(ui::Color::rgb255(158, 2, 11));
  signUpBtn_->setTitle("活动报名");
  signUpBtn_->titleLabel().setFont(ui::Font::systemFont(14));
  signUpBtn_->setTitleColor(kGreyBackground);
  signUpBtn_->setTitleColor(kGreyBackground, ui::kControlStateHighlighted);
  thirdBootm_->addSubview(signUpBtn_);
  likeBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(signUpWidth, 0, s.width() - signUpWidth, 44));
  likeBtn_->setImage(newsImage("icon_likeBtn"));
  likeBtn_->setBackgroundColor(ui::Color::rgb255(233, 233, 233));
  likeBtn_->setTitleEdgeInsets(ui::EdgeInsets(0, 6, 0, 0));
  likeBtn_->setTitle(countTitle(likeNum_ < 1 ? 0 : likeNum_, "赞"));
  likeBtn_->setTitleColor(ui::Color::rgb255(153, 153, 153));
  likeBtn_->titleLabel().setFont(ui::Font::systemFont(13));
  thirdBootm_->addSubview(likeBtn_);
  std::weak_ptr<VeskActivityDetailController> weak = sharedAs<VeskActivityDetailController>();
  likeBtn_->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->likeNumAdd(*self->likeBtn_);
  });
  signUpBtn_->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->activityJump();
  });
}

void VeskActivityDetailController::activityJump() {
  // Only web pages leave the application from here: the address is the
  // server's, sent over plain HTTP.
  const std::string& url = actModel.applyUrl;
  if (!platform::hasWebScheme(url) || !platform::parseUrl(url)) return;
  auto& app = platform::Application::shared();
  if (!app.canOpenURL(url)) return;
  if (app.openURL(url)) foundation::LogUtil::debug("VeskActivityDetailController activityJump: sign-up page opened");
}

void VeskActivityDetailController::likeNumAdd(ui::Button& button) {
  platform::cancelPreviousPerform(this, "todoSomething");
  std::weak_ptr<VeskActivityDetailController> weak = sharedAs<VeskActivityDetailController>();
  auto* target = &button;
  platform::performAfterDelay(this, "todoSomething", kLikeDelay, [weak, target] {
    if (auto self = weak.lock(); self && target == self->likeBtn_.get()) self->todoSomething(*target);
  });
}

void VeskActivityDetailController::todoSomething(ui::Button& button) {
  button.setSelected(!button.isSelected());
  const std::string key = activityLikeKey(actModel.id);
  const bool liked = platform::UserDefaults::standard()->stringForKey(key) == "YES";
  std::weak_ptr<VeskActivityDetailController> weak = sharedAs<VeskActivityDetailController>();
  sendCounter(liked ? kLikeDownPath : kLikeUpPath, integerOf(actModel.id), [weak, liked, key](bool done) {
    auto self = weak.lock();
    if (!self) return;
    if (done) {
      self->likeNum_ += liked ? -1 : 1;
      (void)platform::UserDefaults::standard()->set(key, liked ? "NO" : "YES");
    }
    if (self->likeBtn_) setTitleWithButton(*self->likeBtn_, self->likeNum_, "赞");
  });
}

void VeskActivityDetailController::bottomViewReload() {
  std::weak_ptr<VeskActivityDetailController> weak = sharedAs<VeskActivityDetailController>();
  sendCounter(kShareUpPath, integerOf(actModel.id), [weak](bool done) {
    auto self = weak.lock();
    if (!self) return;
    if (done) ++self->shareNum_;
    if (self->shareBtn_) setTitleWithButton(*self->shareBtn_, self->shareNum_, "分享");
  });
}

// ---- VeskActivitySearchController ----

VeskActivitySearchController::~VeskActivitySearchController() = default;

void VeskActivitySearchController::viewDidLoad() {
  const ui::Rect s = ui::Screen::bounds();
  view()->setBackgroundColor(kGreyBackground);
  const double top = ui::Screen::statusBarHeight();
  searchView_ = std::make_shared<ui::View>(ui::Rect(8, top + 4, s.width() - 16, 32));
  searchView_->setBackgroundColor(ui::Color::whiteColor());
  searchView_->setCornerRadius(5);
  searchView_->setClipsToBounds(true);
  view()->addSubview(searchView_);
  auto back = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, 40, 32));
  back->setImage(newsImage("icon_back"));
  back->setBackgroundColor(ui::Color::rgb255(158, 2, 11));
  std::weak_ptr<VeskActivitySearchController> weak = sharedAs<VeskActivitySearchController>();
  back->addTarget(this, ui::kControlEventTouchUpInside, [weak](ui::Control&, ui::ControlEvent) {
    if (auto self = weak.lock()) self->searchBack();
  });
  searchView_->addSubview(back);
  titleLable_ = std::make_shared<ui::Label>(ui::Rect(48, 0, s.width() - 72, 32));
  titleLable_->setFont(ui::Font::systemFont(14));
  titleLable_->setTextColor(ui::Color::rgb255(51, 51, 51));
  searchView_->addSubview(titleLable_);

  tableView_ = std::make_shared<ui::TableView>(ui::Rect(0, 60, s.width(), s.height() - 60), ui::TableViewStyle::Plain);
  tableView_->setDataSource(sharedAs<ui::TableViewDataSource>());
  tableView_->setDelegate(sharedAs<ui::TableViewDelegate>());
  tableView_->setRowHeight(78);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::clearColor());
  tableView_->registerClass(ActivityCellTableViewCell::kReuseIdentifier,
                            [] { return std::make_shared<ActivityCellTableViewCell>(); });
  view()->addSubview(tableView_);
  refreshCount_ = 1;
  titleLable_->setText(keyWord);
  platform::mainQueue().async([weak] {
    if (auto self = weak.lock()) self->searchlaunchRefresh();
  });
  attachRefreshing(*tableView_, header_, footer_, this, [weak] {
    if (auto self = weak.lock()) self->activitybottomDragRefreshData();
  });
}

void VeskActivitySearchController::viewWillAppear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(true, animated);
}

void VeskActivitySearchController::viewWillDisappear(bool animated) {
  if (auto* nav = navigationController()) nav->setNavigationBarHidden(false, animated);
}

void VeskActivitySearchController::searchBack() {
  if (auto* nav = navigationController()) nav->popViewController(true);
}

void VeskActivitySearchController::searchlaunchRefresh() {
  std::weak_ptr<VeskActivitySearchController> weak = sharedAs<VeskActivitySearchController>();
  source_.fetch(1, keyWord,
                                      [weak](const std::optional<std::vector<ActivityCellModel>>& models) {
                                        auto self = weak.lock();
                                        if (!self) return;
                                        if (models && !models->empty()) {
                                          self->applyPage(models);
                                          return;
                                        }
                                        platform::mainQueue().after(kEmptyReturnDelay, [weak] {
                                          if (auto self = weak.lock()) self->searchBack();
                                        });
                                      },
                nullptr);
}

void VeskActivitySearchController::applyPage(const std::optional<std::vector<ActivityCellModel>>& models) {
  if (models) {
    newsListArray_.insert(newsListArray_.end(), models->begin(), models->end());
    if (static_cast<int>(models->size()) < source_.pageSize) {
      hasMore_ = false;
      if (footer_) footer_->setTitle(kNoMoreTitle);
    }
  }
  if (tableView_) tableView_->reloadData();
}

void VeskActivitySearchController::activitybottomDragRefreshData() {
  refreshCount_ = 1;
  std::weak_ptr<VeskActivitySearchController> weak = sharedAs<VeskActivitySearchController>();
  source_.fetch(
      1, keyWord,
      [weak](const std::optional<std::vector<ActivityCellModel>>& models) {
        auto self = weak.lock();
        if (!self) return;
        if (models) {
          self->newsListArray_.clear();
          self->hasMore_ = true;
          if (self->footer_) self->footer_->setTitle("");
        }
        self->applyPage(models);
        if (self->header_) self->header_->endRefreshing();
      },
      [weak](const NewsError&) {
        if (auto self = weak.lock(); self && self->header_) self->header_->endRefreshing();
      });
}

void VeskActivitySearchController::activityTopDragRefreshData() {
  const int page = ++refreshCount_;
  std::weak_ptr<VeskActivitySearchController> weak = sharedAs<VeskActivitySearchController>();
  source_.fetch(
      page, keyWord,
      [weak](const std::optional<std::vector<ActivityCellModel>>& models) {
        auto self = weak.lock();
        if (!self) return;
        self->applyPage(models ? models : std::optional<std::vector<ActivityCellModel>>(std::vector<ActivityCellModel>{}));
        if (self->footer_) self->footer_->endLoading();
      },
      [weak, page](const NewsError&) {
        auto self = weak.lock();
        if (!self) return;
        if (self->refreshCount_ == page) --self->refreshCount_;
        if (self->footer_) self->footer_->endLoading();
      });
}

std::size_t VeskActivitySearchController::numberOfRows(ui::TableView&, std::size_t) { return newsListArray_.size(); }

std::shared_ptr<ui::TableViewCell> VeskActivitySearchController::cellForRow(ui::TableView& table,
                                                                            ui::IndexPath indexPath) {
  auto cell = std::dynamic_pointer_cast<ActivityCellTableViewCell>(
      table.dequeueReusableCell(ActivityCellTableViewCell::kReuseIdentifier));
  if (!cell) cell = std::make_shared<ActivityCellTableViewCell>();
  if (indexPath.row < newsListArray_.size()) cell->fill(newsListArray_[indexPath.row]);
  return cell;
}

double VeskActivitySearchController::heightForRow(ui::TableView&, ui::IndexPath) { return 78; }

void VeskActivitySearchController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
  if (indexPath.row >= newsListArray_.size() || !source_.open) return;
  const ActivityCellModel row = newsListArray_[indexPath.row];
  source_.open(*this, row);
}

SearchSource SearchSource::activities() {
  SearchSource source;
  source.pageSize = ActivityGetListDatas::kSearchPageSize;
  source.fetch = [](int page, const std::string& keyWord, Completion completion, NewsFailure failure) {
    return ActivityGetListDatas::searchActList(ActivityGetListDatas::kSearchPageSize, page, keyWord,
                                               std::move(completion), std::move(failure));
  };
  source.open = [](ui::ViewController& screen, const ActivityCellModel& row) {
    auto detail = std::make_shared<VeskActivityDetailController>();
    detail->actModel = row;
    if (auto* nav = screen.navigationController()) nav->pushViewController(detail, true);
  };
  return source;
}

void VeskActivitySearchController::scrollViewDidScroll(ui::ScrollView& scrollView) {
  if (!footer_ || newsListArray_.empty()) return;
  std::weak_ptr<VeskActivitySearchController> weak = sharedAs<VeskActivitySearchController>();
  footer_->scrollViewDidScroll(scrollView, hasMore_, [weak] {
    if (auto self = weak.lock()) self->activityTopDragRefreshData();
  });
}

}  // namespace news
