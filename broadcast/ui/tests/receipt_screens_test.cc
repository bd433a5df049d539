// The receipt screens on a real per-user store: the read-confirmation list
// (times in a pinned zone, "read" from the counts, pictures through the
// encrypted file store, a tap to the overview), the recipient overview
// (sections, folding, logo shape, presence switch) and the read statistics
// (counts, read notices of this and other messages, read times).
#include <gtest/gtest.h>

#include "broadcast/receipt_dao.h"
#include "broadcast/ui/receipt_member_logo.h"
#include "broadcast/ui/receipt_msg_cells.h"
#include "broadcast/ui/receipt_msg_detail_view_controller.h"
#include "broadcast/ui/receipt_msg_read_stat_util.h"
#include "broadcast/ui/receipt_msg_read_stat_view_controller.h"
#include "broadcast/ui/receipt_msg_view_controller.h"
#include "connection/conn.h"
#include "connection/msg_sender.h"
#include "files/encrypt_file_manege.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "foundation/uvarlo_config.h"
#include "platform/clock.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/snapshot.h"
#include "platform/ui/ui_driver.h"
#include "platform/ui/window.h"
#include "store/tests/conv_test_support.h"

namespace broadcast {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;

// The manual clock's start: 2026-01-01 08:00 in Shanghai.
constexpr std::int64_t kReceiptTestNow = 1767225600;

// Gives the receipt screens a per-user store, the group g1 and a window to show them in. A test
// usually adds colleagues with people(), then messages with sent(), and shows a screen last,
// because the screens read what is stored by then.
class ReceiptScreensTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    connection::conn::getConn();  // made first: it installs the connection's services
    ConvStoreTest::SetUp();
    installReceiptServices(connection::conn::getConn());
    addConv("g1", store::kConvGroup);
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
  }
  // The tips, the read-notice hooks and the configuration switch are global and would outlive the
  // test, so they are put back by hand before the base class takes the store down.
  void TearDown() override {
    window_.reset();
    store::ConvDAO::setReceiptTips(nullptr);
    connection::conn::getConn().sender().setReadNoticeHooks({});
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    ConvStoreTest::TearDown();
  }
  static ReceiptDAO& receipts() { return ReceiptDAO::getDataBase(); }

  // `count` colleagues 5000… in the directory and in g1.
  void people(int count) {
    platform::Array members;
    for (int i = 0; i < count; ++i) {
      const int id = 5000 + i;
      // Rows that exist are ignored, so a test may call people() again with a larger count and get
      // just the additional colleagues. exec() returns the error text, and an empty string means
      // success. The codes start at p100, so they have equal length and sort as text in the order
      // of the ids.
      ASSERT_EQ(raw->exec("INSERT OR IGNORE INTO employee(emp_id,emp_name,emp_code) VALUES(" + std::to_string(id) +
                          ",'P" + std::to_string(i) + "','p" + std::to_string(100 + i) + "')"),
                "");
      members.push_back(Dictionary{{"conv_id", "g1"}, {"emp_id", id}});
    }
    dao().addConvEmp(members);
  }
  // This user's read-confirmation message in g1 to `total` recipients, the
  // first `read` of them confirmed; its local id.
  std::int32_t sent(const std::string& origin, int total, int read, int type = 0, const std::string& body = "hi",
                    std::int64_t time = kReceiptTestNow - 60) {
    // By default the message is one minute old, 07:59 on the test clock. Messages sent with the
    // default share the same second, so their order in the list does not come from the time.
    Dictionary m = msg("g1", 1001, origin, std::to_string(time), body, type);
    // This flag is what turns an ordinary group message into one that asks for confirmation.
    m.set("receipt_msg_flag", store::kDavediMsgFlag);
    auto stored = dao().addConvRecord_temp(m);
    EXPECT_TRUE(stored);
    // Zero stands for a message that could not be stored. The EXPECT above has then already failed
    // the test, and the value only lets the function finish.
    const std::int32_t id = stored ? (*stored)["msg_id"].intValue() : 0;
    // Recipients are taken from 5000 upwards with the confirmed ones first. With a total of 5 and
    // 2 read, 5000 and 5001 confirmed 30 seconds ago and 5002 to 5004 are waiting. The confirmed
    // ones go straight to updateMsgReadState, without an addMsgReadState before it.
    for (int i = 0; i < total; ++i) {
      if (i < read) {
        receipts().updateMsgReadState(id, 5000 + i, static_cast<std::int32_t>(kReceiptTestNow - 30));
      } else {
        receipts().addMsgReadState(id, {std::to_string(5000 + i)});
      }
    }
    return id;
  }
  template <class Screen>
  std::shared_ptr<Screen> show(std::shared_ptr<Screen> screen) {
    // Each call builds a new navigation controller with the screen as its root, so whatever a tap
    // pushes shows up as a different top controller. The layout pass lets tests read rows and
    // frames straight away.
    nav_ = std::make_shared<ui::NavigationController>(screen);
    window_->setRootViewController(nav_);
    window_->layoutIfNeeded();
    return screen;
  }
  std::shared_ptr<ReceiptMsgViewController> list() {
    auto screen = std::make_shared<ReceiptMsgViewController>();
    // Set before show(), because the layout there makes the screen load its rows.
    screen->convID = "g1";
    return show(screen);
  }
  static std::string tipOfRow(ReceiptMsgViewController& screen, std::size_t row) {
    // The cell is requested from the controller directly, so the row need not be visible. The cast
    // is unchecked and relies on each row kind of this list deriving from the base cell.
    auto cell = screen.cellForRow(*screen.table(), ui::IndexPath{0, row});
    return static_cast<ReceiptMsgBaseCell&>(*cell).unreadCounts->text();
  }

  // Pins device and time zone for the whole fixture. As a member it takes effect before SetUp runs
  // and is undone when the fixture is destroyed.
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<ui::Window> window_;
  std::shared_ptr<ui::NavigationController> nav_;
};

// ---- read-confirmation list ----

TEST_F(ReceiptScreensTest, RowTimesFollowTheHoursSinceTheMessagesLocalDay) {
  // The clock time alone is shown for today, month and day are added for yesterday, and a message
  // three weeks old gets the date with the year and no time. The last two cases sit on either side
  // of local midnight: 8 hours back is exactly 00:00 and still today, one minute more is 12/31
  // 23:59.
  const double now = static_cast<double>(kReceiptTestNow);  // 08:00 in Shanghai
  struct Case {
    std::int64_t ago;
    const char* shown;
  } cases[] = {
      {5 * 60, "07:55"},              // 5 minutes
      {11 * 3600, "12/31 21:00"},     // yesterday evening
      {21 * 86400, "25/12/11"},       // 21 days
      {8 * 3600, "00:00"},            // the start of today
      {8 * 3600 + 60, "12/31 23:59"},  // the last minute of yesterday
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReceiptMsgViewController::displayTimeOfRow(kReceiptTestNow - c.ago, now), c.shown) << c.ago;
  }
  // The device's zone, not a fixed one.
  auto utc = platform::DeviceProfile::golden();
  utc.timeZoneIdentifier = "UTC";
  // Overrides the fixture's profile until the end of this test, then gives it back.
  platform::ScopedDeviceProfile inUtc(utc);
  // The same instant is midnight in UTC, so the message dates from 23:55 of the day before. That
  // day began exactly 24 hours ago, and the time is still shown alone. In the last case above, the
  // message's day began 32 hours ago and the date is added.
  EXPECT_EQ(ReceiptMsgViewController::displayTimeOfRow(kReceiptTestNow - 300, now), "23:55");
}

// Covers the three wordings: everybody confirmed, a single recipient who has not, and several of
// whom some have not. The single recipient gets a plain "unread" without a number.
TEST_F(ReceiptScreensTest, TheTipSaysReadOnlyWhenEveryRecipientConfirmed) {
  people(1);
  sent("40", 1, 0);  // one recipient, not confirmed
  // Called again with 5, this adds 5001 to 5004. The first message keeps its one recipient, since
  // recipients are recorded per message.
  people(5);
  sent("30", 5, 5);
  sent("20", 5, 2);  // 3 of 5 not confirmed
  auto screen = list();
  ASSERT_EQ(screen->table()->numberOfRowsInSection(0), 3u);
  // 5 recipients less 2 confirmed leaves 3. All three messages have the same time and this one has
  // the lowest origin id, so it comes first for having been stored last.
  EXPECT_EQ(tipOfRow(*screen, 0), "3人未确认");  // newest first
  EXPECT_EQ(tipOfRow(*screen, 1), "已读");
  EXPECT_EQ(tipOfRow(*screen, 2), "未读");
}

TEST_F(ReceiptScreensTest, ThePlaHuTipWithNobodyConfirmedIsNotShownAsRead) {
  // The test works on a main bundle of its own, so replacing the strings in it does not touch the
  // shared resources.
  const std::string bundle = useOwnMainBundle("PlaHuBundle");
  ASSERT_TRUE(platform::copyItem(foundation::testing::resourcesRoot() + "/VESKBundle.bundle/zh-Hans.lproj",
                                 bundle + "/zh-Hans.lproj", platform::ExistingTarget::Replace)
                  .isOk());
  people(5);
  sent("20", 5, 0);
  auto screen = list();
  // This wording names the confirmed first and then the total. With 0 of 5 it still contains the
  // word for confirmed, so the text of a tip says nothing about whether the message counts as
  // read.
  EXPECT_EQ(tipOfRow(*screen, 0), "0/5已确认");
}

TEST_F(ReceiptScreensTest, PicturesAreReadThroughTheEncryptedStoreWithTheThumbnailAsFallback) {
  // Has to be switched on before the file is saved, so that it is written in encrypted form. The
  // header check below makes sure of that; a plain file would leave the decrypting path untested.
  foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
  people(1);
  const auto png = ui::Image::blank(4, 3).encodePng();
  ASSERT_TRUE(png.ok());
  const std::string folder = foundation::StringUtil::newRcvFilePath();
  // The name is "small", the message body and ".png". No full-size "thumbonly.png" is written, so
  // the picture can come only from the thumbnail. The odd size of 4 by 3 identifies it.
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(folder + "/smallthumbonly.png",
                                                         platform::Data(png.value().begin(), png.value().end())));
  ASSERT_TRUE(files::EncryptFileManege::fileHasEnvelopeHeader(folder + "/smallthumbonly.png"));
  // Nothing is stored for "nofile", neither picture nor thumbnail. It is a minute older than the
  // other message and therefore takes row 1.
  sent("20", 1, 0, store::kMsgTypePic, "nofile", kReceiptTestNow - 120);
  sent("30", 1, 0, store::kMsgTypePic, "thumbonly");
  auto screen = list();
  auto thumb = std::dynamic_pointer_cast<ReceiptMsgPicCell>(screen->cellForRow(*screen->table(), ui::IndexPath{0, 0}));
  ASSERT_NE(thumb, nullptr);
  EXPECT_EQ(thumb->picture->image().size(), (ui::Size{4, 3}));
  EXPECT_EQ(screen->heightForRow(*screen->table(), ui::IndexPath{0, 0}), ReceiptMsgViewController::kPicRowHeight);
  auto none = std::dynamic_pointer_cast<ReceiptMsgPicCell>(screen->cellForRow(*screen->table(), ui::IndexPath{0, 1}));
  ASSERT_NE(none, nullptr);
  // With no file at all the row still exists as a picture row, only with an empty image.
  EXPECT_TRUE(none->picture->image().isNull());
}

TEST_F(ReceiptScreensTest, RowsOfOtherKindsUseTheTextRowAndATapOpensThatMessagesOverview) {
  people(2);
  // Two minutes old against one minute for the next message, so the video is row 1. Its id is kept
  // to check which overview the tap opens.
  const std::int32_t video = sent("20", 2, 0, store::kMsgTypeVideo, "tok", kReceiptTestNow - 120);
  sent("30", 2, 1);
  auto screen = list();
  auto row = screen->cellForRow(*screen->table(), ui::IndexPath{0, 1});
  auto* text = dynamic_cast<ReceiptMsgTextCell*>(row.get());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->textMsgLabel->text(), "[视频]");
  // A file row names the file, not the server token its body holds.
  const std::int32_t file = sent("10", 2, 0, store::kMsgTypeFile, "tok9f", kReceiptTestNow - 180);
  // Name and size are written directly into the stored record, because sent() fills only the body,
  // which for a file holds a server token.
  ASSERT_EQ(raw->exec("UPDATE conv_records SET file_name='报告.pdf',file_size='2048' WHERE id=" + std::to_string(file)),
            "");
  // The first screen loaded its rows before the file message existed, so a new controller is
  // needed to see it. It is never shown; it only builds the cell, and the file, being three
  // minutes old, is its row 2.
  auto fresh = std::make_shared<ReceiptMsgViewController>();
  fresh->convID = "g1";
  auto fileRow = std::dynamic_pointer_cast<ReceiptMsgFileCell>(fresh->cellForRow(*screen->table(), ui::IndexPath{0, 2}));
  ASSERT_NE(fileRow, nullptr);
  EXPECT_EQ(fileRow->fileName->text(), "报告.pdf");
  EXPECT_EQ(fileRow->fileSize->text(), "2048");
  screen->didSelectRow(*screen->table(), ui::IndexPath{0, 1});
  // Moves the virtual clock past the push, so that the overview is the top controller when it is
  // checked.
  platform::VirtualTime::advance(1);
  auto* overview = dynamic_cast<ReceiptMsgDetailViewController*>(nav_->topViewController());
  ASSERT_NE(overview, nullptr);
  // Row 1 is the video and not the newest message, so a tap that ignored the row would be caught
  // here.
  EXPECT_EQ(overview->msgId, video);
}

// ---- recipient overview ----

class ReceiptOverviewTest : public ReceiptScreensTest {
 protected:
  // The message id is set before show(), since the layout there loads the sections for it.
  std::shared_ptr<ReceiptMsgDetailViewController> overview(std::int32_t id) {
    auto screen = std::make_shared<ReceiptMsgDetailViewController>();
    screen->msgId = id;
    return show(screen);
  }
  static ReceiptCollectionFooterView* footer(ReceiptMsgDetailViewController& s, std::size_t section) {
    auto view = s.viewForSupplementaryElement(*s.collectionView(), ui::kCollectionElementKindSectionFooter,
                                              ui::IndexPath{section, 0});
    // The caller receives a raw pointer, so something has to keep the view alive. This holds only
    // the latest one: a pointer from an earlier call must not be used after calling footer()
    // again.
    static std::shared_ptr<ui::CollectionReusableView> kept;
    kept = view;
    return dynamic_cast<ReceiptCollectionFooterView*>(view.get());
  }
};

// Section 0 holds the unread and section 1 the read recipients. An empty section keeps its index
// but collapses, with header and footer both at height 0, so the read ones stay in section 1.
TEST_F(ReceiptOverviewTest, ReadByEverybodyLeavesTheUnreadSectionEmpty) {
  people(3);
  auto s = overview(sent("20", 3, 3));
  auto& grid = *s->collectionView();
  EXPECT_EQ(s->numberOfItems(grid, 0), 0u);
  EXPECT_EQ(s->referenceSizeForHeader(grid, 0)->height, 0);
  EXPECT_EQ(s->referenceSizeForFooter(grid, 0)->height, 0);
  EXPECT_EQ(s->numberOfItems(grid, 1), 3u);
  EXPECT_EQ(s->referenceSizeForHeader(grid, 1)->height, 30);
}

TEST_F(ReceiptOverviewTest, LongSectionsFoldToTwelveAndTheFooterExpandsThem) {
  struct Case {
    int members;
    std::size_t shown;
    bool footer;
  } cases[] = {{12, 12, false}, {13, 12, true}};
  // Twelve is the largest number shown in full: 12 members need no footer, while 13 show 12 and a
  // footer of height 35. The second pass reuses the colleagues of the first, and the count in the
  // origin id, "212" and then "213", keeps the two messages apart.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.members);
    people(c.members);
    auto s = overview(sent("2" + std::to_string(c.members), c.members, 0));
    auto& grid = *s->collectionView();
    EXPECT_EQ(s->numberOfItems(grid, 0), c.shown);
    EXPECT_EQ(s->referenceSizeForFooter(grid, 0)->height, c.footer ? 35 : 0);
    if (!c.footer) continue;
    auto* more = footer(*s, 0);
    ASSERT_NE(more, nullptr);
    EXPECT_EQ(more->expandOrPutAwary->currentTitle(), "更多");
    // The button is pressed through the footer's own handler. The second footer() call below
    // fetches a fresh view, which now offers to fold the 13 items again.
    more->clickBtn(*more->expandOrPutAwary);
    EXPECT_EQ(s->numberOfItems(grid, 0), 13u);
    EXPECT_EQ(footer(*s, 0)->expandOrPutAwary->currentTitle(), "收起");
    EXPECT_EQ(s->numberOfItems(grid, 1), 0u);  // the other section stays as it was
  }
}

TEST_F(ReceiptOverviewTest, AWideLogoKeepsItsShapeCentredAndPresenceFollowsTheSwitch) {
  store::Emp emp;
  emp.emp_id = 5000;
  emp.setEmp_name("P0");
  // Twice as wide as high, so a logo forced into a square would show in the frame check.
  emp.logoImage = std::make_shared<ui::Image>(ui::Image::blank(96, 48));
  // Set before the cell is made, because the cell creates its presence view on construction. That
  // is also why the opposite case at the end needs a new cell.
  foundation::uVarloConfig::getConfig().setNeedDisplayUserStatus(true);
  auto cell = std::make_shared<ReceiptMsgCollectionViewCell>();
  cell->setFrame(ui::Rect(0, 0, 80, 80));
  configReceiptMemberCell(*cell, emp);
  cell->layoutIfNeeded();
  // At height 60 the 2:1 picture is 120 wide. Centred on the middle of the 80-wide cell it starts
  // at 40 - 60 = -20 and reaches past both edges by the same amount.
  EXPECT_EQ(cell->icon->frame(), ui::Rect(-20, 0, 120, 60));  // twice as wide as its 60 height, centred on 40
  ASSERT_NE(cell->userStatus, nullptr);
  EXPECT_EQ(cell->userName->text(), "P0");
  foundation::uVarloConfig::getConfig().setNeedDisplayUserStatus(false);
  EXPECT_EQ(std::make_shared<ReceiptMsgCollectionViewCell>()->userStatus, nullptr);
}

TEST_F(ReceiptOverviewTest, TappingARecipientOpensThatPersonsInformation) {
  people(2);
  auto s = overview(sent("20", 2, 1));
  // One of two has confirmed, so item 0 of section 1 is 5000. The check below asks only that some
  // other screen has come on top.
  s->didSelectItem(*s->collectionView(), ui::IndexPath{1, 0});
  platform::VirtualTime::advance(1);
  EXPECT_NE(nav_->topViewController(), s.get());
}

// ---- read statistics ----

class ReadStatTest : public ReceiptScreensTest {
 protected:
  // This screen needs both the id and the loaded record, and both are in place before it is shown.
  std::shared_ptr<ReceiptMsgReadStatViewController> stats(std::int32_t id) {
    auto screen = std::make_shared<ReceiptMsgReadStatViewController>();
    screen->msgId = id;
    screen->convRecord = dao().getConvRecordByMsgId(std::to_string(id));
    return show(screen);
  }
  // Returns the names of the selected tab in display order. It asks the controller for each cell
  // and finds the label by its tag, so rows outside the visible area are included.
  static std::vector<std::string> names(ReceiptMsgReadStatViewController& s) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < s.table()->numberOfRowsInSection(0); ++i) {
      auto cell = s.cellForRow(*s.table(), ui::IndexPath{0, i});
      out.push_back(static_cast<ui::Label*>(cell->contentView().viewWithTag(ReceiptMsgReadStatUtil::kNameTag))->text());
    }
    return out;
  }
  // A notice as it arrives when a colleague has read something: emp_id is the reader and
  // receiver_emp_id is 1001, the sender of the message. The read time is ten seconds ago,
  // 07:59:50, which a row shows as 07:59.
  static Dictionary notice(const std::string& origin, int reader) {
    return Dictionary{{"origin_msg_id", origin},
                      {"emp_id", reader},
                      {"read_time", static_cast<std::int64_t>(kReceiptTestNow - 10)},
                      {"receiver_emp_id", 1001}};
  }
};

TEST_F(ReadStatTest, NobodyReadShowsZeroAndTheUnreadTabListsEverybodyWithoutTimes) {
  people(3);
  auto s = stats(sent("20", 3, 0));
  EXPECT_EQ(s->title(), "确认统计");
  EXPECT_EQ(s->sliderSwitch()->label(1)->text(), "已读(0)");
  EXPECT_EQ(s->sliderSwitch()->label(2)->text(), "未读(3)");
  EXPECT_TRUE(names(*s).empty());
  // Labels and taps count the tabs from 1, so 2 is the unread tab. selectedIndex(), used in the
  // next test, counts from 0 and gives 1 for the same tab.
  s->sliderSwitch()->tapField(2);
  EXPECT_EQ(names(*s), (std::vector<std::string>{"P0", "P1", "P2"}));
  // The line starts at half the width, which is where the second of the two tabs begins.
  EXPECT_DOUBLE_EQ(s->underline()->frame().x(), s->view()->bounds().width() / 2);
  auto cell = s->cellForRow(*s->table(), ui::IndexPath{0, 0});
  EXPECT_TRUE(cell->contentView().viewWithTag(ReceiptMsgReadStatUtil::kReadTimeTag)->isHidden());
}

TEST_F(ReadStatTest, AReadNoticeForThisMessageMovesTheReaderAndOneForAnotherChangesNothing) {
  people(3);
  auto s = stats(sent("20", 3, 0));
  // A second message in the same group to the same three people, so only the origin id tells the
  // two notices apart.
  sent("30", 3, 0);
  s->sliderSwitch()->tapField(2);  // the unread tab survives the refreshes
  // The notice goes through the store and not to the screen, so the changes checked below show
  // that the open screen follows the store by itself.
  receipts().processMsgReadNotice(notice("30", 5001));
  EXPECT_EQ(s->sliderSwitch()->label(1)->text(), "已读(0)");
  receipts().processMsgReadNotice(notice("20", 5001));
  EXPECT_EQ(s->sliderSwitch()->label(1)->text(), "已读(1)");
  EXPECT_EQ(s->sliderSwitch()->label(2)->text(), "未读(2)");
  EXPECT_EQ(s->sliderSwitch()->selectedIndex(), 1);
  // P1 has left the unread list while the others keep their order. The tab is checked too, because
  // a refresh that jumped back to the first tab would change what names() returns.
  EXPECT_EQ(names(*s), (std::vector<std::string>{"P0", "P2"}));
  // Read today: only the hour and minute of reading.
  s->sliderSwitch()->tapField(1);
  ASSERT_EQ(names(*s), std::vector<std::string>{"P1"});
  auto cell = s->cellForRow(*s->table(), ui::IndexPath{0, 0});
  auto* time = static_cast<ui::Label*>(cell->contentView().viewWithTag(ReceiptMsgReadStatUtil::kReadTimeTag));
  EXPECT_FALSE(time->isHidden());
  EXPECT_EQ(time->text(), "07:59");
}

TEST_F(ReadStatTest, GoldensOnTwoScreenWidths) {
  // The pictures are compared with stored ones, so the fonts have to be the same on every machine
  // that runs this.
  ASSERT_TRUE(ui::loadPinnedFonts().isOk());
  useShippedVESKBundle([](const std::string& name) { return !name.ends_with(".plist"); });
  people(4);
  const std::int32_t id = sent("20", 4, 1);
  for (auto [name, profile] : {std::pair{"read-stats-375", platform::DeviceProfile::golden()},
                               std::pair{"read-stats-320", platform::DeviceProfile::iPhone5()}}) {
    SCOPED_TRACE(name);
    // Has to come before the window is made, so that window and screen are laid out for this
    // device's width. It ends with each pass, and the next width starts from a new window.
    platform::ScopedDeviceProfile device(profile);
    window_ = std::make_shared<ui::Window>();
    window_->makeKeyAndVisible();
    stats(id);
    // Settling lets pending work finish, and the layout pass then applies what it changed.
    // Rendering earlier could capture a half-updated screen.
    ui::UIDriver().settle();
    ui::Window::layoutVisibleWindows();
    const ui::GoldenResult r =
        ui::checkGolden(ui::Window::renderScreen(), std::string("broadcast/ui/tests/goldens/") + name + ".png");
    // Not fatal, so a mismatch at one width does not keep the other from being compared.
    EXPECT_TRUE(r.passed) << r.message;
  }
}

}  // namespace
}  // namespace broadcast
