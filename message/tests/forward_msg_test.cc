// Forwarding with alice logged in against the peer: each record is stored
// in its target 0.05 s after the call, in order, shown at the end of the open
// chat and sent by its kind (texts to the peer, files to the forwarded-file
// sender, pictures, voice and long messages to the upload), with a copy of
// its file of its own written through the encrypted file store.
#include <gtest/gtest.h>

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "connection/group_features.h"
#include "connection/tests/notice_test_support.h"
#include "files/encrypt_file_manege.h"
#include "foundation/folder_layout.h"
#include "foundation/uvarlo_config.h"
#include "message/forward_msg_util.h"
#include "platform/files.h"
#include "store/conv_record.h"

namespace message {
namespace {

using chat::talkSessionViewController;
using RecordPtr = std::shared_ptr<store::ConvRecord>;

// Alice's group on the peer.
constexpr const char* kTeam = "g-team-0001";

// Copies bytes, not characters, and adds no terminator: "PNG shelf" gives 9 bytes, the file size
// that the first test expects.
platform::Data bytesOf(std::string_view s) { return platform::Data(s.begin(), s.end()); }

// Fixture with three stored conversations to forward into. The chat's upload and file-sending
// callbacks are replaced by collectors, so a test can compare what was stored, what was shown and
// what was handed over for transfer.
class ForwardMsgTest : public connection::testing::NoticePeerTest {
 protected:
  void SetUp() override {
    NoticePeerTest::SetUp();
    connection::installGroupFeatures(c());  // group creation answers
    ASSERT_TRUE(loginAlice());
    // This setting lives in a shared configuration object, so TearDown has to switch it off again
    // for the tests that follow.
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
    auto& dao = store::uVarloDAO::getDatabase();
    // conv_type 0 is the single chat with Bob and 1 a group; the records built below carry the
    // same values.
    dao.addConversation({platform::Dictionary{{"conv_id", "1002"}, {"conv_type", "0"}, {"conv_title", "Bob Lind"}}});
    dao.addConversation({platform::Dictionary{{"conv_id", "g-fwd"}, {"conv_type", "1"}, {"conv_title", "Forwards"}}});
    dao.addConversation({platform::Dictionary{{"conv_id", kTeam}, {"conv_type", "1"}, {"conv_title", "Team"}}});
    // Both collectors only keep the record and complete no transfer. Rows are therefore checked in
    // the state they have at hand-over: send_flag 2 for a picture and 6 for a forwarded file.
    talk()->setFileUploader([this](const RecordPtr& r) { uploaded_.push_back(r); });
    talk()->setForwardFileSender([this](const RecordPtr& r) { fileSent_.push_back(r); });
  }
  void TearDown() override {
    // The chat comes from a static getter and its callbacks capture this fixture, so it is reset
    // while the fixture's members still exist.
    talk()->resetForTesting();
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    NoticePeerTest::TearDown();
  }

  static std::shared_ptr<talkSessionViewController> talk() { return talkSessionViewController::getTalkSession(); }
  static ForwardMsgUtil& util() { return ForwardMsgUtil::getUtil(); }

  // Any target other than "1002" gets the title "Forwards", even kTeam, which is stored as "Team".
  // The last test uses that difference to tell where the chat's title came from.
  static RecordPtr record(const std::string& convId, std::int32_t convType, std::int32_t type,
                          const std::string& body, const std::string& fileName = "",
                          const std::string& fileSize = "") {
    auto r = std::make_shared<store::ConvRecord>();
    r->conv_id = convId;
    r->conv_type = convType;
    r->conv_title = convId == "1002" ? "Bob Lind" : "Forwards";
    r->msg_type = type;
    r->msg_body = body;
    r->file_name = fileName;
    r->file_size = fileSize;
    return r;
  }
  static RecordPtr toBob(std::int32_t type, const std::string& body, const std::string& fileName = "",
                         const std::string& fileSize = "") {
    return record("1002", 0, type, body, fileName, fileSize);
  }
  // The key becomes the message body, and the source file is saved at the path derived from the
  // record, so forwarding finds something to copy. EXPECT is used because gtest's ASSERT macros
  // need a function returning void.
  static RecordPtr picture(const std::string& key, const std::string& content) {
    auto r = toBob(store::kMsgTypePic, key);
    EXPECT_TRUE(files::EncryptFileManege::saveFileWithPath(chat::talkSessionUtil::getBigPicPath(*r), bytesOf(content)));
    return r;
  }
  static std::string rcv(const std::string& name) { return foundation::StringUtil::newRcvFilePath() + "/" + name; }
  // The plain content of a received-files entry, and whether it is kept
  // enciphered on disk.
  static std::string plainOf(const std::string& name) {
    // A missing file yields a marker string, so the comparison in the test fails readably instead
    // of dereferencing an empty result.
    auto d = files::EncryptFileManege::getDataWithPath(rcv(name));
    return d ? std::string(d->begin(), d->end()) : "<missing>";
  }
  static bool enciphered(const std::string& name) {
    // Reads the raw bytes past the encrypted store, which would hand back plain content; an
    // unreadable file counts as not enciphered.
    auto raw = platform::readWholeFile(rcv(name));
    return raw.ok() && files::EncryptFileManege::hasEnvelopeHeader(*raw);
  }

  // Forwards and lets the 0.05 s of each record pass.
  void forward(const std::vector<RecordPtr>& records) {
    // The records are stored one delay apart, so the virtual clock moves by the delay times their
    // number: four records need 0.2 s. A failed ASSERT leaves only this helper, and the calling
    // test goes on.
    util().saveAndSendForwardMsgArray(records);
    platform::VirtualTime::advance(kForwardDelay * static_cast<double>(records.size()));
    ASSERT_TRUE(waitIdle());
  }
  // Forwarded rows of a conversation, oldest first:
  // "type|body|file_name|file_size|send_flag".
  static std::vector<std::string> rows(const std::string& convId) {
    // In SQLite, joining NULL with || makes the whole string NULL, hence the ifnull calls. A text
    // without a file reads "0|look at this|||1", with two empty fields in the middle.
    return column(
        "SELECT msg_type||'|'||msg_body||'|'||ifnull(file_name,'')||'|'||ifnull(file_size,'')||'|'||send_flag "
        "FROM conv_records WHERE conv_id=? AND msg_flag=0 ORDER BY id",
        {convId});
  }

  std::vector<RecordPtr> uploaded_;
  std::vector<RecordPtr> fileSent_;
};

TEST_F(ForwardMsgTest, ATextAndAPictureEndTheOpenChatInOrderOneDelayApart) {
  talk()->convId = "1002";
  auto older = std::make_shared<store::ConvRecord>();
  // A record already on screen, there to show that forwarded ones are added after it rather than
  // replacing it.
  talk()->convRecordArray = {older};
  util().saveAndSendForwardMsgArray({toBob(store::kMsgTypeText, "look at this"), picture("k-shelf", "PNG shelf")});
  // Stops 1 ms short of the first delay, when nothing may be stored yet. The last millisecond
  // brings the text alone, and the picture needs another full delay.
  platform::VirtualTime::advance(kForwardDelay - 0.001);
  EXPECT_EQ(rows("1002"), std::vector<std::string>{});
  platform::VirtualTime::advance(0.001);
  ASSERT_TRUE(waitIdle());
  EXPECT_EQ(rows("1002").size(), 1u);
  platform::VirtualTime::advance(kForwardDelay);
  ASSERT_TRUE(waitIdle());

  const auto stored = rows("1002");
  ASSERT_EQ(stored.size(), 2u);
  // Sent and acknowledged by the server: state 1.
  EXPECT_EQ(stored[0], "0|look at this|||1");
  const auto& shown = talk()->convRecordArray;
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0], older);
  EXPECT_EQ(shown[1]->msg_body, "look at this");
  const RecordPtr pic = shown[2];
  EXPECT_EQ(pic->msg_type, store::kMsgTypePic);
  // The file is named after the new message body, and 9 is the length of the plain "PNG shelf",
  // although the copy on disk is enciphered.
  EXPECT_EQ(stored[1], "1|" + pic->msg_body + "|" + pic->msg_body + ".png|9|2");
  EXPECT_EQ(plainOf(pic->msg_body + ".png"), "PNG shelf");
  EXPECT_TRUE(enciphered(pic->msg_body + ".png"));
  EXPECT_EQ(uploaded_, std::vector<RecordPtr>{pic});

  ASSERT_TRUE(waitFor([&] { return !im().sent().empty(); }));
  const auto sent = im().sent().back();
  EXPECT_EQ(sent.receiver, connection::testing::kBob);
  EXPECT_EQ(sent.text, "look at this");
  EXPECT_EQ(sent.receiptByte, 0);
  // The id on the wire is the shown record's origin_msg_id, which ties the message at the peer to
  // the row in the chat.
  EXPECT_EQ(sent.msgId, static_cast<std::uint64_t>(shown[1]->origin_msg_id));
}

// Two pictures in one batch would overwrite each other if their new names were equal, so both
// names and contents are compared.
TEST_F(ForwardMsgTest, CopiesOfOneBatchKeepTheirOwnFiles) {
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(rcv("memo.amr"), bytesOf("#!AMR voice")));
  auto longMsg = toBob(store::kMsgTypeLongMsg, "L-1");
  // The text opens with 18 Chinese characters. The title expected below ends after the sixteenth,
  // 六, so the cut counts characters: 16 of them take 48 bytes in UTF-8.
  ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(chat::talkSessionUtil::getLongMsgPath(*longMsg),
                                                         bytesOf("一二三四五六七八九十一二三四五六七八 and more")));
  forward({picture("k-a", "first picture"), picture("k-b", "second picture!"),
           toBob(store::kMsgTypeRecord, "voice-key", "memo.amr", "12"), longMsg});

  std::vector<std::string> bodies;
  for (const auto& r : uploaded_) bodies.push_back(r->msg_body);
  // Guards the fixed indexes below, which would run past the end if a record had been dropped.
  ASSERT_EQ(bodies.size(), 4u);
  EXPECT_NE(bodies[0], bodies[1]);
  EXPECT_EQ(plainOf(bodies[0] + ".png"), "first picture");
  EXPECT_EQ(plainOf(bodies[1] + ".png"), "second picture!");
  // The voice keeps its kind and its seconds.
  EXPECT_EQ(uploaded_[2]->file_name, bodies[2] + ".amr");
  EXPECT_EQ(uploaded_[2]->file_size, "12");
  EXPECT_EQ(plainOf(bodies[2] + ".amr"), "#!AMR voice");
  // The long message: its text under the new name, titled by its first 16
  // characters.
  EXPECT_EQ(uploaded_[3]->file_name, "一二三四五六七八九十一二三四五六");
  EXPECT_EQ(plainOf(bodies[3] + ".txt"), "一二三四五六七八九十一二三四五六七八 and more");
  for (const auto& name : {bodies[0] + ".png", bodies[1] + ".png", bodies[2] + ".amr", bodies[3] + ".txt"}) {
    EXPECT_TRUE(enciphered(name)) << name;
  }
  EXPECT_EQ(rows("1002").size(), 4u);
}

TEST_F(ForwardMsgTest, ARecordWithoutItsFileIsDroppedAndTheOthersGoOn) {
  // Neither the picture nor the voice has a file saved for it, and both stand before the text, so
  // the text shows that a failure does not stop the batch.
  forward({toBob(store::kMsgTypePic, "k-not-on-device"), toBob(store::kMsgTypeRecord, "v", "gone.amr", "3"),
           toBob(store::kMsgTypeText, "still sent")});
  // One row in total: a record whose file is missing leaves no row behind, not even a failed one.
  EXPECT_EQ(rows("1002"), std::vector<std::string>{"0|still sent|||1"});
  EXPECT_TRUE(uploaded_.empty());
}

TEST_F(ForwardMsgTest, AFileForwardedTwiceIsStoredTwiceAndSentAsAForwardedFileEachTime) {
  const auto file = record("g-fwd", 1, store::kMsgTypeFile, "file-token-9", "plan.pdf", "2048");
  // The same record object is passed both times. The differing msgId values below show that each
  // forward makes a record of its own, since one shared object would compare equal to itself.
  forward({file});
  forward({file});
  EXPECT_EQ(rows("g-fwd"), (std::vector<std::string>{"4|file-token-9|plan.pdf|2048|6", "4|file-token-9|plan.pdf|2048|6"}));
  ASSERT_EQ(fileSent_.size(), 2u);
  EXPECT_NE(fileSent_[0]->msgId, fileSent_[1]->msgId);
  EXPECT_EQ(fileSent_[1]->conv_type, 1);
  EXPECT_TRUE(uploaded_.empty());
}

TEST_F(ForwardMsgTest, AnImageTextKeepsItsTypeStoredAndLeavesAsAText) {
  const std::string body = R"({"title":"Weekly offers","url":"http://example.invalid/o"})";
  forward({toBob(store::kMsgTypeImgtxt, body)});
  // The row keeps type 52 while the peer receives kMsgTypeText; the JSON body is the same in both
  // places.
  EXPECT_EQ(rows("1002"), std::vector<std::string>{"52|" + body + "|||1"});
  ASSERT_TRUE(waitFor([&] { return !im().sent().empty(); }));
  EXPECT_EQ(im().sent().back().type, store::kMsgTypeText);
  EXPECT_EQ(im().sent().back().text, body);
}

TEST_F(ForwardMsgTest, TextsForAGroupTheServerDoesNotKnowFollowItsCreationInOrder) {
  auto& dao = store::uVarloDAO::getDatabase();
  // last_msg_id -1 goes with a group known only to the local store, and the members are added so
  // that it can be created on the server.
  dao.addConversation({platform::Dictionary{
      {"conv_id", "g-new"}, {"conv_type", "1"}, {"conv_title", "New"}, {"create_emp_id", "1001"}, {"last_msg_id", "-1"}}});
  dao.addConvEmp({platform::Dictionary{{"conv_id", "g-new"}, {"emp_id", 1001}},
                  platform::Dictionary{{"conv_id", "g-new"}, {"emp_id", 1002}},
                  platform::Dictionary{{"conv_id", "g-new"}, {"emp_id", 1003}}});
  forward({record("g-new", 1, store::kMsgTypeText, "first"), record("g-new", 1, store::kMsgTypeText, "second")});
  // Sent to a group the server did not know, the texts would be faults the
  // peer reports at tear-down.
  ASSERT_TRUE(waitFor([&] { return im().sent().size() == 2; }));
  EXPECT_EQ(im().sent()[0].groupId, "g-new");
  EXPECT_EQ(im().sent()[0].text, "first");
  EXPECT_EQ(im().sent()[1].text, "second");
  // The local store has to record the creation as well, not just the peer.
  EXPECT_TRUE(dao.isGroupCreate("g-new"));
}

TEST_F(ForwardMsgTest, WithNoChatOpenedTheChatTakesTheFirstTarget) {
  // The test depends on this starting state: with a chat already open, the first target would not
  // be taken. The order of the two records matters too, as the group comes first.
  ASSERT_TRUE(talk()->convId.empty());
  forward({record(kTeam, 1, store::kMsgTypeText, "to the group"), toBob(store::kMsgTypeText, "to bob")});
  EXPECT_EQ(talk()->convId, kTeam);
  EXPECT_EQ(talk()->talkType, chat::kTalkTypeGroup);
  // The stored title is "Team", so this value can only have come from the forwarded record.
  EXPECT_EQ(talk()->titleStr, "Forwards");
  // Only the chat's own conversation is shown.
  ASSERT_EQ(talk()->convRecordArray.size(), 1u);
  EXPECT_EQ(talk()->convRecordArray[0]->msg_body, "to the group");
}

}  // namespace
}  // namespace message
