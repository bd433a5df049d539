#include "subapps/business/pay/salary/salary_slip.h"

#include <algorithm>

#include "platform/ui/layout_constraints.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "subapps/business/pay/salary/salary_lock.h"
#include "subapps/business/shell/net/staff_api_calls.h"
#include "subapps/business/shell/ui/date_helpers.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/toasts.h"
#include "subapps/business/shell/ui/view_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;
using ui::constrain;
using ui::ConstraintMaker;
using ui::LayoutAttribute;

namespace {

constexpr const char* kGroupTitles[] = {"薪资总额", "个人所得税", "其他扣减项"};

// "%@年%@月工资单": the first four characters, then the rest.
std::string heading(const std::string& month) {
  return month.substr(0, std::min<std::size_t>(4, month.size())) + "年" + month.substr(std::min<std::size_t>(4, month.size())) +
         "月工资单";
}

}  // namespace

const std::vector<std::string>& KTWEmolumentDetailViewController::ktwEmloumentDetailMonthArray() {
  if (!monthsMade_) {
    months_ = getEmolumentTime();
    monthsMade_ = true;
  }
  return months_;
}

void KTWEmolumentDetailViewController::viewDidLoad() {
  KTWRootViewController::viewDidLoad();
  // Under the bar's room: the header takes the hidden bar's place.
  setExtendedLayoutIncludesOpaqueBars(true);
  // Row 1 opens the framed block, row 3 closes it; no group is expanded.
  ktwEmloumentStatusArr_.resize(3);
  ktwEmloumentStatusArr_[0].showTopRound = true;
  ktwEmloumentStatusArr_[2].showDownRound = true;
  ktwEmolumentDetailVCUIConfig();
  const auto& months = ktwEmloumentDetailMonthArray();
  if (!months.empty()) requestForEmolumentWithTime(months.front());
}

void KTWEmolumentDetailViewController::viewWillAppear(bool animated) {
  KTWRootViewController::viewWillAppear(animated);
  // The bar stays in place, its view hidden: the header takes its place.
  if (ui::NavigationController* nav = navigationController()) {
    nav->setNavigationBarHidden(false, false);
    nav->navigationBar().setHidden(true);
  }
}

void KTWEmolumentDetailViewController::viewWillDisappear(bool animated) {
  KTWRootViewController::viewWillDisappear(animated);
  if (ui::NavigationController* nav = navigationController()) nav->navigationBar().setHidden(false);
}

void KTWEmolumentDetailViewController::ktwEmolumentDetailVCUIConfig() {
  setNaviTitle("薪酬");
  createTopView();
  createTableView();
}

void KTWEmolumentDetailViewController::createTopView() {
  ui::View& root = *view();
  const double width = ui::Screen::bounds().width();
  // From behind the status bar down.
  ktwEmloumentDetailTopImage_ = std::make_shared<ui::ImageView>(ui::Rect(0, -20, width, scaled(325)));
  ktwEmloumentDetailTopImage_->setImage(subAppImage("EmolumentBg"));
  ktwEmloumentDetailTopImage_->setUserInteractionEnabled(true);
  root.addSubview(ktwEmloumentDetailTopImage_);
  ui::ImageView& top = *ktwEmloumentDetailTopImage_;

  std::weak_ptr<ViewController> weak = weak_from_this();
  backButton_ = KTWUtilities::backButtonTarget([weak] {
    if (auto self = std::static_pointer_cast<KTWEmolumentDetailViewController>(weak.lock())) self->backBtnClick();
  });
  // 31 below the top of the screen's view, which the picture starts 20 above.
  backButton_->setFrame(ui::Rect(scaled(10), 20 + scaled(31), scaled(60), scaled(21)));
  top.addSubview(backButton_);
  auto title = KTWUtilities::labelWithText("薪酬", 18, "ffffff");
  title->setTextAlignment(ui::TextAlignment::Center);
  top.addSubview(title);
  constrain(*title).make([&](ConstraintMaker& m) {
    m.centerX().equalTo(top);
    m.centerY().equalTo(*backButton_);
  });

  scrollw_ = std::make_shared<ui::Carousel>();
  scrollw_->setTag(kEmolumentCarouselTag);
  scrollw_->setMinimumPageAlpha(0.3);
  scrollw_->setMinimumPageScale(0.87);
  scrollw_->setDataSource(std::dynamic_pointer_cast<ui::CarouselDataSource>(shared_from_this()));
  scrollw_->setDelegate(std::dynamic_pointer_cast<ui::CarouselDelegate>(shared_from_this()));
  top.addSubview(scrollw_);
  constrain(*scrollw_).make([&](ConstraintMaker& m) {
    m.top().equalTo(*title, LayoutAttribute::Bottom).offset(scaled(10));
    m.left().right().bottom().equalTo(top);
  });
  scrollw_->reloadData();
}

void KTWEmolumentDetailViewController::createTableView() {
  ui::View& root = *view();
  auto self = shared_from_this();
  table_ = KTWUtilities::tableViewWithAgent(std::dynamic_pointer_cast<ui::TableViewDataSource>(self),
                                            std::dynamic_pointer_cast<ui::TableViewDelegate>(self));
  table_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  table_->setShowsVerticalScrollIndicator(false);
  table_->setEstimatedRowHeight(58);
  table_->registerClass(KTWEmolumentDetailPieCell::kReuseIdentifier,
                        [] { return std::make_shared<KTWEmolumentDetailPieCell>(); });
  table_->registerClass(KTWEmolumentDetailCell::kReuseIdentifier,
                        [] { return std::make_shared<KTWEmolumentDetailCell>(); });
  root.addSubview(table_);
  constrain(*table_).make([&](ConstraintMaker& m) {
    m.top().equalTo(*ktwEmloumentDetailTopImage_, LayoutAttribute::Bottom);
    m.left().right().bottom().equalTo(root);
  });
}

void KTWEmolumentDetailViewController::requestForEmolumentWithTime(const std::string& month) {
  shownMonth_ = month;
  // Over the whole view: the cards cannot be swiped meanwhile.
  VeskStaff_CommentConfig::showHud(*view(), "");
  auto self = std::static_pointer_cast<KTWEmolumentDetailViewController>(shared_from_this());
  KTWNetManager::shareManager().request_Emolument_DetailByTime(
      month, [self, month](std::optional<std::vector<KTWEmolumentDetailModel>> list, std::optional<StaffApiError> error) {
        VeskStaff_CommentConfig::hideHud(*self->view());
        if (!error && list && !list->empty()) {
          self->slips_[month] = list->front();
          self->ktwEmloumentDataArr_ = std::move(*list);
        } else {
          // Nothing of another month stays under this month's card.
          self->slips_.erase(month);
          self->ktwEmloumentDataArr_.clear();
          if (error) tipStaffApiError(*error);
        }
        self->refreshCards();
        self->table_->reloadData();
      });
}

void KTWEmolumentDetailViewController::backBtnClick() {
  if (ui::NavigationController* nav = navigationController()) {
    nav->navigationBar().setHidden(false);
    nav->popToRootViewController(true);
  }
}

void KTWEmolumentDetailViewController::showMonthOn(KTWEmolumentScollItemView& card, std::size_t index) {
  const auto& months = ktwEmloumentDetailMonthArray();
  if (index >= months.size()) return;
  card.setMonth(months[index]);
  card.titleLabel().setText(heading(months[index]));
  const auto slip = slips_.find(months[index]);
  card.fillAmounts(slip == slips_.end() ? nullptr : &slip->second);
}

void KTWEmolumentDetailViewController::refreshCards() {
  if (!scrollw_) return;
  const auto& months = ktwEmloumentDetailMonthArray();
  for (ui::View* page : scrollw_->visiblePages()) {
    auto* card = dynamic_cast<KTWEmolumentScollItemView*>(page);
    if (!card) continue;
    const auto at = std::find(months.begin(), months.end(), card->month());
    if (at != months.end()) showMonthOn(*card, static_cast<std::size_t>(at - months.begin()));
  }
}

// ---- Carousel ----

std::size_t KTWEmolumentDetailViewController::numberOfPages(ui::Carousel& /*carousel*/) {
  return ktwEmloumentDetailMonthArray().size();
}

ui::Size KTWEmolumentDetailViewController::pageSize(ui::Carousel& /*carousel*/) {
  return ui::Size{scaled(304), scaled(192)};
}

std::shared_ptr<ui::View> KTWEmolumentDetailViewController::pageView(ui::Carousel& carousel, std::size_t index) {
  // A recycled card is set for its month in willShowRecycledPage.
  if (auto reused = carousel.dequeueReusablePage()) return reused;
  const ui::Size size = pageSize(carousel);
  auto card = std::make_shared<KTWEmolumentScollItemView>(ui::Rect(0, 0, size.width, size.height), "");
  showMonthOn(*card, index);
  return card;
}

void KTWEmolumentDetailViewController::willShowRecycledPage(ui::Carousel& /*carousel*/, ui::View& page,
                                                            std::size_t index) {
  if (auto* card = dynamic_cast<KTWEmolumentScollItemView*>(&page)) showMonthOn(*card, index);
}

void KTWEmolumentDetailViewController::didComeToRest(ui::Carousel& /*carousel*/, std::size_t index) {
  const auto& months = ktwEmloumentDetailMonthArray();
  if (index < months.size()) requestForEmolumentWithTime(months[index]);
}

// ---- Table ----

std::size_t KTWEmolumentDetailViewController::numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) {
  return ktwEmloumentDataArr_.empty() ? 0 : 4;
}

double KTWEmolumentDetailViewController::heightForRow(ui::TableView& /*table*/, ui::IndexPath indexPath) {
  return indexPath.row == 0 ? scaled(249) : ui::kAutomaticRowHeight;
}

std::shared_ptr<ui::TableViewCell> KTWEmolumentDetailViewController::cellForRow(ui::TableView& table,
                                                                              ui::IndexPath indexPath) {
  if (ktwEmloumentDataArr_.empty()) return nullptr;
  const KTWEmolumentDetailModel& slip = ktwEmloumentDataArr_.front();
  if (indexPath.row == 0) {
    auto cell = std::static_pointer_cast<KTWEmolumentDetailPieCell>(
        table.dequeueReusableCell(KTWEmolumentDetailPieCell::kReuseIdentifier));
    cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
    cell->drawCircleWithData(slip);
    return cell;
  }
  auto cell = std::static_pointer_cast<KTWEmolumentDetailCell>(
      table.dequeueReusableCell(KTWEmolumentDetailCell::kReuseIdentifier));
  cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const std::size_t group = std::min<std::size_t>(indexPath.row - 1, 2);
  cell->detailTitleLabel().setText(kGroupTitles[group]);
  setAlignmentRightandLeft(cell->detailTitleLabel());
  cell->showBtn().setHidden(true);
  const KTWEmolumentStatusModel& status = ktwEmloumentStatusArr_[group];
  cell->topRoundBgView().setHidden(!status.showTopRound);
  cell->bottomRoundBgView().setHidden(!status.showDownRound);
  cell->setStatus(status.showDetail, indexPath);
  cell->setModel(slip);
  return cell;
}

void KTWEmolumentDetailViewController::didSelectRow(ui::TableView& table, ui::IndexPath indexPath) {
  table.deselectRow(indexPath, true);
}

}  // namespace business
