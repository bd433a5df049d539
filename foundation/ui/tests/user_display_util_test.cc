/*
 * Checks which picture and presence mark a logo view shows for a person or a conversation, how a
 * name label is coloured, and when a photo download is requested. The view tests fill a view from
 * getUserLogoView through one of the setters, then read the result back by overlay tag and by
 * resource name. Two of them also lay their views out with sheet() and compare that with a golden
 * picture. The fixture switches status display on before a test builds its views and refuses
 * downloads while counting them, so the tests run on local pictures alone.
 */
#include "foundation/ui/user_display_util.h"

#include <gtest/gtest.h>

#include <atomic>

#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/ui/tests/widget_test_env.h"
#include "platform/ui/label.h"

namespace foundation {
namespace {

using testing::WidgetTest;
namespace ui = platform::ui;
using namespace UserDisplayUtil;

constexpr int kOverlayTags[] = {kCellPhoneOverlayTag, kLeaveOverlayTag, kPcOverlayTag, kOfflineOverlayTag};

// The overlay tag shown, 0 for none; -1 when more than one is.
int shownOverlay(ui::View& logoView) {
  // A second visible overlay turns the result into -1, and it stays there because shown is no
  // longer 0. A missing overlay counts as hidden, so views built without overlays give 0.
  int shown = 0;
  for (int tag : kOverlayTags) {
    ui::View* v = logoView.viewWithTag(tag);
    if (v && !v->isHidden()) shown = shown == 0 ? tag : -1;
  }
  return shown;
}

// The id is fixed at 7, so a test makes this person the logged-in user by calling loginAs("7").
LogoPerson person(int status, int loginType, bool hidden = false, bool robot = false, int sex = 1) {
  LogoPerson p;
  p.empId = 7;
  p.empStatus = status;
  p.loginType = loginType;
  p.hidden = hidden;
  p.isRobot = robot;
  p.empSex = sex;
  return p;
}

// Logo views side by side, 8 points apart, on white, in one container so
// that overlays reaching past a logo's edge show as they would in a cell.
ui::Image sheet(const std::vector<std::shared_ptr<ui::ImageView>>& views) {
  // Eight logos 48 points wide give 8 + 8 * 56 = 456 points. The height of 64 leaves 8 points
  // above and below a 48-point logo.
  double width = 8;
  for (const auto& v : views) width += v->frame().width() + 8;
  auto container = std::make_shared<ui::View>(ui::Rect(0, 0, width, 64));
  container->setBackgroundColor(ui::Color::whiteColor());
  double x = 8;
  for (const auto& v : views) {
    // Only the origin changes; the size has to stay, since the overlays were placed for it.
    v->setFrame({x, 8, v->frame().width(), v->frame().height()});
    container->addSubview(v);
    x += v->frame().width() + 8;
  }
  return container->snapshot(2);
}

class LogoViewTest : public WidgetTest {
 protected:
  LogoViewTest() {
    uVarloConfig::getConfig().setNeedDisplayUserStatus(true);
    // The gate counts each request and answers false to refuse it, which lets a test check
    // requests without a network.
    setLogoDownloadGate([this] {
      ++downloadRequests_;
      return false;
    });
  }
  // The gate's lambda holds this fixture's address, so it must be taken out before the fixture is
  // gone.
  ~LogoViewTest() override { setLogoDownloadGate(nullptr); }

  std::atomic<int> downloadRequests_{0};
};

// Status 0 takes its mark from the login type, status 1 shows the leave mark for both login types
// tried, and 2 and 5 show offline. Hidden people and robots get no mark and count as neither phone
// nor computer, whatever their status and login type say.
TEST_F(LogoViewTest, ExactlyOneOverlayFollowsPresenceAndLoginKind) {
  struct Case {
    LogoPerson emp;
    int overlay;
    bool phone;
    bool pc;
  } cases[] = {
      {person(0, 0), kCellPhoneOverlayTag, true, false},
      {person(0, 3), kPcOverlayTag, false, true},
      {person(1, 3), kLeaveOverlayTag, false, false},
      {person(1, 1), kLeaveOverlayTag, true, false},
      {person(2, 0), kOfflineOverlayTag, false, false},
      {person(5, 3), kOfflineOverlayTag, false, false},
      {person(0, 3, /*hidden=*/true), 0, false, false},
      {person(0, 0, false, /*robot=*/true), 0, false, false},
  };
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (const Case& c : cases) {
    auto view = getUserLogoView();
    setUserLogoView(*view, c.emp);
    EXPECT_EQ(shownOverlay(*view), c.overlay) << c.emp.empStatus << "/" << c.emp.loginType;
    EXPECT_EQ(isLoginWithCellPhone(c.emp), c.phone);
    EXPECT_EQ(isLoginWithPC(c.emp), c.pc);
    views.push_back(view);
  }
  // Phone, computer, away on a computer, away on a phone, offline, offline
  // (status 5), hidden (grey default, no mark), robot (no mark).
  expectGolden(sheet(views), "logo_overlays");
}

TEST_F(LogoViewTest, TheOwnLogoKeepsItsOverlaysUnlessAskedToShowThem) {
  // person() has id 7, so this login turns the row into the user's own.
  loginAs("7");
  auto view = getUserLogoView();
  setUserLogoView(*view, person(0, 3));
  EXPECT_EQ(shownOverlay(*view), -1) << "a fresh view shows all four and the own row leaves them";
  setUserLogoView(*view, person(0, 3), /*displayCurUserStatus=*/true);
  EXPECT_EQ(shownOverlay(*view), kPcOverlayTag);
  // The online variant clears the marks even for the own row, which the plain setter leaves alone.
  setOnlineUserLogoView(*view, person(0, 3));
  EXPECT_EQ(shownOverlay(*view), 0);
}

TEST_F(LogoViewTest, DefaultPicturesAndDownloadRequests) {
  // Hidden decides the picture here: getEmpLogo gives the offline one although a photo value is
  // set, while getOnlineEmpLogo goes by sex, 0 for female.
  LogoPerson hidden = person(0, 0, /*hidden=*/true, false, /*sex=*/0);
  hidden.empLogo = "1420000000";  // has a photo, but no file yet
  EXPECT_EQ(ImageUtil::getEmpLogo(hidden).name(), "offline");
  EXPECT_EQ(downloadRequests_.load(), 1);
  EXPECT_EQ(ImageUtil::getOnlineEmpLogo(hidden).name(), "female");
  EXPECT_TRUE(ImageUtil::getEmpLogoWithoutDownload(hidden).isNull());
  EXPECT_EQ(downloadRequests_.load(), 1) << "only getEmpLogo asks for a download";
  EXPECT_EQ(ImageUtil::getDefaultRaZevuLogo(person(0, 0)).name(), "male_encrypt");

  // Without a photo value nothing is fetched; with a stored file it is shown.
  EXPECT_EQ(ImageUtil::getEmpLogo(person(0, 0)).name(), "male");
  EXPECT_EQ(downloadRequests_.load(), 1);
  loginAs("1");
  // The file is written for id 7 with "0", not with the photo value in hidden.empLogo, and the
  // lookup below must still find it.
  ASSERT_TRUE(testing::drawTile({40, 40}, ui::Color::rgb255(0, 0, 0), "")
                  .writePng(StringUtil::getMicroLogoFilePathBy("7", "0"))
                  .isOk());
  EXPECT_FALSE(ImageUtil::getEmpLogoWithoutDownload(hidden).isNull()) << "the micro file";
  EXPECT_EQ(ImageUtil::getNoAlarmImage(2).isNull(), true);
}

TEST_F(LogoViewTest, NameColours) {
  // One label serves all the cases, so their order matters. The hidden person has status 0, which
  // would give blue; finding black shows that the colour left by the status 2 case was not
  // touched.
  ui::Label label;
  struct Case {
    LogoPerson emp;
    ui::Color colour;
  } cases[] = {
      {person(0, 0), ui::Color::blueColor()},
      {person(1, 3), ui::Color::blueColor()},
      {person(2, 0), ui::Color::blackColor()},
      {person(0, 0, /*hidden=*/true), ui::Color::blackColor()},  // unchanged from the case before
  };
  for (const Case& c : cases) {
    setNameColor(label, c.emp);
    EXPECT_EQ(label.textColor(), c.colour) << c.emp.empStatus;
  }
  // Passing a plain number picks a different overload from the one taking a person, and 0 gives
  // dark grey there.
  setNameColor(label, 0);
  EXPECT_EQ(label.textColor(), ui::Color::rgb255(51, 51, 51));
}

TEST_F(LogoViewTest, ConversationKindsChooseTheirLogos) {
  struct Case {
    int recordType;
    int convType;
    const char* convId;
    const char* logo;  // resource name, "" for none
    int overlay;
  } cases[] = {
      {0, 0, "12", "female", kCellPhoneOverlayTag},  // one-to-one without its person
      {0, 0, "m_12", "female_encrypt", kCellPhoneOverlayTag},
      {0, 8, "12", "female", kCellPhoneOverlayTag},
      {0, 1, "g1", "Group_ios", 0},
      {0, 3, "p", "ps_logo", 0},
      {0, 5, "b", "broadcast", 0},
      {0, 6, "n", "imNotice", 0},
      {0, 9, "f", "flt_group_logo", 0},
      {0, 11, "a", "vesk_app_msg", 0},
      {0, 7, "x", "Group_ios", 0},
      {1, 0, "r", "flt_group_logo", 0},
      {2, 0, "c", "", 0},
  };
  std::vector<std::shared_ptr<ui::ImageView>> views;
  for (const Case& c : cases) {
    LogoConversation conv;
    conv.recordType = c.recordType;
    conv.convType = c.convType;
    conv.convId = c.convId;
    auto view = getUserLogoView();
    // The view starts with a picture, so the empty name expected for record type 2 proves that the
    // setter clears an old one.
    getSubLogoFromLogoView(*view)->setImage(ImageUtil::bundleImage("male"));
    setUserLogoView(*view, conv);
    EXPECT_EQ(getSubLogoFromLogoView(*view)->image().name(), c.logo) << c.recordType << "/" << c.convType;
    EXPECT_EQ(getImageWithConv(conv).name(), c.logo);
    EXPECT_EQ(shownOverlay(*view), c.overlay) << c.convType;
    views.push_back(view);
  }
  expectGolden(sheet(views), "conversation_logos");

  auto view = getUserLogoView();
  // With only a permission value and no person, the view falls back to the same picture and mark
  // as a one-to-one conversation without its person.
  setUserLogoViewWithEmpPermission(*view, 5);
  EXPECT_EQ(getSubLogoFromLogoView(*view)->image().name(), "female");
  EXPECT_EQ(shownOverlay(*view), kCellPhoneOverlayTag);
}

TEST_F(LogoViewTest, ViewSizesFollowTheDefaultPictureAndTheSwitch) {
  auto list = getUserLogoView();  // the shipped default picture is square
  EXPECT_EQ(list->frame(), ui::Rect(0, 0, 48, 48));
  EXPECT_EQ(getUserChatLogoView()->frame(), ui::Rect(0, 0, 40, 40));
  // The mark's centre lies 5 points in from the right and bottom edges: 48 - 5 = 43.
  EXPECT_EQ(list->viewWithTag(kOfflineOverlayTag)->center(), (ui::Point{43, 43}));

  // All three scales must go, or the lookup could still find one and the fallback size would not
  // be reached.
  for (const char* file : {"male.png", "male@2x.png", "male@3x.png"}) {
    ASSERT_TRUE(platform::removeItem(bundle_ + "/" + file).isOk());
  }
  EXPECT_EQ(getDefaultUserLogoSize(), (ui::Size{36, 48})) << "a build without the picture";
  EXPECT_EQ(getUserLogoView()->frame(), ui::Rect(0, 0, 36, 48));

  // The switch is read when a view is built, so a new view is needed here; it holds the picture
  // alone, and filling it adds no mark.
  uVarloConfig::getConfig().setNeedDisplayUserStatus(false);
  auto bare = getUserLogoView();
  EXPECT_EQ(bare->subviews().size(), 1u);
  setUserLogoView(*bare, person(0, 0));
  EXPECT_EQ(shownOverlay(*bare), 0);
}

}  // namespace
}  // namespace foundation
