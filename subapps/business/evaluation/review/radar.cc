/*
 * Builds a radar chart from shape layers and title buttons. New scores are stored and a layout is
 * requested; the layout pass then clears the old drawing, places the titles and adds the grid and
 * the score area, all measured from the current bounds by the same two geometry helpers. A tap
 * works outside that path: it switches the selected flags in place, records the index for the next
 * rebuild and tells the delegate.
 */
#include "subapps/business/evaluation/review/radar.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <numbers>

#include "platform/ui/layer.h"
#include "subapps/business/shell/ui/value_categories.h"
#include "subapps/business/shell/ui/view_factories.h"

namespace business {

namespace ui = platform::ui;

namespace {

constexpr double kTurn = std::numbers::pi / 24;  // 7.5° off each axis

// The score on the chart's scale (0…1), kept to six decimals.
double normalised(const std::string& score) {
  // Text that atof cannot read counts as 0 and lands in the centre; "3.75" gives 0.75. Nothing is
  // clamped, so "6" gives 1.2, beyond the outer grid line.
  char text[64];
  std::snprintf(text, sizeof text, "%f", std::atof(score.c_str()) / 5);
  return std::atof(text);
}

}  // namespace

void KTWEvaluationRadar::setArray(std::vector<std::string> scores) {
  array_ = std::move(scores);
  setNeedsLayout();
}

// The 60 leaves a margin for the titles: bounds of 375 × 300 at scale 1 give 150 − 60 = 90.
double KTWEvaluationRadar::radius() const {
  const ui::Rect b = bounds();
  return std::min(b.width(), b.height()) / 2 - scaled(60);
}

// n must not be 0, as it divides the angle. y grows downwards, so subtracting the cosine makes 0°
// point up. For n = 4, axis 1 is at 97.5°: left of the centre and slightly below it.
ui::Point KTWEvaluationRadar::axisPoint(std::size_t j, std::size_t n, double r) const {
  const ui::Rect b = bounds();
  const double theta = static_cast<double>(j) * 2 * std::numbers::pi / static_cast<double>(n) + kTurn;
  return {b.width() / 2 - r * std::sin(theta), b.height() / 2 - r * std::cos(theta)};
}

void KTWEvaluationRadar::layoutSubviews() {
  ui::View::layoutSubviews();
  createBgWithDataArray(array_);
}

void KTWEvaluationRadar::createBgWithDataArray(const std::vector<std::string>& scores) {
  removeAllSublayers();
  // The titles are removed here because createButtonWithArray, which otherwise clears them, is not
  // reached.
  if (scores.empty()) {
    while (!subviews().empty()) subviews().back()->removeFromSuperview();
    return;
  }
  const double r = radius();
  createButtonWithArray(scores, r);
  // No room, or one axis (its polygons are single points): titles only.
  if (r <= 0 || scores.size() < 2) return;
  const std::size_t n = scores.size();
  // distances must hold one entry for each of the n axes; it is indexed unchecked.
  auto polygon = [&](const std::vector<double>& distances) {
    ui::Path path;
    for (std::size_t j = 0; j < n; ++j) {
      const ui::Point p = axisPoint(j, n, distances[j]);
      if (j == 0) {
        path.moveTo(p);
      } else {
        path.lineTo(p);
      }
    }
    path.close();
    auto layer = std::make_shared<ui::ShapeLayer>();
    layer->setPath(std::move(path));
    layer->setLineWidth(scaled(1));
    layer->setLineJoin(ui::LineJoin::Bevel);
    return layer;
  };
  for (int k = 2; k <= 4; ++k) {
    // r * k is a double before the division, so no fraction is lost: r = 90 gives 45, 67.5 and 90.
    auto grid = polygon(std::vector<double>(n, r * k / 4));
    grid->setFillColor(std::nullopt);
    grid->setStrokeColor(colorWithHexString("ecc231"));
    addSublayer(grid);
  }
  std::vector<double> distances;
  for (const std::string& score : scores) distances.push_back(r * normalised(score));
  // Added after the grid so that it lies over it; the 0.65 alpha lets the lines show through.
  auto area = polygon(distances);
  area->setFillColor(colorWithHexString("#eb4646", 0.65));
  area->setStrokeColor(std::nullopt);
  addSublayer(area);
}

void KTWEvaluationRadar::createButtonWithArray(const std::vector<std::string>& scores, double r) {
  while (!subviews().empty()) subviews().back()->removeFromSuperview();
  const ui::Rect b = bounds();
  for (std::size_t i = 0; i < scores.size(); ++i) {
    const ui::Point p = axisPoint(i, scores.size(), r);
    const int tag = static_cast<int>(i);
    // The titles live only as this view's subviews.
    auto button = KTWUtilities::buttonWithTitle("题目 " + std::to_string(i + 1), 14, "000000", "eb4646",
                                                static_cast<unsigned>(i), [this, tag] { questionButtonClick(tag); });
    button->setSelected(buttonTag_ == kNoneChosen ? i == 0 : buttonTag_ == tag);
    // Moves the title's centre outwards by half its width, so its inner edge meets the axis's end:
    // p.x = 175 left of the centre gives a frame from 115 to 175.
    const double x = p.x > b.width() / 2 ? p.x + kTitleWidth / 2 : p.x - kTitleWidth / 2;
    const double y = p.y > b.height() / 2 ? p.y + 10 : p.y - 10;
    button->setFrame(ui::Rect(x - kTitleWidth / 2, y - kTitleHeight / 2, kTitleWidth, kTitleHeight));
    addSubview(button);
  }
}

// Needs no layout pass. A tag that matches no title leaves buttonTag_ as it was, yet the delegate
// is still told.
void KTWEvaluationRadar::questionButtonClick(int tag) {
  for (const auto& sub : subviews()) {
    auto* button = dynamic_cast<ui::Button*>(sub.get());
    if (!button) continue;
    if (button->tag() == tag) {
      button->setSelected(true);
      buttonTag_ = tag;
    } else if (button->isSelected()) {
      button->setSelected(false);
    }
  }
  if (auto d = delegate_.lock()) d->radarButtonClick(tag);
}

}  // namespace business
