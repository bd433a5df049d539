// Constraint layout costs, each measured against its goal and reported as a
// ratio counter:
// - 200 self-sizing rows of 12 constraints each (reload and lay out the
//   table) at most 3 × the same rows laid out from precomputed frames (the
//   cell only assigns stored frames, the table stored heights: "ratio" ≤ 3);
//   the cost against frames computed in code at layout time (heights from
//   the measured text, the cell placing its parts in layoutSubviews) is
//   reported beside it ("ratio_to_frames_in_code");
// - after one constant changes, re-solving a screen of 20 such groups (240
//   constraints) at most 0.2 × solving it from scratch ("ratio" ≤ 0.2).
// Text is measured by the fake measurer. Times are the thread's CPU time, so
// other work on a shared machine does not blur them.
#include <benchmark/benchmark.h>

#include <chrono>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/runloop.h"
#include "platform/ui/label.h"
#include "platform/ui/layout_constraints.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"

namespace {

using namespace platform::ui;  // NOLINT: a benchmark of this one layer

// The calling thread's CPU time.
struct Clock {
  using duration = std::chrono::nanoseconds;
  using time_point = std::chrono::time_point<Clock, duration>;
  static time_point now() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
  }
};

constexpr std::size_t kRows = 200;
constexpr std::size_t kGroups = 20;
constexpr double kWidth = 375;

std::string detailText(std::size_t row) {
  std::string s;
  for (std::size_t i = 0; i < 5 + (row % 10) * 8; ++i) s += i ? " word" : "word";
  return s;
}

// An icon, a title beside it, a wrapping description under both and a band
// closing the group: 12 constraints, the group's top on `top`'s attribute.
struct Group {
  std::shared_ptr<View> icon = std::make_shared<View>();
  std::shared_ptr<Label> title = std::make_shared<Label>();
  std::shared_ptr<Label> detail = std::make_shared<Label>();
  std::shared_ptr<View> band = std::make_shared<View>();
  std::shared_ptr<platform::ui::LayoutConstraint> iconTop;

  void add(View& parent) {
    title->setFont(platform::ui::Font::systemFont(15));
    detail->setFont(platform::ui::Font::systemFont(14));
    detail->setNumberOfLines(0);
    for (const std::shared_ptr<View>& v : {icon, std::shared_ptr<View>(title), std::shared_ptr<View>(detail), band})
      parent.addSubview(v);
  }
  void constrain(View& parent, View& top, LayoutAttribute topAttribute, bool closeOnParent) {
    iconTop = platform::ui::constrain(*icon).make([&](ConstraintMaker& m) {
      m.top().equalTo(top, topAttribute).offset(10);
      m.left().equalTo(parent).offset(10);
      m.width().height().equalTo(20);
    })[0];
    platform::ui::constrain(*title).make([&](ConstraintMaker& m) {
      m.left().equalTo(*icon, LayoutAttribute::Right).offset(5);
      m.centerY().equalTo(*icon);
    });
    platform::ui::constrain(*detail).make([&](ConstraintMaker& m) {
      m.left().equalTo(*title);
      m.right().equalTo(parent).offset(-10);
      m.top().equalTo(*icon, LayoutAttribute::Bottom).offset(10);
    });
    platform::ui::constrain(*band).make([&](ConstraintMaker& m) {
      m.top().equalTo(*detail, LayoutAttribute::Bottom).offset(10);
      m.height().equalTo(10);
      if (closeOnParent)
        m.bottom().equalTo(parent);
      else
        m.width().equalTo(parent);
    });
  }
  void fill(std::size_t row) {
    title->setText("Row " + std::to_string(row));
    detail->setText(detailText(row));
  }
};

enum class Mode { Constraints, Computed, Fixed };

// The frames the constraints give, worked out by hand.
double detailHeight(const Label& detail, double width) { return detail.sizeThatFits({width - 45, 0}).height; }

class GroupCell : public TableViewCell {
 public:
  explicit GroupCell(Mode mode) : TableViewCell(TableViewCellStyle::Default, "group"), mode_(mode) {
    g.add(contentView());
    if (mode == Mode::Constraints) g.constrain(contentView(), contentView(), LayoutAttribute::Top, true);
  }
  void layoutSubviews() override {
    TableViewCell::layoutSubviews();
    if (mode_ == Mode::Fixed) {
      g.icon->setFrame((*frames)[0]);
      g.title->setFrame((*frames)[1]);
      g.detail->setFrame((*frames)[2]);
      g.band->setFrame((*frames)[3]);
    } else if (mode_ == Mode::Computed) {
      const double w = contentView().bounds().width();
      g.icon->setFrame(Rect(10, 10, 20, 20));
      const platform::ui::Size t = g.title->sizeThatFits({0, 0});
      g.title->setFrame(Rect(35, 20 - t.height / 2, t.width, t.height));
      const double h = detailHeight(*g.detail, w);
      g.detail->setFrame(Rect(35, 40, w - 45, h));
      g.band->setFrame(Rect(0, 50 + h, w, 10));
    }
  }
  Group g;
  const std::vector<Rect>* frames = nullptr;

 private:
  Mode mode_;
};

class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  explicit Rows(Mode mode) : mode_(mode) {}
  std::size_t numberOfRows(TableView&, std::size_t) override { return kRows; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
    auto cell = std::static_pointer_cast<GroupCell>(t.dequeueReusableCell("group"));
    if (!cell) cell = std::make_shared<GroupCell>(mode_);
    cell->g.fill(p.row);
    if (mode_ == Mode::Fixed) cell->frames = &frames[p.row];
    cell->setNeedsLayout();
    return cell;
  }
  double heightForRow(TableView&, IndexPath p) override {
    switch (mode_) {
      case Mode::Constraints:
        return kAutomaticRowHeight;
      case Mode::Computed:
        measuring_.setText(detailText(p.row));
        return 60 + detailHeight(measuring_, kWidth);
      case Mode::Fixed:
        break;
    }
    return heights[p.row];
  }

  std::vector<std::vector<Rect>> frames;
  std::vector<double> heights;

 private:
  Mode mode_;
  Label measuring_;
};

struct Table {
  explicit Table(std::shared_ptr<Rows> r) : rows(std::move(r)) {
    table = std::make_shared<TableView>(Rect(0, 0, kWidth, 200.0 * kRows), TableViewStyle::Plain);
    table->setEstimatedRowHeight(100);
    table->setDataSource(rows);
    table->setDelegate(rows);
  }
  double layOut() {
    const auto start = Clock::now();
    table->reloadData();
    table->layoutIfNeeded();
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  std::shared_ptr<Rows> rows;
  std::shared_ptr<TableView> table;
};

void BM_SelfSizingRowsAgainstPrecomputedFrames(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  ScopedTextMeasurer measurer{std::make_shared<FakeTextMeasurer>()};
  Table sizing(std::make_shared<Rows>(Mode::Constraints));
  sizing.layOut();
  Table computed(std::make_shared<Rows>(Mode::Computed));
  computed.layOut();
  // The frames and heights the constraints gave, for rows that only set them.
  auto fixedRows = std::make_shared<Rows>(Mode::Fixed);
  for (std::size_t r = 0; r < kRows; ++r) {
    auto* cell = static_cast<GroupCell*>(sizing.table->cellForRow({0, r}));
    auto* other = static_cast<GroupCell*>(computed.table->cellForRow({0, r}));
    if (!cell || !other || cell->g.band->frame().maxY() != other->g.band->frame().maxY()) {
      state.SkipWithError("the frames in code differ from the constraints'");
      return;
    }
    fixedRows->frames.push_back(
        {cell->g.icon->frame(), cell->g.title->frame(), cell->g.detail->frame(), cell->g.band->frame()});
    fixedRows->heights.push_back(sizing.table->rectForRow({0, r}).height());
  }
  Table fixed(fixedRows);
  fixed.layOut();
  double sizingMs = 0, computedMs = 0, fixedMs = 0;
  for (auto _ : state) {
    sizingMs += sizing.layOut();
    computedMs += computed.layOut();
    fixedMs += fixed.layOut();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["self_sizing_ms"] = sizingMs / n;
  state.counters["frames_in_code_ms"] = computedMs / n;
  state.counters["fixed_frames_ms"] = fixedMs / n;
  state.counters["ratio"] = sizingMs / fixedMs;  // goal: at most 3
  state.counters["ratio_to_frames_in_code"] = sizingMs / computedMs;
}
BENCHMARK(BM_SelfSizingRowsAgainstPrecomputedFrames)->Unit(benchmark::kMillisecond);

// Groups stacked in one view, each under the one before.
struct Screen {
  Screen() {
    root = std::make_shared<View>(Rect(0, 0, kWidth, 200.0 * kGroups));
    groups.resize(kGroups);
    for (std::size_t i = 0; i < kGroups; ++i) {
      groups[i].add(*root);
      groups[i].fill(i);
      if (i == 0)
        groups[i].constrain(*root, *root, LayoutAttribute::Top, false);
      else
        groups[i].constrain(*root, *groups[i - 1].band, LayoutAttribute::Bottom, false);
    }
  }
  std::shared_ptr<View> root;
  std::vector<Group> groups;
};

void BM_ReSolveAfterOneConstantAgainstAFullSolve(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  ScopedTextMeasurer measurer{std::make_shared<FakeTextMeasurer>()};
  Screen kept;
  kept.root->layoutIfNeeded();
  double fullMs = 0, resolveMs = 0;
  double offset = 10;
  for (auto _ : state) {
    Screen fresh;  // built untimed; its first pass is the full solve
    auto start = Clock::now();
    fresh.root->layoutIfNeeded();
    fullMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    offset = offset == 10 ? 11 : 10;
    start = Clock::now();
    kept.groups[kGroups / 2].iconTop->setConstant(offset);
    kept.root->layoutIfNeeded();
    resolveMs += std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["full_solve_ms"] = fullMs / n;
  state.counters["resolve_ms"] = resolveMs / n;
  state.counters["ratio"] = resolveMs / fullMs;  // goal: at most 0.2
}
BENCHMARK(BM_ReSolveAfterOneConstantAgainstAFullSolve)->Unit(benchmark::kMillisecond);

}  // namespace
