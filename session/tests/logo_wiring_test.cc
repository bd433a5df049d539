// The person-logo hooks as the running client installs them: launched
// through the application delegate against the local peer (IM server and
// file server), with nothing installed by the test.
#include <gtest/gtest.h>

#include "foundation/emp_logo_fail_list.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "platform/testsupport/notification_recorder.h"
#include "platform/user_defaults.h"
#include "session/app_delegate.h"
#include "session/guide_overlay.h"
#include "session/tests/session_test_env.h"
#include "store/avatar_sync.h"
#include "store/uvarlo_user.h"

namespace session::testing {
namespace {

namespace SU = foundation::StringUtil;

std::string jpegOf(ui::Color colour) {
  auto bytes = drawMark({120, 120}, colour, "").encodeJpeg(0.9);
  EXPECT_TRUE(bytes.ok());
  return bytes.ok() ? std::string(bytes->begin(), bytes->end()) : std::string();
}

class LogoWiringTest : public SessionPeerTest {
 protected:
  void SetUp() override {
    SessionPeerTest::SetUp();
    platform::UserDefaults::standard()->set(GuideImageView::kFirstTimeLoginKey, platform::Value(1));
    useServersOfPeer();
    foundation::EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
  }
  void TearDown() override {
    store::EmpLogoUtil::getUtil().removeNotification();
    foundation::EmpLogoFailList::shared().clearAllDownloadLogoFailEmp();
    MainScreenHook::sharedUtil().setWindow({});
    SessionPeerTest::TearDown();
    foundation::setLogoPictures(nullptr);
  }

  std::string storedOwnLogoStamp() {
    auto row = store::uVarloUser::getDatabase()->searchUserByUserid("1001");
    return row ? (*row)["cur_user_logo_updatetime"].description() : "<none>";
  }

  std::shared_ptr<AppDelegate> delegate_ = std::make_shared<AppDelegate>();
};

TEST_F(LogoWiringTest, LoginSyncsLogosAndAnUploadRewritesTheOwn) {
  const std::string own = jpegOf(ui::Color::rgb255(30, 120, 200));
  peer_->http().setLogo(1001, own, own);
  // A colleague whose logo failed before this login.
  peer_->http().setLogo(1002, jpegOf(ui::Color::rgb255(40, 160, 80)), "");
  foundation::EmpLogoFailList::shared().saveDownloadLogoFailEmp("1002");
  platform::Application::shared().setDelegate(delegate_);
  platform::Application::shared().launch();
  ASSERT_TRUE(waitReady());
  ASSERT_TRUE(waitLoginThreads());

  // The login cleared the failure list, and the launch's gate lets a ready
  // session fetch the colleague's logo.
  ASSERT_TRUE(SU::downloadUserLogo("1002", "", false));
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return ui::Image::load(SU::getLogoFilePathBy("1002", "0")).ok(); }, 30));

  // The login's own-logo step: the server's stamp (1700000010) is newer
  // than none, so the logo is fetched and the change time stored.
  const std::string ownPath = SU::getLogoFilePathBy("1001", "0");
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return platform::pathExists(ownPath) && storedOwnLogoStamp() == "1700000010"; }, 60))
      << storedOwnLogoStamp();
  const auto before = platform::readWholeFile(ownPath);
  ASSERT_TRUE(before.ok());

  // A portrait upload goes to the file server and, once registered with
  // the IM server, rewrites the own files.
  platform::NotificationRecorder answers;
  const std::string portrait = jpegOf(ui::Color::rgb255(200, 60, 30));
  auto& util = store::EmpLogoUtil::getUtil();
  util.setLogoImage(platform::Data(portrait.begin(), portrait.end()));
  util.uploadImage();
  ASSERT_TRUE(platform::VirtualTime::runUntil(
      [&] { return answers.count(store::com_tulve_uvarlo_im_setportrait) == 1; }, 60));
  const auto answer = answers.named(store::com_tulve_uvarlo_im_setportrait)[0].object.dictionary();
  EXPECT_TRUE(answer.contains(store::kNewLogoPathKey)) << answer.get(store::kUpdateLogoErrorKey).stringValue();
  const auto uploads = peer_->http().uploads();
  ASSERT_EQ(uploads.size(), 1u);
  EXPECT_EQ(uploads[0].userId, 1001u);
  const std::string stamp = std::to_string(util.newLogoTimestamp());
  bool registered = false;
  for (const auto& change : im().profileChanges()) registered |= change.field == 15 && change.value == stamp;
  EXPECT_TRUE(registered);
  auto big = platform::readWholeText(SU::getBigLogoFilePathBy("1001", "0"));
  ASSERT_TRUE(big.ok());
  EXPECT_EQ(*big, uploads[0].body) << "the big file holds the uploaded bytes";
  const auto after = platform::readWholeFile(ownPath);
  ASSERT_TRUE(after.ok());
  EXPECT_NE(*after, *before);
  EXPECT_EQ(storedOwnLogoStamp(), stamp);
}

}  // namespace
}  // namespace session::testing
