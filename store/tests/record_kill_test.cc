// A process killed at any statement of a live insert or of an offline batch,
// then restarted and sent the same messages again, holds every message once
// and every conversation names its newest message.
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <map>

#include <gtest/gtest.h>

#include "store/tests/conv_test_support.h"

namespace store {
namespace {

using platform::Array;
using platform::Dictionary;
using testing::ConvStoreTest;

// Statements begun in the child; at gKillAt the process dies.
int gStatements = 0;
// Set by the parent before each fork and inherited by the child. gStatements stays 0 in the
// parent, which never installs the trace, so every child counts from zero.
int gKillAt = 0;

// SQLite calls this as a statement starts to run, so dying at number k leaves statement k undone.
// SIGKILL can't be caught: no destructor, rollback or close runs, as in a real kill.
int killOnStatement(unsigned, void*, void*, void*) {
  if (++gStatements == gKillAt) ::kill(::getpid(), SIGKILL);
  return 0;
}

// Runs each delivery against a real database file in forked children. The parent must hold no open
// connection while it copies the file or forks, which is why closeAll() and reopen() frame every
// round.
class RecordKillTest : public ConvStoreTest {
 protected:
  std::string file() { return foundation::StringUtil::getHomeDir() + "/1001/uvarlo.sqlite"; }
  // Closes the raw connection and the store's own. Once the last connection is closed, SQLite has
  // folded any write-ahead log into the main file, so copying that one file copies everything.
  void closeAll() {
    raw.reset();
    if (auto db = dao().getDbHandle()) db->close();
    dao().setDBHandleToNil();
  }
  void reopen() {
    ASSERT_TRUE(dao().initDatabase("1001"));
    raw = std::make_unique<testing::RawDb>(file());
  }

  // Runs `deliver` in a child killed at its k-th statement, for k = 1, 2, ...
  // until a child finishes; after each, restarts, delivers again and checks.
  void killAtEveryStatement(const std::function<void()>& deliver, const Array& messages) {
    closeAll();
    const std::string snapshot = file() + ".snapshot";
    // A log left behind would mean some connection is still open and the snapshot could lack
    // committed data.
    ASSERT_FALSE(std::filesystem::exists(file() + "-wal"));
    std::filesystem::copy_file(file(), snapshot, std::filesystem::copy_options::overwrite_existing);
    bool finished = false;
    for (int k = 1; !finished && k < 200; ++k) {
      gKillAt = k;
      // Every round starts from the same state, whatever the previous child and the redelivery
      // wrote.
      std::filesystem::copy_file(snapshot, file(), std::filesystem::copy_options::overwrite_existing);
      const pid_t child = ::fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        ::alarm(30);
        // The child leaves only through _exit, so it never runs the parent's test teardown or exit
        // handlers. Code 3 makes the parent's exit status check fail.
        if (!dao().initDatabase("1001")) _exit(3);
        {
          // Tracing starts after the database is opened, so only the delivery's statements are
          // counted. The lock is released at the end of this block, before deliver() runs.
          DbConnection::Lock lock(*dao().getDbHandle());
          sqlite3_trace_v2(lock.db(), SQLITE_TRACE_STMT, killOnStatement, nullptr);
        }
        gKillAt = k;
        deliver();
        _exit(0);
      }
      int status = 0;
      ASSERT_EQ(::waitpid(child, &status, 0), child);
      // A normal exit means the delivery had fewer than k statements, so there is no later point
      // left to kill at and the loop ends.
      if (WIFEXITED(status)) {
        ASSERT_EQ(WEXITSTATUS(status), 0);
        finished = true;
      } else {
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "statement " << k << " status " << status;
      }
      // Opening the file lets SQLite recover from the interrupted transaction. This also runs
      // after the child that finished, where the redelivery consists of duplicates only.
      reopen();
      deliver();  // the server delivers again what was not acknowledged
      expectEachOnceAndNewestNamed(messages, k);
      closeAll();
    }
    EXPECT_TRUE(finished) << "the delivery never ran to its end";
    // With n statements the finishing child has k = n + 1, so this asks for at least 7 statements
    // in the delivery.
    EXPECT_GE(gKillAt, 8) << "too few statements to kill between";
    std::filesystem::remove(snapshot);
    // Leaves the fixture with open connections again, as SetUp() did.
    reopen();
  }

  // A lost message counts 0 and a doubled one 2, so both fail the first check. The second compares
  // each conversation's summary with its newest record by time.
  void expectEachOnceAndNewestNamed(const Array& messages, int k) {
    std::map<std::string, std::string> convs;
    for (const auto& m : messages) {
      EXPECT_EQ(q("SELECT count(*) FROM conv_records WHERE emp_id=" + m["emp_id"].stringValue() +
                  " AND origin_msg_id='" + m["origin_msg_id"].stringValue() + "'"),
                "1")
          << "killed at statement " << k;
      convs[m["conv_id"].stringValue()] = "";
    }
    for (const auto& [conv, unused] : convs) {
      // The cast orders times as numbers; as text, 1000 would sort before 999. Equal times aren't
      // separated, so messages of one conversation need distinct ones.
      const std::string newest =
          "(SELECT id FROM conv_records WHERE conv_id='" + conv + "' ORDER BY CAST(msg_time AS INTEGER) DESC LIMIT 1)";
      // An empty summary fails too: comparing NULL gives NULL, never 1.
      EXPECT_EQ(q("SELECT last_msg_id = " + newest +
                  " AND last_msg_body = (SELECT msg_body FROM conv_records WHERE id=" + newest +
                  ") FROM conversation WHERE conv_id='" + conv + "'"),
                "1")
          << conv << " killed at statement " << k;
    }
  }

  void SetUp() override {
    ConvStoreTest::SetUp();
    addConv("2002", kConvSingle);
    addConv("g1", kConvGroup);
    // Gives 2002 a summary older than any delivery, while g1 starts with none, so both the
    // replacing and the first writing of a summary are interrupted.
    ASSERT_TRUE(dao().addConvRecord_temp(msg("2002", 2002, "1", "100", "stored before")));
  }
};

TEST_F(RecordKillTest, LiveInsertsSurviveAKillAtAnyStatement) {
  // Message 14 arrives after 12 but is older, 205 against 210, so g1 must still name 12 at the
  // end.
  const Array messages{msg("2002", 2002, "11", "200", "first"), msg("g1", 3003, "12", "210", "to the group"),
                       msg("2002", 2002, "13", "220", "second"), msg("g1", 2002, "14", "205", "late in the group")};
  killAtEveryStatement(
      [&] {
        // One call per message, so a kill can leave the earlier messages stored and the later ones
        // not.
        for (const auto& m : messages) dao().addConvRecord({m});
      },
      messages);
}

TEST_F(RecordKillTest, ReceivedBatchesSurviveAKillAtAnyStatement) {
  // Message 24 is again older than 22, 305 against 310, this time within one batch.
  const Array messages{msg("2002", 2002, "21", "300", "a"), msg("g1", 3003, "22", "310", "b"),
                       msg("2002", 2002, "23", "320", "c"), msg("g1", 2002, "24", "305", "d")};
  killAtEveryStatement([&] { dao().saveReceivedMsgs(messages); }, messages);
}

TEST_F(RecordKillTest, OfflineBatchesSurviveAKillAtAnyStatement) {
  // Times rise throughout here, so the last message of each conversation, 33 and 34, is the one to
  // be named.
  const Array messages{msg("2002", 2002, "31", "400", "a"), msg("g1", 3003, "32", "410", "b"),
                       msg("2002", 2002, "33", "420", "c"), msg("g1", 2002, "34", "430", "d")};
  killAtEveryStatement([&] { dao().saveOfflineMsgs(messages); }, messages);
}

}  // namespace
}  // namespace store
