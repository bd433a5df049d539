// The launch installs the file screens: after the application's own start-up
// and login they open by class name, decrypted copies an earlier run left
// for any user are gone, and the user's logout empties that user's copies.
#include <gtest/gtest.h>

#include "files/ui/file_assistant_view_controller.h"
#include "files/ui/file_picker_view_controller.h"
#include "files/ui/file_preview.h"
#include "files/ui/local_files_view_controller.h"
#include "session/tests/session_test_env.h"

namespace session::testing {
namespace {

class FileScreensLaunchTest : public SessionPeerTest {};

TEST_F(FileScreensLaunchTest, TheLaunchInstallsTheScreensAndEmptiesPlainCopies) {
  const std::string left = foundation::StringUtil::getHomeDir() + "/1002/plainCopies/left.pdf";
  foundation::testing::writeText(left, "left behind");
  ASSERT_TRUE(platform::pathExists(left));

  ASSERT_NO_FATAL_FAILURE(launchAndLogIn());
  EXPECT_FALSE(platform::pathExists(left));
  for (const char* name : {files::FileAssistantViewController::kClassName, files::FileListViewController::kClassName,
                           files::LocaLFilesViewController::kClassName}) {
    EXPECT_NE(platform::ClassRegistry::shared().make<platform::ui::ViewController>(name), nullptr) << name;
  }

  const std::string folder = files::PlainCopies::folder();
  ASSERT_FALSE(folder.empty());
  foundation::testing::writeText(folder + "/mine.pdf", "plain");
  c().logout(1);
  EXPECT_FALSE(platform::pathExists(folder + "/mine.pdf"));
}

}  // namespace
}  // namespace session::testing
