// uVarloDAO: the one data-access object of the per-user database that every
// subsystem calls. It adds no fields: the conversation, message and
// organisation operations come from its base classes, the shared connection
// from uVarlo. Each base derives virtually from uVarlo, so the facade holds
// one uVarlo. Lives for the whole process.
#pragma once

#include "store/common_contacts.h"
#include "store/conv_dao.h"
#include "store/file_list_store.h"
#include "store/helper_schedule_store.h"
#include "store/merged_logo_store.h"
#include "store/org_dao.h"
#include "store/presence_times.h"
#include "store/private_chat_store.h"
#include "store/vir_group_store.h"
#include "store/virtual_group_store.h"

namespace store {

class uVarloDAO : public ConvDAO,
                  public OrgDAO,
                  public HelperScheduleDAO,
                  public VirGroupDAO,
                  public VirtualGroupDAO,
                  public MergedLogoDAO,
                  public FileListDAO,
                  public PrivateChatDAO,
                  public StatusDAO,
                  public CommonContactsDAO {
 public:
  // The facade, created on first use (safe under racing first calls).
  static uVarloDAO& getDatabase();
  // Discards the facade; the next getDatabase creates a fresh one. Callers
  // must hold no reference to the old one.
  static void releaseDatabase();

  uVarloDAO() = default;
};

}  // namespace store
