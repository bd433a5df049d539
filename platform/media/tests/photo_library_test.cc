/*
 * Checks the photo library over a folder of demo media: listing groups and assets, reading
 * pictures, reporting errors and saving to the album. PhotoLibraryScript is shared state that
 * names the folder and injects failures, so the fixture sets it up and resets it around a test.
 * Library calls return before their callbacks run; the callbacks arrive on the main queue once
 * virtual time is settled or advanced. Tests therefore check that nothing has happened yet,
 * settle, and then look at the results.
 */
#include "platform/media/ui/photo_library.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/runloop.h"
#include "platform/test_clock.h"
#include "platform/testsupport/scoped_home.h"
#include "platform/thread.h"
#include "platform/media/tests/demo_media.h"

namespace platform::media {
namespace {

// Without a slash rfind gives npos, and npos + 1 wraps to 0, so the whole string is returned.
std::string baseName(const std::string& path) { return path.substr(path.rfind('/') + 1); }

class PhotoLibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    PhotoLibraryScript::shared().resetForTesting();
    PhotoLibraryScript::shared().setFolder(demoRoll());
  }
  void TearDown() override { PhotoLibraryScript::shared().resetForTesting(); }

  ScopedManualClock clock_;
};

// The album scan as the client runs it: a worker thread posts the
// enumeration to the main queue and waits on a semaphore for its end.
TEST_F(PhotoLibraryTest, WorkerWaitingOnASemaphoreGetsTheCameraRollPhotosFromMain) {
  // done is atomic because the main thread polls it while the worker sets it. The other fields are
  // written on the main thread, and the test reads them after the join.
  struct Scan {
    std::vector<std::string> names;
    std::vector<std::string> groups;
    bool allOnMain = true;
    std::atomic<bool> done{false};
  };
  auto scan = std::make_shared<Scan>();
  auto library = std::make_shared<AssetsLibrary>();
  Thread worker("album scan", [scan, library] {
    Semaphore sem;
    // Capturing sem by reference works because the worker stays blocked in sem.wait() until the
    // enumeration signals, which keeps its stack frame alive.
    dispatchAsyncMain([&] {
      library->enumerateGroups(
          kAssetsGroupSavedPhotos,
          [&](const std::shared_ptr<AssetsGroup>& group, bool&) {
            scan->allOnMain = scan->allOnMain && isMainThread();
            // A null group marks the end of the enumeration. Both this branch and the failure
            // block must signal, or the worker would wait forever.
            if (!group) {
              sem.signal();
              return;
            }
            scan->groups.push_back(group->name());
            group->setAssetsFilter(AssetsFilter::AllPhotos);
            group->enumerateAssets([&](const std::shared_ptr<Asset>& a, int, bool&) {
              scan->names.push_back(baseName(a->filePath()));
            });
          },
          [&](const MediaError&) { sem.signal(); });
    });
    sem.wait();
    scan->done = true;
  });
  // The main thread has to run its queue here. Joining at once would deadlock, as the worker waits
  // for a block that runs on this thread.
  ASSERT_TRUE(VirtualTime::runUntil([&] { return scan->done.load(); }, 10));
  worker.join();
  EXPECT_TRUE(scan->allOnMain);
  EXPECT_EQ(scan->groups, std::vector<std::string>{"Camera Roll"});
  // The roll also holds a movie, which the AllPhotos filter leaves out.
  EXPECT_EQ(scan->names, (std::vector<std::string>{"IMG_0001.png", "IMG_0002.png", "IMG_0003.png", "IMG_0004.png"}));
}

TEST_F(PhotoLibraryTest, AssetsGiveTheirPicturesAndAlbumsStayApart) {
  AssetsLibrary library;
  std::vector<std::shared_ptr<AssetsGroup>> groups;
  // groups is captured by reference and filled during settle(), so it must outlive that call. The
  // closing null is skipped to keep the count at the real groups.
  library.enumerateGroups(kAssetsGroupAll, [&](const std::shared_ptr<AssetsGroup>& g, bool&) {
    if (g) groups.push_back(g);
  }, nullptr);
  EXPECT_TRUE(groups.empty());  // never inside the call
  VirtualTime::settle();
  ASSERT_EQ(groups.size(), 2u);
  EXPECT_EQ(groups[1]->name(), "Screenshots");
  EXPECT_EQ(groups[1]->type(), kAssetsGroupAlbum);
  // No filter is set yet, so the four photos and the movie are all counted.
  EXPECT_EQ(groups[0]->numberOfAssets(), 5);
  groups[0]->setAssetsFilter(AssetsFilter::AllVideos);
  std::shared_ptr<Asset> movie;
  // movie keeps the last asset passed in. The check below therefore relies on the asset
  // enumeration not closing with a null, unlike the group enumeration.
  groups[0]->enumerateAssets([&](const std::shared_ptr<Asset>& a, int, bool&) { movie = a; });
  ASSERT_TRUE(movie);
  EXPECT_DOUBLE_EQ(movie->duration(), 3.0);
  EXPECT_TRUE(movie->thumbnail().isNull());  // no codec, no first frame

  groups[0]->setAssetsFilter(AssetsFilter::AllPhotos);
  std::shared_ptr<Asset> first;
  groups[0]->enumerateAssets([&](const std::shared_ptr<Asset>& a, int, bool& stop) {
    first = a;
    // Stopping after the first call keeps first at the first photo; otherwise later photos would
    // overwrite it.
    stop = true;
  });
  ASSERT_TRUE(first);
  EXPECT_EQ(first->thumbnail().size(), ui::Size(75, 75));
  EXPECT_EQ(first->fullResolutionImage().pixelWidth(), 320);
  EXPECT_FALSE(first->fullScreenImage().isNull());
  // An asset's URL leads back to the same file, while a well-formed URL with an unknown id gives
  // null.
  EXPECT_EQ(library.assetForURL(first->url())->filePath(), first->filePath());
  EXPECT_EQ(library.assetForURL("assets-library://asset/asset.PNG?id=99&ext=PNG"), nullptr);
}

TEST_F(PhotoLibraryTest, InjectedErrorTwelveReachesTheFailureBlockLater) {
  // The error is used up by one enumeration. It arrives through the failure block after settle(),
  // and the group block is not called at all, not even with the closing null.
  PhotoLibraryScript::shared().failNextEnumeration(MediaError{"输入源不可用", 12, ""});
  AssetsLibrary library;
  std::vector<int> codes;
  bool groupSeen = false;
  library.enumerateGroups(kAssetsGroupSavedPhotos, [&](const std::shared_ptr<AssetsGroup>&, bool&) { groupSeen = true; },
                          [&](const MediaError& e) { codes.push_back(e.code); });
  EXPECT_TRUE(codes.empty());
  VirtualTime::settle();
  EXPECT_EQ(codes, std::vector<int>{12});
  EXPECT_FALSE(groupSeen);

  // Only the next one fails; "never answers" keeps the caller waiting.
  PhotoLibraryScript::shared().setEnumerationNeverAnswers(true);
  library.enumerateGroups(kAssetsGroupSavedPhotos, [&](const std::shared_ptr<AssetsGroup>&, bool&) { groupSeen = true; },
                          [&](const MediaError& e) { codes.push_back(e.code); });
  // An hour of virtual time adds neither a group nor a second error, so codes still holds just the
  // 12 from before.
  VirtualTime::advance(3600);
  EXPECT_FALSE(groupSeen);
  EXPECT_EQ(codes.size(), 1u);
}

// One picture is copied into the folder and the other is reached through a symbolic link to a file
// outside it. The link has a valid picture name and target, so a count of 1 shows that it was left
// out for being a link.
TEST_F(PhotoLibraryTest, LinksOutOfTheFolderAreNotLibraryItems) {
  ScopedTestHome home;
  const std::string folder = home.base() + "/roll";
  ASSERT_TRUE(createFolder(folder).isOk());
  ASSERT_TRUE(copyItem(demoRoll() + "/IMG_0001.png", folder + "/IMG_0001.png").isOk());
  ASSERT_TRUE(copyItem(demoRoll() + "/IMG_0002.png", home.base() + "/outside.png").isOk());
  ASSERT_EQ(::symlink((home.base() + "/outside.png").c_str(), (folder + "/IMG_0002.png").c_str()), 0);
  PhotoLibraryScript::shared().setFolder(folder);
  AssetsLibrary library;
  // Starting at -1 tells a callback that never ran from a group with no assets.
  int count = -1;
  library.enumerateGroups(kAssetsGroupSavedPhotos, [&](const std::shared_ptr<AssetsGroup>& g, bool&) {
    if (g) count = g->numberOfAssets();
  }, nullptr);
  VirtualTime::settle();
  EXPECT_EQ(count, 1);
}

TEST_F(PhotoLibraryTest, AlbumSavesSucceedOrFailAsScripted) {
  const ui::Image picture = ui::Image::blank(40, 30);
  const std::string movie = demoRoll() + "/MOV_0005.mp4";
  std::vector<std::string> answers;
  // Turns an outcome into text such as "image:ok" or "asset:-3310". A callback off the main thread
  // adds a suffix, so the comparison below also checks the thread.
  auto note = [&](const std::string& what, const std::optional<MediaError>& e) {
    answers.push_back(what + (e ? ":" + std::to_string(e->code) : ":ok") + (isMainThread() ? "" : " off main"));
  };
  imageWriteToSavedPhotosAlbum(picture, [&](const auto& e) { note("image", e); });
  // The image save above is still unanswered here, yet it ends as ok. The failure goes to the next
  // save started after this call, not to the next one to finish.
  PhotoLibraryScript::shared().failNextSave(MediaError{"ALAssetsLibraryErrorDomain", -3310, "write busy"});
  AssetsLibrary().writeImageToSavedPhotosAlbum(picture, {}, [&](const std::string& url, const auto& e) {
    // A failed write passes an empty URL, so the expected entry is "asset" without " url".
    note("asset" + std::string(url.empty() ? "" : " url"), e);
  });
  EXPECT_TRUE(videoAtPathIsCompatibleWithSavedPhotosAlbum(movie));
  EXPECT_FALSE(videoAtPathIsCompatibleWithSavedPhotosAlbum(demoRoll() + "/IMG_0001.png"));
  EXPECT_FALSE(videoAtPathIsCompatibleWithSavedPhotosAlbum(movie + ".gone.mp4"));
  saveVideoAtPathToSavedPhotosAlbum(movie, [&](const std::string& path, const auto& e) {
    note(path == movie ? "video" : "video?", e);
  });
  PhotoLibraryScript::shared().failNextSave(MediaError{"ALAssetsLibraryErrorDomain", -3301, "failed"});
  saveVideoAtPathToSavedPhotosAlbum(movie, [&](const std::string&, const auto& e) { note("video", e); });
  EXPECT_TRUE(answers.empty());
  VirtualTime::settle();
  EXPECT_EQ(answers, (std::vector<std::string>{"image:ok", "asset:-3310", "video:ok", "video:-3301"}));
  const auto saved = PhotoLibraryScript::shared().saved();
  // Failed saves are recorded as well, in call order, with succeeded set to false.
  ASSERT_EQ(saved.size(), 4u);
  EXPECT_EQ(saved[0].imageSize, ui::Size(40, 30));
  EXPECT_FALSE(saved[1].succeeded);
  EXPECT_EQ(saved[2].type, AssetType::Video);
  EXPECT_EQ(saved[2].path, movie);
}

}  // namespace
}  // namespace platform::media
