// The upload history and its engine against the peer's photo service on the
// test clock: one event at a time, promotion only after a verified event,
// failures marking the event once, a token failure that leaves nothing
// queued, resuming from stored offsets, the photos' own service names, and
// the paging and row rules of the list.
#include "files/sorbi/sorbi_history_view_controller.h"

#include "files/sorbi/tests/sorbi_test_support.h"
#include "foundation/display_formats.h"
#include "platform/test_clock.h"
#include "platform/ui/animated_image.h"
#include "platform/ui/label.h"
#include "platform/ui/table_view.h"

namespace files {
namespace {

namespace ui = platform::ui;
using testpeer::PeerSorbi;

// Stored events are uploaded by the real history screen on virtual time, against a scripted peer
// that records what it receives. A test first stores its events and queues the peer's special
// answers, and only then shows the screen, because appearing is what sets off a pass. Time then
// runs until the stored state or the peer's record reaches the expected point. Results are read
// from three sides: the event states in the store, the requests at the peer, and the screen's
// lists and upload queue.
class SorbiHistoryTest : public testing::SorbiScreenTest {
 protected:
  std::shared_ptr<SorbiHistoryViewController> show() {
    screen_ = std::make_shared<SorbiHistoryViewController>();
    push(screen_);
    return screen_;
  }
  // Lets the passes run until `pred` holds.
  bool until(const std::function<bool()>& pred) { return platform::VirtualTime::runUntil(pred, 120); }
  // Order is preserved, so the comparisons also check how the screen sorts its lists.
  std::vector<std::string> ids(const std::vector<sorbiUploadEventObject>& list) const {
    std::vector<std::string> out;
    for (const auto& e : list) out.push_back(e.upload_id);
    return out;
  }
  // Counts every change of an event to the failed state from outside.
  void countFailedMarks() {
    ASSERT_EQ(raw->exec("CREATE TABLE failed_marks(upload_id TEXT)"), "");
    // The trigger fires on each update that writes state 3, even if the event was already in that
    // state, so a second marking shows up where reading the state would hide it. Inserts do not
    // fire it. The 3 has to stay equal to kSorbiFailed, and the trigger must exist before the
    // screen is shown.
    ASSERT_EQ(raw->exec("CREATE TRIGGER mark_failed AFTER UPDATE OF upload_state ON sorbi_upload "
                        "WHEN NEW.upload_state = 3 BEGIN INSERT INTO failed_marks VALUES(NEW.upload_id); END"),
              "");
  }

  // Upload requests that reached the peer, answered or not.
  std::size_t peerUploadRequests() const {
    std::size_t n = 0;
    for (const auto& r : peer_.requests()) n += r.path == "/vosp/upload" ? 1 : 0;
    return n;
  }

  std::shared_ptr<SorbiHistoryViewController> screen_;
};

TEST_F(SorbiHistoryTest, OneEventUploadsAtATimeAndAVerifiedOneStartsTheNext) {
  event("100", kSorbiUploading, 2);
  event("110", kSorbiWaiting, 1);
  show();
  EXPECT_TRUE(screen_->dotsShown());
  EXPECT_EQ(ids(screen_->readyArray()), (std::vector<std::string>{"100", "110"}));
  driver_.wait(0.4);
  EXPECT_TRUE(peer_.tokens().empty());  // the pass starts half a second after showing
  ASSERT_TRUE(until([&] { return stateOf("110") == kSorbiDone; }));

  // A's photos, then A verified, then B's photo: never B while A runs.
  EXPECT_EQ(tokenNames(), (std::vector<std::string>{"E1_0.jpg", "E1_1.jpg", "E1_0.jpg"}));
  // Both events use employee code E1, so their first photos have the same service name and only
  // the sequence tells them apart: two photos of event 100, then one of event 110.
  const auto uploads = peer_.uploads();
  ASSERT_EQ(uploads.size(), 3u);
  const auto tokens = peer_.tokens();
  // The n-th upload carries the n-th token granted, so tokens are neither mixed up between photos
  // nor between events.
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(uploads[i].token, tokens[i].token) << i;
  ASSERT_EQ(peer_.verifications().size(), 2u);
  // A verification lists all photos of its own event in index order, two for the first event and
  // one for the second.
  EXPECT_NE(peer_.verifications()[0].body.find("\"images\":[\"E1_0.jpg\",\"E1_1.jpg\"]"), std::string::npos);
  EXPECT_NE(peer_.verifications()[1].body.find("\"images\":[\"E1_0.jpg\"]"), std::string::npos);
  EXPECT_EQ(stateOf("100"), kSorbiDone);
  EXPECT_TRUE(screen_->readyArray().empty());
  // The done list shows the newest event first, the reverse of the order in which they were
  // uploaded.
  EXPECT_EQ(ids(screen_->dataArray()), (std::vector<std::string>{"110", "100"}));
  EXPECT_FALSE(screen_->dotsShown());
  EXPECT_EQ(screen_->networkQueueForImage()->requestsCount(), 0u);
  EXPECT_TRUE(peer_.violations().empty());
}

TEST_F(SorbiHistoryTest, AStalledUploadHoldsTheOthersOfItsPassBack) {
  event("100", kSorbiUploading, 3);
  // A knob applies to the next exchange of its kind only, so the retry of this upload gets a
  // normal answer.
  peer_.setNext(PeerSorbi::Exchange::Upload, PeerSorbi::Knob::Stall);
  show();
  ASSERT_TRUE(until([&] { return peerUploadRequests() == 1; }));
  driver_.wait(5);  // well inside the upload's time-out
  EXPECT_EQ(peerUploadRequests(), 1u);
  EXPECT_EQ(screen_->networkQueueForImage()->runningCount(), 1u);
  // The count includes the running request: one under way and two held behind it. Photos of a pass
  // go up one by one.
  EXPECT_EQ(screen_->networkQueueForImage()->requestsCount(), 3u);
  // Tried again after its time-out, the first goes through, then the others.
  ASSERT_TRUE(until([&] { return stateOf("100") == kSorbiDone; }));
  // Three photos plus the one repeated attempt make four requests.
  EXPECT_EQ(peerUploadRequests(), 4u);
}

TEST_F(SorbiHistoryTest, ADroppedUploadTakesTheRestOfItsPassWithIt) {
  countFailedMarks();
  event("100", kSorbiUploading, 3);
  // Unlike the stalled upload above, a dropped connection is not tried again: it fails the event
  // at once.
  peer_.setNext(PeerSorbi::Exchange::Upload, PeerSorbi::Knob::Drop);
  show();
  ASSERT_TRUE(until([&] { return stateOf("100") == kSorbiFailed; }));
  driver_.wait(5);
  EXPECT_EQ(peerUploadRequests(), 1u);  // the other two never left the queue
  EXPECT_EQ(screen_->networkQueueForImage()->requestsCount(), 0u);
  // Cancelling the two queued uploads must not report the event failed again, so one mark is
  // expected for three photos.
  EXPECT_EQ(q("SELECT count(*) FROM failed_marks"), "1");
  EXPECT_FALSE(screen_->dotsShown());
  EXPECT_TRUE(peer_.verifications().empty());
}

TEST_F(SorbiHistoryTest, AFailedVerificationLeavesTheWaitingEventWaitingWithTheCodesAlert) {
  event("100", kSorbiUploading, 1);
  event("110", kSorbiWaiting, 1);
  // The photo itself uploads normally; it is the closing verification that is answered with a
  // failure code, and the alert text depends on that code.
  peer_.setNext(PeerSorbi::Exchange::Verify, PeerSorbi::Knob::Result, "005");
  show();
  ASSERT_TRUE(until([&] { return stateOf("100") == kSorbiFailed; }));
  driver_.settle();
  EXPECT_EQ(dialogText(), "图片大小不能超过500kb");
  // Promotion follows only a verified event. After a failure the next one stays waiting and the
  // activity dots go away, as nothing is running.
  EXPECT_EQ(stateOf("110"), kSorbiWaiting);
  EXPECT_FALSE(screen_->dotsShown());
  driver_.wait(5);
  EXPECT_EQ(peer_.tokens().size(), 1u);  // B never started
  // The failed event keeps its place at the head of the ready list, where the user can edit or
  // delete it.
  EXPECT_EQ(screen_->readyArray().at(0).upload_state, kSorbiFailed);
}

TEST_F(SorbiHistoryTest, TwoFailedAnswersOfOnePassMarkTheEventOnce) {
  countFailedMarks();
  event("100", kSorbiUploading, 2);
  // Queued knobs are used up in order, so the first photo is answered 10001 and the second 10003.
  peer_.setNext(PeerSorbi::Exchange::Upload, PeerSorbi::Knob::Result, "10001");
  peer_.setNext(PeerSorbi::Exchange::Upload, PeerSorbi::Knob::Result, "10003");
  show();
  // Both uploads must reach the peer: a failure answered by the service does not cancel the rest
  // of the pass, as a dropped connection does. That is what makes two failures for one event
  // possible.
  ASSERT_TRUE(until([&] { return peer_.uploads().size() == 2 && screen_->networkQueueForImage()->requestsCount() == 0; }));
  // The extra second gives a late second marking the chance to show up before the count is read.
  driver_.wait(1);
  EXPECT_EQ(stateOf("100"), kSorbiFailed);
  EXPECT_EQ(q("SELECT count(*) FROM failed_marks"), "1");
  EXPECT_TRUE(peer_.verifications().empty());
  EXPECT_TRUE(driver_.visibleDialogs().empty());  // only verification codes are announced
}

TEST_F(SorbiHistoryTest, ATokenFailureMidPassLeavesNothingQueuedForTheNextPass) {
  countFailedMarks();
  event("100", kSorbiUploading, 3);
  // The normal answer is queued only to use up the first token request, so that the failure hits
  // the second photo, when the first one already has an upload prepared.
  peer_.setNext(PeerSorbi::Exchange::Token, PeerSorbi::Knob::Normal);
  peer_.setNext(PeerSorbi::Exchange::Token, PeerSorbi::Knob::NoResult);
  show();
  ASSERT_TRUE(until([&] { return stateOf("100") == kSorbiFailed; }));
  driver_.wait(2);
  // The pass stops at the failed token: the third photo never asks for one.
  EXPECT_EQ(peer_.tokens().size(), 2u);
  EXPECT_TRUE(peer_.uploads().empty());  // the first photo's upload went with the pass
  // An upload left in the queue would go out together with those of the next pass, so the queue
  // has to be empty here.
  EXPECT_EQ(screen_->networkQueueForImage()->requestsCount(), 0u);
  EXPECT_EQ(q("SELECT count(*) FROM failed_marks"), "1");

  // Submitted again, the next pass runs through.
  sorbi().updateSorbeUploadState("100", kSorbiUploading);
  // Covering the history with another screen and uncovering it makes it appear again, which starts
  // a new pass without creating a new controller.
  nav_->pushViewController(std::make_shared<ui::ViewController>(), false);
  nav_->popViewController(false);
  ASSERT_TRUE(until([&] { return stateOf("100") == kSorbiDone; }));
  // All three photos go up now, and the first is sent once, not a second time from the aborted
  // pass.
  EXPECT_EQ(peer_.uploads().size(), 3u);
}

TEST_F(SorbiHistoryTest, AnEventLeftUploadingResumesFromItsStoredOffsetsAfterARestart) {
  event("100", kSorbiUploading, 1, 10000);
  // The run before the restart: a token and the first 4096 bytes held.
  const std::string path = folder() + "/" + sorbiImageName("100", 0);
  SorbiFlight flight = SorbiFlight::of(*sorbi().getSorbiUploadEventById("100"));
  // This token is requested by hand, as the earlier run would have done, so it counts as the
  // peer's first token request.
  auto token = SorbiService::requestToken(flight, path, 0, 30, "test", "json");
  ASSERT_TRUE(token);
  platform::HttpRequest first;
  first.method = "POST";
  first.url = SorbiService::baseAddress() + "/upload";
  first.headers.set("Upload-Token", *token);
  first.headers.set("Content-Offset", "0");
  // Only the first 4096 of the 10000 bytes are sent, from offset 0, leaving the peer with a partly
  // received photo.
  const std::string held = jpegBytes(10000, 'a').substr(0, 4096);
  first.body = platform::HttpBody::bytes(platform::Data(held.begin(), held.end()));
  ASSERT_EQ(SorbiService::client().send(first).status, 200);
  // Token and offset belong together: the peer holds the 4096 bytes under this token, and the pass
  // needs both values to continue there.
  sorbi().updateSorbeUploadToken("100", sorbiImageName("100", 0), *token);
  sorbi().updateSorbeUploadStartIndex("100", sorbiImageName("100", 0), 4096);

  show();
  ASSERT_TRUE(until([&] { return stateOf("100") == kSorbiDone; }));
  const auto uploads = peer_.uploads();
  ASSERT_EQ(uploads.size(), 2u);
  // Entry 0 is the request sent by hand above; entry 1 is the screen's own, which starts at 4096
  // and carries the remaining 5904 bytes.
  EXPECT_EQ(uploads[1].offset, 4096);
  EXPECT_EQ(uploads[1].bodyBytes, 10000 - 4096);
  EXPECT_EQ(peer_.tokens().size(), 1u);  // the stored token is used
}

TEST_F(SorbiHistoryTest, AfterAPartialSuccessThePhotosKeepTheirOwnServiceNames) {
  event("100", kSorbiUploading, 3);
  // Photo 0 went up in an earlier pass.
  sorbi().updateSorbeUploadState("100", sorbiImageName("100", 0), kSorbiPhotoUploaded);
  show();
  ASSERT_TRUE(until([&] { return peer_.verifications().size() == 1; }));
  // The index in the name comes from the photo itself, not from its place among the unfinished
  // ones. Counting those anew would send photos 1 and 2 as E1_0 and E1_1 and clash with the photo
  // already uploaded.
  EXPECT_EQ(tokenNames(), (std::vector<std::string>{"E1_1.jpg", "E1_2.jpg"}));
}

TEST_F(SorbiHistoryTest, DoneEventsPageFiveAndTwoAndTheFooterGoes) {
  // Ids 200 to 206 ascend, so 206 is the newest and opens the first page of five.
  for (int i = 0; i < 7; ++i) event(std::to_string(200 + i), kSorbiDone, 0);
  show();
  ui::TableView& table = screen_->sorbiUploadTable();
  EXPECT_EQ(screen_->dataArray().size(), 5u);
  EXPECT_EQ(screen_->dataArray().front().upload_id, "206");
  EXPECT_EQ(table.tableFooterView().get(), &screen_->tipLabel());
  EXPECT_EQ(screen_->tipLabel().text(), "加载中...");
  EXPECT_TRUE(screen_->NoPhotoTipLabel().isHidden());
  // Moving the offset alone does not stand for a finished scroll, so the delegate call that loads
  // the next page is made by hand.
  auto toBottom = [&] {
    table.setContentOffset({0, table.contentSize().height - table.bounds().height()});
    screen_->scrollViewDidEndDecelerating(table);
  };
  // The first time at the bottom brings the other two events, 5 + 2 = 7, and the footer stays.
  // Only the second time, when the next page is empty, does the footer go: a short page is not
  // taken as the end.
  toBottom();
  EXPECT_EQ(ids(screen_->dataArray()).back(), "200");
  EXPECT_EQ(screen_->dataArray().size(), 7u);
  EXPECT_NE(table.tableFooterView(), nullptr);
  toBottom();
  EXPECT_EQ(table.tableFooterView(), nullptr);
  EXPECT_EQ(screen_->dataArray().size(), 7u);
}

TEST_F(SorbiHistoryTest, RowsShowTheirStateAndOnlyTheUploadingOneCannotBeDeleted) {
  {
    show();
    EXPECT_FALSE(screen_->NoPhotoTipLabel().isHidden());
    // The empty screen is closed before any event is stored, so the rows below come from a newly
    // created one.
    nav_->popViewController(false);
    driver_.settle();
  }
  event("100", kSorbiFailed, 1);
  event("110", kSorbiUploading, 1);
  event("120", kSorbiWaiting, 0);
  event("90", kSorbiDone, 1);
  // With its token request unanswered, event 110 stays in the uploading state while its row is
  // examined.
  peer_.setNext(PeerSorbi::Exchange::Token, PeerSorbi::Knob::Stall);
  show();
  EXPECT_TRUE(screen_->NoPhotoTipLabel().isHidden());
  ui::TableView& table = screen_->sorbiUploadTable();
  // Section 0 holds the unfinished events, oldest first, and section 1 the done ones. A done row
  // shows its time in place of a state text, and only a failed row offers the edit button.
  const struct {
    ui::IndexPath row;
    std::string status;
    bool editButton;
    bool deletable;
  } rows[] = {
      {{0, 0}, "上传失败", true, true},
      {{0, 1}, "正在上传", false, false},
      {{0, 2}, "正在等待上传...", false, true},
      {{1, 0}, foundation::StringUtil::getDisplayTime("90"), false, true},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.status);
    auto cell = screen_->cellForRow(table, r.row);
    auto* status = dynamic_cast<ui::Label*>(cell->contentView().viewWithTag(SorbiHistoryViewController::kStatusTag));
    ASSERT_NE(status, nullptr);
    EXPECT_EQ(status->text(), r.status);
    EXPECT_EQ(!cell->contentView().viewWithTag(SorbiHistoryViewController::kEditButtonTag)->isHidden(), r.editButton);
    EXPECT_EQ(screen_->canEditRow(table, r.row), r.deletable);
  }
  EXPECT_EQ(screen_->titleForDeleteConfirmationButton(table, {0, 0}), "删除");
  screen_->deleteRow({0, 1});  // refused: it is uploading
  EXPECT_EQ(screen_->readyArray().size(), 3u);
  screen_->deleteRow({0, 0});
  EXPECT_FALSE(sorbi().getSorbiUploadEventById("100"));
  EXPECT_FALSE(platform::pathExists(folder() + "/" + sorbiImageName("100", 0)));
  // The remaining rows move up, so after the deletion row 0 is the uploading event.
  EXPECT_EQ(ids(screen_->readyArray()), (std::vector<std::string>{"110", "120"}));
}

}  // namespace
}  // namespace files
