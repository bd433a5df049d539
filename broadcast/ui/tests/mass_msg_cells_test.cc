// The mass-message cells: heights from the body sizes the renderer measures
// (one line, 40 and 41 points, long voice, a tall text), the header counts,
// the body's place in a reused cell, the base cell's inset by system
// version, the tagged views the renderer fills, and the chat's rows made
// through the installed slot (taps only on new cells).
#include "broadcast/ui/mass_msg_cells.h"

#include <gtest/gtest.h>

#include <string>

#include "chat/chat_seams.h"
#include "chat/history/chat_history_view.h"
#include "chat/render/message_view.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/device_profile.h"
#include "platform/ui/alert.h"
#include "platform/ui/button.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"
#include "platform/ui/text_measurer.h"
#include "settings/font_size_util.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;
using store::ConvRecord;

// Checks the mass-message cells on their own and as rows made through the functions that
// installMassChatRows puts into the chat. A record is measured first, by massCellHeight or
// heightForRecord, which stores the body's size in it; configuring the cell then places the body
// from that size, so the order matters in every test that fills a cell. A fake text measurer with
// known line heights makes the sizes exact, and views are found by their tags. Tests that install
// rows clear them again at the end, as they are shared by the whole program.
class MassMsgCellsTest : public foundation::testing::FoundationTest {
 protected:
  void SetUp() override {
    FoundationTest::SetUp();
    // With 20-point lines a text's height is 20 times its number of lines, so two lines land
    // exactly on the 40-point limit the height test needs.
    measurer_->setLineHeight(chatFontSize(), 20);
  }
  static double chatFontSize() { return chat::MessageView::chatFont().pointSize(); }
  // A sent mass record of `type` to 5 recipients, none replied yet.
  static std::shared_ptr<ConvRecord> massRecord(int type, std::string body, std::string fileSize = "") {
    // msg_flag and the reply count are left at their defaults, which the tests read as a sent
    // message with 0 replies. For a voice message file_size holds the length in seconds.
    auto r = std::make_shared<ConvRecord>();
    r->recordType = kMassRecordType;
    r->msg_type = type;
    r->msg_body = std::move(body);
    r->file_size = std::move(fileSize);
    r->mass_total_emp_count = 5;
    return r;
  }
  // `lines` lines of the chat font at the mass text width (W − 40 = 335).
  static std::string linesOfText(int lines) {
    // The fake measurer makes a character half the font size wide. One character more than the
    // full lines before it starts the last line: at 16 points a line holds 335 / 8 = 41, so two
    // lines take 42. `lines` has to be at least 1.
    const int perLine = static_cast<int>((375 - 40) / (chatFontSize() * 0.5));
    return std::string(static_cast<std::size_t>(perLine * (lines - 1) + 1), 'x');
  }
  static ui::View* tagged(ui::TableViewCell& cell, int tag) { return cell.contentView().viewWithTag(tag); }

  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  // fake_ has to come before the two members below, which are initialised from it. It owns the
  // measurer; measurer_ is only a plain pointer for changing line heights during a test.
  std::shared_ptr<ui::FakeTextMeasurer> fake_ = std::make_shared<ui::FakeTextMeasurer>();
  ui::ScopedTextMeasurer scoped_{fake_};
  ui::FakeTextMeasurer* measurer_ = fake_.get();
};

TEST_F(MassMsgCellsTest, HeightsFollowTheBodyHeights) {
  struct Case {
    const char* what;
    double body;
    double height;
  } cases[] = {{"a short body", 20, 120}, {"just under 40", 39.5, 120}, {"exactly 40", 40, 120},
               {"41", 41, 121},            {"200", 200, 280}};
  // The height is the body plus 80, but at least 120. A body of 39.5 would give 119.5 and is
  // raised to 120, 40 gives 120 exactly, and 41 is the first case to grow, to 121.
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(MassTextCell::getHeightByBodyHeight(c.body), c.height) << c.what;

  auto oneLine = massRecord(store::kMsgTypeText, "收到请回复");
  EXPECT_DOUBLE_EQ(massCellHeight(*oneLine), 120) << "one line";
  auto twoLines = massRecord(store::kMsgTypeText, linesOfText(2));
  EXPECT_DOUBLE_EQ(massCellHeight(*twoLines), 120) << "two 20-point lines: a 40-point body";
  // Two lines of 20.5 make 41, one point over the limit. The text is the same as before, but a new
  // record is measured with the new line height.
  measurer_->setLineHeight(chatFontSize(), 20.5);
  auto twoTaller = massRecord(store::kMsgTypeText, linesOfText(2));
  EXPECT_DOUBLE_EQ(massCellHeight(*twoTaller), 121) << "a 41-point body";
  // Measuring leaves the size in the record, where configureCell finds it.
  EXPECT_DOUBLE_EQ(twoTaller->msgSize().height, 41);

  // The voice button grows by 2.8 points a second from 50 and stops at 60 seconds: 60 × 2.8 + 50 =
  // 218, and 75 seconds get the same width. The height is 44 + 80 = 124.
  for (const char* seconds : {"60", "75"}) {
    auto voice = massRecord(store::kMsgTypeRecord, "tok", seconds);
    EXPECT_DOUBLE_EQ(massCellHeight(*voice), 124) << seconds << " s";
    EXPECT_EQ(voice->msgSize(), (ConvRecord::Size{218, 44})) << seconds << " s";
  }
}

TEST_F(MassMsgCellsTest, HeaderCountsAndBodyPlaceOfAReusedCell) {
  EXPECT_EQ(MassTextCell::headerText(5, 0), "5位接收者，0位已回复");

  MassTextCell cell;
  // No table sizes this cell, so it gets its frame and layout by hand before it is configured.
  cell.setFrame(ui::Rect(0, 0, 375, 120));
  cell.layoutIfNeeded();
  auto shortText = massRecord(store::kMsgTypeText, "收到请回复");
  // Called for its effect on the record, not for the result: without it msgSize would not be set
  // when the cell places the body.
  massCellHeight(*shortText);
  cell.configureCell(*shortText);
  auto* header = dynamic_cast<ui::Label*>(tagged(cell, masstag::kHeaderLabel));
  ASSERT_TRUE(header);
  EXPECT_EQ(header->text(), "5位接收者，0位已回复");
  // The pointers to the header and the body are kept across the second configureCell on purpose: a
  // reused cell has to move and refill the same views.
  ui::View* body = tagged(cell, masstag::kBody);
  ASSERT_TRUE(body);
  const double h = shortText->msgSize().height;
  // With one 20-point line the body starts at 60 + (60 − 20) / 2 = 80.
  EXPECT_DOUBLE_EQ(body->frame().y(), 60 + (60 - h) / 2) << "centred in the band from 60 to 120";

  // The same cell for a text 10 lines (200 points) high.
  auto tall = massRecord(store::kMsgTypeText, linesOfText(10));
  tall->mass_reply_emp_count = 2;
  EXPECT_DOUBLE_EQ(massCellHeight(*tall), 280);
  cell.configureCell(*tall);
  // A body too tall for the band is no longer centred and starts at the fixed 71. It ends at 271,
  // 9 points above the cell's bottom at 280.
  EXPECT_DOUBLE_EQ(body->frame().y(), 71);
  EXPECT_DOUBLE_EQ(body->frame().height(), 200);
  EXPECT_EQ(header->text(), "5位接收者，2位已回复");
  ui::View* text = body->viewWithTag(masstag::kText);
  ASSERT_TRUE(text);
  EXPECT_FALSE(text->isHidden());
  EXPECT_EQ(dynamic_cast<ui::Label*>(text)->textColor(), ui::Color::rgb255(51, 51, 51))
      << "the user's own text is dark on the white row";
  EXPECT_EQ(tall->msg_flag, 0) << "the record keeps its direction";
}

TEST_F(MassMsgCellsTest, ContentViewIsInsetFromSystemSevenOn) {
  struct Case {
    const char* version;
    double x;
    double width;
  } cases[] = {{"6.1", 0, 375}, {"7.0", 10, 355}, {"9.0", 10, 355}};
  for (const auto& c : cases) {
    auto profile = platform::DeviceProfile::golden();
    profile.systemVersion = c.version;
    // The version has to be in force before the cell is made and laid out, as the inset depends on
    // it.
    platform::ScopedDeviceProfile device(profile);
    MassRecordCell cell;
    cell.setFrame(ui::Rect(0, 0, 375, 124));
    cell.setNeedsLayout();
    cell.layoutIfNeeded();
    EXPECT_DOUBLE_EQ(cell.contentView().frame().x(), c.x) << c.version;
    // The inset of 10 is taken from both sides: 375 − 20 = 355.
    EXPECT_DOUBLE_EQ(cell.contentView().frame().width(), c.width) << c.version;
  }
}

TEST_F(MassMsgCellsTest, CellsHoldTheTaggedViewsTheRendererFills) {
  struct Expect {
    std::shared_ptr<ui::TableViewCell> cell;
    int tag;
    int parent;  // 0: the content view
    const char* kind;
  };
  auto text = std::make_shared<MassTextCell>();
  auto longMsg = std::make_shared<LongMsgCell>();
  auto pic = std::make_shared<MassPicCell>();
  auto voice = std::make_shared<MassRecordCell>();
  // The views shared by the kinds are checked on the text cell, and the other cells add only the
  // ones of their own kind.
  const Expect cases[] = {
      {text, masstag::kHeaderButton, 0, "UIButton"},     {text, masstag::kHeaderLabel, 0, "UILabel"},
      {text, masstag::kBody, 0, "UIView"},               {text, masstag::kSpinner, masstag::kBody, "UIActivityIndicatorView"},
      {text, masstag::kText, masstag::kBody, "UILabel"}, {text, masstag::kFaceText, masstag::kBody, "TextMessageView"},
      {text, masstag::kLinkText, masstag::kBody, "TextLinkView"},
      {longMsg, masstag::kText, masstag::kBody, "UILabel"},
      {pic, masstag::kPic, masstag::kBody, "UIImageView"},
      {voice, masstag::kVoice, masstag::kBody, "UIButton"},
      {voice, masstag::kVoiceIcon, masstag::kVoice, "UIImageView"},
      {voice, masstag::kVoiceSeconds, masstag::kVoice, "UILabel"}};
  for (const auto& c : cases) {
    ui::View* view = tagged(*c.cell, c.tag);
    ASSERT_TRUE(view) << c.cell->className() << " " << c.tag;
    EXPECT_STREQ(view->className(), c.kind) << c.cell->className() << " " << c.tag;
    ui::View* parent = c.parent == 0 ? &c.cell->contentView() : tagged(*c.cell, c.parent);
    // A search by tag goes through all levels, so finding the view does not prove where it sits.
    // Its direct parent is compared too.
    EXPECT_EQ(view->superview(), parent) << c.cell->className() << " " << c.tag;
  }
  EXPECT_EQ(tagged(*text, masstag::kHeaderButton)->frame(), ui::Rect(0, 1, 355, 60));
  EXPECT_EQ(tagged(*text, masstag::kHeaderLabel)->frame(), ui::Rect(10, 0, 335, 60));
  // Until a record is configured the body has its place but no size.
  EXPECT_EQ(tagged(*text, masstag::kBody)->frame(), ui::Rect(10, 71, 0, 0));

  // The header band spans the content width of each device.
  for (const auto& [device, w] : {std::pair{platform::DeviceProfile::iPhone5(), 320.0},
                                  std::pair{platform::DeviceProfile::iPhone6Plus(), 414.0}}) {
    platform::ScopedDeviceProfile shown(device);
    MassPicCell cell;
    // The cell gets no frame here, so the widths of the header come from the device profile when
    // the cell is made.
    EXPECT_EQ(tagged(cell, masstag::kHeaderButton)->frame(), ui::Rect(0, 1, w - 20, 60)) << w;
    EXPECT_EQ(tagged(cell, masstag::kHeaderLabel)->frame(), ui::Rect(10, 0, w - 40, 60)) << w;
  }

  // A voice of 12 s: the button takes the body's size, the length shows.
  auto clip = massRecord(store::kMsgTypeRecord, "tok", "12");
  massCellHeight(*clip);
  voice->configureCell(*clip);
  // Below the 60-second limit the width follows the length: 12 × 2.8 + 50 = 83.6.
  EXPECT_EQ(tagged(*voice, masstag::kVoice)->frame().size.width, 12 * 2.8 + 50);
  EXPECT_EQ(dynamic_cast<ui::Label*>(tagged(*voice, masstag::kVoiceSeconds))->text(), "12\"");
}

// The history view's collaborator, counting the taps it is asked to attach.
struct CountingHistoryMedia : chat::ChatHistoryMediaPort {
  int common = 0, pictures = 0, voices = 0;
  // The hooks count how often a tap is to be attached to a cell, not how often one is made, and
  // they attach nothing. They hold a plain `this`, so the object has to outlive every use of them.
  chat::ChatCellHooks cellHooks() override {
    chat::ChatCellHooks hooks;
    hooks.addCommonGesture = [this](ui::TableViewCell&) { ++common; };
    hooks.addSingleTapToPicViewOfCell = [this](ui::TableViewCell&) { ++pictures; };
    hooks.addPlayAudioToCell = [this](ui::TableViewCell&) { ++voices; };
    return hooks;
  }
  void autoDownloadSmallPic(ui::TableViewCell&, const RecordPtr&) override {}
  void downloadFile(std::int32_t, ui::TableViewCell*) override {}
  void downloadResumeFile(std::int32_t, ui::TableViewCell*) override {}
  void attachDownloadProgress(const RecordPtr&, ui::View*) override {}
  void attachUploadProgress(const RecordPtr&, ui::View*) override {}
  void detachDownloadProgress(const RecordPtr&) override {}
  void enterLargePhotoesViewWithCurrentConvRecord(const RecordPtr&) override {}
  void openRecentContacts() override {}
  bool stopPlayAudio() override { return false; }
  void playbackQueueStopped(const platform::Notification&) override {}
  void empStatusChange(const platform::Notification&) override {}
  void alertViewClickedButtonAtIndex(ui::AlertView&, int) override {}
};

TEST_F(MassMsgCellsTest, HistoryViewRowsTakeItsCollaboratorsTaps) {
  installMassChatRows();
  auto history = chat::ChatHistoryView::getTalkSession();
  auto media = std::make_shared<CountingHistoryMedia>();
  // With its collaborator and its table set, the history view supplies the taps for rows of that
  // table. The next test sets neither, and there the same functions put a tap on the header
  // themselves.
  history->setMedia(media);
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 600), ui::TableViewStyle::Plain);
  history->chatTableView = table;
  const auto rows = chat::chatRowWork().massRows;
  for (int type : {store::kMsgTypeText, store::kMsgTypePic, store::kMsgTypeRecord}) {
    auto record = massRecord(type, "abc", "3");
    // Measured before the cell is made, as the chat does, so the record has its size.
    rows.heightForRecord(*record);
    auto cell = rows.cellForRecord(*table, *record);
    ASSERT_TRUE(cell);
    // The counting hooks add no recognizer, so one found here would have come from somewhere else.
    EXPECT_TRUE(tagged(*cell, masstag::kHeaderButton)->gestureRecognizers().empty()) << "not the chat screen's tap";
  }
  // Three cells were made, so the header's hook ran three times, while the picture and voice hooks
  // each ran only for their own type.
  EXPECT_EQ(media->common, 3) << "the reply count's tap, on every kind";
  EXPECT_EQ(media->pictures, 1);
  EXPECT_EQ(media->voices, 1);
  // The history view and the installed rows are shared, so both are put back, or the next test
  // would get this test's collaborator.
  history->resetForTesting();
  chat::setChatRowWork({});
}

TEST_F(MassMsgCellsTest, ChatRowsMakeTheCellOfTheKindWithTapsOnNewCellsOnly) {
  installMassChatRows();
  const auto rows = chat::chatRowWork().massRows;
  ASSERT_TRUE(rows.cellForRecord && rows.heightForRecord);
  auto table = std::make_shared<ui::TableView>(ui::Rect(0, 0, 375, 600), ui::TableViewStyle::Plain);
  struct Case {
    int type;
    const char* cell;
  } cases[] = {{store::kMsgTypeText, "MassTextCell"},
               {store::kMsgTypePic, "MassPicCell"},
               {store::kMsgTypeRecord, "MassRecordCell"},
               {store::kMsgTypeLongMsg, "LongMsgCell"},
               {store::kMsgTypeFile, "MassTextCell"}};
  // A file has no cell of its own and falls back to the text cell. No table has shown these cells,
  // so none can be reused and each has to be a new one with exactly one tap on its header.
  for (const auto& c : cases) {
    auto record = massRecord(c.type, "abc", "3");
    EXPECT_TRUE(rows.heightForRecord(*record)) << c.cell;
    auto cell = rows.cellForRecord(*table, *record);
    ASSERT_TRUE(cell) << c.cell;
    EXPECT_STREQ(cell->className(), c.cell);
    EXPECT_EQ(cell->reuseIdentifier(), massCellReuseIdentifier(*record));
    EXPECT_EQ(tagged(*cell, masstag::kHeaderButton)->gestureRecognizers().size(), 1u) << c.cell;
  }
  // A table showing one picture row, loaded twice: the second load takes
  // the first cell from the reuse queue.
  struct OnePictureRow : ui::TableViewDataSource {
    std::shared_ptr<ConvRecord> record;
    MassCellGestures gestures;
    // Keeps the cells in the order they were handed out, so that the two loads can be compared by
    // pointer.
    std::vector<std::shared_ptr<ui::TableViewCell>> shown;
    std::size_t numberOfRows(ui::TableView&, std::size_t) override { return 1; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath) override {
      // Here too the size has to be in the record before the cell is filled.
      massCellHeight(*record);
      shown.push_back(massCellForRecord(t, *record, gestures));
      return shown.back();
    }
  };
  auto source = std::make_shared<OnePictureRow>();
  source->record = massRecord(store::kMsgTypePic, "abc");
  int made = 0;
  // Only the header's tap is given and the others stay unset. The counter runs once for each cell
  // that is made new.
  source->gestures.header = [&made](ui::TableViewCell&) { ++made; };
  table->setDataSource(source);
  table->reloadData();
  table->layoutIfNeeded();
  // The second load returns the visible cell to the reuse queue, and the layout after it asks for
  // the row again. That makes two requests in total.
  table->reloadData();
  table->layoutIfNeeded();
  ASSERT_EQ(source->shown.size(), 2u);
  EXPECT_EQ(source->shown[1], source->shown[0]) << "dequeued";
  // A recognizer added on every load would pile up on a reused cell, and one tap would then act
  // several times.
  EXPECT_EQ(made, 1) << "a dequeued cell gets no second tap";
  EXPECT_TRUE(tagged(*source->shown[0], masstag::kPic)->isUserInteractionEnabled()) << "the picture takes taps";
  chat::setChatRowWork({});
}

}  // namespace
}  // namespace broadcast
