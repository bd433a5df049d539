// The recogniser's text store on the user's real database, opened by the
// login as the client opens it.
#include "message/voice/audio_txt_dao.h"

#include <gtest/gtest.h>

#include "store/tests/conv_test_support.h"

namespace message {
namespace {

// Rows go in through AudioTxtDAO and are checked partly by SQL run through raw and q, which does
// not pass through the DAO.
class AudioTxtStoreTest : public store::testing::ConvStoreTest {
 protected:
  // All values are given as text, ids included; the integer columns turn them into numbers when
  // SQLite stores them.
  static platform::Dictionary row(const std::string& conv, const std::string& msgId, const std::string& text) {
    return platform::Dictionary{{"conv_id", conv}, {"msg_id", msgId}, {"user_id", "1001"},
                                {"msg_time", "1700000000"}, {"message", text}};
  }
  static AudioTxtDAO& txt() { return AudioTxtDAO::getDatabase(); }
  // Name, declared type (as SQLite keeps it, case aside) and key flag of
  // each column.
  std::vector<std::string> layout() {
    std::vector<std::string> out;
    for (const auto& r : txt().querySql("PRAGMA table_info(audio_txt)")) {
      std::string type = r.stringForKey("type");
      // The cast matters because tolower is undefined for negative char values.
      for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      out.push_back(r.stringForKey("name") + " " + type + " " + std::to_string(r.intForKey("pk")));
    }
    return out;
  }
};

TEST_F(AudioTxtStoreTest, TableIsMadeWithItsOwnStatementAndTheLoginsLayoutMatchesIt) {
  // Read before the table is dropped, so it describes what the login made and not what createTable
  // makes below.
  const std::vector<std::string> madeByLogin = layout();
  ASSERT_EQ(madeByLogin.size(), 6u);
  // exec answers with an error text, so an empty string means success.
  ASSERT_EQ(raw->exec("DROP TABLE audio_txt"), "");
  txt().createTable();
  EXPECT_EQ(q("SELECT sql FROM sqlite_master WHERE name = 'audio_txt'"),
            "CREATE TABLE audio_txt(audio_txt_id integer primary key,conv_id text,msg_id integer,user_id  "
            "integer,msg_time text,message text)");
  EXPECT_EQ(layout(), madeByLogin);
  txt().createTable();  // again: nothing happens
  EXPECT_EQ(txt().getAllAudioTxtCount(), 0);
}

TEST_F(AudioTxtStoreTest, RowsAreNumberedFromOneAndSavesAfterADeletionStillStore) {
  txt().saveAudioTxtInfo(row("2002", "11", "你好"));
  txt().saveAudioTxtInfo(row("2002", "12", "再见"));
  EXPECT_EQ(raw->column("SELECT audio_txt_id FROM audio_txt ORDER BY audio_txt_id"),
            (std::vector<std::string>{"1", "2"}));
  // The three type names are joined without a separator: integer, integer, text.
  EXPECT_EQ(q("SELECT typeof(msg_id) || typeof(user_id) || typeof(conv_id) FROM audio_txt WHERE audio_txt_id = 1"),
            "integerintegertext");

  // Count + 1 would be 2 here, which row 2 still holds.
  ASSERT_EQ(raw->exec("DELETE FROM audio_txt WHERE audio_txt_id = 1"), "");
  txt().saveAudioTxtInfo(row("2002", "13", "第三"));
  // One row gone and one added leaves two; a save that failed on a taken key would leave one.
  EXPECT_EQ(txt().getAllAudioTxtCount(), 2);
  EXPECT_EQ(txt().getMessage("2002", 13), "第三");
}

TEST_F(AudioTxtStoreTest, LookupsByConversationAndMessageIdsAnswerTheFirstRow) {
  txt().saveAudioTxtInfo(row("m_1001_2002", "7", "first"));
  txt().saveAudioTxtInfo(row("m_1001_2002", "7", "second"));
  txt().saveAudioTxtInfo(row("2002", "8", "other"));
  EXPECT_EQ(txt().getAllAudioTxtCount(), 3) << "duplicates are kept";

  struct Case {
    const char* conv;
    int msgId;
    std::optional<std::string> text;
  };
  // Both ids have to match the same row: each appears here with the other's partner and finds
  // nothing. "m_1001" shows that the start of a conversation id is not enough, and the quoted text
  // is compared as a plain value.
  const Case cases[] = {
      {"m_1001_2002", 7, "first"}, {"2002", 8, "other"},      {"m_1001_2002", 8, std::nullopt},
      {"2002", 7, std::nullopt},   {"m_1001", 7, std::nullopt}, {"' OR 1=1 --", 7, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.conv) + " " + std::to_string(c.msgId));
    EXPECT_EQ(txt().isExistAudioTxt(c.conv, c.msgId), c.text.has_value());
    EXPECT_EQ(txt().getMessage(c.conv, c.msgId), c.text);
  }
}

TEST_F(AudioTxtStoreTest, WithoutAnOpenDatabaseNothingIsFoundOrStored) {
  txt().saveAudioTxtInfo(row("2002", "1", "kept"));
  // Takes the handle from the DAO while the database itself stays readable through q.
  dao().setDBHandleToNil();
  txt().saveAudioTxtInfo(row("2002", "2", "lost"));
  EXPECT_FALSE(txt().isExistAudioTxt("2002", 1));
  EXPECT_EQ(txt().getMessage("2002", 1), std::nullopt);
  EXPECT_EQ(txt().getAllAudioTxtCount(), 0);
  // Had the second save been stored as well, the result would hold both messages, "kept" and
  // "lost".
  EXPECT_EQ(q("SELECT group_concat(message) FROM audio_txt"), "kept");
}

}  // namespace
}  // namespace message
