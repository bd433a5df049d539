// The file rows: the state views of both variants by send and download
// state, the source texts, the two modes' frames and the expiry toast.
#include "files/ui/file_assistant_cells.h"

#include <gtest/gtest.h>

#include "foundation/localized_strings.h"
#include "foundation/tests/foundation_test_env.h"
#include "platform/format.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/window.h"

namespace files {
namespace {

using foundation::StringUtil::getLocalizableString;

// Fixture whose helpers reach a row's subviews through their tags alone, so a test depends on the
// tag constants and on the concrete view type behind each tag.
class FileAssistantCellsTest : public foundation::testing::FoundationTest {
 protected:
  // A picker row: the assistant's row plus the state icon.
  std::shared_ptr<FileAssistantListCell> pickerCell() {
    // The icon has to be in the content view before the picker's configuring call runs, because
    // that call sets the image on whatever view carries the state icon tag.
    auto cell = std::make_shared<FileAssistantListCell>();
    auto icon = std::make_shared<ui::ImageView>();
    icon->setTag(kFileCellStateIconTag);
    cell->contentView().addSubview(icon);
    return cell;
  }
  // Precondition: the tag belongs to a view already in the row, since the pointer is dereferenced
  // directly.
  static ui::View& tagged(ui::TableViewCell& cell, int tag) { return *cell.contentView().viewWithTag(tag); }
  static std::string text(ui::TableViewCell& cell, int tag) {
    // A cast to a reference throws std::bad_cast when the tagged view is not a label, so a changed
    // view type fails the test instead of yielding a wrong text.
    return dynamic_cast<ui::Label&>(tagged(cell, tag)).text();
  }
  static std::string buttonTitle(ui::TableViewCell& cell) {
    return dynamic_cast<ui::Button&>(tagged(cell, kFileCellDownloadButtonTag)).currentTitle();
  }
};

// What a row shows: time and source, the progress view (by its alpha), the
// download button, the expiry text, and the picker's icon.
std::string describeFileRow(ui::TableViewCell& cell, bool picker) {
  auto& content = cell.contentView();
  // Looks the view up anew on each call, so the answer follows the row's present state.
  auto hidden = [&](int tag) { return content.viewWithTag(tag)->isHidden(); };
  std::string out;
  // Time and source count as one unit: "+time" needs both visible, and hiding either one gives
  // "-time".
  out += hidden(kFileCellTimeTag) || hidden(kFileCellSourceTag) ? "-time" : "+time";
  // Progress is judged by alpha and not by the hidden flag, so a row that switched the view off
  // through isHidden alone would still read "+progress".
  out += content.viewWithTag(kFileCellProgressTag)->alpha() > 0 ? " +progress" : " -progress";
  out += hidden(kFileCellDownloadButtonTag) ? " -button" : " +button";
  out += hidden(kFileCellStateTag) ? " -expired" : " +expired";
  if (picker) {
    auto* icon = dynamic_cast<ui::ImageView*>(content.viewWithTag(kFileCellStateIconTag));
    // A visible icon whose image has no name yields a bare "icon:", which differs from " -icon"
    // for a hidden one. The picker's uploading case relies on that difference.
    out += hidden(kFileCellStateIconTag) ? " -icon" : " icon:" + icon->image().name();
  }
  return out;
}

TEST_F(FileAssistantCellsTest, AssistantVariantByState) {
  // The title is checked apart from the button's visibility. For {1, 1, 3, true} the button is
  // hidden, yet its title must still be "file_stop".
  const struct {
    int msgFlag, sendFlag, downloadFlag;
    bool edit;
    const char* shown;
    const char* title;
  } cases[] = {
      {1, 1, 0, false, "+time -progress +button -expired", "download"},
      {1, 1, 4, false, "+time -progress +button -expired", "download"},
      {1, 1, 5, false, "+time -progress +button -expired", "download"},
      {1, 1, 1, false, "+time -progress +button -expired", "file_browse"},
      {1, 1, 3, false, "-time +progress +button -expired", "file_stop"},
      // Expired: no button, also outside selection mode.
      {1, 1, 6, false, "+time -progress -button +expired", ""},
      // A sent file being uploaded shows its progress instead of time and source.
      {0, 2, 2, false, "-time +progress +button -expired", ""},
      // Selection mode never shows the button or the progress.
      {1, 1, 3, true, "+time -progress -button -expired", "file_stop"},
      {0, 2, 2, true, "+time -progress -button -expired", ""},
      {1, 1, 0, true, "+time -progress -button -expired", "download"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(
        platform::format("msg %d send %d download %d edit %d", {c.msgFlag, c.sendFlag, c.downloadFlag, c.edit}));
    // A new cell for each case keeps one state from leaking into the next, which matters because
    // some states leave views as they were.
    FileAssistantListCell cell;
    store::ConvRecord r;
    r.msg_type = store::kMsgTypeFile;
    r.msg_flag = c.msgFlag;
    r.send_flag = c.sendFlag;
    r.download_flag = c.downloadFlag;
    // The mode is applied first and the record's state second, with the same edit value passed to
    // both calls.
    FileAssistantListCell::configureCell(cell, c.edit);
    FileAssistantUtil::configureFileResumeDownOrUpLoadSateLabelCell(cell, r, c.edit);
    EXPECT_EQ(describeFileRow(cell, false), c.shown);
    // An empty title in the table means the title is not checked, not that it must be empty.
    if (*c.title) {
      EXPECT_EQ(buttonTitle(cell), getLocalizableString(c.title));
    }
    if (c.downloadFlag == 6) {
      EXPECT_EQ(text(cell, kFileCellStateTag), getLocalizableString("file_has_expired"));
    }
  }
}

TEST_F(FileAssistantCellsTest, DownloadStateTwoKeepsWhatTheRowShowed) {
  // One cell serves both calls on purpose: the second call must leave the result of the first in
  // place.
  FileAssistantListCell cell;
  store::ConvRecord r;
  r.msg_flag = 1;
  r.download_flag = 3;
  FileAssistantUtil::configureFileResumeDownOrUpLoadSateLabelCell(cell, r, false);
  // For a received message, state 2 changes nothing. The row therefore still shows the progress
  // and stop title that state 3 gave it; on a fresh cell this check would say nothing about
  // keeping them.
  r.download_flag = 2;
  FileAssistantUtil::configureFileResumeDownOrUpLoadSateLabelCell(cell, r, false);
  EXPECT_EQ(describeFileRow(cell, false), "-time +progress +button -expired");
  EXPECT_EQ(buttonTitle(cell), getLocalizableString("file_stop"));
}

TEST_F(FileAssistantCellsTest, PickerVariantByState) {
  // The last two cases differ only in send flag: with download state 2, send flag 5 gives the
  // expired text and no icon, while 2 gives progress. States 0 and 4 share an icon, but 5 has its
  // own.
  const struct {
    int msgFlag, sendFlag, downloadFlag;
    const char* shown;
  } cases[] = {
      {1, 1, 0, "+time -progress +button -expired icon:file_download"},
      {1, 1, 4, "+time -progress +button -expired icon:file_download"},
      {1, 1, 1, "+time -progress +button -expired icon:view_file"},
      {1, 1, 5, "+time -progress +button -expired icon:re_download_btn"},
      {1, 1, 3, "-time +progress +button -expired icon:file_stop_btn"},
      {1, 1, 6, "+time -progress -button +expired -icon"},
      // A sent file the server lost: expired whatever its download state.
      {0, 5, 2, "+time -progress -button +expired -icon"},
      {0, 2, 2, "-time +progress +button -expired icon:"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(platform::format("msg %d send %d download %d", {c.msgFlag, c.sendFlag, c.downloadFlag}));
    auto cell = pickerCell();
    store::ConvRecord r;
    r.msg_flag = c.msgFlag;
    r.send_flag = c.sendFlag;
    r.download_flag = c.downloadFlag;
    // This variant takes no edit argument, so its table has no selection mode cases.
    FileAssistantUtil::configureChooseFileResumeDownOrUpLoadSateLabelCell(*cell, r);
    EXPECT_EQ(describeFileRow(*cell, true), c.shown);
  }
}

TEST_F(FileAssistantCellsTest, SourceTextByDirectionAndConversationKind) {
  // Conversation type 1 selects the group text and 0 the single one; message flag 1 selects the
  // received wording and 0 the sent one.
  const struct {
    int msgFlag, convType;
    const char* key;
  } cases[] = {
      {1, 1, "file_source_group_rec"},
      {1, 0, "file_source_single_rec"},
      {0, 0, "file_source_single_send"},
      {0, 1, "file_source_group_send"},
  };
  for (const auto& c : cases) {
    store::ConvRecord r;
    r.msg_flag = c.msgFlag;
    r.conv_type = c.convType;
    r.conv_title = "门店周会";
    FileAssistantListCell cell;
    FileAssistantUtil::configureFileResumeDownOrUpLoadSateLabelCell(cell, r, false);
    const std::string expected = platform::format(getLocalizableString(c.key), {"门店周会"});
    // Guards the comparison below. If the localized text had no placeholder, the title would be
    // missing from both sides and the equality would still hold.
    EXPECT_NE(expected.find("门店周会"), std::string::npos) << c.key;
    EXPECT_EQ(text(cell, kFileCellSourceTag), expected) << c.key;
  }
}

TEST_F(FileAssistantCellsTest, RowContentAndModesMoveTheViews) {
  FileAssistantListCell cell;
  store::ConvRecord r;
  r.file_name = "季度报表.xlsx";
  r.file_size = "3221225472";  // 3 GiB: wider than 32 bits
  r.msgTimeDisplay = "12:30";
  r.isChosen = true;
  // The overload taking a record fills in the contents; the one taking a bool, used further down,
  // moves and hides views for the mode.
  FileAssistantListCell::configureCell(cell, r);
  EXPECT_EQ(text(cell, kFileCellNameTag), "季度报表.xlsx");
  // 3221225472 / 1073741824 = 3, shown with two decimals. The byte count is above 2147483647, so
  // parsing it into a signed 32-bit integer would not give this text.
  EXPECT_EQ(text(cell, kFileCellSizeTag), "3.00G");
  EXPECT_EQ(text(cell, kFileCellTimeTag), "12:30");
  // The image follows from the file name's extension, here xlsx.
  EXPECT_EQ(dynamic_cast<ui::ImageView&>(tagged(cell, kFileCellIconTag)).image().name(), "chat_files_excel");
  EXPECT_EQ(dynamic_cast<ui::Button&>(tagged(cell, kFileCellSelectButtonTag)).currentImage().name(), "Selection_01_ok");

  FileAssistantListCell::configureCell(cell, true);
  // Selection mode shifts the icon 60 points to the right, from x 9 to x 69, and shows the select
  // button.
  EXPECT_EQ(tagged(cell, kFileCellIconTag).frame().origin.x, 69);
  EXPECT_EQ(tagged(cell, kFileCellSizeTag).frame(), ui::Rect(124, 29, 60, 16));
  EXPECT_FALSE(tagged(cell, kFileCellSelectButtonTag).isHidden());
  EXPECT_TRUE(tagged(cell, kFileCellDownloadButtonTag).isHidden());
  // Going back on the same cell has to undo each change of selection mode, as a row that lives
  // through a mode switch would otherwise keep its shifted frames.
  FileAssistantListCell::configureCell(cell, false);
  EXPECT_EQ(tagged(cell, kFileCellIconTag).frame().origin.x, 9);
  EXPECT_TRUE(tagged(cell, kFileCellSelectButtonTag).isHidden());
  EXPECT_FALSE(tagged(cell, kFileCellDownloadButtonTag).isHidden());
}

TEST_F(FileAssistantCellsTest, ToastsOverlapAndEachGoesAfterSevenTenths) {
  // The window is 568 high. One host view fills it and the other is only 400 high, starting at y
  // 64, which gives the two placements checked below.
  auto window = std::make_shared<ui::Window>(ui::Rect(0, 0, 320, 568));
  window->makeKeyAndVisible();
  auto screen = std::make_shared<ui::View>(ui::Rect(0, 0, 320, 568));
  auto shorter = std::make_shared<ui::View>(ui::Rect(0, 64, 320, 400));
  window->addSubview(screen);
  window->addSubview(shorter);

  auto first = FileAssistantUtil::showFileNonexistViewInView(*screen, false);
  // With 20 points left free on either side, a 320 wide view leaves 280 for the toast.
  EXPECT_EQ(first->frame(), ui::Rect(20, 120, 280, 44));
  EXPECT_EQ(first->titleLabel().text(), getLocalizableString("file_has_expired_tips"));
  // Timeline: the first toast appears at 0 and goes at 0.7, the second appears at 0.4 and goes at
  // 1.1. The checks fall at 0.4, 0.7 and 1.1.
  platform::VirtualTime::advance(0.4);
  auto second = FileAssistantUtil::showFileNonexistViewInView(*screen, false);
  EXPECT_EQ(first->superview(), screen.get());
  // The last subview is drawn on top, so the newer toast covers the older one, which is still
  // attached.
  EXPECT_EQ(screen->subviews().back(), second);
  platform::VirtualTime::advance(0.3);
  EXPECT_EQ(first->superview(), nullptr);
  EXPECT_EQ(second->superview(), screen.get());
  platform::VirtualTime::advance(0.4);
  EXPECT_EQ(second->superview(), nullptr);

  // A view shorter than the window: 120 less its y, and 44 less in a chat.
  EXPECT_EQ(FileAssistantUtil::showFileNonexistViewInView(*shorter, false)->frame().origin.y, 56);
  // 120 - 64 = 56 without the chat flag, and 56 - 44 = 12 with it.
  EXPECT_EQ(FileAssistantUtil::showFileNonexistViewInView(*shorter, true)->frame().origin.y, 12);
}

}  // namespace
}  // namespace files
