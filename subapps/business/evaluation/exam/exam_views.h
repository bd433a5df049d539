// The performance examination's views: the table header (avatar, position,
// rank with its coloured place and "名"), the expandable score row (业绩,
// 重点事项, 红线管理: score, weight, rank and, expanded, the first detail item)
// and the score graph (every holder's total score as a filled curve drawing
// itself, the user's own score marked by a bubble). Sizes are for a
// 375-point screen and scale with its width. Main thread.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/geometry.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/layer.h"
#include "platform/ui/table_view.h"
#include "subapps/business/evaluation/records/evaluation_records.h"

namespace business {

class KTWExamineMainTableHeaderView : public platform::ui::View {
 public:
  // Null: no ranking yet (the rank label hidden).
  KTWExamineMainTableHeaderView(const platform::ui::Rect& frame, const KTWExamineModel* model);
  const char* className() const override { return "KTWExamineMainTableHeaderView"; }
  void layoutSubviews() override;

  platform::ui::View& examineGrayBg() const { return *examineGrayBg_; }
  platform::ui::ImageView& examineAvatar() const { return *examineAvatar_; }
  platform::ui::Label& examinePositionLabel() const { return *examinePositionLabel_; }
  platform::ui::Label& examineRankLabel() const { return *examineRankLabel_; }
  platform::ui::Label& examineOtherLabel() const { return *examineOtherLabel_; }

 private:
  void examineMainTableHeaderViewUIConfigWithData(const KTWExamineModel* model);
  void examineMainTableHeaderViewLayout();

  std::shared_ptr<platform::ui::View> examineGrayBg_;
  std::shared_ptr<platform::ui::ImageView> examineAvatar_;
  std::shared_ptr<platform::ui::Label> examinePositionLabel_;
  std::shared_ptr<platform::ui::Label> examineRankLabel_;
  std::shared_ptr<platform::ui::Label> examineOtherLabel_;
};

class KTWExamineMainTableViewCell : public platform::ui::TableViewCell {
 public:
  static constexpr char kReuseIdentifier[] = "KTWExamineMainViewController";
  KTWExamineMainTableViewCell();
  const char* className() const override { return "KTWExamineMainTableViewCell"; }

  platform::ui::ImageView& examineCellImage() const { return *examineCellImage_; }
  platform::ui::Label& examineCellTopLabel() const { return *examineCellTopLabel_; }
  platform::ui::ImageView& examineCellfoldImage() const { return *examineCellfoldImage_; }
  platform::ui::Label& examineCellScoreLabel() const { return *examineCellScoreLabel_; }
  platform::ui::Label& examineCellWeightLabel() const { return *examineCellWeightLabel_; }
  platform::ui::Label& examineCellRankLabel() const { return *examineCellRankLabel_; }
  platform::ui::View& examineCellGrayView() const { return *examineCellGrayView_; }
  platform::ui::Label& examineCellDescribeLabel() const { return *examineCellDescribeLabel_; }
  platform::ui::Label& examineCellTaskLabel() const { return *examineCellTaskLabel_; }
  platform::ui::Label& examineCellRealCompleteLabel() const { return *examineCellRealCompleteLabel_; }

  // Row 0 业绩, 1 重点事项, 2 红线管理.
  void setCellWithModel(const KTWExamineDetailModel& model, std::size_t row);
  // "1" expanded; anything else collapsed.
  void setShowDetail(const std::string& flag);
  const std::string& showDetail() const { return showDetail_; }
  bool expanded() const { return showDetail_ == "1"; }
  void updateConstraints() override;

 private:
  void ktwExamineMainCellUIConfig();
  void ktwExamineMainCellLayout();

  std::string showDetail_;
  std::shared_ptr<platform::ui::ImageView> examineCellImage_;
  std::shared_ptr<platform::ui::Label> examineCellTopLabel_;
  std::shared_ptr<platform::ui::ImageView> examineCellfoldImage_;
  std::shared_ptr<platform::ui::Label> examineCellScoreLabel_;
  std::shared_ptr<platform::ui::Label> examineCellWeightLabel_;
  std::shared_ptr<platform::ui::Label> examineCellRankLabel_;
  std::shared_ptr<platform::ui::View> examineCellGrayView_;
  std::shared_ptr<platform::ui::Label> examineCellDescribeLabel_;
  std::shared_ptr<platform::ui::Label> examineCellTaskLabel_;
  std::shared_ptr<platform::ui::Label> examineCellRealCompleteLabel_;
};

// Where the graph puts each sorted score on a view of `size` (the screen
// width scales the bottom margin): x spread from edge to edge (one score:
// the centre), y from the score's whole part. Ascending.
std::vector<platform::ui::Point> examineGraphPoints(const std::vector<double>& scores, platform::ui::Size size,
                                                    double screenWidth);
// "80分" for 80 (no decimals, "." whatever the locale).
std::string examineBubbleText(double score);

class KTWExamineLineGraph : public platform::ui::View {
 public:
  static constexpr char kStrokeAnimationKey[] = "strokeEndAnimation";
  static constexpr double kStrokeSeconds = 5;
  // Scores as the server wrote them (texts or numbers); own: the user's.
  KTWExamineLineGraph(const platform::ui::Rect& frame, const std::vector<std::string>& scores,
                      const std::string& personalScore);
  const char* className() const override { return "KTWExamineLineGraph"; }

  const std::vector<platform::ui::Point>& points() const { return points_; }
  const std::vector<std::shared_ptr<platform::ui::ImageView>>& bubbles() const { return bubbles_; }
  platform::ui::ShapeLayer& lineLayer() const { return *line_; }

 private:
  void createLineGraphWithArr(const std::vector<std::string>& scores, const std::string& personalScore);
  platform::ui::Path createPathWithArray(const std::vector<std::string>& scores, const std::string& personalScore);
  void addBubbleAtPoint(platform::ui::Point point, double personalScore);

  std::vector<platform::ui::Point> points_;
  std::vector<std::shared_ptr<platform::ui::ImageView>> bubbles_;
  std::shared_ptr<platform::ui::ShapeLayer> line_;
};

}  // namespace business
