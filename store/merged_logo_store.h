// MergedLogoDAO: the merged logo of a group conversation — one picture of
// up to four members' logos, kept as the file "<conv_id>.png" in the user's
// logo folder. The store decides when a logo is built (a group read while
// its file is missing, a member change, a member's new logo); drawing it
// belongs to the picture layer, which installs a MergedLogoDrawer at start.
// Without one nothing is drawn.
//
// Builds run off the caller's thread, each on a serial queue of its own
// ("create merge logo") released once the work is queued; the members are
// read when the build runs. Several builds of one file may overlap; each
// writes the whole file atomically, the last one wins.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "store/conversation.h"
#include "store/uvarlo.h"

namespace store {

// Draws the merged logo of `conv` (conv_id and groupLogoEmpArray set) and
// writes its file; writes nothing when no picture results.
using MergedLogoDrawer = std::function<void(const Conversation& conv)>;
void setMergedLogoDrawer(MergedLogoDrawer drawer);

class MergedLogoDAO : public virtual uVarlo {
 public:
  // The DAO singleton (shares the per-user connection like every DAO).
  static MergedLogoDAO& getMergedLogoDatabase();

  // For a group row built by a conversation mapper: displayMergeLogo is
  // true only when the row's "display_merge_logo" is "Y" and the file
  // exists; otherwise groupLogoEmpArray is loaded, and a missing file is
  // built in the background. Other conversation types are left alone.
  void processAboutGroupMergedLogoWithConversation(Conversation& conv, const platform::Dictionary& row);
  // Builds (overwrites) the group's merged logo in the background from its
  // members at that moment. The title is not drawn.
  void asynCreateMergedLogoWithConvId(const std::string& convId, const std::string& convTitle);
  // Rebuilds the merged logos of every group the employee is a current
  // member of.
  void processWhenLogoChangeWithEmpId(std::int32_t empId);

  // Builds queued or running (for tests and shutdown).
  static int buildsInFlight();
};

}  // namespace store
