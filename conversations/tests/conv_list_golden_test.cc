// Five conversation rows as the list draws them (a pinned chat, a group with
// its member grid, an unsent draft, a mention, 120 unread messages), in the
// shipped bundle's pictures and texts, the pinned fonts and the golden
// device, checked against a golden picture.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "conversations/query_result_cell.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "platform/device_profile.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/table_view.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"

namespace conversations {
namespace {

namespace ui = platform::ui;

// Painted on both layers of a pinned row in willDisplayCell; unpinned rows get white.
constexpr ui::Color kPinnedBackground = ui::Color::rgb255(246, 245, 250);
// 2026-01-01 08:00 in Shanghai, the golden device's zone: the test clock's start.
constexpr long kNow = 1767225600;

// Builds one conversation without touching a store. The same time goes into create_time and, when
// there is a body, the record's msg_time, both as decimal text of Unix seconds.
std::shared_ptr<store::Conversation> row(const std::string& id, std::int32_t type, const std::string& title,
                                         const std::string& body, const std::string& sender, long time) {
  auto conv = std::make_shared<store::Conversation>();
  conv->conv_id = id;
  conv->conv_type = type;
  conv->conv_title = title;
  conv->create_time = std::to_string(time);
  conv->displayTime = true;
  conv->displayRcvMsgFlag = true;
  // Groups keep a null emp; their pictures come from groupLogoEmpArray, filled by the test.
  if (type == store::kConvTypeSingle) {
    conv->emp = std::make_shared<store::Emp>();
    conv->emp->emp_sex = id == "1002" ? 0 : 1;
  }
  // An empty body leaves last_record null, so a caller that goes on to change the record must pass
  // some text.
  if (!body.empty()) {
    conv->last_record = std::make_shared<store::ConvRecord>();
    conv->last_record->msg_body = body;
    conv->last_record->msg_time = std::to_string(time);
    conv->last_record->send_flag = 1;
    conv->last_record->setEmp_name(sender);
  }
  return conv;
}

// Serves as both data source and delegate of the table. Row i of the table is rows[i], so the
// vector has to be filled before reloadData.
class FiveRows : public ui::TableViewDataSource, public ui::TableViewDelegate {
 public:
  std::vector<std::shared_ptr<store::Conversation>> rows;
  std::size_t numberOfRows(ui::TableView& /*table*/, std::size_t /*section*/) override { return rows.size(); }
  double heightForRow(ui::TableView& /*table*/, ui::IndexPath /*indexPath*/) override {
    return QueryResultCell::kRowHeight;
  }
  // Makes a new cell on each call instead of reusing one, so nothing drawn for one conversation
  // can carry over into another. The content goes in last, after the width is set and the subviews
  // are built.
  std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath indexPath) override {
    auto cell = std::make_shared<QueryResultCell>("cellID");
    cell->cellWidth = table.bounds().width();
    cell->initSubView();
    cell->addCustomGesture();
    cell->configCell(*rows[indexPath.row]);
    return cell;
  }
  // As the list does: pinned rows on their own background.
  void willDisplayCell(ui::TableView& /*table*/, ui::TableViewCell& cell, ui::IndexPath indexPath) override {
    // The cast is unchecked; it holds because cellForRow above makes nothing but QueryResultCell.
    auto& c = static_cast<QueryResultCell&>(cell);
    const ui::Color colour = rows[indexPath.row]->isSetTop ? kPinnedBackground : ui::Color::whiteColor();
    c.cellView().setBackgroundColor(colour);
    c.setBackgroundColor(colour);
    c.setSeparatorInset(ui::EdgeInsets{0, 10, 0, 0});
  }
};

class ConvListGoldenTest : public foundation::testing::FoundationTest {
 protected:
  // Built before the test body runs, so fonts, window and table all come up under the golden
  // profile.
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
};

TEST_F(ConvListGoldenTest, FiveRowsMatchTheGolden) {
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });

  auto source = std::make_shared<FiveRows>();
  // Ages are offsets from kNow: 600 seconds gives 07:50 the same day, while further down 86400
  // gives 08:00 on 31 December and 40 days gives 22 November.
  auto pinned = row("1001", store::kConvTypeSingle, "王经理", "下午三点的会改到四点", "王经理", kNow - 600);
  pinned->isSetTop = true;
  // Members carry a picture and nothing else, and their order in the list is the order handed to
  // the grid.
  auto members = [](std::initializer_list<const char*> logos) {
    std::vector<std::shared_ptr<store::Emp>> out;
    for (const char* logo : logos) {
      auto member = std::make_shared<store::Emp>();
      member->logoImage = std::make_shared<ui::Image>(foundation::StringUtil::getImageByResName(logo));
      out.push_back(member);
    }
    return out;
  };
  auto grid = row("2001", store::kConvTypeGroup, "项目组", "明天上午提交方案", "张三", kNow - 3600);
  grid->totalEmpCount = 4;
  grid->groupLogoEmpArray = members({"male", "female", "male", "female"});
  auto draft = row("1002", store::kConvTypeSingle, "李娜", "好的，收到", "李娜", kNow - 86400);
  // The draft sits beside a stored last message, so the picture also fixes how a row with both is
  // drawn.
  draft->lastInput_msg = "周报今晚发你";
  auto mention = row("2002", store::kConvTypeGroup, "产品讨论组", "@我 请看一下新版设计", "王五", kNow - 2 * 86400);
  mention->is_tip_me = true;
  mention->groupLogoEmpArray = members({"female", "male", "male"});
  auto unread = row("1003", store::kConvTypeSingle, "赵六", "[图片]", "赵六", kNow - 40 * 86400);
  // Safe to dereference, as the non-empty body made row() create the record.
  unread->last_record->msg_type = store::kMsgTypePic;
  unread->unread = 120;
  unread->recv_flag = 1;
  source->rows = {pinned, grid, draft, mention, unread};

  auto window = std::make_shared<ui::Window>();
  window->makeKeyAndVisible();
  // Exactly five row heights tall, so every row is visible without scrolling and lands in the
  // snapshot.
  auto table = std::make_shared<ui::TableView>(
      ui::Rect(0, 0, ui::Screen::bounds().width(), 5 * QueryResultCell::kRowHeight), ui::TableViewStyle::Plain);
  table->setDataSource(source);
  table->setDelegate(source);
  foundation::UIAdapterUtil::setPropertyOfTableView(*table);
  window->addSubview(table);
  table->reloadData();
  ui::UIDriver().settle();
  // Stops here if a row is absent, before a partial table is compared with the picture.
  ASSERT_EQ(table->visibleCells().size(), 5u);

  const ui::GoldenResult r = ui::checkGolden(table->snapshot(), "conversations/tests/goldens/five_row_list.png");
  EXPECT_TRUE(r.passed) << r.message;
  // Still reached after a mismatch, because the check above is an EXPECT and not an ASSERT.
  window->setVisible(false);
}

}  // namespace
}  // namespace conversations
