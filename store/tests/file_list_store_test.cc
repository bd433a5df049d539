// File lists: pages and counts over the same records, the name search, the
// expired mark and the guarded body change.
#include "store/file_list_store.h"

#include "store/tests/conv_test_support.h"

namespace store::testing {
namespace {

class FileListStoreTest : public ConvStoreTest {
 protected:
  // The times interleave the two conversations: 300 and 100 belong to 2002, 200 to g1. A list that
  // grouped by conversation instead of sorting by time would come out in a different order. The
  // last record is plain text and must stay out of the file lists and counts.
  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kConvSingle);
    addConv("g1", kConvGroup);
    file("2002", "http://f/1", "report 2024.pdf", "100", 1);
    file("2002", "http://f/2", "notes.txt", "300", -1);  // a failed download
    file("g1", "http://f/3", "Plan_A.doc", "200", 1);
    dao().addConvRecord_temp(msg("g1", 2002, "90", "150", "plain text"));
  }
  void file(const std::string& conv, const std::string& url, const std::string& name, const std::string& time,
            int sendFlag) {
    // The URL travels as the message body, which is why the expiry and body-change tests look
    // records up by msg_body. The "9" before the time gives each record its own number, such as
    // 9100 for time 100.
    auto r = msg(conv, 2002, "9" + time, time, url, kMsgTypeFile);
    r.set("file_name", name);
    r.set("send_flag", sendFlag);
    ASSERT_TRUE(dao().addConvRecord_temp(r));
  }
  // Joins file name and conversation title, as in "notes.txt@t2002", so one comparison checks the
  // order and the title that came with each record.
  static std::vector<std::string> names(const std::vector<std::shared_ptr<ConvRecord>>& records) {
    std::vector<std::string> out;
    for (const auto& r : records) out.push_back(r->file_name + "@" + r->conv_title);
    return out;
  }
  static FileListDAO& files() { return FileListDAO::getFileListDatabase(); }
};

TEST_F(FileListStoreTest, ListsNewestFirstAndCountsWhatThePagesHold) {
  EXPECT_EQ(names(files().getFileConvRecordsWithLimit(10, 0)),
            (std::vector<std::string>{"notes.txt@t2002", "Plan_A.doc@tg1", "report 2024.pdf@t2002"}));
  // The arguments are limit, then offset: one record after skipping the newest.
  EXPECT_EQ(names(files().getFileConvRecordsWithLimit(1, 1)), std::vector<std::string>{"Plan_A.doc@tg1"});
  EXPECT_EQ(names(files().getFileConvRecordsWithConvId("2002", 10, 0)),
            (std::vector<std::string>{"notes.txt@t2002", "report 2024.pdf@t2002"}));
  // The failed download is listed, so it is counted.
  EXPECT_EQ(files().getFileConvRecordsCount(), 3);
  EXPECT_EQ(files().getFileConvRecordsCountWithConvId("2002"), 2);
  EXPECT_EQ(files().getFileConvRecordsCountWithConvId("none"), 0);
}

// The search ignores case and runs over the file name directly followed by the conversation title,
// so a text may span the seam between them.
TEST_F(FileListStoreTest, SearchMatchesFileAndConversationNames) {
  // The name reads 100%\x.txt once the C++ escape is resolved. It supplies a literal percent sign
  // and backslash, so "%" has to find this file alone, and "ort%" finds nothing even though
  // "report" contains "ort".
  file("2002", "http://f/4", "100%\\x.txt", "50", 1);
  const struct {
    const char* text;
    std::vector<std::string> found;
  } cases[] = {
      {"PLAN", {"Plan_A.doc@tg1"}},
      {"2024.pdft2002", {"report 2024.pdf@t2002"}},  // the two names joined
      {"doctg", {"Plan_A.doc@tg1"}},
      // LIKE's wildcards and its escape character match only themselves.
      {"_", {"Plan_A.doc@tg1"}},
      {"n_A", {"Plan_A.doc@tg1"}},
      {"%", {"100%\\x.txt@t2002"}},
      {"0%\\", {"100%\\x.txt@t2002"}},
      {"ort%", {}},
      {"zzz", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    auto found = files().searchConvRecordsWithStr(c.text);
    // A search without hits still holds a value, namely an empty list.
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(names(*found), c.found);
  }
}

TEST_F(FileListStoreTest, ExpiredMarkAndBodyChange) {
  // The mark goes by URL alone and writes 5 into send_flag; the file with another URL keeps its 1.
  files().setConvRecordsHasExpiredWithUrl("http://f/1");
  EXPECT_EQ(q("SELECT send_flag FROM conv_records WHERE msg_body='http://f/1'"), "5");
  EXPECT_EQ(q("SELECT send_flag FROM conv_records WHERE msg_body='http://f/3'"), "1");

  auto record = files().getFileConvRecordsWithConvId("g1", 1, 0).at(0);
  // The body is replaced only if it still equals the old text passed in. This first call names a
  // different old URL and changes nothing; the second names the real one and succeeds.
  files().updateConvFileRecordWithOLdMSG("http://f/other", "http://f/new", *record);
  EXPECT_EQ(q("SELECT msg_body FROM conv_records WHERE id=" + std::to_string(record->msgId)), "http://f/3");
  files().updateConvFileRecordWithOLdMSG("http://f/3", "http://f/new", *record);
  EXPECT_EQ(q("SELECT msg_body FROM conv_records WHERE id=" + std::to_string(record->msgId)), "http://f/new");
}

}  // namespace
}  // namespace store::testing
