/*
 * Carries the robot part of a session from the login chain to the menu lookup. Answer pages gather
 * in robotArray_ under mu_ until the page count reaches the announced total; the list then goes to
 * RobotDAO, the stamp follows, and the chain moves on. The menu takes another road:
 * startOfflineStep queues a fetch tagged with the session's generation, and the result is kept in
 * memory and in the robot table if that generation still holds. installRobotServices has to run
 * first, since it connects the chain steps and the page handler to the singleton.
 */
#include "broadcast/robot_conn.h"

#include "agent/commands.h"
#include "agent/packet.h"
#include "broadcast/robot_answer.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/login_answer.h"
#include "connection/login_conn.h"
#include "connection/service_hooks.h"
#include "connection/sync_chain.h"
#include "foundation/file_query.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/text_util.h"
#include "platform/ascii.h"
#include "platform/http.h"
#include "platform/queue.h"
#include "platform/utf8.h"
#include "store/uvarlo_user.h"

namespace broadcast {

using connection::ChainStep;
using foundation::LogUtil::debug;

namespace {

constexpr double kMenuTimeout = 30;

}  // namespace

std::optional<std::vector<RobotEntry>> robotPageEntries(const agent::HostRecord& record) {
  using namespace robot_sync;
  const auto body = std::span<const std::uint8_t>(record.body()).first(record.bodyLength());
  const std::size_t count = connection::readU16(body, kCount);
  // The agent trims a count to the records that arrived; a body that is not
  // exactly its head and records was cut or claimed more than it carried.
  if (body.size() < kFirstRecord || count > kMaxPerPage || body.size() != kFirstRecord + count * kRecordSize) {
    debug("RobotConn::processSyncRobotAck dropped a page of " + std::to_string(body.size()) + " bytes counting " +
          std::to_string(count));
    return std::nullopt;
  }
  std::vector<RobotEntry> out;
  for (std::size_t i = 0; i < count; ++i) {
    // The second record starts at 20 + 309 = 329; its greeting runs from 338 up to 638, where the
    // next record would start.
    const std::size_t at = kFirstRecord + i * kRecordSize;
    RobotEntry e;
    e.robotId = static_cast<std::int32_t>(connection::readU32(body, at));
    e.robotAttr = static_cast<std::int32_t>(connection::readU32(body, at + 4));
    e.robotType = body[at + 8];
    // Up to its first NUL or the field's end; "" unless UTF-8.
    e.robotGreetings =
        foundation::StringUtil::getStringByCString(connection::readText(body, at + kGreetingAt, kGreetingSize).c_str());
    out.push_back(std::move(e));
  }
  return out;
}

// The queue is serial, so fetches run one after another and a silent robot service holds up later
// fetches, not the login chain.
RobotConn::RobotConn() : menuQueue_(platform::makeSerialQueue("robot menu")) {}

RobotConn& RobotConn::getConn() {
  // Allocated once and not deleted, so the this pointer captured by queued fetches stays valid
  // until the process ends.
  static auto* conn = new RobotConn();
  return *conn;
}

bool RobotConn::syncRobotInfo(connection::conn& c) {
  if (connection::isRobotSyncNeeded(c.stamps.oldRobot.load(), c.stamps.newRobot.load())) {
    // Fresh state before the request leaves: its answer may come at once.
    std::lock_guard<std::mutex> lock(mu_);
    curPage_ = 0;
    // An engaged but empty list marks a sync as running, and it throws away pages left from one
    // that did not finish.
    robotArray_.emplace();
  }
  return connection::SyncChain::sendRobotSync(c);
}

void RobotConn::processSyncRobotAck(connection::conn& c, const agent::HostRecord& record) {
  debug("收到了机器人资料同步应答");
  auto entries = robotPageEntries(record);
  if (!entries) return;
  // A total of 0 could never be reached: the first page already counts.
  const int total = std::max<int>(1, connection::readU16(record.body(), robot_sync::kTotalPages));
  std::vector<RobotEntry> robots;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Pages that arrive after the last one was taken, or without a request, end here and do not
    // advance the chain.
    if (!robotArray_) return;  // no sync running
    ++curPage_;
    debug("RobotConn::processSyncRobotAck,total page is " + std::to_string(total) + ",cur page is " +
          std::to_string(curPage_));
    robotArray_->insert(robotArray_->end(), entries->begin(), entries->end());
    // With a total of 3, the first two pages return here with curPage_ at 1 and 2, and the third
    // goes on to save.
    if (curPage_ < total) return;
    // The list is moved out so that the database write below runs without mu_; the reset then
    // closes the sync to further pages.
    robots = std::move(*robotArray_);
    robotArray_.reset();
  }
  if (RobotDAO::getDatabase().saveRobotInfo(robots)) {
    // Read once, so that the stored stamp and the one in memory get the same value even if
    // newRobot changes in between.
    const std::uint32_t stamp = c.stamps.newRobot.load();
    store::uVarloUser::getDatabase()->saveRobotUpdateTime(static_cast<std::int32_t>(stamp));
    c.stamps.oldRobot = stamp;
  } else {
    // The stamp stays, so the next login asks again.
    debug("RobotConn::processSyncRobotAck the robot list was not saved");
  }
  c.chain().stepFinished(ChainStep::Robots);
}

bool RobotConn::startOfflineStep(connection::conn& c) {
  // Read before queueing. A fetch that waited in the queue across a change of session would
  // otherwise pick up the new number and pass the check in syncRobotMenu.
  const std::uint64_t generation = c.generation();
  menuQueue_->async([this, generation] { syncRobotMenu(generation); });
  syncRobotTopic();
  RobotDAO& dao = RobotDAO::getDatabase();
  dao.createOneNewMsgOfGreetingsOfIRobot();
  dao.createOneNewMsgOfGreetingsOfFileTransfer();
  return connection::SyncChain::sendOfflineCount(c);
}

void RobotConn::syncRobotMenu(std::uint64_t generation) {
  // Counts the fetch at whichever return it leaves by. Being declared first it is destroyed last,
  // after the later locks are released, so taking mu_ in the destructor cannot block on this
  // thread's own lock.
  struct Ended {
    RobotConn& self;
    ~Ended() {
      std::lock_guard<std::mutex> lock(self.mu_);
      ++self.menuFetchesEnded_;
    }
  } ended{*this};
  RobotDAO& dao = RobotDAO::getDatabase();
  if (dao.getRobotId() == 0) return;
  const std::string url =
      foundation::ServerConfig::shareServerConfig().getRobotMenuURL() + foundation::StringUtil::getRobotUrlAddStr();
  debug("RobotConn::syncRobotMenu,同步PuriTem菜单的url是" + url);
  std::shared_ptr<platform::HttpClient> client;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // The shared_ptr copy keeps this client alive through the request even if setHttpClient
    // replaces it, and the request itself runs without the lock.
    client = http_;
  }
  platform::HttpRequest request;
  request.url = url;
  request.timeoutSeconds = kMenuTimeout;
  request.maxBodyBytes = static_cast<std::int64_t>(kMaxRobotMenuBytes);
  const platform::HttpResponse response = (client ? *client : platform::HttpClient::shared()).send(request);
  if (!response.ok() || response.status != 200 || response.body.empty()) {
    debug("RobotConn::syncRobotMenu no menu: " + std::to_string(response.status) + " " + response.errorMessage);
    return;
  }
  const std::string text = response.bodyText();
  // The parser is told the text is UTF-8, and the same bytes go into the database.
  if (!platform::isValidUtf8(text)) return;
  debug("RobotConn::syncRobotMenu 同步到的PuriTem菜单数据是 " + text);
  RobotMenuParser fetched;
  if (!fetched.parseRobotMenu(text)) return;
  // Taken before mu_, in the same order as in forgetMenu; the reverse order in one of them could
  // deadlock.
  std::lock_guard<std::mutex> keep(keepMu_);
  // A session that ended meanwhile may belong to another user now.
  if (connection::conn::getConn().generation() != generation) return;
  {
    std::lock_guard<std::mutex> lock(mu_);
    // A new list replaces the pointer, so callers still holding the former one go on reading an
    // unchanged list.
    menu_ = std::make_shared<const std::vector<RobotMenu>>(std::move(fetched.menuArray));
  }
  RobotMenuParser stored;
  // Storing is skipped only when both documents carry an update_time and they match: "V2" stored
  // and "v2" fetched skip the write, while a missing value on either side leads to it.
  if (fetched.updateTime && stored.parseRobotMenu(dao.getRobotMenu()) && stored.updateTime &&
      platform::equalsIgnoringAsciiCase(*stored.updateTime, *fetched.updateTime)) {
    return;
  }
  dao.saveRobotMenu(text);
}

std::shared_ptr<const std::vector<RobotMenu>> RobotConn::robotMenuArray() const {
  std::lock_guard<std::mutex> lock(mu_);
  return menu_;
}

void RobotConn::forgetMenu() {
  // Waits for a fetch that has passed its session check to finish storing, then drops the menu it
  // kept.
  std::lock_guard<std::mutex> keep(keepMu_);
  std::lock_guard<std::mutex> lock(mu_);
  menu_.reset();
}

int RobotConn::curPage() const {
  std::lock_guard<std::mutex> lock(mu_);
  return curPage_;
}

void RobotConn::setHttpClient(std::shared_ptr<platform::HttpClient> client) {
  std::lock_guard<std::mutex> lock(mu_);
  http_ = std::move(client);
}

std::uint64_t RobotConn::menuFetchesEnded() const {
  std::lock_guard<std::mutex> lock(mu_);
  return menuFetchesEnded_;
}

void RobotConn::reset() {
  // The HTTP client and the count of ended fetches survive a reset.
  std::lock_guard<std::mutex> lock(mu_);
  curPage_ = 0;
  robotArray_.reset();
  menu_.reset();
}

std::optional<std::vector<RobotMenu>> getKnowledgeArray() {
  // Returns a copy, so a caller that sets isSelected does not touch the shared list.
  if (auto menu = RobotConn::getConn().robotMenuArray()) return *menu;
  RobotMenuParser stored;
  if (stored.parseRobotMenu(RobotDAO::getDatabase().getRobotMenu())) return stored.menuArray;
  return std::nullopt;
}

void installRobotServices(connection::conn& c) {
  c.chain().setStep(ChainStep::Robots, [](connection::conn& s) { return RobotConn::getConn().syncRobotInfo(s); });
  c.chain().setStep(ChainStep::OfflineCount,
                    [](connection::conn& s) { return RobotConn::getConn().startOfflineStep(s); });
  // The handler holds c by reference, so c has to outlive its registration.
  c.dispatcher().registerHandler(agent::CMD_ROBOTSYNC_RSP, connection::RunOn::MessageThread,
                                 [&c](const agent::HostRecord& r) { RobotConn::getConn().processSyncRobotAck(c, r); });
  // The present hooks are read, one is changed and the set is written back, which keeps hooks
  // installed by others.
  auto hooks = connection::incomingHooks();
  hooks.parseRobotAnswer = &parseRobotAnswerValue;
  connection::setIncomingHooks(std::move(hooks));
  c.setRobotFormatter([](const std::string& text) { return formatMsg(text); });
  static std::once_flag userChange;
  // Installing the services again adds no second listener.
  std::call_once(userChange, [&c] {
    c.loginConn().addUserChangeListener([] {
      RobotConn::getConn().forgetMenu();
      setSelectRobotMenu(std::nullopt);
    });
  });
}

}  // namespace broadcast
