// The conversation list's data: the listed conversations in display order
// (at most 100) with their index by id, and how each store event, presence
// change and read-elsewhere notice changes them one conversation at a time.
//
// The model never touches a view. Each operation answers what the screen
// must redisplay (a ListChange): nothing, some rows by index, or the whole
// table (sorted first or not), and whether the unread badge must be counted
// again. The store calls it needs go through ConvListStore, so the screen,
// the tests and the benchmark share one rule table.
//
// Main thread only, as the screen that owns it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/value.h"
#include "store/conversation.h"

namespace conversations {

inline constexpr std::size_t kMaxListedConversations = 100;

// What the list asks of the store. The production one (ConvListStore::dao())
// goes to uVarloDAO and the service-account store.
class ConvListStore {
 public:
  virtual ~ConvListStore() = default;
  // The listed conversations, newest first, at most 100.
  virtual std::vector<std::shared_ptr<store::Conversation>> getRecentConversation() = 0;
  // The conversation when it is listed in the store (display flag 0).
  virtual std::shared_ptr<store::Conversation> getConversationByConvId(const std::string& convId) = 0;
  // Marks every message of the entry read, by its kind.
  virtual void setAllMsgToReadOfConv(const store::Conversation& conv) = 0;
  // Unread messages of all active service accounts (the service-list entry).
  virtual std::int32_t getUnreadMsgCountOfPS() = 0;
  // The messenger's unread total (called off the main thread).
  virtual std::int32_t getAllNumNotReadedMessge() = 0;
  // Display flag 1: the recent list no longer returns it; messages stay.
  virtual void hideConversation(const std::string& convId) = 0;
  // Pins (flag 1) or unpins (0); answers the server-adjusted time.
  virtual std::int32_t setTop(std::int32_t flag, const std::string& convId) = 0;
  // Up to 4 members whose pictures make the group's logo.
  virtual std::vector<std::shared_ptr<store::Emp>> getGroupLogoEmpArray(const std::string& convId) = 0;

  // The store facade of the logged-in user.
  static ConvListStore& dao();
};

// What a change asks the screen to redisplay.
struct ListChange {
  // Move: one conversation changed and moved from rows[0] to rows[1] (the
  // rows between keep their content and shift by one). SortedWhole: the
  // order changed (the model has sorted); redisplay all.
  enum class Table { None, Rows, Move, Whole, SortedWhole };
  Table table = Table::None;
  std::vector<std::size_t> rows;  // Rows: indexes into items(); Move: from, to
  bool badge = false;             // count the unread total again

  static ListChange none() { return {}; }
  static ListChange row(std::size_t index) { return {Table::Rows, {index}, false}; }
  static ListChange whole(bool sorted) { return {sorted ? Table::SortedWhole : Table::Whole, {}, false}; }
  ListChange& withBadge() {
    badge = true;
    return *this;
  }
  // Joins two changes: the larger redisplay wins, rows add up (a move with
  // any other redisplay becomes the whole table).
  void merge(const ListChange& other);
};

class ConvListModel {
 public:
  using ConvPtr = std::shared_ptr<store::Conversation>;

  explicit ConvListModel(ConvListStore& store = ConvListStore::dao());

  const std::vector<ConvPtr>& items() const { return items_; }
  std::size_t size() const { return items_.size(); }
  // The listed conversation of that id, or null.
  ConvPtr find(const std::string& convId) const;
  // Its index in items(), or -1.
  int indexOf(const std::string& convId) const;

  // Replaces both collections with `convs` sorted in display order (a full
  // load; more than 100 are cut to the first 100 of that order).
  void replaceAll(std::vector<ConvPtr> convs);
  // Sorts items() in display order (stable, so equal keys keep their places).
  void sort();
  // Display order: true when a comes before b.
  static bool displayOrder(const ConvPtr& a, const ConvPtr& b) { return store::Conversation::listOrder(a, b); }

  // NEW_CONVERSATION_NOTIFICATION with that cmdId and info.
  ListChange applyStoreEvent(int cmdId, const platform::Dictionary& info);
  // CONVERSATION_NOTIFICATION 35: the group's logo members are read again.
  ListChange applyGroupMembersChanged(const std::string& convId);
  // CONVERSATION_NOTIFICATION 42: {"conv_id", "unread_msg_count"} entries.
  ListChange applyReadElsewhere(const platform::Array& unreadCounts);
  // EMP_STATUS_CHANGE_NOTIFICATION's {"emp_id", "emp_status",
  // "emp_login_type"} entries.
  ListChange applyPresence(const platform::Array& changes);
  // A colleague's logo changed: group rows with that member, the single chat
  // with that partner. `groupMemberHit` is called for each group row hit,
  // with the member whose logo changed.
  ListChange applyLogoChange(std::int32_t empId, const std::string& logo,
                             const std::function<void(const store::Conversation&, store::Emp& member)>& groupMemberHit);
  // Every listed conversation becomes read (the "all read" button).
  ListChange markAllRead();
  // Takes the conversation out of the list (delete, hide). False when it was
  // not listed.
  bool remove(const std::string& convId);

  // Number of conversations the cap dropped (marked read and removed) so far.
  int dropped() const { return dropped_; }

 private:
  // The fresh conversation takes the place of the listed one (its row
  // changes, or it moves to its new place), or enters the list (at the top
  // before sorting; the cap drops the last).
  ListChange reloadConversation(const std::string& convId);
  ListChange insertDraftConversation(const std::string& convId);
  ListChange storeEvent(int cmdId, const platform::Dictionary& info);
  void insertAtTopWithCap(ConvPtr conv);
  void rebuildIndex();
  ListChange rowOf(const std::string& convId) const;

  ConvListStore& store_;
  std::vector<ConvPtr> items_;
  std::unordered_map<std::string, ConvPtr> byId_;
  int dropped_ = 0;
};

}  // namespace conversations
