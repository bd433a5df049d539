#include "agent/list_records.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "agent/tests/bytes.h"

namespace agent {
namespace {

using testing::B;
using testing::hexOf;

// A 1904-byte list area: the 4 end digits, the records, then `junk` after the end.
std::vector<std::uint8_t> listArea(const B& records, std::uint8_t junk = 0x7A) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04zu", 4 + records.size());
  std::vector<std::uint8_t> area = B().text(digits).bytes(records.span()).fill(kListAreaSize - 4 - records.size(), junk);
  return area;
}

B deptRecord(std::uint32_t id, std::string_view name, std::string_view tel) {
  const std::size_t len = 2 + 4 + 4 + 3 + name.size() + 3 + 1 + 4 + 4 + 1 + 2 + 2 + tel.size();
  char n3[8], t2[8];
  std::snprintf(n3, sizeof n3, "%03zu", name.size());
  std::snprintf(t2, sizeof t2, "%02zu", tel.size());
  return B().be16(static_cast<std::uint16_t>(len)).be32(id).be32(0xFFFF).text(n3).text(name).text("001S")
      .be32(1).be32(0).text("2").be16(0x0102).text(t2).text(tel);
}

TEST(DeptList, RecordsUpToTheEndOffset) {
  const auto area = listArea(B().bytes(deptRecord(10, "Sales", "12").span()).bytes(deptRecord(11, "Ops", "").span()));
  std::size_t offset = 0;
  DeptRecord d;
  ASSERT_EQ(CLIENT_ParseDeptList(area, offset, d), kAgentOk);
  EXPECT_EQ(offset, 4u + 37u);
  EXPECT_EQ(d.deptId, 10u);
  EXPECT_EQ(d.name, "Sales");
  EXPECT_EQ(d.englishName, "S");
  EXPECT_EQ(d.parentId, 1u);
  EXPECT_EQ(d.updateType, 2);
  EXPECT_EQ(d.sortKey, 0x0102);
  EXPECT_EQ(d.telephone, "12");
  EXPECT_EQ(d.marker, 2);
  ASSERT_EQ(CLIENT_ParseDeptList(area, offset, d), kAgentOk);
  EXPECT_EQ(d.deptId, 11u);
  EXPECT_EQ(d.name, "Ops");
  // The end offset stops the parse although junk follows.
  EXPECT_EQ(CLIENT_ParseDeptList(area, offset, d), kAgentListEnd);
  EXPECT_EQ(d.deptId, 11u);
}

TEST(DeptList, LengthMismatchOrOverrunIsRefused) {
  struct Case {
    const char* name;
    std::vector<std::uint8_t> area;
  };
  B longer = deptRecord(1, "A", "");
  longer.u8(0);  // a spare byte the fields do not reach
  std::vector<std::uint8_t> lengthTooBig = listArea(longer);
  lengthTooBig[4 + 1] += 1;
  std::vector<std::uint8_t> lengthTooSmall = listArea(deptRecord(1, "A", ""));
  lengthTooSmall[4 + 1] -= 1;
  std::vector<std::uint8_t> stringOverrun = listArea(deptRecord(1, "A", ""));
  stringOverrun[4 + 2 + 8] = '9';  // name length "901"
  std::vector<std::uint8_t> lengthBelowTwo = listArea(B().be16(1).zeros(30));
  std::vector<std::uint8_t> recordPastEnd = listArea(deptRecord(1, "A", ""));
  recordPastEnd[3] -= 1;  // end one byte before the record's end
  const std::vector<Case> cases = {
      {"length above the fields", lengthTooBig},
      {"length below the fields", lengthTooSmall},
      {"string running past the record", stringOverrun},
      {"length below its own two bytes", lengthBelowTwo},
      {"record running past the end offset", recordPastEnd},
      {"one byte before the end", B().text("0005").u8(0).zeros(kListAreaSize - 5)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::size_t offset = 0;
    DeptRecord d;
    EXPECT_EQ(CLIENT_ParseDeptList(c.area, offset, d), kAgentBadListRecord);
    EXPECT_EQ(offset, 0u);
  }
}

TEST(DeptList, LongStringsAreCutToTheirKeptSizeOnCharacterBoundaries) {
  std::string name(254, 'a');
  name += "\xC3\xA9";  // 256 bytes; byte 255 would split the character
  const auto area = listArea(deptRecord(1, name, std::string(70, '5')));
  std::size_t offset = 0;
  DeptRecord d;
  ASSERT_EQ(CLIENT_ParseDeptList(area, offset, d), kAgentOk);
  EXPECT_EQ(d.name, std::string(254, 'a'));
  EXPECT_EQ(d.telephone, std::string(64, '5'));
}

TEST(ListArea, EndDigits) {
  struct Case {
    const char* digits;
    AgentCode first;
  } cases[] = {
      {"0004", kAgentListEnd},       // empty list
      {"0000", kAgentListEnd},       // end before the first record
      {"00a8", kAgentBadListRecord},  // a non-digit counts 0: end 8 cuts the first 5-byte record
      {"9999", kAgentOk},            // end past the area: the area's end bounds it
  };
  for (const auto& c : cases) {
    const auto area = B().text(c.digits).be32(5).text("1").be32(6).text("2").zeros(kListAreaSize - 14);
    std::size_t offset = 0;
    EmpFlagRecord r;
    EXPECT_EQ(CLIENT_ParseUserList(area.span(), offset, r), c.first) << c.digits;
  }
  std::size_t offset = 0;
  EmpFlagRecord r;
  EXPECT_EQ(CLIENT_ParseUserList(B().text("000").span(), offset, r), kAgentBadArgument);
}

TEST(OneLineRecords, IdAndDigit) {
  const auto area = listArea(B().be32(5).text("1").be32(6).text("x"));
  std::size_t offset = 0;
  EmpFlagRecord e;
  ASSERT_EQ(CLIENT_ParseUserList(area, offset, e), kAgentOk);
  EXPECT_EQ(e.empId, 5u);
  EXPECT_EQ(e.flag, 1);
  ASSERT_EQ(CLIENT_ParseEmpLogoSync(area, offset, e), kAgentOk);
  EXPECT_EQ(e.empId, 6u);
  EXPECT_EQ(e.flag, 0);  // a non-digit reads as 0
  EXPECT_EQ(CLIENT_ParseUserList(area, offset, e), kAgentListEnd);

  const auto show = listArea(B().be32(9).text("2"));
  offset = 0;
  DeptShowRecord s;
  ASSERT_EQ(CLIENT_ParseDeptShowConfig(show, offset, s), kAgentOk);
  EXPECT_EQ(s.deptId, 9u);
  EXPECT_EQ(s.showLevel, 2);

  const auto cut = B().text("0008").be32(9).zeros(kListAreaSize - 8);
  offset = 0;
  EXPECT_EQ(CLIENT_ParseDeptShowConfig(cut.span(), offset, s), kAgentBadListRecord);
}

TEST(UserDept, AllFields) {
  const B rec = B().be16(41).be32(3).be32(4).text("02E1").text("002Li").text("000").hex("01020304 0506 07").text("1")
                    .be16(0x0A0B).text("5").text("2").be16(0x0C0D).be32(0x0E0F1011).text("1");
  const auto area = listArea(rec);
  std::size_t offset = 0;
  UserDeptRecord u;
  ASSERT_EQ(CLIENT_ParseUserDept(area, offset, u), kAgentOk);
  EXPECT_EQ(u.deptId, 3u);
  EXPECT_EQ(u.empId, 4u);
  EXPECT_EQ(u.code, "E1");
  EXPECT_EQ(u.name, "Li");
  EXPECT_EQ(u.englishName, "");
  EXPECT_EQ(hexOf(u.raw), "01020304050607");
  EXPECT_EQ(u.sex, 1);
  EXPECT_EQ(u.sortKey, 0x0A0B);
  EXPECT_EQ(u.rank, 5);
  EXPECT_EQ(u.profession, 2);
  EXPECT_EQ(u.area, 0x0C0D);
  EXPECT_EQ(u.value, 0x0E0F1011u);
  EXPECT_EQ(u.updateType, 1);
  EXPECT_EQ(offset, 45u);
}

TEST(RankProfArea, Records) {
  const auto ranks = listArea(B().be16(9).text("3").text("03Mgr").text("1").be16(6).text("4").text("00").text("3"));
  std::size_t offset = 0;
  RankRecord r;
  ASSERT_EQ(CLIENT_ParseUserRank(ranks, offset, r), kAgentOk);
  EXPECT_EQ(r.id, 3);
  EXPECT_EQ(r.name, "Mgr");
  EXPECT_EQ(r.flag, 1);
  ASSERT_EQ(CLIENT_ParseUserProf(ranks, offset, r), kAgentOk);
  EXPECT_EQ(r.id, 4);
  EXPECT_EQ(r.name, "");
  EXPECT_EQ(r.flag, 3);
  EXPECT_EQ(CLIENT_ParseUserRank(ranks, offset, r), kAgentListEnd);

  const auto areas = listArea(B().be16(14).be16(0x0102).text("05North").be16(0x0304).text("2"));
  offset = 0;
  AreaRecord a;
  ASSERT_EQ(CLIENT_ParseUserArea(areas, offset, a), kAgentOk);
  EXPECT_EQ(a.id, 0x0102);
  EXPECT_EQ(a.name, "North");
  EXPECT_EQ(a.parentId, 0x0304);
  EXPECT_EQ(a.flag, 2);
}

TEST(EmployeeInfo, FieldsFollowTheMask) {
  // m3 bit 6 (u16), m2 bit 1 (7 raw bytes), m1 bit 7 (id again), m0 bits 0, 1, 3, 4.
  const B rec = B().be16(35).hex("40 02 80 1b").be32(77).text("004Wang").text("02E7").text("1").be32(77)
                    .hex("aabbccdd eeff 11").be16(0x0203);
  std::vector<std::uint8_t> area = B().bytes(rec.span()).fill(kListAreaSize - rec.size(), 0x39);
  std::size_t offset = 0;
  EmployeeRecord e;
  ASSERT_EQ(CLIENT_ParseEmployeeInfo(area, offset, e), kAgentOk);
  EXPECT_EQ(offset, 35u);
  EXPECT_EQ(e.mask, 0x4002801Bu);
  EXPECT_EQ(e.fields[EmployeeRecord::kEmpId].number, 77u);
  EXPECT_EQ(e.fields[EmployeeRecord::kName].text, "Wang");
  EXPECT_FALSE(e.fields[EmployeeRecord::kEnglishName].present);
  EXPECT_EQ(e.fields[EmployeeRecord::kCode].text, "E7");
  EXPECT_EQ(e.fields[EmployeeRecord::kSex].number, 1u);
  EXPECT_EQ(e.fields[EmployeeRecord::kEmpIdAgain].number, 77u);
  EXPECT_EQ(e.fields[17].text, std::string("\xaa\xbb\xcc\xdd\xee\xff\x11"));
  EXPECT_EQ(e.fields[30].number, 0x0203u);
  for (std::size_t i : {2, 5, 6, 7, 8, 12, 16, 31}) EXPECT_FALSE(e.fields[i].present) << i;
}

TEST(EmployeeInfo, EveryFieldKindAtOnce) {
  B rec;
  rec.be16(0).hex("ff ff ff ff");
  rec.be32(1).text("001a").text("001b").text("01c").text("1").text("0001d").text("001e").text("01f");  // m0
  rec.text("01g").text("01h").text("01i").text("01j").be32(2).text("3").be32(4).be32(5);                // m1
  rec.fill(16, 0x10).fill(7, 0x17).be32(6).text("01k").text("01l").text("01m").u8(7).u8(8);            // m2
  rec.u8(9).be32(10).be32(11).u8(12).u8(13).u8(14).be16(15).fill(80, 0x80);                            // m3
  std::vector<std::uint8_t> area = rec;
  area[0] = static_cast<std::uint8_t>(rec.size() >> 8);
  area[1] = static_cast<std::uint8_t>(rec.size());
  std::size_t offset = 0;
  EmployeeRecord e;
  ASSERT_EQ(CLIENT_ParseEmployeeInfo(area, offset, e), kAgentOk);
  EXPECT_EQ(offset, rec.size());
  EXPECT_EQ(e.fields[5].text, "d");
  EXPECT_EQ(e.fields[13].number, 3u);
  EXPECT_EQ(e.fields[16].text, std::string(16, '\x10'));
  EXPECT_EQ(e.fields[21].text, "m");
  EXPECT_EQ(e.fields[26].number, 11u);
  EXPECT_EQ(e.fields[30].number, 15u);
  EXPECT_EQ(e.fields[31].text.size(), 80u);
}

TEST(EmployeeInfo, MaskAndLengthMustAgree) {
  // The mask announces a name that is not there.
  const B missing = B().be16(10).hex("00 00 00 03").be32(77);
  std::size_t offset = 0;
  EmployeeRecord e;
  EXPECT_EQ(CLIENT_ParseEmployeeInfo(missing.span(), offset, e), kAgentBadListRecord);
  // A length longer than the area.
  const B past = B().be16(60).hex("00 00 00 01").be32(77);
  EXPECT_EQ(CLIENT_ParseEmployeeInfo(past.span(), offset, e), kAgentBadListRecord);
  // Past the area's end there is nothing more.
  offset = past.size();
  EXPECT_EQ(CLIENT_ParseEmployeeInfo(past.span(), offset, e), kAgentListEnd);
}

}  // namespace
}  // namespace agent
