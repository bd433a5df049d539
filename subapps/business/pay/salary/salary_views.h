// The salary slip's views:
// - KTWEmolumentScollItemView: one month's card of the carousel (heading,
//   actual pay on the top panel, total salary on the bottom panel);
// - KTWEmolumentDetailCell: an amount-group row (title, amount, the
//   group's items filled but kept collapsed) of the framed block;
// - KTWEmolumentDetailPieCell: the ring of where the total salary goes
//   (actual pay, income tax, the rest), over two guide circles, and its
//   legend.
// An amount the slip lacks shows as "--". Sizes "scaled" are of a
// 375-point-wide screen. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/image_view.h"
#include "platform/ui/index_path.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "subapps/business/pay/records/pay_records.h"

namespace business {

// "¥ %@元" and "%@元" with an amount, "--" in its place when absent.
std::string cardAmountText(const KTWEmolumentDetailModel::Amount& amount);
std::string rowAmountText(const KTWEmolumentDetailModel::Amount& amount);
// A text's leading decimal number (after spaces; sign, digits, fraction),
// none when it has none.
std::optional<double> leadingNumber(const std::string& text);

class KTWEmolumentScollItemView : public platform::ui::View {
 public:
  KTWEmolumentScollItemView(const platform::ui::Rect& frame, const std::string& text);
  const char* className() const override { return "KTWEmolumentScollItemView"; }

  platform::ui::Label& titleLabel() { return *titleLabel_; }
  platform::ui::Label& actualAmountTitleLabel() { return *actualAmountTitleLabel_; }
  platform::ui::Label& totalTitleLabel() { return *totalTitleLabel_; }
  platform::ui::Label& actualAmountTitleTextLabel() { return *actualAmountTitleTextLabel_; }
  platform::ui::Label& totalTitleTextLabel() { return *totalTitleTextLabel_; }

  // The month the card stands for (six digits), set by its owner.
  const std::string& month() const { return month_; }
  void setMonth(std::string month) { month_ = std::move(month); }
  // The two amounts of a slip, or both empty for none.
  void fillAmounts(const KTWEmolumentDetailModel* slip);

 private:
  void ktwEmolumentScollItemUIConfigWith(const std::string& text);
  std::shared_ptr<platform::ui::Label> titleLabel_, actualAmountTitleLabel_, totalTitleLabel_,
      actualAmountTitleTextLabel_, totalTitleTextLabel_;
  std::string month_;
};

class KTWEmolumentDetailCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWEmolumentDetailCell";
  static constexpr int kItemLines = 7;
  explicit KTWEmolumentDetailCell(const std::string& reuseIdentifier = kReuseIdentifier);
  const char* className() const override { return "KTWEmolumentDetailCell"; }

  platform::ui::Label& detailTitleLabel() { return *detailTitleLabel_; }
  platform::ui::Label& detailContentLabel() { return *detailContentLabel_; }
  platform::ui::ImageView& showBtn() { return *showBtn_; }
  platform::ui::View& topRoundBgView() { return *topRoundBgView_; }
  platform::ui::View& bottomRoundBgView() { return *bottomRoundBgView_; }
  platform::ui::View& detailView() { return *detailView_; }
  bool showDetail() const { return showDetail_; }
  const std::optional<platform::ui::IndexPath>& index() const { return index_; }

  // Records the row; the row stays collapsed whatever the flag.
  void setStatus(bool showDetail, platform::ui::IndexPath index);
  // Fills the group of the recorded row (row 1 total salary, 2 income tax,
  // any other the other deductions).
  void setModel(const KTWEmolumentDetailModel& model);
  void setDetailLabelWithIndex(const std::optional<platform::ui::IndexPath>& index);
  void prepareForReuse() override;

 private:
  void ktwEmolumentDetailCellUIConfig();
  void ktwEmolumentDetailCellLayout();

  bool showDetail_ = false;
  std::optional<platform::ui::IndexPath> index_;
  KTWEmolumentDetailModel model_;
  std::shared_ptr<platform::ui::Label> detailTitleLabel_, detailContentLabel_;
  std::shared_ptr<platform::ui::ImageView> showBtn_;
  std::shared_ptr<platform::ui::View> topRoundBgView_, bottomRoundBgView_, topRoundView_, bottomRoundView_, detailView_,
      lineBottom_, lineLeft_, lineRight_;
  std::vector<std::shared_ptr<platform::ui::Label>> names_, values_;
};

// Where the ring's arcs start and end (radians, clockwise from the right):
// actual pay from `start` to `actualEnd`, income tax on to `taxEnd`, the
// rest back to `start`.
struct SalaryRing {
  double start = 0;
  double actualEnd = 0;
  double taxEnd = 0;
};
// The arcs for a slip; none (guide circles only) unless the total, the
// actual pay, the tax, "sbgjj" and the other deductions are all given and
// the total has a leading number other than 0.
std::optional<SalaryRing> salaryRingFor(const KTWEmolumentDetailModel& slip);

class KTWEmolumentDetailPieCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWEmolumentDetailPieCell";
  // The arcs' colours, also the legend's.
  static constexpr const char* kArcColours[3] = {"5ab2ef", "e5d00d", "db6aaa"};
  static constexpr double kArcSeconds = 15;
  explicit KTWEmolumentDetailPieCell(const std::string& reuseIdentifier = kReuseIdentifier);
  const char* className() const override { return "KTWEmolumentDetailPieCell"; }

  platform::ui::View& pieBgView() { return *pieBgView_; }
  // The legend's colour bars, in order.
  const std::vector<std::shared_ptr<platform::ui::View>>& legendBars() const { return legendBars_; }
  // Drops the earlier drawing, draws the guide circles and, when the slip
  // allows, the three arcs, each stroked in over 15 / 2π s.
  void drawCircleWithData(const KTWEmolumentDetailModel& slip);

 private:
  void ktwEmolumentDetailPieCellUIConfig();
  std::shared_ptr<platform::ui::View> pieBgView_;
  std::vector<std::shared_ptr<platform::ui::View>> legendBars_;
};

}  // namespace business
