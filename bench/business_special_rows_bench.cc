// The heights of 1,000 special-task rows fitted by the table's self-sizing
// rows (each row filled, its constraint chain solved and measured), beside
// measuring the same rows' six texts alone with the text measurer. Goal:
// fitting within 2x of the texts alone: the chain adds little to the text.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"
#include "subapps/business/shell/ui/view_factories.h"
#include "subapps/business/special/special_rows.h"
#include "subapps/business/special/special_status.h"

namespace {

namespace ui = platform::ui;
using business::KTWSpecialModel;

constexpr int kRows = 1000;

std::vector<KTWSpecialModel> tasks() {
  std::vector<KTWSpecialModel> out;
  // Status repeats every 4 rows and sDate every 3, so the combination repeats every 12: row 0 has
  // status 3 with the later date, row 5 has status 4 with the earlier one.
  const char* statuses[] = {"3", "4", "10", "2"};
  for (int i = 0; i < kRows; ++i) {
    KTWSpecialModel m;
    m.status = statuses[i % 4];
    m.taskname = "门店专项任务 " + std::to_string(i);
    m.taskdesc = "按标准检查主通道、端架与橱窗，拍照上传整改前后对比 " + std::to_string(i);
    // These two dates are written in a different form from the slashed ones below.
    // BM_SpecialRowTextsMeasured passes them through specialDay, so a changed form must still suit
    // that function.
    m.startdate = "Mar 1, 2018 09:00:00 AM";
    m.enddate = "Mar 20, 2018 06:00:00 PM";
    // Two days after the end date for every third row (334 of the 1,000), two days before it for
    // the others, so the rows fall on both sides of the end date.
    m.sDate = i % 3 == 0 ? "2018/03/22" : "2018/03/18";
    m.rightReportTime = "2018/03/21";
    m.completeprogress = std::to_string(i % 100);
    m.firstreportscore = "90";
    out.push_back(std::move(m));
  }
  return out;
}

// Data source and delegate in one object, which owns the models. It is made once and serves the
// new table of each iteration.
class Rows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  explicit Rows(std::vector<KTWSpecialModel> models) : models_(std::move(models)) {}
  std::size_t numberOfRows(ui::TableView&, std::size_t) override { return models_.size(); }
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath p) override {
    // The cast is unchecked: it holds because "bench" is registered below with a factory that
    // makes exactly this cell class. Change the two together.
    auto cell = std::static_pointer_cast<business::KTWSpecialTaskTableViewCell>(table.dequeueReusableCell("bench"));
    // A dequeued cell may have shown another row before, so it is filled from the model on every
    // request.
    cell->setCellWithModel(models_[p.row]);
    return cell;
  }
  // Leaves the height to the cell's own constraints. A fixed number here would bypass the fitting
  // that this benchmark times.
  double heightForRow(ui::TableView&, ui::IndexPath) override { return ui::kAutomaticRowHeight; }

 private:
  std::vector<KTWSpecialModel> models_;
};

void BM_SpecialRowHeightsFitted(benchmark::State& state) {
  platform::ScopedManualClock clock;
  platform::ScopedDeviceProfile profile(platform::DeviceProfile::golden());
  ui::ScopedTextMeasurer measurer(std::make_shared<ui::PangoTextMeasurer>());
  auto rows = std::make_shared<Rows>(tasks());
  for (auto _ : state) {
    // A new table per iteration starts with no heights from the last one, so fitting is paid for
    // again each time. Building the table is timed with it.
    ui::TableView table(ui::Rect(0, 0, 375, 600), ui::TableViewStyle::Plain);
    // Cell class, estimate, data source and delegate are all set before reloadData, which relies
    // on them to load the rows.
    table.registerClass("bench", [] { return std::make_shared<business::KTWSpecialTaskTableViewCell>("bench"); });
    table.setEstimatedRowHeight(131);
    table.setDataSource(rows);
    table.setDelegate(rows);
    table.reloadData();
    // The bottom edge of the last row rests on the heights of the 999 rows above it, so asking for
    // it involves the whole column and not just the first screen.
    benchmark::DoNotOptimize(table.rectForRow(ui::IndexPath::forRow(kRows - 1, 0)).maxY());
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_SpecialRowHeightsFitted)->Unit(benchmark::kMillisecond);

void BM_SpecialRowTextsMeasured(benchmark::State& state) {
  platform::ScopedDeviceProfile profile(platform::DeviceProfile::golden());
  ui::ScopedTextMeasurer scoped(std::make_shared<ui::PangoTextMeasurer>());
  const std::vector<KTWSpecialModel> models = tasks();
  const ui::Font small = ui::Font::systemFont(11), title = ui::Font::systemFont(17), body = ui::Font::systemFont(14);
  for (auto _ : state) {
    auto measurer = ui::textMeasurer();
    double total = 0;
    for (const KTWSpecialModel& m : models) {
      // The strings are put together inside the timed loop, so the day, status and overdue helpers
      // count towards this reference as well as the measuring. No layout options are passed, so
      // the measurer's defaults apply.
      total += measurer->measure(business::specialDay(m.startdate) + "至" + business::specialDay(m.enddate), small).height;
      total += measurer->measure(m.taskname, title).height;
      total += measurer->measure(m.taskdesc, body).height;
      total += measurer->measure("任务状态：" + business::getStatusName(m.status), body).height;
      total += measurer->measure("任务进度：" + m.completeprogress + " %", body).height;
      // Measured for every row, whatever its status or dates, which keeps the count at six texts
      // per row.
      total += measurer->measure("已超期" + std::to_string(business::specialOverdueDays(m)) + "天", body).height;
    }
    benchmark::DoNotOptimize(total);
  }
  state.counters["rows"] = kRows;
}
BENCHMARK(BM_SpecialRowTextsMeasured)->Unit(benchmark::kMillisecond);

}  // namespace
