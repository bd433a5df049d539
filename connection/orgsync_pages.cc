/*
 * Decodes the bodies of organisation answers into plain structs and record lists, keeping no state
 * between calls. Paged answers take two steps: a header reader picks out the counts and the record
 * area, then the record reader for that command runs the matching agent parser over the area
 * through readAll. The area is a view into the caller's bytes, so the body must stay alive until
 * the records are read. Sync-type, company and special-list answers have fixed positions and are
 * read in one call. Result codes are handed back unchecked.
 */
#include "connection/orgsync_pages.h"

#include <algorithm>

#include "agent/list_records.h"
#include "connection/login_answer.h"
#include "foundation/log_util.h"
#include "store/orgsync_files.h"

namespace connection::orgsync {
namespace {

using foundation::LogUtil::debug;

// The size test comes first because body.size() - at is unsigned and would wrap for a short body.
// With at = 11, a body of 11 bytes gives an empty area and one of 15 bytes gives 4; a longer one
// is cut at kListAreaSize.
Body areaAt(Body body, std::size_t at) {
  if (body.size() <= at) return {};
  return body.subspan(at, std::min(agent::kListAreaSize, body.size() - at));
}

// Reads every record of the area with `parse` and turns each into an
// output record with `make`.
template <typename Out, typename Raw, typename Parse, typename Make>
PageRecords<Out> readAll(Body area, std::uint16_t announced, Parse parse, Make make) {
  PageRecords<Out> out;
  // A page that announces no records is Ok and empty without a parser call, whatever bytes its
  // area holds.
  if (announced == 0) return out;
  std::size_t offset = 0;
  while (true) {
    Raw raw;
    // offset is set to 0 once and not moved here, so parse has to advance it past each record. The
    // loop ends only on a code other than kAgentOk.
    const agent::AgentCode code = parse(area, offset, raw);
    if (code == agent::kAgentListEnd) break;
    if (code != agent::kAgentOk) {
      debug(code == agent::kAgentBadArgument ? "Parameter error" : "Package error");
      debug("没有解析完成，需要重新获取");
      out.state = PageState::ReaderError;
      // Records parsed before the error are dropped too, so a caller cannot save half a page by
      // overlooking the state.
      out.records.clear();
      return out;
    }
    out.records.push_back(make(raw));
  }
  // Too few and too many both break the page: with 3 announced, 2 or 4 parsed records give
  // CountMismatch and an empty list.
  if (out.records.size() != announced) {
    debug("解析完成，但数据不一致");
    out.state = PageState::CountMismatch;
    out.records.clear();
  }
  return out;
}

}  // namespace

// Each field sits one byte later than in readRpaPage, because list answers carry an extra byte at
// 2. Using the wrong reader would shift the result, both counts and the area.
PageHeader readListPage(Body body) {
  return {static_cast<std::int32_t>(readU32(body, 3)), readU16(body, 7), readU16(body, 9), areaAt(body, 11)};
}

PageHeader readRpaPage(Body body) {
  return {static_cast<std::int32_t>(readU32(body, 2)), readU16(body, 6), readU16(body, 8), areaAt(body, 10)};
}

ShowConfigPage readShowConfigPage(Body body) {
  ShowConfigPage p;
  // Any non-zero byte counts as an update; a body that ends before byte 7 means none.
  p.hasUpdate = body.size() > 7 && body[7] != 0;
  p.stamp = readU32(body, 8);
  p.defaultFlag = body.size() > 12 ? body[12] : 0;
  p.toCome = readU16(body, 13);
  p.records = readU16(body, 15);
  p.area = areaAt(body, 17);
  return p;
}

PageRecords<platform::Dictionary> readDeptRecords(const PageHeader& page) {
  return readAll<platform::Dictionary, agent::DeptRecord>(
      page.area, page.records, agent::CLIENT_ParseDeptList, [](const agent::DeptRecord& r) {
        // Ids and the sort key become decimal text, so department 12 is stored as "12", while the
        // update type is passed on as the parser gave it.
        return store::orgsync::makeDeptRecord(std::to_string(r.deptId), std::to_string(r.parentId), r.name,
                                              r.englishName, r.updateType, std::to_string(r.sortKey), r.telephone);
      });
}

PageRecords<platform::Dictionary> readUserListRecords(const PageHeader& page) {
  return readAll<platform::Dictionary, agent::EmpFlagRecord>(
      page.area, page.records, agent::CLIENT_ParseUserList, [](const agent::EmpFlagRecord& r) {
        platform::Dictionary d;
        d.set("emp_id", std::to_string(r.empId));
        d.set("update_type", static_cast<int>(r.flag));
        return d;
      });
}

PageRecords<store::EmpDeptDL> readUserDeptRecords(const PageHeader& page) {
  return readAll<store::EmpDeptDL, agent::UserDeptRecord>(
      page.area, page.records, agent::CLIENT_ParseUserDept, [](const agent::UserDeptRecord& r) {
        store::EmpDeptDL l;
        l.deptId = static_cast<std::int32_t>(r.deptId);
        l.empId = static_cast<std::int32_t>(r.empId);
        l.empCode = r.code;
        l.empName = r.name;
        l.empNameEng = r.englishName;
        l.empSex = r.sex;
        l.empSort = r.sortKey;
        l.rankId = r.rank;
        l.profId = r.profession;
        l.areaId = r.area;
        l.updateType = r.updateType;
        l.empLogo = "0";
        return l;
      });
}

PageRecords<RpaEntry> readRpaRecords(store::orgsync::RpaKind kind, const PageHeader& page) {
  // Areas need their own branch because their raw record has a parent id; ranks and professions
  // share RankRecord and get parent 0.
  if (kind == store::orgsync::RpaKind::Area) {
    return readAll<RpaEntry, agent::AreaRecord>(page.area, page.records, agent::CLIENT_ParseUserArea,
                                                [](const agent::AreaRecord& r) {
                                                  return RpaEntry{{r.id, r.name, r.parentId}, r.flag};
                                                });
  }
  // Area has already returned, so whatever is not Rank here goes to the profession parser.
  auto parse = kind == store::orgsync::RpaKind::Rank ? agent::CLIENT_ParseUserRank : agent::CLIENT_ParseUserProf;
  return readAll<RpaEntry, agent::RankRecord>(page.area, page.records, parse, [](const agent::RankRecord& r) {
    return RpaEntry{{r.id, r.name, 0}, r.flag};
  });
}

PageRecords<store::DeptDisplayFlag> readShowConfigRecords(const ShowConfigPage& page) {
  return readAll<store::DeptDisplayFlag, agent::DeptShowRecord>(
      page.area, page.records, agent::CLIENT_ParseDeptShowConfig, [](const agent::DeptShowRecord& r) {
        return store::DeptDisplayFlag{static_cast<std::int32_t>(r.deptId), r.showLevel};
      });
}

std::int32_t syncTypeResult(Body body) { return static_cast<std::int32_t>(readU32(body, 2)); }

OrgSyncTypeAck readSyncTypeAck(Body body) {
  auto byte = [&](std::size_t at) -> std::int32_t { return body.size() > at ? body[at] : 0; };
  OrgSyncTypeAck ack;
  // One row per kind: where its fields lie in the body, and references to the members of ack they
  // fill. Writing through a row therefore changes ack directly, and both kinds share the loop
  // below.
  struct Kind {
    std::size_t mode, fileType, url, password, stamp;
    std::int32_t& outMode;
    std::int32_t& outFileType;
    std::string& outUrl;
    std::string& outPassword;
    std::uint32_t& outStamp;
    const char* packetText;
  };
  // Offsets follow the order of the struct, not of the body: mode (9) comes before file type (6).
  // The two stamps lie side by side at 375 and 379, after both URL and password pairs.
  Kind kinds[] = {
      {9, 6, 12, 112, 375, ack.syncTypeDept, ack.fileTypeDept, ack.filePathDept, ack.filePasswordDept,
       ack.updateTimeDept, "数据包方式同步部门"},
      {10, 7, 133, 233, 379, ack.syncTypeEmpDept, ack.fileTypeEmpDept, ack.filePathEmpDept,
       ack.filePasswordEmpDept, ack.updateTimeEmpDept, "数据包方式同步员工与部门关系"},
  };
  for (Kind& k : kinds) {
    // A body too short for this byte reads as 0, which is file mode; the URL and password test
    // below then decides.
    const std::int32_t mode = byte(k.mode);
    k.outMode = mode;
    if (mode == kFileMode) {
      std::string url = readText(body, k.url, 100);
      std::string password = readText(body, k.password, 21);
      // File mode needs both texts. With mode 0, a URL and an empty password, the kind ends as
      // packet mode (1), and its path, password, file type and stamp keep their defaults.
      if (!url.empty() && !password.empty()) {
        k.outUrl = std::move(url);
        k.outPassword = std::move(password);
        k.outFileType = byte(k.fileType);
        k.outStamp = readU32(body, k.stamp);
        continue;
      }
      k.outMode = kPacketMode;
    }
    if (k.outMode == kPacketMode) debug(k.packetText);
  }
  return ack;
}

// The id and name are read whatever the result is, so the caller has to look at result first.
CompanyAnswer readCompanyAnswer(Body body) {
  return {static_cast<std::int32_t>(readU32(body, 0)), readU32(body, 4), readText(body, 18, 50)};
}

SpecialLists readSpecialLists(Body body, bool notice) {
  // The notice has 4 more bytes in front, which moves everything by 4. The white list starts 700
  // bytes after the specials (12 + 100 * 7 = 712), however many specials are filled in.
  const std::size_t base = notice ? 8 : 4;
  const std::size_t specialsAt = notice ? 16 : 12;
  const std::size_t whitesAt = notice ? 716 : 712;
  constexpr std::size_t kMax = 100;
  SpecialLists out;
  if (!notice) out.result = static_cast<std::int32_t>(readU32(body, 0));
  out.specialStamp = readU32(body, base);
  // The limit matches the 100 slots of the body: a count of 150 is read as 100. Without it,
  // special entries would be read out of the white list's bytes.
  const std::size_t specials = std::min<std::size_t>(readU16(body, base + 4), kMax);
  const std::size_t whites = std::min<std::size_t>(readU16(body, base + 6), kMax);
  auto byte = [&](std::size_t at) -> std::int32_t { return body.size() > at ? body[at] : 0; };
  for (std::size_t i = 0; i < specials; ++i) {
    const std::size_t at = specialsAt + i * 7;
    // The values are not in body order: user type (at + 5) goes before update type (at + 4). In
    // answer 131 the entry with i = 2 starts at 12 + 14 = 26, so its three type bytes are 30 to
    // 32.
    out.specials.push_back({static_cast<std::int32_t>(readU32(body, at)), byte(at + 5), byte(at + 4), byte(at + 6)});
  }
  for (std::size_t i = 0; i < whites; ++i) {
    const std::size_t at = whitesAt + i * 14;
    // Here too the user type (at + 13) precedes the update type (at + 12), with the white user's
    // id between them.
    out.whites.push_back({static_cast<std::int32_t>(readU32(body, at)), byte(at + 13),
                          static_cast<std::int32_t>(readU32(body, at + 4)), byte(at + 12)});
    // Pushed in step with whites, so whiteTimes[i] belongs to whites[i]; sorting or filtering one
    // list alone would break the pairing.
    out.whiteTimes.push_back(readU32(body, at + 8));
  }
  return out;
}

}  // namespace connection::orgsync
