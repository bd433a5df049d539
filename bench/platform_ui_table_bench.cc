// Table view layout while scrolling: the cost per offset change must not
// grow with the number of rows (only the rows entering and leaving are
// touched, found by binary search over running row totals). Reloading, which
// asks every row's height as the phone does, is linear by design and is
// measured alongside for contrast.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/runloop.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"

namespace {

using platform::ui::FakeTextMeasurer;
using platform::ui::IndexPath;
using platform::ui::Rect;
using platform::ui::ScopedTextMeasurer;
using platform::ui::TableView;
using platform::ui::TableViewCell;
using platform::ui::TableViewCellStyle;
using platform::ui::TableViewDataSource;
using platform::ui::TableViewDelegate;
using platform::ui::TableViewStyle;

class Rows : public TableViewDataSource, public TableViewDelegate {
 public:
  explicit Rows(std::size_t n) : n_(n) {}
  std::size_t numberOfRows(TableView&, std::size_t) override { return n_; }
  std::shared_ptr<TableViewCell> cellForRow(TableView& t, IndexPath p) override {
    auto cell = t.dequeueReusableCell("row");
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "row");
    cell->textLabel().setText("Row " + std::to_string(p.row));
    cell->detailTextLabel().setText("Detail");
    return cell;
  }
  double heightForRow(TableView&, IndexPath p) override { return p.row % 3 == 0 ? 64 : 44; }

 private:
  std::size_t n_;
};

struct Fixture {
  explicit Fixture(std::size_t rows) : rows(std::make_shared<Rows>(rows)) {
    platform::RunLoop::setMainThread();
    table = std::make_shared<TableView>(Rect(0, 0, 320, 568), TableViewStyle::Plain);
    table->setDataSource(this->rows);
    table->setDelegate(this->rows);
    table->reloadData();
    table->layoutIfNeeded();
  }
  ScopedTextMeasurer measurer{std::make_shared<FakeTextMeasurer>()};
  std::shared_ptr<Rows> rows;
  std::shared_ptr<TableView> table;
};

void BM_TableScrollLayout(benchmark::State& state) {
  Fixture f(static_cast<std::size_t>(state.range(0)));
  const double end = f.table->contentSize().height - 568;
  double y = 0;
  for (auto _ : state) {
    // A step of a little under a row: most steps move one row in and out.
    y += 41;
    if (y > end) y = 0;
    f.table->setContentOffset({0, y});
    f.table->layoutIfNeeded();
  }
  state.counters["rows"] = static_cast<double>(state.range(0));
}
BENCHMARK(BM_TableScrollLayout)->Arg(1000)->Arg(100000);

void BM_TableJumpLayout(benchmark::State& state) {
  // Jumps far each time: every visible row is replaced.
  Fixture f(static_cast<std::size_t>(state.range(0)));
  const double end = f.table->contentSize().height - 568;
  double y = 0;
  for (auto _ : state) {
    y += end / 7.3;
    if (y > end) y -= end;
    f.table->setContentOffset({0, y});
    f.table->layoutIfNeeded();
  }
}
BENCHMARK(BM_TableJumpLayout)->Arg(1000)->Arg(100000);

void BM_TableReload(benchmark::State& state) {
  Fixture f(static_cast<std::size_t>(state.range(0)));
  for (auto _ : state) {
    f.table->reloadData();
    f.table->layoutIfNeeded();
  }
}
BENCHMARK(BM_TableReload)->Arg(1000)->Arg(100000);

}  // namespace
