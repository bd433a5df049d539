#include "testpeer/peer_org_service.h"

#include <algorithm>

#include "testpeer/peer_lists.h"
#include "testpeer/peer_protocol.h"

namespace testpeer {
namespace {

std::size_t stampIndexOf(std::uint8_t dataType) {
  switch (dataType) {
    case 1:
      return stamp_index::kCommonContacts;
    case 2:
      return stamp_index::kCommonDepartments;
    default:
      return stamp_index::kDefaultCommonContacts;
  }
}

}  // namespace

void OrgService::setSyncType(std::int32_t result, SyncKindSpec depts, SyncKindSpec links) {
  syncTypeResult_ = result;
  syncDepts_ = std::move(depts);
  syncLinks_ = std::move(links);
}

const OrgService::UserList* OrgService::findList(std::uint32_t userId, std::uint8_t dataType) const {
  const auto it = lists_.find({userId, dataType});
  return it == lists_.end() ? nullptr : &it->second;
}

OrgService::UserList& OrgService::list(std::uint32_t userId, std::uint8_t dataType) {
  const auto key = std::make_pair(userId, dataType);
  auto it = lists_.find(key);
  if (it != lists_.end()) return it->second;
  UserList l;
  l.stamp = fixture_.stamp(stampIndexOf(dataType));
  for (const PeerUserData& u : fixture_.userData) {
    if (u.userId == userId && u.dataType == dataType) {
      if (u.stamp != 0) l.stamp = u.stamp;
      l.ids = u.ids;
    }
  }
  return lists_.emplace(key, std::move(l)).first->second;
}

std::vector<std::uint32_t> OrgService::userData(std::uint32_t userId, std::uint8_t dataType) const {
  if (const UserList* l = findList(userId, dataType)) return l->ids;
  for (const PeerUserData& u : fixture_.userData) {
    if (u.userId == userId && u.dataType == dataType) return u.ids;
  }
  return {};
}

void OrgService::applyChange(UserList& l, std::uint8_t operation, const std::vector<std::uint32_t>& ids) const {
  for (std::uint32_t id : ids) {
    const auto at = std::find(l.ids.begin(), l.ids.end(), id);
    if (operation == 1 && at == l.ids.end()) l.ids.push_back(id);
    if (operation == 2 && at != l.ids.end()) l.ids.erase(at);
  }
}

Bytes OrgService::presenceBlock(std::uint8_t dataType, const std::vector<std::uint32_t>& ids) const {
  PresenceBlock p;
  for (std::uint32_t id : ids) p.groups[online_ && online_(id) ? 0 : 2].push_back(id);
  return roamingIdBlock(dataType, ids, &p);
}

Bytes OrgService::changeUserData(std::uint32_t userId, std::uint8_t dataType, std::uint8_t operation,
                                 const std::vector<std::uint32_t>& ids, std::uint32_t serverTime) {
  UserList& l = list(userId, dataType);
  applyChange(l, operation, ids);
  l.stamp = serverTime;
  return buildRoamingModiNotice(serverTime, dataType, operation, presenceBlock(dataType, ids));
}

std::vector<Reply> OrgService::pages(std::uint16_t answer, bool withFlagByte, const std::vector<Bytes>& records) const {
  const std::vector<ListPage> split = pageRecords(records, pageSize_);
  std::vector<Reply> out;
  for (std::size_t i = 0; i < split.size(); ++i) {
    const auto toCome = static_cast<std::uint16_t>(split.size() - 1 - i);
    out.push_back({answer, buildListAnswer(withFlagByte, 0, toCome, split[i])});
  }
  return out;
}

std::optional<std::vector<Reply>> OrgService::serve(std::uint16_t command, std::span<const std::uint8_t> body,
                                                    std::uint32_t userId, std::uint32_t serverTime,
                                                    std::vector<std::string>& faults) {
  const std::string what = "command " + std::to_string(command) + ": ";
  auto fault = [&](const std::string& text) { faults.push_back(what + text); };
  // The session's own id, the company (when the request carries it) and
  // the phone's terminal type.
  auto checkSession = [&](std::uint32_t user, std::optional<std::uint32_t> company, std::uint8_t terminal) {
    if (user != userId) fault("own id " + std::to_string(user) + " on the session of " + std::to_string(userId));
    if (company && *company != fixture_.companyId) fault("company id " + std::to_string(*company));
    if (terminal != kPhoneTerminal) fault("terminal type " + std::to_string(terminal));
  };
  std::string error;
  auto stampRequest = [&](bool companyFirst) -> std::optional<StampRequestSeen> {
    auto r = readStampRequest(body, companyFirst, error);
    if (!r) {
      fault(error);
      return std::nullopt;
    }
    checkSession(r->userId, r->companyId, r->terminal);
    return r;
  };
  // The kind in full when the client is behind the server, else nothing.
  auto behind = [&](const StampRequestSeen& r, std::size_t index) { return r.stamp < fixture_.stamp(index); };

  switch (command) {
    case cmd::kGetDeptList: {
      const auto r = stampRequest(false);
      std::vector<Bytes> records;
      if (r && behind(*r, stamp_index::kDepartments)) {
        for (const PeerDepartment& d : fixture_.departments) records.push_back(deptRecord(d));
      }
      return pages(cmd::kGetDeptListAck, true, records);
    }
    case cmd::kGetUserList: {
      const auto r = stampRequest(false);
      std::vector<Bytes> records;
      if (r && behind(*r, stamp_index::kEmployees)) {
        for (const PeerEmployee& e : fixture_.employees) records.push_back(idDigitRecord(e.id, e.updateType));
      }
      return pages(cmd::kGetUserListAck, true, records);
    }
    case cmd::kGetUserDept: {
      const auto r = stampRequest(false);
      std::vector<Bytes> records;
      if (r && behind(*r, stamp_index::kLinks)) {
        for (const PeerEmployee& e : fixture_.employees) {
          for (const PeerEmployeeDept& link : e.departments) records.push_back(empDeptRecord(e, link));
        }
      }
      return pages(cmd::kGetUserDeptAck, true, records);
    }
    case cmd::kGetUserRank:
    case cmd::kGetUserProf:
    case cmd::kGetUserArea: {
      const auto r = stampRequest(false);
      const std::size_t index = command == cmd::kGetUserRank   ? stamp_index::kRanks
                                : command == cmd::kGetUserProf ? stamp_index::kProfessions
                                                               : stamp_index::kAreas;
      const auto& items = command == cmd::kGetUserRank   ? fixture_.ranks
                          : command == cmd::kGetUserProf ? fixture_.professions
                                                         : fixture_.areas;
      std::vector<Bytes> records;
      if (r && behind(*r, index)) {
        for (const PeerNamedItem& item : items) {
          records.push_back(command == cmd::kGetUserArea ? areaRecord(item) : rankRecord(item));
        }
      }
      return pages(static_cast<std::uint16_t>(command + 1), false, records);
    }
    case cmd::kGetUserHeadIconList: {
      const auto r = stampRequest(false);
      std::vector<Bytes> records;
      if (r && behind(*r, stamp_index::kLogos)) {
        for (const PeerEmployee& e : fixture_.employees) {
          if (e.logoStamp > r->stamp) records.push_back(idDigitRecord(e.id, 1));
        }
      }
      return pages(cmd::kGetUserHeadIconListAck, false, records);
    }
    case cmd::kGetDeptShowConfig: {
      const auto r = stampRequest(true);
      const PeerDisplayConfig& show = fixture_.displayConfig;
      const bool update = r && r->stamp < show.stamp;
      std::vector<Bytes> records;
      if (update) {
        for (const auto& [dept, level] : show.levels) records.push_back(idDigitRecord(dept, level));
      }
      const std::vector<ListPage> split = pageRecords(records, pageSize_);
      std::vector<Reply> out;
      for (std::size_t i = 0; i < split.size(); ++i) {
        const auto toCome = static_cast<std::uint16_t>(split.size() - 1 - i);
        out.push_back({cmd::kGetDeptShowConfigAck,
                       buildDeptShowConfigAnswer(userId, update, show.stamp, show.defaultShown, toCome, split[i])});
      }
      return out;
    }
    case cmd::kSyncRegularGroup: {
      const auto r = readRegularGroupSync(body, error);
      if (!r) {
        fault(error);
        return std::vector<Reply>{{cmd::kSyncRegularGroupAck, buildRegularGroupCount(0, 0)}};
      }
      regularGroupSyncs_.push_back(*r);
      checkSession(r->userId, std::nullopt, kPhoneTerminal);
      std::vector<const PeerFixedGroup*> groups;
      if (r->stamp < fixture_.stamp(stamp_index::kFixedGroups)) {
        for (const PeerFixedGroup& g : fixture_.fixedGroups) groups.push_back(&g);
      }
      std::vector<Reply> out{{cmd::kSyncRegularGroupAck, buildRegularGroupCount(fixture_.stamp(stamp_index::kFixedGroups), static_cast<std::uint16_t>(groups.size()))}};
      for (const PeerFixedGroup* g : groups) {
        for (Bytes& page : buildRegularGroupPages(*g, fixedGroupPageSize_)) {
          out.push_back({cmd::kCreateRegularGroupNotice2, std::move(page)});
        }
      }
      return out;
    }
    case cmd::kGetCompInfo: {
      if (body.size() != request_size::kCompInfo) fault("company request of " + std::to_string(body.size()) + " bytes");
      In in(body);
      const auto user = static_cast<std::uint32_t>(in.u32());
      const auto company = static_cast<std::uint32_t>(in.u32());
      checkSession(user, company, kPhoneTerminal);
      return std::vector<Reply>{{cmd::kGetCompInfoAck, buildCompInfo(0, fixture_.companyId, fixture_.companyName)}};
    }
    case cmd::kGetEmployeeInfo: {
      if (body.size() != request_size::kEmployeeInfo) {
        fault("employee request of " + std::to_string(body.size()) + " bytes");
      }
      In in(body);
      const PeerEmployee* e = fixture_.findEmployee(static_cast<std::uint32_t>(in.u32()));
      const auto mode = static_cast<std::uint32_t>(in.u32());
      if (e == nullptr) return std::vector<Reply>{{cmd::kGetEmployeeInfoAck, buildEmployeeInfo(1, mode, PeerEmployee{})}};
      return std::vector<Reply>{{cmd::kGetEmployeeInfoAck, buildEmployeeInfo(0, mode, *e)}};
    }
    case cmd::kGetDataListType: {
      const auto r = readDataListType(body, error);
      if (!r) {
        fault(error);
      } else {
        checkSession(r->userId, r->companyId, r->terminal);
      }
      return std::vector<Reply>{{cmd::kGetDataListTypeAck, buildDataListTypeAnswer(syncTypeResult_, syncDepts_, syncLinks_)}};
    }
    case cmd::kModiInfo: {
      const auto r = readModiInfo(body, error);
      if (!r) {
        fault(error);
        return std::vector<Reply>{{cmd::kModiInfoAck, buildModiInfoAck(1)}};
      }
      checkSession(r->userId, std::nullopt, kPhoneTerminal);
      profileChanges_.push_back(*r);
      if (profileChangeAnswer_ == ProfileChangeAnswer::Silent) return std::vector<Reply>{};
      return std::vector<Reply>{
          {cmd::kModiInfoAck, buildModiInfoAck(profileChangeAnswer_ == ProfileChangeAnswer::Accepted ? 0 : 1)}};
    }
    case cmd::kRoamingDataSync: {
      const auto r = readRoamingSync(body, error);
      if (!r) {
        fault(error);
        return std::vector<Reply>{};
      }
      roamingSyncs_.push_back(*r);
      checkSession(r->userId, r->companyId, r->terminal);
      if (r->dataType != 1 && r->dataType != 2 && r->dataType != 6) fault("data type " + std::to_string(r->dataType));
      return std::vector<Reply>{{cmd::kRoamingDataSyncRsp, buildRoamingSyncAnswer(r->dataType, list(userId, r->dataType).ids)}};
    }
    case cmd::kRoamingDataModi: {
      const auto r = readRoamingModi(body, error);
      if (!r) {
        fault(error);
        return std::vector<Reply>{};
      }
      roamingModis_.push_back(*r);
      checkSession(r->userId, std::nullopt, r->terminal);
      if (r->companyId != 0) fault("company id " + std::to_string(r->companyId) + " where 0 belongs");
      if (r->dataType != 1 && r->dataType != 2) fault("data type " + std::to_string(r->dataType));
      if (r->operation != 1 && r->operation != 2) fault("operation " + std::to_string(r->operation));
      std::uint32_t stamp = list(userId, r->dataType).stamp;
      if (roamingModiResult_ == 0) {
        UserList& l = list(userId, r->dataType);
        applyChange(l, r->operation, r->ids);
        l.stamp = stamp = serverTime;
      }
      const Bytes block = r->operation == 1 ? presenceBlock(r->dataType, r->ids) : roamingIdBlock(r->dataType, r->ids, nullptr);
      return std::vector<Reply>{
          {cmd::kRoamingDataModiRsp, buildRoamingModiAnswer(roamingModiResult_, stamp, r->dataType, r->operation, block)}};
    }
    default:
      return std::nullopt;
  }
}

}  // namespace testpeer
