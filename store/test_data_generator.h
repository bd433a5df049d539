// CreateTestDataUtil: a developer tool that fills the local store with test
// data: 1000 group conversations with members and text messages, the last
// group a hundred times as busy. It writes only the local store; nothing is
// sent to the server.
//
// It never touches real data: every conversation it makes carries the marker
// kTestDataMarker in conv_remark, it refuses to run while the per-user file
// holds any conversation, member or message record it did not make, and it
// deletes only what it made.
//
// Members: the employees of department 1381 in list order, at most 80, plus
// the current user. Group i is "test<i>" titled "测试群组<i>", created by the
// (i mod n)-th employee of the list of n at T + i (T: the server-adjusted
// time). Each pass writes one message per member in member order at
// T + 1 + pass + position: the member's name, code and English name ("%@%@%@";
// in the busy group followed by " <pass>条"), from the current user with
// direction 0, from the others 1, each pass in one batch that is rolled back
// alone when it fails.
//
// Blocking and long: run it on a background queue, never on the main thread.
// While it runs the connection state shows 2 with the progress (the group
// index) as the organisation tip; the caller sets the state back to 4.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/status.h"
#include "store/emp.h"

namespace store {

class CreateTestDataUtil {
 public:
  // conv_remark of every conversation the generator makes.
  static constexpr char kTestDataMarker[] = "CreateTestDataUtil";

  struct Options {
    std::int32_t groupCount = 1000;
    std::int32_t memberDeptId = 1381;
    std::size_t maxMembers = 80;
    std::int32_t busyGroupPasses = 100;  // passes of the last group; 1 for the others
  };
  struct Report {
    std::int32_t conversations = 0;
    std::int64_t records = 0;
    std::int32_t failedBatches = 0;  // rolled back (logged), generation went on
  };
  // Where the progress goes; by default the status monitor.
  struct Progress {
    std::function<void(int)> setConnStatus;
    std::function<void(std::string)> setDownloadOrgTips;
  };

  // With the in-memory employee list and the defaults: true when data was
  // generated; false when there is no current user, the list holds at most
  // one employee, or the store holds data the generator did not make.
  static bool createTestData();

  // The same with a given employee list (one Emp per employee-department
  // link: emp_id, emp_dept, name, code, English name). Fails, with nothing
  // written, for no user or too few employees (InvalidArgument), data in the
  // store it did not make (PermissionDenied) or no open store (IoError).
  // The report counts what was committed.
  static platform::Result<Report> createTestData(const std::vector<std::shared_ptr<Emp>>& employees,
                                                 const Options& options, const Progress& progress = {});

  // Deletes the conversations the generator made, with their members and
  // messages, in one transaction; real conversations stay. IoError when the
  // store is not open or the transaction failed (then nothing changed).
  static platform::Status deleteTestData();

  // The number of conversations, members and message records the generator
  // did not make (0: safe to run).
  static std::int64_t foreignRecordCount();
};

}  // namespace store
