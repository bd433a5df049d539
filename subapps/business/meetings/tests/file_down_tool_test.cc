// FileDownTool against the peer's minutes files on the test clock: a new
// download, a cut one resumed from its byte (the copy equal to the source),
// a 200 to a resume restarting cleanly, answers that fail before any file is
// made, a hostile name kept in the folder, a cancel firing nothing, an
// untrusted TLS listener refused, and one transfer per URL.
#include <mutex>
#include <string>
#include <vector>

#include "platform/crypto.h"
#include "platform/files.h"
#include "subapps/business/meetings/file_down_tool.h"
#include "subapps/business/meetings/meeting_files.h"
#include "subapps/business/meetings/tests/meetings_peer.h"
#include "testpeer/peer_meeting_files.h"

namespace meetings {
namespace {

using FilesMode = testpeer::PeerMeetingFiles::Mode;

// What one tool reported, shared with its callbacks by shared_ptr so that a late one still finds
// it alive. The callbacks write under mu.
struct Events {
  std::mutex mu;
  // The first entry shows where a transfer started counting, which is how the resume test tells an
  // append from a restart.
  std::vector<std::int64_t> progress;  // downloaded counts
  int completed = 0;
  int failed = 0;
  std::int64_t lastTotal = 0;
};

class FileDownToolTest : public testing::MeetingPeerTest {
 protected:
  void SetUp() override {
    MeetingPeerTest::SetUp();
    ASSERT_TRUE(testpeer::loadMeetingFilesFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", files_).isOk());
    files_.install(http_);
  }
  // Transfers are registered by URL outside the tool objects, and some tests leave one stalled on
  // purpose. Cancelling every known URL keeps such a transfer from reaching into the next test or
  // using a peer that is gone.
  void TearDown() override {
    for (const auto& url : urls()) FileDownTool::cancelDownloadWithUrl(url);
    platform::VirtualTime::advance(1);
    MeetingPeerTest::TearDown();
  }
  // The order is fixed: the rows of C401, then those of C402. Index 0 is C401-1, 1 is C401-2, 2 is
  // the third row of C401 and 3 is C402-1, and the tests rely on these positions.
  std::vector<std::string> urls() {
    std::vector<std::string> out;
    for (const char* conf : {"C401", "C402"}) {
      for (const auto& row : files_.minutes(conf)) out.push_back(row["minuteUrl"].stringValue());
    }
    return out;
  }
  // The list is built anew on each call, so the address follows the peer's current settings. The
  // index must be one the fixture has.
  std::string url(std::size_t i) { return urls()[i]; }
  std::shared_ptr<FileDownTool> tool(const std::string& u, const std::shared_ptr<Events>& e, std::int64_t tag = 0) {
    auto t = FileDownTool::initWithUrl(
        u,
        [e](std::int64_t, std::int64_t done, std::int64_t total) {
          std::lock_guard<std::mutex> lock(e->mu);
          e->progress.push_back(done);
          e->lastTotal = total;
        },
        [e](std::int64_t) {
          std::lock_guard<std::mutex> lock(e->mu);
          ++e->completed;
        },
        [e](std::int64_t) {
          std::lock_guard<std::mutex> lock(e->mu);
          ++e->failed;
        });
    t->tag = tag;
    return t;
  }
  bool ended(const std::shared_ptr<Events>& e) {
    return waitFor([&] {
      std::lock_guard<std::mutex> lock(e->mu);
      return e->completed + e->failed > 0;
    });
  }
  // Gives "" both when no path is known for the URL and when the file can't be read, so a missing
  // copy fails a comparison with a real source.
  std::string copyOf(const std::string& u) {
    const auto path = FileDownTool::getFilePath(u);
    if (!path) return "";
    auto text = platform::readWholeText(*path);
    return text.ok() ? *text : "";
  }
  std::vector<std::string> ranges(const char* id) {
    std::vector<std::string> out;
    for (const auto& r : files_.requests(id)) out.push_back(r.headers.value("Range"));
    return out;
  }
  // A folder that can't be listed counts as empty, so "no files" also holds when the folder was
  // never made.
  std::vector<std::string> folder() {
    auto list = platform::listFolder(meetingFilesFolder());
    return list.ok() ? *list : std::vector<std::string>{};
  }

  testpeer::PeerMeetingFiles files_;
};

TEST_F(FileDownToolTest, ANewDownloadAsksFromByteZeroAndKeepsTheServersExtension) {
  // State "1" means nothing is on disk yet. It becomes "0" once the file is complete, and "2" is a
  // partial one.
  EXPECT_EQ(FileDownTool::getFileState(url(0)).stringForKey("state"), "1");
  auto e = std::make_shared<Events>();
  tool(url(0), e)->startDownload();
  ASSERT_TRUE(ended(e));
  EXPECT_EQ(e->completed, 1);
  EXPECT_EQ(ranges("C401-1"), std::vector<std::string>{"bytes=0-"});
  EXPECT_EQ(copyOf(url(0)), files_.bytes("C401-1"));
  // The path is found from the URL alone, although the extension came with the answer. The lookup
  // has to find the stored file whatever its extension is.
  EXPECT_EQ(*FileDownTool::getFilePath(url(0)), meetingFilesFolder() + "/" + meetingFileBaseName(url(0)) + ".pdf");
  EXPECT_EQ(FileDownTool::getFileState(url(0)).stringForKey("state"), "0");
  EXPECT_EQ(e->lastTotal, 2048);
  // A complete file sends nothing more.
  auto again = std::make_shared<Events>();
  auto done = tool(url(0), again);
  EXPECT_TRUE(done->isComplete());
  // Starting a complete download is a quiet no-op: no request and no callback. A caller has to ask
  // isComplete first, because waiting for the completion would never end.
  done->startDownload();
  driver_.wait(1);
  EXPECT_EQ(files_.requests("C401-1").size(), 1u);
  EXPECT_EQ(again->completed + again->failed, 0);
  EXPECT_TRUE(FileDownTool::deleteFileWithUrl(url(0)));
  EXPECT_EQ(FileDownTool::getFileState(url(0)).stringForKey("state"), "1");
  EXPECT_TRUE(FileDownTool::deleteFileWithUrl(url(0))) << "nothing to remove counts as removed";
}

TEST_F(FileDownToolTest, ACutDownloadResumesFromItsByteOrRestartsOnAWholeAnswer) {
  struct Case {
    FilesMode resumeMode;
    const char* secondRange;
  } cases[] = {{FilesMode::Normal, "bytes=1000-"}, {FilesMode::IgnoreRange, "bytes=1000-"}};
  // Both cases ask for bytes from 1000 onwards and differ only in the answer. Normal sends the
  // rest, while IgnoreRange sends the whole file, which must not be appended to the 1000 bytes
  // already there.
  for (const auto& c : cases) {
    // The peer drops the connection after 1000 bytes. That counts as a failure, but the bytes are
    // kept and recorded.
    files_.setMode(FilesMode::DropAfter, 1000);
    auto first = std::make_shared<Events>();
    tool(url(1), first)->startDownload();
    ASSERT_TRUE(ended(first));
    EXPECT_EQ(first->failed, 1);
    const auto state = FileDownTool::getFileState(url(1));
    EXPECT_EQ(state.stringForKey("state"), "2");
    EXPECT_EQ(state["downloadSize"].longLongValue(), 1000);
    files_.setMode(c.resumeMode);
    auto second = std::make_shared<Events>();
    auto resumed = tool(url(1), second);
    // A new tool object knows the 1000 bytes before it starts, so the resume point comes from disk
    // and not from the earlier object.
    EXPECT_EQ(resumed->downSize(), 1000);
    resumed->startDownload();
    ASSERT_TRUE(ended(second));
    EXPECT_EQ(second->completed, 1);
    EXPECT_EQ(ranges("C401-2").back(), c.secondRange);
    // The digest covers the whole file, so a gap, an overlap or a doubled beginning at byte 1000
    // would show.
    EXPECT_EQ(platform::md5(copyOf(url(1))), platform::md5(files_.bytes("C401-2")));
    EXPECT_EQ(FileDownTool::getFileState(url(1)).stringForKey("state"), "0");
    // Progress counts from the start of the file, including the stored bytes, so the first report
    // of a true resume is already above 1000.
    if (c.resumeMode == FilesMode::Normal) EXPECT_GT(second->progress.front(), 1000) << "appended after the first 1000";
    if (c.resumeMode == FilesMode::IgnoreRange) EXPECT_LE(second->progress.front(), 40960) << "restarted from byte 0";
    // The next case needs an empty start. With the complete file still there, its first tool would
    // send nothing and the wait would fail.
    ASSERT_TRUE(FileDownTool::deleteFileWithUrl(url(1)));
  }
}

TEST_F(FileDownToolTest, UnusableAnswersFailWithoutFiles) {
  for (FilesMode mode : {FilesMode::NotFound, FilesMode::NoLength}) {
    files_.setMode(mode);
    auto e = std::make_shared<Events>();
    tool(url(2), e)->startDownload();
    ASSERT_TRUE(ended(e));
    EXPECT_EQ(e->failed, 1);
    // The answer is judged before the data or progress file is created. A 404 or an answer without
    // a length therefore leaves nothing that could later look like a partial download.
    EXPECT_TRUE(folder().empty()) << static_cast<int>(mode);
  }
  ASSERT_TRUE(files_.setUntrustedTls(true).isOk());
  // The address is read again after the switch because the row now points to the TLS listener, and
  // the assertion below makes sure of that.
  const std::string tlsUrl = files_.minutes("C401")[2]["minuteUrl"].stringValue();
  ASSERT_EQ(tlsUrl.rfind("https://", 0), 0u);
  // Back to ordinary answers, so that the certificate is the only reason left for a failure.
  files_.setMode(FilesMode::Normal);
  auto e = std::make_shared<Events>();
  tool(tlsUrl, e)->startDownload();
  ASSERT_TRUE(ended(e));
  EXPECT_EQ(e->failed, 1);
  EXPECT_TRUE(folder().empty());
  auto file = std::make_shared<Events>();
  // An address that is not a web address fails through the callback like any other transfer, since
  // startDownload gives nothing back to check.
  tool("file:///etc/passwd", file)->startDownload();
  ASSERT_TRUE(ended(file));
  EXPECT_EQ(file->failed, 1);
}

TEST_F(FileDownToolTest, AHostileNameStaysInTheFolder) {
  files_.setMode(FilesMode::HostileName);
  auto e = std::make_shared<Events>();
  tool(url(3), e)->startDownload();
  ASSERT_TRUE(ended(e));
  EXPECT_EQ(e->completed, 1);
  // The comparison is with the complete folder list, so it also shows that the progress file is
  // gone once the download has finished.
  EXPECT_EQ(folder(), std::vector<std::string>{meetingFileBaseName(url(3))}) << "no extension, nothing outside";
}

TEST_F(FileDownToolTest, CancellingFiresNothingAndKeepsThePartialFile) {
  files_.setMode(FilesMode::StallAfter, 500);
  auto e = std::make_shared<Events>();
  auto t = tool(url(1), e);
  t->startDownload();
  // Waits until exactly 500 bytes are reported, so that the cancel lands in a running transfer
  // with a known amount on disk.
  ASSERT_TRUE(waitFor([&] {
    std::lock_guard<std::mutex> lock(e->mu);
    return !e->progress.empty() && e->progress.back() == 500;
  }));
  EXPECT_TRUE(FileDownTool::isDownloading(url(1)));
  t->cancel();
  // The URL is free as soon as cancel returns, without waiting for the connection to wind down.
  EXPECT_FALSE(FileDownTool::isDownloading(url(1)));
  driver_.wait(5);
  EXPECT_EQ(e->completed + e->failed, 0);
  // The 500 bytes stay recorded, so a later tool for this URL could go on from there.
  EXPECT_EQ(FileDownTool::getFileState(url(1))["downloadSize"].longLongValue(), 500);
}

TEST_F(FileDownToolTest, OneTransferPerUrlAndPausingOneLeavesAnother) {
  files_.setMode(FilesMode::StallAfter, 100);
  auto a = std::make_shared<Events>();
  auto b = std::make_shared<Events>();
  auto other = std::make_shared<Events>();
  // All three tools carry tag 0, as rows of different screens can. Only the URL may tell the
  // transfers apart.
  tool(url(1), a, 0)->startDownload();
  tool(url(1), b, 0)->startDownload();   // a reopened screen's row
  tool(url(3), other, 0)->startDownload();  // another meeting's row 0
  // Both transfers must have reached the peer first. The wait after it gives a second GET for the
  // shared URL time to appear, so that the count of one means something.
  ASSERT_TRUE(waitFor([&] { return files_.requests("C402-1").size() == 1 && files_.requests("C401-2").size() == 1; }));
  driver_.wait(1);
  EXPECT_EQ(files_.requests("C401-2").size(), 1u) << "one GET for both";
  // Stopping one URL must leave the other running although their tags are equal.
  FileDownTool::cancelDownloadWithUrl(url(3));
  EXPECT_TRUE(FileDownTool::isDownloading(url(1)));
  // Ends the stalled transfer for good. Otherwise the next two tools would join it and never
  // finish.
  FileDownTool::cancelDownloadWithUrl(url(1));
  files_.setMode(FilesMode::Normal);
  auto c = std::make_shared<Events>();
  auto d = std::make_shared<Events>();
  tool(url(1), c)->startDownload();
  tool(url(1), d)->startDownload();
  ASSERT_TRUE(ended(c));
  ASSERT_TRUE(ended(d));
  EXPECT_EQ(c->completed, 1);
  EXPECT_EQ(d->completed, 1) << "the joined caller hears the end too";
  EXPECT_EQ(copyOf(url(1)), files_.bytes("C401-2"));
}

}  // namespace
}  // namespace meetings
