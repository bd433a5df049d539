/*
 * These tests check what a ConvRecord works out from its plain fields: the name to show, the kind
 * of message, whether it is a private chat, its log line and the local name of a received file.
 * Records are built in memory, given a few fields and asked at once, so each answer reflects the
 * fields at the time of the call. Two inputs lie outside the record and are shared by all records:
 * the interface language and the installed test for private conversation ids.
 */
#include "store/conv_record.h"

#include <gtest/gtest.h>

#include "foundation/lan_util.h"
#include "store/tests/store_test_env.h"

namespace store {
namespace {

class ConvRecordTest : public testing::StoreTest {};

TEST_F(ConvRecordTest, TheSendersDisplayName) {
  ConvRecord record;
  record.emp_id = 42;
  // Without any name the sender's id stands in as text.
  EXPECT_EQ(record.emp_name(), "42");
  record.setEmp_name("王伟");
  record.emp_name_eng = "Wang Wei";
  EXPECT_EQ(record.emp_name(), "王伟");  // the Chinese interface
  foundation::LanUtil::setUserlanguage("en");
  EXPECT_EQ(record.emp_name(), "Wang Wei");
  record.emp_name_eng.clear();
  // With the English name empty, the English interface falls back to the other name and not to the
  // id.
  EXPECT_EQ(record.emp_name(), "王伟");
}

TEST_F(ConvRecordTest, TypeAndReceiptPredicates) {
  struct Case {
    std::int32_t type;
    bool (ConvRecord::*predicate)() const;
  };
  const std::vector<Case> cases = {
      {0, &ConvRecord::isTextMsg},  {1, &ConvRecord::isPicMsg},  {2, &ConvRecord::isRecordMsg},
      {3, &ConvRecord::isVideoMsg}, {4, &ConvRecord::isFileMsg}, {7, &ConvRecord::isLongMsg},
      {52, &ConvRecord::isImgtxtMsg}, {53, &ConvRecord::isWikiMsg},
  };
  for (const Case& c : cases) {
    ConvRecord record;
    record.msg_type = c.type;
    // Each record is asked every predicate in the table, not just its own, so a predicate that
    // also accepts a neighbouring type fails here.
    for (const Case& other : cases) EXPECT_EQ((record.*other.predicate)(), other.type == c.type) << c.type;
  }
  ConvRecord record;
  // One field holds both marks: 100 answers the first predicate, 1 the second, and neither value
  // answers both.
  record.receiptMsgFlag = 100;
  EXPECT_TRUE(record.isDavediMsg());
  EXPECT_FALSE(record.isReceiptMsg());
  record.receiptMsgFlag = 1;
  EXPECT_TRUE(record.isReceiptMsg());
  EXPECT_FALSE(record.isDavediMsg());
}

// Supplies just the two values the robot predicates read, fixed at construction.
class FakeRobotAnswer : public RobotAnswer {
 public:
  FakeRobotAnswer(std::int32_t type, std::size_t items) : type_(type), items_(items) {}
  std::int32_t msgType() const override { return type_; }
  std::size_t imgtxtCount() const override { return items_; }

 private:
  std::int32_t type_;
  std::size_t items_;
};

TEST_F(ConvRecordTest, RobotAnswerPredicates) {
  struct Case {
    std::int32_t type;
    std::size_t items;
    bool pic, file, imgtxt;
  };
  // Types 2 and 3 both count as files. Types 52 and 53 count as image-text only with exactly one
  // item, so 52 with two items matches nothing.
  const std::vector<Case> cases = {
      {1, 0, true, false, false},  {2, 0, false, true, false},  {3, 0, false, true, false},
      {52, 1, false, false, true}, {53, 1, false, false, true}, {52, 2, false, false, false},
      {0, 1, false, false, false},
  };
  for (const Case& c : cases) {
    ConvRecord record;
    record.robotModel = std::make_shared<FakeRobotAnswer>(c.type, c.items);
    EXPECT_EQ(record.isRobotPicMsg(), c.pic) << c.type;
    EXPECT_EQ(record.isRobotFileMsg(), c.file) << c.type;
    EXPECT_EQ(record.isRobotImgTxtMsg(), c.imgtxt) << c.type << "/" << c.items;
  }
  // A record without a robot answer must say no to all three rather than follow a null pointer.
  ConvRecord none;
  EXPECT_FALSE(none.isRobotPicMsg() || none.isRobotFileMsg() || none.isRobotImgTxtMsg());
}

TEST_F(ConvRecordTest, OnlySingleChatsArePrivateChats) {
  ConvRecord::setRaZevuConvTest([](const std::string& convId) { return convId == "m_1002"; });
  ConvRecord record;
  record.conv_id = "m_1002";
  EXPECT_TRUE(record.isRaZevuMsg());
  // The id still passes the installed test; the conversation type alone turns the answer to false.
  record.conv_type = 1;
  EXPECT_FALSE(record.isRaZevuMsg());
  record.conv_type = 0;
  record.conv_id = "1002";
  EXPECT_FALSE(record.isRaZevuMsg());
  // With no test installed the answer is false, even for the id that matched above.
  ConvRecord::setRaZevuConvTest(nullptr);
  record.conv_id = "m_1002";
  EXPECT_FALSE(record.isRaZevuMsg());
}

TEST_F(ConvRecordTest, LogLineAndSize) {
  ConvRecord record;
  record.msgId = 7;
  record.conv_id = "1002";
  // Too large for 32 bits, so the log line also shows that the id is kept whole.
  record.origin_msg_id = 7000000000000000001;
  record.msg_body = "hi";
  record.file_name = "a.txt";
  record.file_size = "12";
  // The parts run together with no separator, and the expected text has to match that exactly.
  EXPECT_EQ(record.toString(),
            "self.msgId is 7self.conv_id is 1002self.origin_msg_id is 7000000000000000001self.msg_body is hi"
            "self.file_name is a.txtself.file_size is 12");
  record.setMsgSize({120.5, 44});
  EXPECT_EQ(record.msgSize(), (ConvRecord::Size{120.5, 44}));
}

TEST(ReceivedFileNameTest, TheTokenJoinsTheNamesLastComponent) {
  struct Case {
    const char* fileName;
    const char* body;
    const char* local;
  } cases[] = {
      {"report.pdf", "ab12_x", "report_ab12.pdf"},
      {"README", "ab12_x", "README_ab12"},
      // A sender's full path: the token goes on the file's own stem.
      {"C:\\docs\\a.pdf", "tok_1", "a_tok.pdf"},
      {"dir.v2/readme", "tok_1", "readme_tok"},
      {"../x.pdf", "t", "x_t.pdf"},
  };
  // The token is the body's part before "_", or the whole body when there is none ("t"). It goes
  // before the extension of the last path component, with both slash kinds ending a directory:
  // "dir.v2/readme" has no extension, since its dot belongs to the directory.
  for (const Case& c : cases) EXPECT_EQ(receivedFileNameOf(c.fileName, c.body), c.local) << c.fileName;
}

}  // namespace
}  // namespace store
