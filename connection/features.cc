#include "connection/features.h"

#include <mutex>
#include <span>

#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/directory.h"
#include "connection/dispatcher.h"
#include "connection/group_features.h"
#include "connection/incoming_features.h"
#include "connection/login_conn.h"
#include "connection/offline_phase.h"
#include "connection/orgsync_conn.h"
#include "connection/presence.h"
#include "connection/virtual_group_conn.h"
#include "store/avatar_sync.h"
#include "store/user_data_sync.h"

namespace connection {

void installFeatures(conn& c) {
  static std::once_flag once;
  std::call_once(once, [&c] {
    installIncomingFeatures(c);
    OrgSync& org = installOrgSync(c);
    GroupFeatures& groups = installGroupFeatures(c);
    Presence& presence = installPresence(c, &org);

    // Status lists that arrive inside the roaming user data go to presence.
    groups.fixedGroups().setStatusSaver([](std::span<const std::uint8_t> list) {
      if (auto* p = connection::presence()) p->saveEmpStatusOfTulve(list);
    });
    presence.setAfterStatusStep(AfterStatusStep::VirtualGroups,
                                [&groups] { groups.virtualGroups().sendVirtualGroupReq(); });

    c.loginConn().addLoginListener([] {
      if (auto* p = connection::presence()) p->sessionStarted();
    });
    c.offline().addFinishListener([&org] {
      if (auto* d = connection::directory()) d->offlinePhaseEnded();
      if (auto* p = connection::presence()) p->executeAfterSaveUserStatus();
      // The session never asks for the user-state list (66) whose first
      // answer starts the ranks, professions and areas; without this they
      // would never reach the store. Each is asked only when its stamp is newer.
      org.getRankInfo();
    });

    Dispatcher& d = c.dispatcher();
    d.registerHandler(agent::CMD_ROAMINGDATA_SYNC_RSP, RunOn::MessageThread,
                      [](const agent::HostRecord& r) { store::UserDataConn::getConn().processUserDataSyncAck(r); });
    d.registerHandler(agent::CMD_ROAMINGDATA_MODI_RSP, RunOn::MessageThread,
                      [](const agent::HostRecord& r) { store::UserDataConn::getConn().processUserDataModiAck(r); });
    d.registerHandler(agent::CMD_ROAMINGDATA_MODI_NOTICE, RunOn::MessageThread,
                      [](const agent::HostRecord& r) { store::UserDataConn::getConn().processUserDataModiNotice(r); });
    d.registerHandler(agent::CMD_GETUSERHEADICONLISTACK, RunOn::MessageThread,
                      [](const agent::HostRecord& r) { store::EmpLogoConn::getConn().processEmpLogoSyncAck(r); });
  });
}

}  // namespace connection
