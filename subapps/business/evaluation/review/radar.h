// KTWEvaluationRadar: the scores of an obtained evaluation's questions
// (texts, 0 to 5) as a radar chart: one axis per question, grid polygons
// at half, three quarters and the whole radius, the score polygon, and a
// tappable title "题目 N" beyond each axis's end. Axis j lies j·2π/n + 7.5°
// from upwards, turning left; the radius is half the smaller side less 60
// (× W / 375). Every layout pass rebuilds it; the selected question
// (buttonTag, 100 until a tap: question 1 shows selected) survives. With
// no room (radius ≤ 0) or a single score it draws the titles only. Main
// thread.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/view.h"

namespace business {

class KTWEvaluationRadarDelegate {
 public:
  virtual ~KTWEvaluationRadarDelegate() = default;
  virtual void radarButtonClick(std::int64_t index) = 0;
};

class KTWEvaluationRadar : public platform::ui::View {
 public:
  static constexpr std::int64_t kNoneChosen = 100;
  static constexpr double kTitleWidth = 60;
  static constexpr double kTitleHeight = 21;

  KTWEvaluationRadar() = default;
  const char* className() const override { return "KTWEvaluationRadar"; }

  const std::vector<std::string>& array() const { return array_; }
  void setArray(std::vector<std::string> scores);
  void setDelegate(std::weak_ptr<KTWEvaluationRadarDelegate> delegate) { delegate_ = std::move(delegate); }
  std::int64_t buttonTag() const { return buttonTag_; }

  // The chart's radius for the current bounds.
  double radius() const;
  // The point of axis `j` of `n` at `r` from the centre.
  platform::ui::Point axisPoint(std::size_t j, std::size_t n, double r) const;

  void layoutSubviews() override;
  // A tap on the title of that index.
  void questionButtonClick(int tag);

 private:
  void createBgWithDataArray(const std::vector<std::string>& scores);
  void createButtonWithArray(const std::vector<std::string>& scores, double radius);

  std::vector<std::string> array_;
  std::weak_ptr<KTWEvaluationRadarDelegate> delegate_;
  std::int64_t buttonTag_ = kNoneChosen;
};

}  // namespace business
