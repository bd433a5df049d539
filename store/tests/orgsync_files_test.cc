// The organisation data files of the file-mode sync: line and field rules.
#include "store/orgsync_files.h"

#include <gtest/gtest.h>

namespace store::orgsync {
namespace {

// Digits are read from the very first character and stop at the first other one, so a leading
// space or minus sign gives 0. A number too large for 32 bits is held at 2147483647 instead of
// wrapping.
TEST(OrgSyncFiles, LeadingNumber) {
  const struct {
    const char* field;
    std::int32_t expected;
  } cases[] = {{"3", 3}, {"12abc", 12}, {"", 0}, {"x1", 0}, {" 7", 0}, {"-3", 0}, {"99999999999", 2147483647}};
  for (const auto& c : cases) EXPECT_EQ(leadingNumber(c.field), c.expected) << c.field;
}

TEST(OrgSyncFiles, DepartmentLinesNeedSevenFields) {
  const auto records = parseDeptFile(
      "1|0|Head|Head EN|1|5|100\n"
      "2|1|Short|line|1|6\n"            // 6 fields: skipped
      "3|1|Extra|Extra EN|3|7|300|x|y\n"  // fields past the 7th ignored
      "\n");                              // the empty last line too
  // The short line and the empty one are dropped without failing the file, so records[1] is
  // department 3, not 2.
  ASSERT_EQ(records.size(), 2u);
  const auto& d = records[0];
  EXPECT_EQ(d.stringForKey("dept_id"), "1");
  EXPECT_EQ(d.stringForKey("dept_parent"), "0");
  EXPECT_EQ(d.stringForKey("dept_name"), "Head");
  EXPECT_EQ(d.stringForKey("dept_name_eng"), "Head EN");
  // The update type is read as a number, while ids, sort and telephone are compared as text.
  EXPECT_EQ(d.intForKey("update_type"), 1);
  EXPECT_EQ(d.stringForKey("dept_sort"), "5");
  EXPECT_EQ(d.stringForKey("dept_tel"), "100");
  EXPECT_EQ(d.stringForKey("sub_dept"), "1");  // a leaf keeps its own id
  EXPECT_EQ(records[1].stringForKey("dept_id"), "3");
  EXPECT_EQ(records[1].intForKey("update_type"), 3);
  EXPECT_EQ(records[1].stringForKey("dept_tel"), "300");
}

// The order is department, employee, code, name, English name, sex, sort, then an optional update
// type. Without the eighth field the type is 0.
TEST(OrgSyncFiles, LinkLinesOfSixSevenAndEightFields) {
  const auto links = parseEmpDeptFile(
      "10|100|ann|Ann|Ann E|2|4\n"      // 7 fields: update type 0
      "10|101|bo|Bo|Bo E|1|5|3\n"       // 8 fields: deleted
      "11|102|cy|Cy|Cy E|1|6|1|junk\n"  // 9: the rest ignored
      "12|103|dee|Dee|Dee E|1\n");      // 6 fields: skipped
  ASSERT_EQ(links.size(), 3u);
  EXPECT_EQ(links[0].deptId, 10);
  EXPECT_EQ(links[0].empId, 100);
  EXPECT_EQ(links[0].empCode, "ann");
  EXPECT_EQ(links[0].empName, "Ann");
  EXPECT_EQ(links[0].empNameEng, "Ann E");
  EXPECT_EQ(links[0].empSex, 2);
  EXPECT_EQ(links[0].empSort, 4);
  EXPECT_EQ(links[0].updateType, 0);
  // The line has no field for logo or rank, so both keep fixed values.
  EXPECT_EQ(links[0].empLogo, "0");
  EXPECT_EQ(links[0].rankId, 0);
  EXPECT_EQ(links[1].updateType, 3);
  EXPECT_EQ(links[2].updateType, 1);
  EXPECT_EQ(links[2].deptId, 11);
}

TEST(OrgSyncFiles, FileOfShortLinesGivesNothing) {
  // Six fields are one too few for a department, and the last line is judged by the same rule
  // although no newline ends it.
  EXPECT_TRUE(parseDeptFile("1|0|a|b|1|2\n2|0|c|d|1|3").empty());
  EXPECT_TRUE(parseEmpDeptFile("").empty());
}

}  // namespace
}  // namespace store::orgsync
