// The group features of the session: group answers and notices
// (group_notices.h), the fixed-group sync (fixed_group_sync.h) and the
// virtual service groups (virtual_group_conn.h).
//
// installGroupFeatures(conn) makes them once (they live for the process,
// like conn) and plugs them into conn's dispatcher table and sync chain.
// Installing again only registers again.
#pragma once

#include "connection/fixed_group_sync.h"
#include "connection/group_notices.h"
#include "connection/virtual_group_conn.h"

namespace connection {

class conn;

class GroupFeatures {
 public:
  explicit GroupFeatures(conn& c) : notices_(c), fixedGroups_(c), virtualGroups_(c) {}
  GroupFeatures(const GroupFeatures&) = delete;
  GroupFeatures& operator=(const GroupFeatures&) = delete;

  GroupNotices& notices() { return notices_; }
  FixedGroupSync& fixedGroups() { return fixedGroups_; }
  VirtualGroupConn& virtualGroups() { return virtualGroups_; }

  void install() {
    notices_.install();
    fixedGroups_.install();
    virtualGroups_.install();
  }

 private:
  GroupNotices notices_;
  FixedGroupSync fixedGroups_;
  VirtualGroupConn virtualGroups_;
};

GroupFeatures& installGroupFeatures(conn& c);

}  // namespace connection
