#include "testpeer/peer_lists.h"

#include <cstdio>

#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

// N ASCII digits of `v` (its last N digits when longer).
std::string digits(std::uint64_t v, int n) {
  std::string out(static_cast<std::size_t>(n), '0');
  for (int i = n - 1; i >= 0; --i, v /= 10) out[static_cast<std::size_t>(i)] = static_cast<char>('0' + v % 10);
  return out;
}

// A text after its N-digit length, cut to what N digits can count.
void sized(Out& o, std::string_view s, int n) {
  std::size_t max = 1;
  for (int i = 0; i < n; ++i) max *= 10;
  const std::size_t k = s.size() < max ? s.size() : max - 1;
  o.text(digits(k, n)).text(s.substr(0, k));
}

// Puts the u16 length of the whole record in front of `fields`.
Bytes withLength(const Out& fields) { return Out().u16(fields.size() + 2).raw(fields.bytes()).take(); }

}  // namespace

Bytes deptRecord(const PeerDepartment& d) {
  Out o;
  o.u32(d.id).u32(0);
  sized(o, d.name, 3);
  sized(o, d.englishName, 3);
  o.u32(d.parent).u32(0).text(digits(d.updateType, 1)).u16(d.sort);
  sized(o, d.telephone, 2);
  return withLength(o);
}

Bytes empDeptRecord(const PeerEmployee& e, const PeerEmployeeDept& link) {
  Out o;
  o.u32(link.deptId).u32(e.id);
  sized(o, e.code, 2);
  sized(o, e.name, 3);
  sized(o, e.englishName, 3);
  o.zeros(7).text(digits(e.sex, 1)).u16(link.sort).text(digits(link.rank, 1)).text(digits(link.profession, 1));
  o.u16(link.area).u32(0).text(digits(link.updateType, 1));
  return withLength(o);
}

Bytes idDigitRecord(std::uint32_t id, unsigned digit) { return Out().u32(id).text(digits(digit, 1)).take(); }

Bytes rankRecord(const PeerNamedItem& r) {
  Out o;
  o.text(digits(r.id, 1));
  sized(o, r.name, 2);
  o.text(digits(r.updateType, 1));
  return withLength(o);
}

Bytes areaRecord(const PeerNamedItem& a) {
  Out o;
  o.u16(a.id);
  sized(o, a.name, 2);
  o.u16(a.parent).text(digits(a.updateType, 1));
  return withLength(o);
}

Bytes employeeRecord(const PeerEmployee& e) {
  // The mask's bits name the fields that follow, in bit order: 0 id, 1 name,
  // 2 English name, 3 code, 4 sex, 5 address, 6 title, 7 mail, 8 mobile,
  // 9 telephone, 19 signature.
  std::uint32_t mask = 0x1F;
  if (!e.address.empty()) mask |= 1u << 5;
  if (!e.title.empty()) mask |= 1u << 6;
  if (!e.mail.empty()) mask |= 1u << 7;
  if (!e.mobile.empty()) mask |= 1u << 8;
  if (!e.telephone.empty()) mask |= 1u << 9;
  if (!e.signature.empty()) mask |= 1u << 19;
  Out o;
  o.u8(static_cast<std::uint8_t>(mask >> 24)).u8(static_cast<std::uint8_t>(mask >> 16));
  o.u8(static_cast<std::uint8_t>(mask >> 8)).u8(static_cast<std::uint8_t>(mask)).u32(e.id);
  sized(o, e.name, 3);
  sized(o, e.englishName, 3);
  sized(o, e.code, 2);
  o.text(digits(e.sex, 1));
  if (mask & (1u << 5)) sized(o, e.address, 4);
  if (mask & (1u << 6)) sized(o, e.title, 3);
  if (mask & (1u << 7)) sized(o, e.mail, 2);
  if (mask & (1u << 8)) sized(o, e.mobile, 2);
  if (mask & (1u << 9)) sized(o, e.telephone, 2);
  if (mask & (1u << 19)) sized(o, e.signature, 2);
  return withLength(o);
}

std::vector<ListPage> pageRecords(const std::vector<Bytes>& records, std::size_t perPage) {
  std::vector<ListPage> pages;
  Bytes used;
  std::uint16_t count = 0;
  auto close = [&] {
    ListPage p;
    p.area = Out().text(digits(list_area::kDigits + used.size(), static_cast<int>(list_area::kDigits))).raw(used).take();
    p.area.resize(list_area::kSize, 0);
    p.records = count;
    pages.push_back(std::move(p));
    used.clear();
    count = 0;
  };
  for (const Bytes& r : records) {
    const bool full = (perPage != 0 && count == perPage) ||
                      list_area::kDigits + used.size() + r.size() > list_area::kSize;
    if (full && count > 0) close();
    used.insert(used.end(), r.begin(), r.end());
    ++count;
  }
  if (count > 0 || pages.empty()) close();
  return pages;
}

}  // namespace testpeer
