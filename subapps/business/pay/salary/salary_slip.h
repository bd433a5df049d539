// KTWEmolumentDetailViewController: the salary slip of one month. On the
// header picture a looping carousel of month cards, newest month first
// (January 2010 on its other side); each swipe that comes to rest fetches
// that month ("wage001") behind the loading overlay, which also holds the
// cards still. Below, the ring chart and the three amount groups of the
// month's slip. Cards are recycled, whatever the number of months; a card
// shows the amounts of its own month's last slip, and a failed or empty
// reply shows no rows and no amounts. The bar view is hidden while the
// screen shows; the header's 返回 leaves every salary screen. Main thread.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/carousel.h"
#include "platform/ui/image_view.h"
#include "platform/ui/table_view.h"
#include "subapps/business/pay/records/pay_records.h"
#include "subapps/business/pay/salary/salary_views.h"
#include "subapps/business/shell/ui/shell_screens.h"

namespace business {

// The month carousel (scripted runs reach it by its tag).
inline constexpr int kEmolumentCarouselTag = 1162;

class KTWEmolumentDetailViewController : public KTWRootViewController,
                                         public platform::ui::CarouselDataSource,
                                         public platform::ui::CarouselDelegate,
                                         public platform::ui::TableViewDataSource,
                                         public platform::ui::TableViewDelegate {
 public:
  static constexpr char kClassName[] = "KTWEmolumentDetailViewController";
  const char* className() const override { return kClassName; }

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

  // The months, computed once from today (getEmolumentTime).
  const std::vector<std::string>& ktwEmloumentDetailMonthArray();
  const std::vector<KTWEmolumentDetailModel>& ktwEmloumentDataArr() const { return ktwEmloumentDataArr_; }
  const std::vector<KTWEmolumentStatusModel>& ktwEmloumentStatusArr() const { return ktwEmloumentStatusArr_; }
  platform::ui::Carousel* scrollw() const { return scrollw_.get(); }
  platform::ui::TableView* ktwEmloumentDetailTabelView() const { return table_.get(); }
  platform::ui::Button* backButton() const { return backButton_.get(); }
  // The month whose slip is being fetched or shown last.
  const std::string& shownMonth() const { return shownMonth_; }

  void requestForEmolumentWithTime(const std::string& month);
  void backBtnClick();

  // ---- Carousel ----
  std::size_t numberOfPages(platform::ui::Carousel& carousel) override;
  platform::ui::Size pageSize(platform::ui::Carousel& carousel) override;
  std::shared_ptr<platform::ui::View> pageView(platform::ui::Carousel& carousel, std::size_t index) override;
  void willShowRecycledPage(platform::ui::Carousel& carousel, platform::ui::View& page, std::size_t index) override;
  void didComeToRest(platform::ui::Carousel& carousel, std::size_t index) override;

  // ---- Table ----
  std::size_t numberOfRows(platform::ui::TableView& table, std::size_t section) override;
  std::shared_ptr<platform::ui::TableViewCell> cellForRow(platform::ui::TableView& table,
                                                          platform::ui::IndexPath indexPath) override;
  double heightForRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;
  void didSelectRow(platform::ui::TableView& table, platform::ui::IndexPath indexPath) override;

 private:
  void ktwEmolumentDetailVCUIConfig();
  void createTopView();
  void createTableView();
  // Heading and amounts of a card for a month, from this screen's results.
  void showMonthOn(KTWEmolumentScollItemView& card, std::size_t index);
  void refreshCards();

  std::vector<std::string> months_;
  bool monthsMade_ = false;
  std::vector<KTWEmolumentDetailModel> ktwEmloumentDataArr_;
  std::vector<KTWEmolumentStatusModel> ktwEmloumentStatusArr_;
  // The last slip of each month fetched here.
  std::map<std::string, KTWEmolumentDetailModel> slips_;
  std::string shownMonth_;
  std::shared_ptr<platform::ui::ImageView> ktwEmloumentDetailTopImage_;
  std::shared_ptr<platform::ui::Carousel> scrollw_;
  std::shared_ptr<platform::ui::TableView> table_;
  std::shared_ptr<platform::ui::Button> backButton_;
};

}  // namespace business
