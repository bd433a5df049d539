// Message rows: reloading the chat screen's message table over 1,000 mixed
// loaded records (every row height, then the first screen of cells built
// and configured) beside measuring the same bodies directly with the text
// measurer (what the heights cannot do without). Goal: the table at most 2
// times the direct measure. Picture rows are measured apart: their cost is
// reading and decoding the picture file, once per version of the file
// (the picture cache), against decoding every file each time.
//
// Run with UVARLO_SOURCE_DIR pointing at the source tree (the bundle's
// pictures); the chat font is the default 16.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "bench/store_bench_support.h"
#include "chat/chat_message_table.h"
#include "chat/chat_screen_state.h"
#include "chat/render/message_view.h"
#include "chat/render/picture_size_cache.h"
#include "chat/render/talk_session_util.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/ui/image.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"
#include "settings/font_size_util.h"

namespace {

namespace ui = platform::ui;
using chat::RecordPtr;

constexpr int kRecords = 1000;
constexpr int kPictureRows = 200;

class Articles final : public store::RobotAnswer {
 public:
  explicit Articles(std::size_t n) : n_(n) {}
  std::int32_t msgType() const override { return store::kMsgTypeImgtxt; }
  std::size_t imgtxtCount() const override { return n_; }

 private:
  std::size_t n_;
};

const char* const kTexts[] = {
    "好的，下午三点在四楼会议室见",
    "Please review the attached draft before tomorrow's meeting, and send comments by noon.",
    "项目进度：前端已完成 80%，后端接口联调中，预计周五提测。\n风险：测试环境资源不足。",
    "OK",
    "明天的培训改到上午十点，地点不变，请大家准时参加，并带上笔记本电脑。",
    "thanks! 👍",
};
const char* const kFaceTexts[] = {"收到[/wx]", "今天下午三点开会[/r_3]记得带电脑[/bs]", "[/ok][/ok] 没问题"};
const char* const kLinkTexts[] = {"新版说明见 http://intranet.example.com/notes/2024 请查收",
                                  "call me: 13812345678", "https://docs.example.com/a/b?c=d"};

// The bench's home with the user's database and received-files folder, and
// the source tree's bundle for pictures.
struct CellsHome {
  CellsHome() : home("chat-cells", "1001") {
    const char* src = std::getenv("UVARLO_SOURCE_DIR");
    platform::AppHome::setBundleRoot(std::string(src && *src ? src : ".") + "/resources");
    folder = foundation::StringUtil::newRcvFilePath();
    platform::createFolder(folder);
  }
  benchsupport::BenchHome home;
  std::string folder;
};

CellsHome& cellsHome() {
  static CellsHome* h = new CellsHome();
  return *h;
}

RecordPtr baseRecord(int i, std::int32_t type, std::string body) {
  auto r = std::make_shared<store::ConvRecord>();
  r->msgId = i + 1;
  r->conv_id = "2002";
  r->emp_id = i % 2 ? 2002 : 1001;
  r->msg_flag = i % 2;
  r->send_flag = 1;
  r->msg_type = type;
  r->msg_body = std::move(body);
  r->msg_time = std::to_string(1700000000 + i * 60);
  r->isTimeDisplay = i % 5 == 0;
  return r;
}

// Everything but pictures, in a fixed mix.
std::vector<RecordPtr> mixedRecords() {
  cellsHome();
  std::vector<RecordPtr> out;
  for (int i = 0; i < kRecords; ++i) {
    RecordPtr r;
    switch (i % 25) {
      case 0: case 1: case 2: case 3: case 4: case 5: case 6: case 7: case 8: case 9:
        r = baseRecord(i, store::kMsgTypeText, kTexts[i % 6]);
        break;
      case 10: case 11: case 12: r = baseRecord(i, store::kMsgTypeText, kFaceTexts[i % 3]); break;
      case 13: case 14: r = baseRecord(i, store::kMsgTypeText, kLinkTexts[i % 3]); break;
      case 15: case 16:
        r = baseRecord(i, store::kMsgTypeRecord, "voice" + std::to_string(i));
        r->file_size = std::to_string(i % 70);
        r->file_name = "v" + std::to_string(i) + ".amr";
        break;
      case 17: r = baseRecord(i, store::kMsgTypeVideo, "video"); r->file_name = "m.mp4"; break;
      case 18: case 19:
        r = baseRecord(i, store::kMsgTypeFile, "tok" + std::to_string(i));
        r->file_name = i % 4 ? "季度报告.pdf" : "data.xlsx";
        r->file_size = "204800";
        break;
      case 20: {
        r = baseRecord(i, store::kMsgTypeLongMsg, "long" + std::to_string(i));
        r->file_name = "长消息";
        std::string text;
        for (int k = 0; k < 30; ++k) text += kTexts[k % 6];
        files::EncryptFileManege::saveFileWithPath(chat::talkSessionUtil::getLongMsgPath(*r),
                                                   platform::Data(text.begin(), text.end()));
        break;
      }
      case 21: case 22:
        r = baseRecord(i, store::kMsgTypeGroupInfo, "张三邀请李四、王五、赵六加入了群聊，群名称改为“第三季度项目组”");
        break;
      default:
        r = baseRecord(i, store::kMsgTypeImgtxt, "<imgtxt/>");
        break;
    }
    chat::talkSessionUtil::setPropertyOfConvRecord(*r);
    if (r->msg_type == store::kMsgTypeImgtxt) r->robotModel = std::make_shared<Articles>(1 + i % 3);
    out.push_back(r);
  }
  return out;
}

// Picture rows whose thumbnails lie in the received-files folder, sizes
// from 80 × 60 to 400 × 300.
std::vector<RecordPtr> pictureRecords() {
  CellsHome& h = cellsHome();
  std::vector<RecordPtr> out;
  for (int i = 0; i < kPictureRows; ++i) {
    auto r = baseRecord(i, store::kMsgTypePic, "pic" + std::to_string(i));
    const int w = 80 + (i * 37) % 320;
    const int ht = 60 + (i * 53) % 240;
    auto png = ui::Image::blank(w, ht).encodePng();
    platform::atomicWrite(h.folder + "/small" + r->msg_body + ".png",
                          platform::Data(png->begin(), png->end()));
    chat::talkSessionUtil::setPropertyOfConvRecord(*r);
    out.push_back(r);
  }
  return out;
}

// The chat screen's table on a 375 × 667 screen.
struct Screen {
  explicit Screen(std::vector<RecordPtr> records) {
    state.talkType = chat::kTalkTypeSingle;
    state.convRecordArray = std::move(records);
    table = std::make_shared<chat::ChatMessageTable>(state);
    view = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 667), ui::TableViewStyle::Plain);
    table->attach(view);
  }
  std::size_t reload() {
    view->reloadData();
    view->layoutSubviews();
    return view->visibleCells().size();
  }
  chat::ChatScreenState state;
  std::shared_ptr<chat::ChatMessageTable> table;
  std::shared_ptr<ui::TableView> view;
};

// What a body costs to measure by itself: the text at the bubble width in
// its font, a face text laid out as runs, a long message's file read and
// measured; other kinds have fixed sizes.
double measureDirectly(const store::ConvRecord& r) {
  auto measurer = ui::textMeasurer();
  const double width = chat::talkSessionUtil::getTextMaxWidth(r);
  ui::TextLayoutOptions options;
  options.maxWidth = width;
  switch (r.msg_type) {
    case store::kMsgTypeText:
      if (r.isTextPic) {
        return chat::MessageView::getTextMessageViewSize(chat::MessageView::getImageRange(r.msg_body), width).height;
      }
      return measurer->measure(r.msg_body, chat::MessageView::chatFont(), options).height;
    case store::kMsgTypeLongMsg: {
      auto data = files::EncryptFileManege::getDataWithPath(chat::talkSessionUtil::getLongMsgPath(r));
      const std::string text = data ? std::string(data->begin(), data->end()) : r.file_name;
      return measurer->measure(text, chat::MessageView::chatFont(), options).height;
    }
    case store::kMsgTypeGroupInfo:
      options.maxWidth = 375 - 54;
      return measurer->measure(r.msg_body, ui::Font::systemFont(settings::FontSizeUtil::getGroupInfoFontSize()),
                               options)
          .height;
    default: return 0;
  }
}

void BM_TableReloadMixed1000(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  Screen screen(mixedRecords());
  std::size_t cells = 0;
  for (auto _ : state) cells = screen.reload();
  state.counters["cells"] = static_cast<double>(cells);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_TableReloadMixed1000)->Unit(benchmark::kMillisecond);

void BM_HeightsOnlyMixed1000(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  const auto records = mixedRecords();
  for (auto _ : state) {
    double total = 0;
    for (const RecordPtr& r : records) total += chat::talkSessionUtil::getMsgBodyHeight(*r);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_HeightsOnlyMixed1000)->Unit(benchmark::kMillisecond);

void BM_MeasureBodiesDirectlyMixed1000(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  const auto records = mixedRecords();
  for (auto _ : state) {
    double total = 0;
    for (const RecordPtr& r : records) total += measureDirectly(*r);
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_MeasureBodiesDirectlyMixed1000)->Unit(benchmark::kMillisecond);

// Picture rows: the table with the picture cache as it runs (each file
// decoded once), the table with the cache emptied before every reload (a
// decode per row and reload, as without a cache), and decoding every file
// directly.
void BM_TablePictureRows200(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  Screen screen(pictureRecords());
  const bool cold = state.range(0) == 0;
  for (auto _ : state) {
    if (cold) chat::PictureSizeCache::shared().clear();
    benchmark::DoNotOptimize(screen.reload());
  }
  state.SetLabel(cold ? "cache emptied each reload" : "cache kept");
  state.SetItemsProcessed(state.iterations() * kPictureRows);
}
BENCHMARK(BM_TablePictureRows200)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_DecodePicturesDirectly200(benchmark::State& state) {
  platform::RunLoop::setMainThread();
  const auto records = pictureRecords();
  for (auto _ : state) {
    double total = 0;
    for (const RecordPtr& r : records) {
      auto data = files::EncryptFileManege::getDataWithPath(chat::talkSessionUtil::getSmallPicPath(*r));
      auto image = ui::Image::decode(std::span<const std::uint8_t>(data->data(), data->size()));
      total += chat::MessageView::getImageDisplaySize(image->size()).height;
    }
    benchmark::DoNotOptimize(total);
  }
  state.SetItemsProcessed(state.iterations() * kPictureRows);
}
BENCHMARK(BM_DecodePicturesDirectly200)->Unit(benchmark::kMillisecond);

}  // namespace
