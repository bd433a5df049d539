// BlackListConn: the special list (131) and its change notices (132) with
// their white lists, decoded and handed to the permission store
// (store/orgsync_permission.h). The client asks for nothing: the server
// sends the lists after login and whenever they change.
//
// Stamp: one text "<special>|<white>" (conn's newBlacklist), stored in the
// per-install database as "black_list_updatetime" once a list was stored.
// The white part is the newest update time of any white entry seen.
//
// Runs on the message thread.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "connection/orgsync_pages.h"
#include "store/orgsync_permission.h"

namespace connection {

class conn;

// The white-list part of a stamp text; none without "|" or for an empty
// text.
std::optional<std::uint32_t> getWhiteTime(const std::string& stamp);
std::string blacklistStamp(std::uint32_t special, std::uint32_t white);

class BlackListConn {
 public:
  explicit BlackListConn(conn& c) : conn_(c) {}
  // The client sends no request for the lists.
  void getBlacklist() {}
  // 131: ignored unless its result is 0.
  void saveBlacklist(orgsync::Body body);
  // 132.
  void saveBlacklistNotice(orgsync::Body body);
  // Stores a batch: specials' own flags, white entries, the rules, the
  // rules whose exemption of this user changed, then the counts when a
  // hidden rule changed.
  void saveToDB(const std::vector<store::SpecialListModel>& specials,
                const std::vector<store::WhiteListModel>& whites);

 private:
  void apply(const orgsync::SpecialLists& lists);
  conn& conn_;
};

// Registers 131 and 132 on the dispatcher of `c`.
void installBlackListConn(conn& c);

}  // namespace connection
