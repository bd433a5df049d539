#include "store/merged_logo_store.h"

#include <atomic>
#include <mutex>

#include "foundation/folder_layout.h"
#include "foundation/log_util.h"
#include "platform/files.h"
#include "platform/queue.h"
#include "store/conv_dao.h"
#include "store/uvarlo_dao.h"

namespace store {

namespace {

std::mutex gDrawerMu;
MergedLogoDrawer gDrawer;
std::atomic<int> gInFlight{0};

MergedLogoDrawer drawer() {
  std::lock_guard<std::mutex> lock(gDrawerMu);
  return gDrawer;
}

std::string logoPathOf(const std::string& convId) {
  const std::string name = foundation::StringUtil::getDetailMergedGroupLogoName(convId);
  return name.empty() ? std::string() : foundation::StringUtil::getMergedGroupLogoPathWithName(name);
}

// One build on a serial queue of its own, released once the work is queued.
// `members` empty: read them when the build runs.
void startBuild(const std::string& convId, const std::string& title,
                std::optional<std::vector<std::shared_ptr<Emp>>> members) {
  MergedLogoDrawer draw = drawer();
  if (!draw || convId.empty()) return;
  ++gInFlight;
  auto queue = platform::makeSerialQueue("create merge logo");
  queue->async([convId, title, members = std::move(members), draw = std::move(draw)] {
    Conversation conv;
    conv.conv_id = convId;
    conv.conv_title = title;
    conv.conv_type = kConvTypeGroup;
    conv.groupLogoEmpArray = members ? *members : uVarloDAO::getDatabase().getGroupLogoEmpArrayBy(convId);
    draw(conv);
    --gInFlight;
  });
}

}  // namespace

void setMergedLogoDrawer(MergedLogoDrawer d) {
  std::lock_guard<std::mutex> lock(gDrawerMu);
  gDrawer = std::move(d);
}

MergedLogoDAO& MergedLogoDAO::getMergedLogoDatabase() {
  static MergedLogoDAO* dao = new MergedLogoDAO();  // lives for the process, like every DAO
  return *dao;
}

int MergedLogoDAO::buildsInFlight() { return gInFlight.load(); }

void MergedLogoDAO::processAboutGroupMergedLogoWithConversation(Conversation& conv, const platform::Dictionary& row) {
  if (conv.conv_type != kConvTypeGroup) return;
  const std::string path = logoPathOf(conv.conv_id);
  const bool fileExists = !path.empty() && platform::pathExists(path);
  conv.displayMergeLogo = row.stringForKey("display_merge_logo") == "Y" && fileExists;
  if (conv.displayMergeLogo) return;
  conv.groupLogoEmpArray = uVarloDAO::getDatabase().getGroupLogoEmpArrayBy(conv.conv_id);
  if (!fileExists) startBuild(conv.conv_id, conv.conv_title, conv.groupLogoEmpArray);
}

void MergedLogoDAO::asynCreateMergedLogoWithConvId(const std::string& convId, const std::string& convTitle) {
  startBuild(convId, convTitle, std::nullopt);
}

void MergedLogoDAO::processWhenLogoChangeWithEmpId(std::int32_t empId) {
  const Rows rows = querySql(
      "SELECT c.conv_id AS conv_id, c.conv_title AS conv_title FROM conversation c JOIN conv_emp e "
      "ON e.conv_id = c.conv_id WHERE c.conv_type = ? AND e.emp_id = ? AND e.is_valid = 0",
      {kConvTypeGroup, empId});
  for (const auto& row : rows) startBuild(row.stringForKey("conv_id"), row.stringForKey("conv_title"), std::nullopt);
}

}  // namespace store
