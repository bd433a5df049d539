// The conversation list's cost per new message: 1,000 received messages
// spread over the 100 listed conversations, each stored through the live
// road's store calls (saveReceivedMsgs of one message, which announces it as
// NEW_CONVERSATION_NOTIFICATION 2, then the unread total posted), with the
// list on screen following every
// event (the conversation read again, its rows redisplayed, the unread badge
// counted off the main thread), the main loop run to idle after each. The
// reference makes the same store calls with no list: the saves alone (arg
// 0), or each with the unread total the road posts after it (arg 1). Reported:
// both times, the ratio (goal: at most 2) and the redisplays the list made. Put
// TMPDIR on a real disk: the store's syncs are part of both sides.
#include <benchmark/benchmark.h>

#include <string>

#include "conversations/contact_view_controller.h"
#include "foundation/uvarlo_config.h"
#include "platform/runloop.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/conv_dao.h"
#include "store_bench_support.h"

namespace {

constexpr int kConversations = 100;
constexpr int kEvents = 1000;

std::string convOf(int i) { return std::to_string(20000 + i % kConversations); }

// Message i of a round: from the partner of conversation i % 100.
platform::Dictionary message(int round, int i) {
  const std::int64_t n = static_cast<std::int64_t>(round) * kEvents + i;
  const int peer = 20000 + i % kConversations;
  return platform::Dictionary{{"conv_id", std::to_string(peer)},
                              {"emp_id", peer},
                              {"msg_type", 0},
                              {"msg_body", "message " + std::to_string(n)},
                              {"msg_time", std::to_string(1700001000 + n)},
                              {"read_flag", 1},
                              {"msg_flag", 1},
                              {"send_flag", 1},
                              {"origin_msg_id", std::to_string(7100000000000000000LL + n)}};
}

// The live road's store calls for one received message each: the save
// (announcing cmdId 2) and, with `postTotal`, the unread total it posts.
void storeRound(store::uVarloDAO& dao, int round, bool postTotal) {
  for (int i = 0; i < kEvents; ++i) {
    if (dao.saveReceivedMsgs({message(round, i)}).unreadChanged && postTotal) dao.sendUnreadMsgNumNotification();
    platform::RunLoop::main().runUntilIdle();
  }
}

void BM_ListNewMessageEvents(benchmark::State& state) {
  const bool postTotal = state.range(0) != 0;
  benchsupport::BenchHome home("convlist", "1001");
  if (!home.ok) {
    state.SkipWithError("database did not open");
    return;
  }
  (void)platform::ui::loadPinnedFonts();
  foundation::uVarloConfig::getConfig().setConversationIndex(0);
  auto& dao = benchsupport::BenchHome::dao();
  platform::Array convs;
  for (int c = 0; c < kConversations; ++c) {
    convs.push_back(platform::Dictionary{{"conv_id", convOf(c)}, {"conv_type", 0}, {"conv_title", convOf(c)}});
  }
  dao.addConversation(convs);
  for (int c = 0; c < kConversations; ++c) dao.saveReceivedMsgs({message(-1, c)});

  auto window = std::make_shared<platform::ui::Window>();
  window->makeKeyAndVisible();
  std::shared_ptr<conversations::contactViewController> list;
  auto connection = dao.getDbHandle();
  benchsupport::Measured alone;
  benchsupport::Measured listed;
  int round = 0;
  int rows = 0;
  int wholeTables = 0;
  double reads = 0;
  for (auto _ : state) {
    // The reference: the store calls with nobody listening.
    window->setRootViewController(nullptr);
    list.reset();
    platform::RunLoop::main().runUntilIdle();
    alone += benchsupport::fromEmptyLog(*connection, [&] { storeRound(dao, round++, postTotal); });

    list = std::make_shared<conversations::contactViewController>();
    window->setRootViewController(std::make_shared<platform::ui::NavigationController>(list));
    platform::ui::Window::layoutVisibleWindows();
    platform::RunLoop::main().runUntilIdle();
    if (list->itemArray().size() != static_cast<std::size_t>(kConversations)) {
      state.SkipWithError("the list does not hold 100 rows");
      return;
    }
    const auto before = list->reloadCounts();
    listed += benchsupport::fromEmptyLog(*connection, [&] { storeRound(dao, round++, postTotal); });
    rows += list->reloadCounts().rows - before.rows;
    // The list's own store read per event, alone.
    reads += benchsupport::millis([&] {
      for (int i = 0; i < kEvents; ++i) dao.getConversationByConvId(convOf(i));
    });
    wholeTables += list->reloadCounts().wholeTable - before.wholeTable;
  }
  window->setRootViewController(nullptr);
  list.reset();
  platform::RunLoop::main().runUntilIdle();
  const double iterations = static_cast<double>(state.iterations());
  state.counters["alone_ms"] = alone.ms / iterations;
  state.counters["with_list_ms"] = listed.ms / iterations;
  state.counters["list_over_alone"] = listed.ms / alone.ms;
  state.counters["rows_redisplayed"] = rows / iterations;
  state.counters["conversation_reads_ms"] = reads / iterations;
  state.counters["whole_table_reloads"] = wholeTables / iterations;
}
// Arg 0: the saves alone; 1: each save followed by the road's unread total.
BENCHMARK(BM_ListNewMessageEvents)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond);

}  // namespace
