// What other features hand the chat screen: a record appended to the shown
// list (table reloaded, scrolled to the end when asked, a missing record
// ignored) and stored records whose sending the file and upload code take
// over (by default the chat's own transfers).
#include <gtest/gtest.h>

#include "chat/talk_session_view_controller.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view.h"
#include "store/conv_record.h"

namespace chat {
namespace {

namespace ui = platform::ui;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

class TalkSessionSeamsTest : public foundation::testing::FoundationTest {
 protected:
  ~TalkSessionSeamsTest() override { talk()->resetForTesting(); }
  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static RecordPtr record(std::int32_t msgId, std::int32_t sendFlag = 2) {
    auto r = std::make_shared<store::ConvRecord>();
    r->msgId = msgId;
    r->send_flag = sendFlag;
    return r;
  }
};

TEST_F(TalkSessionSeamsTest, AnAddedRecordEndsTheListAndTheTableScrollsToIt) {
  talk()->view()->setFrame(ui::Rect(0, 0, 320, 200));
  ui::TableView& table = *talk()->chatTableView;
  table.setFrame(ui::Rect(0, 0, 320, 200));
  for (int i = 1; i <= 10; ++i) talk()->convRecordArray.push_back(record(i));
  table.reloadData();

  auto added = record(11);
  talk()->addOneRecord(added, false);
  EXPECT_EQ(table.numberOfRowsInSection(0), 12u);  // the loading row and 11 records
  EXPECT_EQ(table.contentOffset().y, 0);
  talk()->addOneRecord(nullptr, true);
  EXPECT_EQ(talk()->convRecordArray.size(), 11u);
  talk()->addOneRecord(record(12), true);
  EXPECT_EQ(talk()->convRecordArray[10], added);
  EXPECT_EQ(table.numberOfRowsInSection(0), 13u);
  EXPECT_GT(table.contentSize().height, 200);
  EXPECT_EQ(table.contentOffset().y, table.contentSize().height - 200);
}

TEST_F(TalkSessionSeamsTest, StoredRecordsGoToTheInstalledSenders) {
  std::vector<std::string> handed;
  auto pic = record(7, 2);
  auto file = record(8, 6);
  // Nothing installed: the chat's own transfers take them (chat_transfers_test).
  talk()->setFileUploader([&](const RecordPtr& r) { handed.push_back("upload " + std::to_string(r->msgId)); });
  talk()->setForwardFileSender([&](const RecordPtr& r) { handed.push_back("file " + std::to_string(r->msgId)); });
  talk()->prepareUploadFileWithFileRecord(pic);
  talk()->sendForwardFileMsg(file);
  talk()->sendForwardFileMsg(nullptr);
  EXPECT_EQ(handed, (std::vector<std::string>{"upload 7", "file 8"}));
}

}  // namespace
}  // namespace chat
