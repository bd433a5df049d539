#include "conversations/conv_list_model.h"

#include <algorithm>

#include "apps/public_service_dao.h"
#include "foundation/log_util.h"
#include "platform/value.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace conversations {
namespace {

using store::Conversation;

// Marks one entry read in the store by its kind.
void markEntryRead(store::uVarloDAO& dao, const Conversation& conv) {
  switch (conv.conv_type) {
    case store::kConvSingle:
    case store::kConvGroup:
      dao.updateMsgReadFlag(
          platform::Array{platform::Dictionary{{"conv_id", conv.conv_id}, {"msg_timestamp", 2147483647}}});
      break;
    case store::kConvBroadcastList:
      dao.setAllBroadcastToRead(0);
      break;
    case store::kConvNoticeList:
      dao.setAllBroadcastToRead(2);
      break;
    case store::kConvAppNoticeList:
      dao.setAllBroadcastToRead(3);
      break;
    case store::kConvServiceAccount:
      apps::PublicServiceDAO::getDatabase()->updateReadFlagOfPSMsg(platform::intValueOf(conv.conv_id));
      break;
    case store::kConvServiceList: {
      auto services = apps::PublicServiceDAO::getDatabase();
      for (const auto& service : services->getAllService(apps::kServiceTypeNormal)) {
        services->updateReadFlagOfPSMsg(service.serviceId);
      }
      break;
    }
    default:
      // App pushes, mass chats and the group list have nothing to mark.
      break;
  }
}

class DaoListStore final : public ConvListStore {
 public:
  std::vector<std::shared_ptr<Conversation>> getRecentConversation() override {
    return store::uVarloDAO::getDatabase().getRecentConversation();
  }
  std::shared_ptr<Conversation> getConversationByConvId(const std::string& convId) override {
    return store::uVarloDAO::getDatabase().getConversationByConvId(convId);
  }
  void setAllMsgToReadOfConv(const Conversation& conv) override {
    markEntryRead(store::uVarloDAO::getDatabase(), conv);
  }
  std::int32_t getUnreadMsgCountOfPS() override {
    return apps::PublicServiceDAO::getDatabase()->getUnreadMsgCountOfPS(apps::kUnreadOfActiveNormalServices);
  }
  std::int32_t getAllNumNotReadedMessge() override {
    return store::uVarloDAO::getDatabase().getAllNumNotReadedMessge();
  }
  void hideConversation(const std::string& convId) override {
    store::uVarloDAO::getDatabase().updateDisplayFlag(convId, 1);
  }
  std::int32_t setTop(std::int32_t flag, const std::string& convId) override {
    return store::uVarloDAO::getDatabase().SetTopFlag(flag, convId);
  }
  std::vector<std::shared_ptr<store::Emp>> getGroupLogoEmpArray(const std::string& convId) override {
    return store::uVarloDAO::getDatabase().getGroupLogoEmpArrayBy(convId);
  }
};

bool isBroadcastKind(std::int32_t type) {
  return type == store::kConvBroadcastList || type == store::kConvNoticeList || type == store::kConvAppNoticeList;
}

}  // namespace

ConvListStore& ConvListStore::dao() {
  static DaoListStore* const store = new DaoListStore();
  return *store;
}

void ListChange::merge(const ListChange& other) {
  badge = badge || other.badge;
  if ((table == Table::Move && other.table != Table::None) || (other.table == Table::Move && table != Table::None)) {
    table = std::max({table, other.table, Table::Whole});
    rows.clear();
    return;
  }
  if (other.table > table) {
    rows = other.rows;
    table = other.table;
  } else if (other.table == Table::Rows && table == Table::Rows) {
    for (std::size_t r : other.rows) {
      if (std::find(rows.begin(), rows.end(), r) == rows.end()) rows.push_back(r);
    }
  }
  if (table != Table::Rows && table != Table::Move) rows.clear();
}

ConvListModel::ConvListModel(ConvListStore& store) : store_(store) {}

ConvListModel::ConvPtr ConvListModel::find(const std::string& convId) const {
  auto it = byId_.find(convId);
  return it == byId_.end() ? nullptr : it->second;
}

int ConvListModel::indexOf(const std::string& convId) const {
  auto conv = find(convId);
  if (!conv) return -1;
  auto it = std::find(items_.begin(), items_.end(), conv);
  return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
}

void ConvListModel::replaceAll(std::vector<ConvPtr> convs) {
  std::erase(convs, nullptr);
  std::stable_sort(convs.begin(), convs.end(), displayOrder);
  if (convs.size() > kMaxListedConversations) convs.resize(kMaxListedConversations);
  items_ = std::move(convs);
  rebuildIndex();
}

void ConvListModel::sort() { std::stable_sort(items_.begin(), items_.end(), displayOrder); }

void ConvListModel::rebuildIndex() {
  byId_.clear();
  for (const auto& c : items_) byId_[c->conv_id] = c;
}

ListChange ConvListModel::rowOf(const std::string& convId) const {
  const int i = indexOf(convId);
  // A conversation in the index but not in the order redisplays everything.
  return i < 0 ? ListChange::whole(true) : ListChange::row(static_cast<std::size_t>(i));
}

void ConvListModel::insertAtTopWithCap(ConvPtr conv) {
  items_.insert(items_.begin(), conv);
  byId_[conv->conv_id] = conv;
  if (items_.size() <= kMaxListedConversations) return;
  // The entry pushed out leaves the list only: its unread messages stay
  // unread (and in the tab's badge); a later event brings it back.
  ConvPtr last = items_.back();
  items_.pop_back();
  byId_.erase(last->conv_id);
  ++dropped_;
}

ListChange ConvListModel::reloadConversation(const std::string& convId) {
  ConvPtr fresh = store_.getConversationByConvId(convId);
  if (!fresh) return ListChange::none();
  ListChange change;
  // Broadcast and notice entries count in the badge whichever event brought them.
  if (isBroadcastKind(fresh->conv_type)) change.withBadge();
  if (ConvPtr old = find(convId)) {
    auto it = std::find(items_.begin(), items_.end(), old);
    if (it == items_.end()) return change;  // indexed but not shown: nothing
    const auto from = static_cast<std::size_t>(it - items_.begin());
    *it = fresh;
    byId_[convId] = fresh;
    sort();
    const auto to = static_cast<std::size_t>(std::find(items_.begin(), items_.end(), fresh) - items_.begin());
    ListChange rows = ListChange::row(from);
    if (to != from) rows = ListChange{ListChange::Table::Move, {from, to}, false};
    change.merge(rows);
    return change;
  }
  insertAtTopWithCap(fresh);
  sort();
  change.merge(ListChange::whole(false));
  return change;
}

ListChange ConvListModel::insertDraftConversation(const std::string& convId) {
  if (ConvPtr fresh = store_.getConversationByConvId(convId)) insertAtTopWithCap(fresh);
  return ListChange::whole(true);
}

ListChange ConvListModel::applyStoreEvent(int cmdId, const platform::Dictionary& info) {
  ListChange change = storeEvent(cmdId, info);
  if (change.table == ListChange::Table::SortedWhole) sort();
  return change;
}

ListChange ConvListModel::storeEvent(int cmdId, const platform::Dictionary& info) {
  const std::string convId = info.stringForKey("conv_id");
  ConvPtr conv = find(convId);
  switch (cmdId) {
    case store::kNewConvRcvFlag:
      if (!conv) return ListChange::none();
      conv->recv_flag = info.intForKey("rcv_msg_flag");
      return rowOf(convId);
    case store::kNewConvRecordAdded: {
      ListChange change = reloadConversation(convId);
      change.withBadge();
      return change;
    }
    case store::kNewConvAnnounced:
    case store::kNewConvLastRecord:
    case store::kNewConvFoundGroup:
      return reloadConversation(convId);
    case store::kNewConvUpdated:
      if (!conv) return ListChange::none();
      conv->conv_title = info.stringForKey("conv_title");
      conv->create_emp_id = info.intForKey("create_emp_id");
      conv->create_time = info.stringForKey("create_time");
      return rowOf(convId);
    case store::kNewConvAllCleared:
      items_.clear();
      byId_.clear();
      return ListChange::whole(true).withBadge();
    case store::kNewConvTitle:
      if (!conv) return ListChange::none();
      conv->conv_title = info.stringForKey("conv_title");
      return rowOf(convId);
    case store::kNewConvDeleted:
      if (!remove(convId)) return ListChange::none();
      return ListChange::whole(true).withBadge();
    case store::kNewConvDraft: {
      if (!conv) return insertDraftConversation(convId);
      const std::string draft = info.stringForKey("conv_draft");
      if (draft == conv->lastInput_msg) return ListChange::none();
      conv->lastInput_msg = draft;
      return ListChange::whole(true);
    }
    case store::kNewConvDraftTime:
      if (!conv) return ListChange::none();
      if (!conv->last_record) conv->last_record = std::make_shared<store::ConvRecord>();
      conv->last_record->msg_time = info.stringForKey("last_msg_time");
      return ListChange::whole(true);
    case store::kNewConvRecordRead:
      if (!conv || conv->unread <= 0) return ListChange::none();
      conv->unread -= 1;
      conv->is_tip_me = false;
      return rowOf(convId).withBadge();
    case store::kNewConvAllRead:
      if (!conv || conv->unread < 1) return ListChange::none();
      conv->unread = conv->conv_type == store::kConvServiceList ? store_.getUnreadMsgCountOfPS() : 0;
      conv->is_tip_me = false;
      return rowOf(convId).withBadge();
    case store::kNewConvSendFlag: {
      if (!conv || info.intForKey("msg_id") != conv->last_msg_id) return ListChange::none();
      const std::int32_t flag = info.intForKey("send_flag");
      if (!conv->last_record) conv->last_record = std::make_shared<store::ConvRecord>();
      if (conv->last_record->send_flag == flag) return ListChange::none();
      conv->last_record->send_flag = flag;
      return rowOf(convId);
    }
    case store::kNewConvGroupCreated:
      if (conv) conv->last_msg_id = 0;
      return ListChange::none();
    case store::kNewConvSetTop:
      if (conv) conv->isSetTop = info.intForKey("setTop_Flag") != 0;
      return ListChange::whole(true);
    case store::kNewConvBroadcastRead:
      if (!conv) return ListChange::none();
      conv->unread = info.intForKey("unread_msg_count");
      return rowOf(convId).withBadge();
    default:
      // 10, 16 (the screen's logo path), 19 and above: nothing here.
      return ListChange::none();
  }
}

ListChange ConvListModel::applyGroupMembersChanged(const std::string& convId) {
  ConvPtr conv = find(convId);
  if (!conv) return ListChange::none();
  conv->groupLogoEmpArray = store_.getGroupLogoEmpArray(convId);
  return rowOf(convId);
}

ListChange ConvListModel::applyReadElsewhere(const platform::Array& unreadCounts) {
  bool changed = false;
  for (const platform::Value& v : unreadCounts) {
    const platform::Dictionary& entry = v.dictionary();
    ConvPtr conv = find(entry.stringForKey("conv_id"));
    if (!conv) continue;
    conv->unread = entry.intForKey("unread_msg_count");
    conv->is_tip_me = false;
    changed = true;
  }
  return changed ? ListChange::whole(false) : ListChange::none();
}

ListChange ConvListModel::applyPresence(const platform::Array& changes) {
  bool changed = false;
  for (const platform::Value& v : changes) {
    const platform::Dictionary& entry = v.dictionary();
    const std::int32_t empId = entry.intForKey("emp_id");
    for (const ConvPtr& conv : items_) {
      if (conv->conv_type != store::kConvSingle || !conv->emp || conv->emp->emp_id != empId) continue;
      conv->emp->setEmp_status(entry.intForKey("emp_status"));
      conv->emp->setLoginType(entry.intForKey("emp_login_type"));
      changed = true;
      break;
    }
  }
  return changed ? ListChange::whole(false) : ListChange::none();
}

ListChange ConvListModel::applyLogoChange(std::int32_t empId, const std::string& logo,
                                          const std::function<void(const Conversation&, store::Emp&)>& groupMemberHit) {
  ListChange change;
  for (std::size_t i = 0; i < items_.size(); ++i) {
    Conversation& conv = *items_[i];
    if (conv.conv_type == store::kConvGroup) {
      for (const auto& member : conv.groupLogoEmpArray) {
        if (!member || member->emp_id != empId) continue;
        member->setEmp_logo(logo);
        if (groupMemberHit) groupMemberHit(conv, *member);
        change.merge(ListChange::row(i));
        break;
      }
    } else if (conv.conv_type == store::kConvSingle && platform::intValueOf(conv.conv_id) == empId) {
      if (conv.emp) conv.emp->setEmp_logo(logo);
      change.merge(ListChange::row(i));
    }
  }
  return change;
}

ListChange ConvListModel::markAllRead() {
  for (const ConvPtr& conv : items_) {
    if (conv->unread > 0) conv->unread = 0;
    conv->is_tip_me = false;
  }
  return ListChange::whole(false);
}

bool ConvListModel::remove(const std::string& convId) {
  ConvPtr conv = find(convId);
  if (!conv) return false;
  byId_.erase(convId);
  std::erase(items_, conv);
  return true;
}

}  // namespace conversations
