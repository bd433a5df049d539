// The own profile's avatar against the peer's file server and IM server:
// crop, upload, the server's answer, field change 15 and the logo files.
#include <gtest/gtest.h>

#include "connection/conn.h"
#include "foundation/conn_events.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/media/ui/image_picker.h"
#include "platform/notification_center.h"
#include "settings/tests/profile_test_support.h"
#include "settings/user_info_view_controller.h"
#include "testpeer/peer_http.h"

namespace settings {
namespace {

namespace media = platform::media;
using testing::kAliceId;
using testpeer::PeerHttp;

// The upload tests drive the own profile through choosePhoto with a scripted picker answer, then
// check both ends: the uploads and field changes the peer recorded, and the employee row, logo
// files and dialogs on this side. The field change only follows a finished upload, so a test waits
// for the last effect it needs before it checks the earlier ones.
class ProfileAvatarTest : public testing::ProfilePeerTest {
 protected:
  void SetUp() override {
    ProfilePeerTest::SetUp();
    // The picker's script is reached through a static call and outlives the fixture, so it is
    // reset before and after each test to keep answers from leaking into the next one.
    media::ImagePickerController::resetForTesting();
  }
  void TearDown() override {
    media::ImagePickerController::resetForTesting();
    ProfilePeerTest::TearDown();
  }

  // The profile shown, a library picture picked through the cropper.
  std::shared_ptr<userInfoViewController> pickAvatar() {
    auto profile = push(std::make_shared<userInfoViewController>());
    // The answer is queued before choosePhoto asks for it. At 300 × 500 the picture is narrower in
    // shape than the 120 × 160 upload, so the cropper has to cut: the full width of 300 leaves
    // room for a height of 400.
    media::ImagePickerController::script().push(
        media::PickerAnswer::pickPicture(testing::flatPicture(ui::Size(300, 500), ui::Color::rgb255(200, 80, 40))));
    profile->choosePhoto();
    // Settles the screens only. The upload may still be under way on return, so callers wait for
    // the effect they check.
    driver_.settle();
    return profile;
  }
  std::size_t uploads() { return peer_->http().uploads().size(); }
  // A file that can't be read gives "", so a missing logo shows up as a failed comparison with the
  // JPEG.
  std::string fileOf(const std::string& path) {
    auto text = platform::readWholeText(path);
    return text.ok() ? text.value() : "";
  }
  // The pixel size of a stored logo, in points of the golden device.
  static ui::Size pointsOf(const std::string& path) {
    auto image = ui::Image::load(path);
    if (!image.ok()) return {};
    // Stored files are measured in pixels while the expected sizes are in points: at a scale of 2,
    // a 60 × 80 file counts as 30 × 40. A file that doesn't load gives an empty size.
    const double scale = ui::Screen::scale();
    return ui::Size(image.value().pixelWidth() / scale, image.value().pixelHeight() / scale);
  }
};

TEST_F(ProfileAvatarTest, AcceptedUploadReplacesTheOwnLogo) {
  platform::Dictionary announced;
  // Registered before the picture is picked, so the announcement can't come before its observer.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, foundation::NEW_CONVERSATION_NOTIFICATION, platform::Value(), [&](const platform::Notification& n) {
        auto p = foundation::uVarloNotification::of(n);
        // Other events share this notification name; the command id and the presence of info pick
        // out the one that carries the logo.
        if (p && p->cmdId() == 16 && p->info()) announced = *p->info();
      });
  auto profile = pickAvatar();
  ASSERT_TRUE(waitFor([&] { return !changes().empty(); }));
  // The peer having seen the change doesn't mean its answer has been handled here, so the row and
  // the files are read only after the announcement.
  ASSERT_TRUE(waitFor([&] { return !announced.empty(); }));
  platform::NotificationCenter::defaultCenter().removeObserver(this);

  // One timestamp ties everything together: the upload's time, the value of field 15, the emp_logo
  // column, the big logo's file name and the announced emp_logo.
  const std::string t = std::to_string(profile->newLogoTimestamp());
  EXPECT_EQ(changes(), std::vector<std::string>{"15:" + t});
  ASSERT_EQ(uploads(), 1u);
  const auto upload = peer_->http().uploads()[0];
  EXPECT_EQ(upload.userId, kAliceId);
  EXPECT_EQ(std::to_string(upload.time), t);
  const std::string jpeg(profile->newLogoData().begin(), profile->newLogoData().end());
  EXPECT_EQ(upload.body, jpeg);
  // FF D8 is the marker that opens every JPEG stream.
  EXPECT_EQ(jpeg.substr(0, 2), "\xFF\xD8");
  EXPECT_EQ(peer_->http().violations(), std::vector<std::string>{});  // its CRC-8 check held
  // The cropper kept the 120 × 160 upload shape.
  auto sent = ui::Image::decode(jpeg);
  ASSERT_TRUE(sent.ok());
  // Cross-multiplying compares the shapes without rounding: 240 × 320 would pass, as 240 · 160 and
  // 320 · 120 are both 38400.
  EXPECT_EQ(sent.value().pixelWidth() * 160, sent.value().pixelHeight() * 120);

  EXPECT_EQ(one("SELECT emp_logo FROM employee WHERE emp_id = 1001"), t);
  // The two small logos are looked up under "0", the big one under the timestamp. The micro logo
  // keeps the 3:4 shape, while the normal one is square.
  EXPECT_EQ(pointsOf(foundation::StringUtil::getMicroLogoFilePathBy("1001", "0")), ui::Size(30, 40));
  EXPECT_EQ(pointsOf(foundation::StringUtil::getLogoFilePathBy("1001", "0")), ui::Size(90, 90));
  EXPECT_EQ(fileOf(foundation::StringUtil::getBigLogoFilePathBy("1001", t)), jpeg);
  EXPECT_EQ(announced.stringForKey("emp_id"), "1001");
  EXPECT_EQ(announced.stringForKey("emp_logo"), t);
  EXPECT_FALSE(loadingShown());
}

TEST_F(ProfileAvatarTest, OnlyAFinishedSuccessAnswerCountsAsUploaded) {
  for (auto answer : {PeerHttp::UploadAnswer::ServerError, PeerHttp::UploadAnswer::NoSuccess}) {
    SCOPED_TRACE(static_cast<int>(answer));
    peer_->http().setUploadAnswer(answer);
    // The peer's list grows over the rounds, so each round is measured against its own start.
    const std::size_t before = uploads();
    pickAvatar();
    ASSERT_TRUE(waitFor([&] { return topAlert() != ""; }));
    EXPECT_EQ(uploads(), before + 1);
    EXPECT_EQ(topAlert(), L("hint") + "/" + L("userInfo_upload_fail"));
    // An alert left open would satisfy the next round's wait at once.
    dismissDialogs();
  }
  // A stalled answer: every byte is sent, yet nothing is registered until
  // a retry is answered with success.
  peer_->http().setUploadAnswer(PeerHttp::UploadAnswer::Stall);
  auto profile = pickAvatar();
  // Two refused uploads from the loop plus the stalled one.
  ASSERT_TRUE(waitFor([&] { return uploads() == 3; }));
  runFor(20);
  // Covers the two failed rounds as well, since the list of changes is never cleared.
  EXPECT_EQ(changes(), std::vector<std::string>{});
  EXPECT_TRUE(profile->isUploading());
  peer_->http().setUploadAnswer(PeerHttp::UploadAnswer::Success);
  ASSERT_TRUE(waitFor([&] { return !changes().empty(); }, 60));
  // No picture is picked again, so the fourth upload is the client's own retry of the stalled one.
  EXPECT_EQ(uploads(), 4u);
  EXPECT_EQ(changes(), std::vector<std::string>{"15:" + std::to_string(profile->newLogoTimestamp())});
}

TEST_F(ProfileAvatarTest, OfflineTheUploadGoesButTheChangeIsNotSent) {
  // The status affects only the change sent over the IM connection. The HTTP upload still
  // succeeds, which is why the alert is the failed request and not the failed upload.
  c().userStatus = 2;
  pickAvatar();
  ASSERT_TRUE(waitFor([&] { return topAlert() != ""; }));
  EXPECT_EQ(uploads(), 1u);
  EXPECT_EQ(topAlert(), L("hint") + "/" + L("userInfo_request_failed"));
  EXPECT_EQ(changes(), std::vector<std::string>{});
  c().userStatus = 0;
}

TEST_F(ProfileAvatarTest, ViewerNeedsALogoFileAndRowsNeedTheSwitch) {
  (void)platform::removeItem(foundation::StringUtil::getLogoFilePathBy("1001", "0"));
  auto profile = push(std::make_shared<userInfoViewController>());
  // Without the logo file the viewer reports false and pushes nothing, so the profile stays on
  // top.
  EXPECT_FALSE(profile->showBigLogo());
  EXPECT_EQ(top(), profile.get());
  for (const auto& item : profile->settingItems()) {
    // The set-up turned the switch on, yet these three rows stay closed.
    const bool opens = item.itemName != L("userInfo_dept") && item.itemName != L("userInfo_fax") &&
                       item.itemName != L("userInfo_address");
    EXPECT_EQ(static_cast<bool>(item.clickSelector), opens) << item.itemName;
  }
  foundation::uVarloConfig::getConfig().setCanModifyUserInfo(false);
  // The switch changes under a profile already shown, so its appearing is replayed by hand for the
  // rows to follow.
  profile->viewWillAppear(false);
  for (const auto& item : profile->settingItems()) EXPECT_FALSE(item.clickSelector) << item.itemName;
  // The header still offers the avatar change.
  profile->didSelectRow(*profile->tableView(), {0, 0});
  driver_.settle();
  auto dialogs = ui::visibleDialogs();
  ASSERT_FALSE(dialogs.empty());
  EXPECT_EQ(dialogs.back()->dialogButtonTitles(),
            (std::vector<std::string>{L("chatBackground_take_photo"), L("chatBackground_choose_photos"), L("cancel")}));
}

}  // namespace
}  // namespace settings
