// The sales tasks' side of the store-task model (the fixture's
// "salesTasks"): store tasks with their remainder `syje`, the categories each
// may still be split into, the store's employees and the category staff,
// category tasks, split records and the clerk's own tasks. It answers:
//
//   saleTaskApp/listPageSaleTask                 store tasks, paged
//   saleSplitRecordApp/listPageSaleSplitRecord   split records, newest first
//   saleSplitRecordApp/delOneRecord              a record gone, or refused
//   saleTaskSplitApp/queryUnabsorbedCategorys    a task's open categories
//   saleTaskSplitApp/saveBatchSplitMD            a store task's split
//   saleSplitRecordApp/getEmployees              a task's employees
//   saleTaskSplitApp/queryUnabsorbedYyys         the category staff
//   saleSplitRecordApp/listPageSaleSplitRecordZG category tasks, paged
//   saleTaskSplitApp/saveBatchSplitZG            a category task's split
//   saleSplitRecordApp/getCategorys              the goods categories
//   saleSplitRecordApp/listPagePersonRecord      the clerk's tasks, paged
//
// Calls carry the post key "saletarget"; the two saves are a JSON array of
// records with exactly their keys (ten, and eleven with parentRecordId).
// A saved batch lowers the task's `syje` by its amounts (in fen), adds one
// split record per row, a category task per category of a store task, and
// a task of the clerk's for a share given to the demo user; a batch over
// `syje` answers 10011 and changes nothing. Deleting a record marked
// "locked" answers 11044. Thread-safe.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/value.h"
#include "testpeer/peer_store_api.h"

namespace testpeer {

class PeerSalesTasks {
 public:
  PeerSalesTasks();
  void load(const platform::Value& fixture);
  // The token the calls must carry, read at each call.
  void install(PeerStoreApi& api, std::function<std::string()> token);

  // A store task's (or, by its record id, a category task's) `syje`.
  std::string syje(const std::string& saleTaskId) const;
  std::string categoryTaskSyje(const std::string& recordId) const;
  std::vector<platform::Dictionary> records() const;
  std::vector<platform::Dictionary> personTasks() const;
  // The batches accepted, in order.
  std::vector<platform::Array> batches() const;
  std::vector<std::string> violations() const;

 private:
  struct State;
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
