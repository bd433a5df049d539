// One conversation holding every kind of message, sent and received, drawn by
// the chat message table on a 320-point and a 375-point screen (scale 1,
// pinned fonts) against golden pictures: the rows' heights, cells and
// configuration together. Files are not on the device, so pictures, videos
// and files show their placeholders and download states.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "broadcast/robot_answer.h"
#include "chat/chat_message_table.h"
#include "foundation/uvarlo_config.h"
#include "platform/device_profile.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

namespace ui = platform::ui;

struct Kind {
  std::int32_t type;
  const char* body;
  const char* fileName;
  const char* fileSize;
  std::size_t articles;  // image-text and wiki: the articles of its model
};

// Every kind the chat screen draws, each sent and then received.
const Kind kKinds[] = {
    {store::kMsgTypeText, "明天上午九点门店周会", "", "", 0},
    {store::kMsgTypeText, "早上好[/wx]路线整理好了[/r_3]", "", "", 0},
    {store::kMsgTypeText, "路线图在 www.example.com 上，有事打 13912345678", "", "", 0},
    {store::kMsgTypeText, "上周销售周报-+-http://www.example.com/weekly", "", "", 0},
    {store::kMsgTypeText,
     R"({"type":"location","location":{"latitude":"39.9087","longitude":"116.3975","address":"北京市东城区东长安街"}})",
     "", "", 0},
    {store::kMsgTypeText, R"({"type":"cloudFile","FileName":"巡店路线.xlsx","FileUrl":"http://example.com/f","FileSize":52300})",
     "", "", 0},
    {store::kMsgTypePic, "pic0001", "pic0001.png", "48000", 0},
    {store::kMsgTypeRecord, "voice0001", "voice0001.amr", "12", 0},
    {store::kMsgTypeVideo, "video0001", "video0001.mp4", "1048576", 0},
    {store::kMsgTypeFile, "file0001", "门店巡检表.pdf", "204800", 0},
    {store::kMsgTypeLongMsg, "long0001", "关于下季度门店改造的安排如下", "2400", 0},
    {store::kMsgTypeImgtxt, "imgtxt0001", "", "", 2},
    {store::kMsgTypeWiki, "wiki0001", "", "", 1},
};

class ChatKindsGoldenTest : public store::testing::ConvStoreTest {
 protected:
  ChatKindsGoldenTest() { foundation::uVarloConfig::getConfig().setFacePrefix("face"); }

  static std::shared_ptr<broadcast::RobotResponseModel> articles(std::int32_t type, std::size_t n) {
    auto model = std::make_shared<broadcast::RobotResponseModel>();
    model->msgType_ = type;
    for (std::size_t i = 0; i < n; ++i) {
      broadcast::RobotArticle a;
      a.title = i == 0 ? "门店数字化进展" : "新版收银系统上线";
      a.description = "华北区三家门店已完成改造";
      a.url = "http://www.example.com/a" + std::to_string(i);
      model->imgtxtArray.push_back(a);
    }
    return model;
  }

  RecordPtr record(const Kind& kind, bool received, int index) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msgId = 100 + index;
    r->conv_id = "2002";
    r->conv_type = kTalkTypeSingle;
    r->msg_type = kind.type;
    r->msg_body = kind.body;
    r->file_name = kind.fileName;
    r->file_size = kind.fileSize;
    r->msg_flag = received ? 1 : 0;
    r->emp_id = received ? 2002 : 1001;
    r->setEmp_name(received ? "Bob" : "Ada");
    r->send_flag = 1;
    r->msg_time = std::to_string(1767225000 + index * 30);
    if (kind.articles > 0) r->robotModel = articles(kind.type, kind.articles);
    return r;
  }

  // The whole conversation drawn at the screen's width.
  ui::Image draw() {
    ChatScreenState state;
    auto table = std::make_shared<ChatMessageTable>(state);
    const double width = ui::Screen::bounds().size.width;
    auto view = std::make_shared<ui::TableView>(ui::Rect(0, 0, width, 100), ui::TableViewStyle::Plain);
    view->setBackgroundColor(ui::Color::rgb255(240, 240, 240));
    table->attach(view);
    auto notice = std::make_shared<store::ConvRecord>();
    notice->msgId = 99;
    notice->conv_id = "2002";
    notice->msg_type = store::kMsgTypeGroupInfo;
    notice->msg_body = "Ada 邀请 Bob 加入了群聊";
    notice->msg_time = "1767224990";
    notice->msg_flag = 1;
    table->addOneRecord(notice, false);
    int index = 0;
    for (const Kind& kind : kKinds) {
      for (bool received : {false, true}) table->addOneRecord(record(kind, received, index++), false);
    }
    view->reloadData();
    // Tall enough that every row is in view, so every cell is built.
    view->setFrame(ui::Rect(0, 0, width, view->contentSize().height));
    view->layoutIfNeeded();
    EXPECT_EQ(view->visibleCells().size(), state.convRecordArray.size() + 1);
    return view->snapshot();
  }
};

TEST_F(ChatKindsGoldenTest, EveryKindSentAndReceivedAtTwoWidths) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  struct Width {
    platform::DeviceProfile device;
    const char* golden;
  };
  for (Width screen : {Width{platform::DeviceProfile::iPhone5(), "chat-kinds-320.png"},
                        Width{platform::DeviceProfile::iPhone6(), "chat-kinds-375.png"}}) {
    screen.device.scale = 1;  // small goldens; the layout is in points
    platform::ScopedDeviceProfile device(screen.device);
    const ui::GoldenResult r = ui::checkGolden(draw(), std::string("chat/tests/goldens/") + screen.golden);
    EXPECT_TRUE(r.passed) << screen.golden << ": " << r.message;
  }
}

}  // namespace
}  // namespace chat
