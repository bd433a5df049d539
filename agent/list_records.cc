#include "agent/list_records.h"

#include <algorithm>

#include "agent/wire.h"

namespace agent {
namespace {

// Reads the fields of one record, never past `limit`; a read that would pass
// it marks the record bad and yields zeros.
class FieldReader {
 public:
  FieldReader(std::span<const std::uint8_t> area, std::size_t pos, std::size_t limit)
      : r_(area.first(limit), pos) {}

  std::uint8_t u8() { return r_.u8(); }
  std::uint16_t u16() { return r_.u16(); }
  std::uint32_t u32() { return r_.u32(); }

  // N ASCII digits; a non-digit counts as 0.
  std::uint32_t decimal(std::size_t digits) {
    std::uint32_t v = 0;
    for (std::uint8_t c : r_.take(digits)) v = v * 10 + (c >= '0' && c <= '9' ? c - '0' : 0);
    return v;
  }

  // sN: an N-digit length, then that many bytes, of which `kept` are kept.
  std::string text(std::size_t digits, std::size_t kept) {
    const auto bytes = r_.take(decimal(digits));
    std::size_t n = std::min(bytes.size(), kept);
    // Never cut inside a UTF-8 sequence: back off over continuation bytes.
    if (n < bytes.size()) {
      while (n > 0 && (bytes[n] & 0xC0) == 0x80) --n;
    }
    return std::string(reinterpret_cast<const char*>(bytes.data()), n);
  }

  std::string raw(std::size_t n) {
    const auto bytes = r_.take(n);
    return std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
  }

  std::span<const std::uint8_t> take(std::size_t n) { return r_.take(n); }
  std::size_t pos() const { return r_.pos(); }
  bool failed() const { return r_.failed(); }

 private:
  BodyReader r_;
};

// End of the used part of a list area, within the area.
std::size_t listEnd(std::span<const std::uint8_t> area) {
  std::size_t end = 0;
  for (std::size_t i = 0; i < kListEndDigits; ++i) {
    end = end * 10 + (area[i] >= '0' && area[i] <= '9' ? area[i] - '0' : 0);
  }
  return std::min(end, area.size());
}

// Runs `fields` over the length-prefixed record at `offset` of a list area
// (or of an employee area when `endDigits` is false).
template <class Fields>
AgentCode parseRecord(std::span<const std::uint8_t> area, std::size_t& offset, bool endDigits, Fields fields) {
  if (endDigits && area.size() < kListEndDigits) return kAgentBadArgument;
  const std::size_t end = endDigits ? listEnd(area) : area.size();
  const std::size_t start = offset == 0 && endDigits ? kListEndDigits : offset;
  if (start >= end) return kAgentListEnd;
  if (!fits(end, start, 2)) return kAgentBadListRecord;
  const std::size_t length = loadBe16(area.data() + start);
  if (length < 2 || !fits(end, start, length)) return kAgentBadListRecord;
  FieldReader r(area, start + 2, start + length);
  fields(r);
  if (r.failed() || r.pos() != start + length) return kAgentBadListRecord;
  offset = start + length;
  return kAgentOk;
}

// The 5-byte one-line records: u32 id; d1 value.
AgentCode parseIdDigit(std::span<const std::uint8_t> area, std::size_t& offset, std::uint32_t& id,
                       std::uint8_t& value) {
  if (area.size() < kListEndDigits) return kAgentBadArgument;
  const std::size_t end = listEnd(area);
  const std::size_t start = offset == 0 ? kListEndDigits : offset;
  if (start >= end) return kAgentListEnd;
  if (!fits(end, start, 5)) return kAgentBadListRecord;
  FieldReader r(area, start, end);
  id = r.u32();
  value = static_cast<std::uint8_t>(r.decimal(1));
  offset = start + 5;
  return kAgentOk;
}

enum class Kind : std::uint8_t { U8, U16, U32, D1, Text, Raw };
struct EmployeeFieldSpec {
  Kind kind;
  std::uint8_t digits;  // Text: length digits
  std::uint16_t size;   // Text: bytes kept; Raw: bytes
};

constexpr EmployeeFieldSpec kEmployeeFields[32] = {
    {Kind::U32, 0, 0},   {Kind::Text, 3, 128}, {Kind::Text, 3, 128}, {Kind::Text, 2, 30},
    {Kind::D1, 0, 0},    {Kind::Text, 4, 1024}, {Kind::Text, 3, 255}, {Kind::Text, 2, 64},
    {Kind::Text, 2, 64}, {Kind::Text, 2, 64},  {Kind::Text, 2, 64},  {Kind::Text, 2, 64},
    {Kind::U32, 0, 0},   {Kind::D1, 0, 0},     {Kind::U32, 0, 0},    {Kind::U32, 0, 0},
    {Kind::Raw, 0, 16},  {Kind::Raw, 0, 7},    {Kind::U32, 0, 0},    {Kind::Text, 2, 46},
    {Kind::Text, 2, 64}, {Kind::Text, 2, 64},  {Kind::U8, 0, 0},     {Kind::U8, 0, 0},
    {Kind::U8, 0, 0},    {Kind::U32, 0, 0},    {Kind::U32, 0, 0},    {Kind::U8, 0, 0},
    {Kind::U8, 0, 0},    {Kind::U8, 0, 0},     {Kind::U16, 0, 0},    {Kind::Raw, 0, 80},
};

void readEmployeeField(FieldReader& r, const EmployeeFieldSpec& spec, EmployeeField& f) {
  f.present = true;
  switch (spec.kind) {
    case Kind::U8: f.number = r.u8(); break;
    case Kind::U16: f.number = r.u16(); break;
    case Kind::U32: f.number = r.u32(); break;
    case Kind::D1: f.number = r.decimal(1); break;
    case Kind::Text: f.text = r.text(spec.digits, spec.size); break;
    case Kind::Raw: f.text = r.raw(spec.size); break;
  }
}

}  // namespace

AgentCode CLIENT_ParseDeptList(std::span<const std::uint8_t> area, std::size_t& offset, DeptRecord& out) {
  DeptRecord rec;
  const AgentCode code = parseRecord(area, offset, true, [&](FieldReader& r) {
    rec.deptId = r.u32();
    r.u32();
    rec.name = r.text(3, 255);
    rec.englishName = r.text(3, 255);
    rec.parentId = r.u32();
    r.u32();
    rec.updateType = static_cast<std::uint8_t>(r.decimal(1));
    rec.sortKey = r.u16();
    rec.telephone = r.text(2, 64);
  });
  if (code == kAgentOk) out = std::move(rec);
  return code;
}

AgentCode CLIENT_ParseUserDept(std::span<const std::uint8_t> area, std::size_t& offset, UserDeptRecord& out) {
  UserDeptRecord rec;
  const AgentCode code = parseRecord(area, offset, true, [&](FieldReader& r) {
    rec.deptId = r.u32();
    rec.empId = r.u32();
    rec.code = r.text(2, 30);
    rec.name = r.text(3, 128);
    rec.englishName = r.text(3, 128);
    const auto raw = r.take(rec.raw.size());
    std::copy(raw.begin(), raw.end(), rec.raw.begin());
    rec.sex = static_cast<std::uint8_t>(r.decimal(1));
    rec.sortKey = r.u16();
    rec.rank = static_cast<std::uint8_t>(r.decimal(1));
    rec.profession = static_cast<std::uint8_t>(r.decimal(1));
    rec.area = r.u16();
    rec.value = r.u32();
    rec.updateType = static_cast<std::uint8_t>(r.decimal(1));
  });
  if (code == kAgentOk) out = std::move(rec);
  return code;
}

AgentCode CLIENT_ParseUserList(std::span<const std::uint8_t> area, std::size_t& offset, EmpFlagRecord& out) {
  return parseIdDigit(area, offset, out.empId, out.flag);
}

AgentCode CLIENT_ParseEmpLogoSync(std::span<const std::uint8_t> area, std::size_t& offset, EmpFlagRecord& out) {
  return parseIdDigit(area, offset, out.empId, out.flag);
}

AgentCode CLIENT_ParseDeptShowConfig(std::span<const std::uint8_t> area, std::size_t& offset,
                                     DeptShowRecord& out) {
  return parseIdDigit(area, offset, out.deptId, out.showLevel);
}

AgentCode CLIENT_ParseUserRank(std::span<const std::uint8_t> area, std::size_t& offset, RankRecord& out) {
  RankRecord rec;
  const AgentCode code = parseRecord(area, offset, true, [&](FieldReader& r) {
    rec.id = static_cast<std::uint8_t>(r.decimal(1));
    rec.name = r.text(2, 30);
    rec.flag = static_cast<std::uint8_t>(r.decimal(1));
  });
  if (code == kAgentOk) out = std::move(rec);
  return code;
}

AgentCode CLIENT_ParseUserProf(std::span<const std::uint8_t> area, std::size_t& offset, RankRecord& out) {
  return CLIENT_ParseUserRank(area, offset, out);
}

AgentCode CLIENT_ParseUserArea(std::span<const std::uint8_t> area, std::size_t& offset, AreaRecord& out) {
  AreaRecord rec;
  const AgentCode code = parseRecord(area, offset, true, [&](FieldReader& r) {
    rec.id = r.u16();
    rec.name = r.text(2, 60);
    rec.parentId = r.u16();
    rec.flag = static_cast<std::uint8_t>(r.decimal(1));
  });
  if (code == kAgentOk) out = std::move(rec);
  return code;
}

AgentCode CLIENT_ParseEmployeeInfo(std::span<const std::uint8_t> area, std::size_t& offset,
                                   EmployeeRecord& out) {
  EmployeeRecord rec;
  const AgentCode code = parseRecord(area, offset, false, [&](FieldReader& r) {
    const auto m = r.take(4);  // m3, m2, m1, m0
    if (m.size() != 4) return;
    rec.mask = loadBe32(m.data());
    for (std::size_t i = 0; i < rec.fields.size() && !r.failed(); ++i) {
      if (rec.mask & (1u << i)) readEmployeeField(r, kEmployeeFields[i], rec.fields[i]);
    }
  });
  if (code == kAgentOk) out = std::move(rec);
  return code;
}

}  // namespace agent
