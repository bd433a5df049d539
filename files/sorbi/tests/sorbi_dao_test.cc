// The photo-upload store: events and their photos in the per-user file, the
// orderings the screens rely on, and an event's files going with it.
#include "files/sorbi/sorbi_dao.h"

#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "platform/files.h"
#include "store/tests/conv_test_support.h"

namespace files {
namespace {

using platform::Dictionary;

// Each test writes events and photos through the store's own calls and reads them back through the
// queries the upload screens use, so what is checked is the pairing of write and read. The helpers
// supply the columns a test does not care about, and every expectation follows from the ids, times
// and states handed to them. Photo files matter only where deletion is tested; there they are real
// files in the photo folder. An event has to be added before its state can be read, while photo
// rows are tied to it by the upload id alone.
class SorbiDAOTest : public store::testing::ConvStoreTest {
 protected:
  static SorbiDAO& sorbi() { return SorbiDAO::getDatabase(); }

  // The day comes from the last character of the id, so "7" is stored with 2026/01/07. An id
  // ending in a letter gives a date such as 2026/01/0a, which does no harm as long as the test
  // does not look at the date.
  void event(const std::string& id, const std::string& created, int state, const std::string& airport = "PEK",
             const std::string& boarding = "BN001") {
    sorbi().addUploadRecord(Dictionary{{"upload_id", id},
                                       {"selected_date", "2026/01/0" + std::string(1, id.back())},
                                       {"create_time", created},
                                       {"flight_num", "CA0088"},
                                       {"start_airport", airport},
                                       {"boarding_num", boarding},
                                       {"emp_code", "E100"},
                                       {"upload_state", std::to_string(state)}});
  }
  // Without a token the image_token key is left out of the row altogether instead of being stored
  // as "". That is how a photo looks before the service has granted it anything, and
  // RowsBecomeRecords relies on it.
  void photo(const std::string& id, int index, const std::string& token = "", int state = kSorbiPhotoPending,
             int offset = 0) {
    Dictionary row{{"upload_id", id},
                   {"image_name", sorbiImageName(id, index)},
                   {"image_code", sorbiImageName(id, index)},
                   {"upload_state", std::to_string(state)},
                   {"upload_start_index", std::to_string(offset)}};
    if (!token.empty()) row.set("image_token", token);
    sorbi().addUploadImage(row);
  }
  std::string folder() { return foundation::StringUtil::newSorbiPath(); }
  // The fatal assertion leaves only this helper when the write fails; the calling test carries on
  // with the failure recorded.
  void touch(const std::string& name) { ASSERT_TRUE(platform::atomicWrite(folder() + "/" + name, "x").isOk()); }
  // The order of the events is kept, so comparing the result checks the sorting of a query as well
  // as its contents.
  static std::vector<std::string> ids(const std::vector<sorbiUploadEventObject>& events) {
    std::vector<std::string> out;
    for (const auto& e : events) out.push_back(e.upload_id);
    return out;
  }
};

TEST_F(SorbiDAOTest, EmptyStoreAnswersNothing) {
  EXPECT_TRUE(sorbi().getAllSorbiUploadEvent().empty());
  EXPECT_TRUE(sorbi().getReadyForUploadEvent().empty());
  EXPECT_TRUE(sorbi().getSorbiUploadEventByLimit(5, 0).empty());
  EXPECT_EQ(sorbi().getSorbiUploadEventCount(), 0);
  EXPECT_EQ(sorbi().getBoarding_NumLast(), "");
  EXPECT_TRUE(sorbi().getBoarding_NumLast_List().empty());
  EXPECT_FALSE(sorbi().getSorbiUploadingEvent());
  EXPECT_FALSE(sorbi().getSorbiUploadingEventState());
  EXPECT_FALSE(sorbi().getSorbiUploadEventById("1"));
  EXPECT_TRUE(sorbi().getSorbiNoUploadImageInfoBy("1").empty());
  // With no event waiting there is no id to hand back, so the result tests false;
  // PromotionTakesTheOldestWaitingByTimeAsANumber shows the id it holds otherwise.
  EXPECT_FALSE(sorbi().startNextUploading());
}

TEST_F(SorbiDAOTest, RowsBecomeRecords) {
  event("7", "1700000000", kSorbiUploading, "SHA", "BN007");
  // The photos go in as 1, 0, 2 on purpose: the sorted lists below can then only come from the
  // query, not from the order of insertion.
  photo("7", 1, "tok-1", kSorbiPhotoPending, 4096);
  photo("7", 0);  // no token granted
  photo("7", 2, "tok-2", kSorbiPhotoUploaded);

  const auto uploading = sorbi().getSorbiUploadingEvent();
  ASSERT_TRUE(uploading);
  // The eighth value is never written by event(); it is derived from the date, flight, airport and
  // boarding number. The date's slashes turn into dashes, 2026/01/07 to 2026-01-07, so that the
  // date stays one part of the slash-separated text.
  EXPECT_EQ(*uploading, (sorbiUploadEventObject{"7", "2026/01/07", "1700000000", "CA0088", "SHA", "BN007", "E100",
                                                "2026-01-07/CA0088/SHA/BN007", kSorbiUploading}));
  EXPECT_TRUE(sorbi().getSorbiUploadingEventState());

  // Not yet uploaded, by name; a photo without token reads "".
  EXPECT_EQ(sorbi().getSorbiNoUploadImageInfoBy("7"),
            (std::vector<sorbiImageObject>{{folder() + "/7_0.jpg", "", "7_0.jpg", 0},
                                           {folder() + "/7_1.jpg", "tok-1", "7_1.jpg", 4096}}));
  EXPECT_EQ(sorbi().getSorbiNoUploadImageListPathBy("7"),
            (std::vector<std::string>{folder() + "/7_0.jpg", folder() + "/7_1.jpg"}));
  EXPECT_EQ(sorbi().getSorbiUploadImageListPathBy("7"),
            (std::vector<std::string>{folder() + "/7_0.jpg", folder() + "/7_1.jpg", folder() + "/7_2.jpg"}));

  // The call with an image name changes one photo and the two-argument form changes the event.
  // Afterwards 7_1 has joined 7_2 as uploaded, which leaves only 7_0 in the unfinished list, now
  // with its new token and offset 10. Marking the event failed does not touch its photos.
  sorbi().updateSorbeUploadToken("7", "7_0.jpg", "tok-0");
  sorbi().updateSorbeUploadStartIndex("7", "7_0.jpg", 10);
  sorbi().updateSorbeUploadState("7", "7_1.jpg", kSorbiPhotoUploaded);
  sorbi().updateSorbeUploadState("7", kSorbiFailed);
  EXPECT_EQ(sorbi().getSorbiNoUploadImageInfoBy("7"),
            (std::vector<sorbiImageObject>{{folder() + "/7_0.jpg", "tok-0", "7_0.jpg", 10}}));
  EXPECT_EQ(sorbi().getSorbiUploadEventById("7")->upload_state, kSorbiFailed);
}

TEST_F(SorbiDAOTest, ValuesAreBoundNotSpliced) {
  // Pasted into a statement, the quote in this id would end the text value early and the rest
  // would run as SQL. Bound as a value it is just an unusual id, and the event must be found again
  // under exactly this text.
  const std::string id = "1'); DROP TABLE sorbi_upload; --";
  event(id, "1", kSorbiFailed);
  photo(id, 0, "a\"b'c");
  ASSERT_TRUE(sorbi().getSorbiUploadEventById(id));
  EXPECT_EQ(sorbi().getSorbiNoUploadImageInfoBy(id).at(0).image_token, "a\"b'c");
  // The id holds "/": the row goes, files outside the photo folder are never touched.
  const std::string outside = foundation::StringUtil::getFileDir() + "/keep_0.jpg";
  ASSERT_TRUE(platform::atomicWrite(outside, "x").isOk());
  // Image names are the id plus "_0.jpg", so this id would give "../keep_0.jpg", a path that
  // climbs out of the photo folder and carries the name of the file written above.
  sorbi().deleteOneUpload("../keep");
  sorbi().deleteOneUpload(id);
  EXPECT_TRUE(platform::pathExists(outside));
  EXPECT_FALSE(sorbi().getSorbiUploadEventById(id));
}

TEST_F(SorbiDAOTest, DeletingAnEventTakesItsRowsPhotosAndThumbnails) {
  event("5", "100", kSorbiDone);
  event("6", "101", kSorbiDone);
  for (int i = 0; i < 3; ++i) {
    photo("5", i, "t");
    touch(sorbiImageName("5", i));
    touch(sorbiThumbnailName("5", i));
  }
  // Event 6 is the control: it has a row and a file of its own, and both must survive the deletion
  // of event 5.
  photo("6", 0, "t");
  touch(sorbiImageName("6", 0));

  sorbi().deleteOneUpload("5");  // indexes 3 and 4 have no files: no error
  EXPECT_FALSE(sorbi().getSorbiUploadEventById("5"));
  EXPECT_EQ(q("SELECT count(*) FROM sorbi_imagelist WHERE upload_id='5'"), "0");
  auto left = platform::listFolder(folder());
  ASSERT_TRUE(left.ok());
  // The exact listing covers both kinds of file at once: neither the 5_N.jpg photos nor the
  // 5_icon_N.jpg thumbnails may be left.
  EXPECT_EQ(*left, (std::vector<std::string>{"6_0.jpg"}));
  EXPECT_EQ(sorbi().getSorbiUploadImageListPathBy("6").size(), 1u);
}

TEST_F(SorbiDAOTest, ResubmittedEventKeepsItsPhotoRows) {
  event("5", "100", kSorbiFailed);
  photo("5", 0, "tok", kSorbiPhotoPending, 2048);
  photo("5", 1, "", kSorbiPhotoUploaded);
  // Adding an id that already exists replaces the event's values but must leave the photo rows
  // alone. Were they dropped with the old row, the token and the offset 2048 would be lost and the
  // photo could not resume.
  event("5", "200", kSorbiUploading, "CAN");
  EXPECT_EQ(sorbi().getSorbiUploadEventById("5")->create_time, "200");
  EXPECT_EQ(sorbi().getSorbiUploadEventById("5")->start_airport, "CAN");
  EXPECT_EQ(sorbi().getSorbiNoUploadImageInfoBy("5"),
            (std::vector<sorbiImageObject>{{folder() + "/5_0.jpg", "tok", "5_0.jpg", 2048}}));
  // Both photos are still listed here, while the unfinished list above holds only photo 0, because
  // photo 1 was already uploaded.
  EXPECT_EQ(sorbi().getSorbiUploadImageListPathBy("5").size(), 2u);
}

TEST_F(SorbiDAOTest, DoneEventsPageNewestFirst) {
  // Seven done events created at 101..107 (stored out of order), one pending.
  for (int i : {3, 1, 7, 5, 2, 6, 4}) event(std::to_string(i), std::to_string(100 + i), kSorbiDone, "A" + std::to_string(i), "BN00" + std::to_string(i));
  // Event 9 is the newest of all but not done. The count and the pages have to leave it out, while
  // the list of all events at the end must put it first.
  event("9", "999", kSorbiWaiting);
  EXPECT_EQ(sorbi().getSorbiUploadEventCount(), 7);
  EXPECT_EQ(ids(sorbi().getSorbiUploadEventByLimit(5, 0)), (std::vector<std::string>{"7", "6", "5", "4", "3"}));
  // The arguments are limit and offset: skipping the five newest of seven leaves 2 and 1, a short
  // page and not an error.
  EXPECT_EQ(ids(sorbi().getSorbiUploadEventByLimit(5, 5)), (std::vector<std::string>{"2", "1"}));
  // The single value is the departure airport of the newest done event, A7 from event 7, whereas
  // the list below holds boarding numbers. Event 9 is newer and has PEK, so this also shows that
  // waiting events are passed over.
  EXPECT_EQ(sorbi().getBoarding_NumLast(), "A7");
  EXPECT_EQ(sorbi().getBoarding_NumLast_List().front(), "BN007");
  EXPECT_EQ(sorbi().getBoarding_NumLast_List().size(), 7u);
  EXPECT_EQ(ids(sorbi().getAllSorbiUploadEvent()).front(), "9");
}

TEST_F(SorbiDAOTest, PromotionTakesTheOldestWaitingByTimeAsANumber) {
  // The times differ in length to tell the two ways of sorting apart. As text "100" comes before
  // "90"; as numbers the order is 90, 95, 100, hence b, c, a.
  event("a", "100", kSorbiWaiting);
  event("b", "90", kSorbiWaiting);
  event("c", "95", kSorbiFailed);
  EXPECT_EQ(ids(sorbi().getReadyForUploadEvent()), (std::vector<std::string>{"b", "c", "a"}));
  // One call promotes one event. The ready list includes failed events too, but c keeps its failed
  // state and a goes on waiting.
  EXPECT_EQ(sorbi().startNextUploading(), "b");
  EXPECT_EQ(sorbi().getSorbiUploadingEvent()->upload_id, "b");
  EXPECT_EQ(sorbi().getSorbiUploadEventById("a")->upload_state, kSorbiWaiting);
  EXPECT_EQ(sorbi().getSorbiUploadEventById("c")->upload_state, kSorbiFailed);
}

TEST(SorbiNames, IndexComesFromTheLocalName) {
  EXPECT_EQ(sorbiImageName("1700", 3), "1700_3.jpg");
  EXPECT_EQ(sorbiThumbnailName("1700", 3), "1700_icon_3.jpg");
  // The name given to the service starts with the employee code instead of the upload id, so two
  // events of one employee share these names.
  EXPECT_EQ(sorbiServiceFileName("E100", 2), "E100_2.jpg");
  EXPECT_EQ(sorbiImageIndex("1700_3.jpg"), 3);
  // The index is what follows the last underscore, which lets photo and thumbnail names go through
  // the same function.
  EXPECT_EQ(sorbiImageIndex("1700_icon_4.jpg"), 4);
  // Refused are names with no index, a non-digit, another extension or too many digits.
  for (const char* bad : {"", "1700.jpg", "1700_.jpg", "1700_x.jpg", "1700_3.png", "1700_123.jpg"}) {
    EXPECT_FALSE(sorbiImageIndex(bad)) << bad;
  }
}

}  // namespace
}  // namespace files
