// Text-coded list records of the organisation answers and the pages that
// carry them. Layouts (all numbers marked u16/u32 big-endian; dN an N-digit
// ASCII decimal; sN a text after its N-digit ASCII length):
//
//   department:          u16 length; u32 id; u32 0; s3 name; s3 English
//                        name; u32 parent; u32 0; d1 update type; u16 sort;
//                        s2 telephone
//   employee-department: u16 length; u32 department; u32 employee; s2 code;
//                        s3 name; s3 English name; 7 zero bytes; d1 sex;
//                        u16 sort; d1 rank; d1 profession; u16 area; u32 0;
//                        d1 update type
//   employee list, logo stamps, display levels: u32 id; d1 value (5 bytes,
//                        no length)
//   rank, profession:    u16 length; d1 id; s2 name; d1 update type
//   area:                u16 length; u16 id; s2 name; u16 parent; d1 update
//                        type
//   employee (46):       u16 length; mask bytes m3 m2 m1 m0; then the
//                        fields whose bit is set, field i being bit i % 8 of
//                        m(i / 8): 0 u32 id, 1 s3 name, 2 s3 English name,
//                        3 s2 code, 4 d1 sex, 5 s4 address, 19 s2 signature
//
// The length of a record counts the whole record, its own two bytes too.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "testpeer/peer_bytes.h"
#include "testpeer/peer_fixture.h"

namespace testpeer {

Bytes deptRecord(const PeerDepartment& d);
Bytes empDeptRecord(const PeerEmployee& e, const PeerEmployeeDept& link);
// The 5-byte form: u32 id and one decimal digit (values above 9 keep their
// last digit).
Bytes idDigitRecord(std::uint32_t id, unsigned digit);
Bytes rankRecord(const PeerNamedItem& r);  // ranks and professions
Bytes areaRecord(const PeerNamedItem& a);
// One employee as the information answer carries it (id, names, code, sex,
// and the address, title, mail, mobile, telephone and signature when the
// fixture has them).
Bytes employeeRecord(const PeerEmployee& e);

struct ListPage {
  Bytes area;  // list_area::kSize bytes: end digits, records, zeros
  std::uint16_t records = 0;
};

// Cuts `records` into pages, each holding at most `perPage` records (0: as
// many as fit) and never more than the area takes. No records give one
// empty page.
std::vector<ListPage> pageRecords(const std::vector<Bytes>& records, std::size_t perPage = 0);

}  // namespace testpeer
