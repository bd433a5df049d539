// CollectionConn: the favourites on the IM connection. It sends the sync
// (206) at the end of each login and the modify requests (208: add, delete),
// applies the server's confirmations (209) and pushed changes (210) to
// CollectionDAO on the connection's message thread, keeps the adds that
// wait for their answer, tells the list screen (its delegate) what changed,
// and fetches favourites' files from the file server.
//
// The server owns the list: rows change only when it confirms or pushes a
// change. The stamp sent in 206 is the newest local collect time; it is
// saved after every modify answer and at the end of each pushed batch.
//
// File fetches: each on a new serial queue "getCollection"; the keys of the
// fetches in progress are read and written only on the main thread (other
// threads hop there and wait), so repeated listings start each fetch once.
// A fetch that fails clears its key, so the next listing tries again.
//
// Thread-safe: senders may call from any thread; the pending adds have their
// own lock; delegate calls are made on the main thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "agent/request_bodies.h"
#include "store/conv_record.h"

namespace favourites {

// Posted (no object) when the server confirmed a delete.
inline constexpr char kCollectDeletedSuccessfully[] = "CollectDeletedSuccessfully";
// The label of every fetch's queue.
inline constexpr char kFetchQueueLabel[] = "getCollection";

// The list screen; calls come on the main thread.
class CollectionConnDelegate {
 public:
  virtual ~CollectionConnDelegate() = default;
  // Every id of a pushed delete batch, once the batch is complete.
  virtual void deleteCollectionByArray(const std::vector<std::string>& /*ids*/) {}
  // A pushed favourite was stored.
  virtual void addCollection() {}
  // A long message's text arrived after its row was loaded without it.
  virtual void longMessageTextArrived(const std::string& /*key*/) {}
  // The server refused a modify request (operation 1 add, 3 delete).
  virtual void modifyRefused(int /*operation*/, const std::vector<std::string>& /*ids*/, std::uint32_t /*result*/) {}
};

// A 208 request with the storage its spans point into.
struct ModiRequest {
  agent::ModiCollectionRequest request;
  std::vector<std::uint8_t> body;
  std::vector<std::uint64_t> ids;
  std::string groupId;
  // The request with its spans pointed at this object's storage.
  const agent::ModiCollectionRequest& bind() {
    request.item.content = body;
    request.item.convId = groupId;
    request.deletedIds = ids;
    return request;
  }
};
// The add request of `record` collected at `time`; none when a value is over
// its field (text 1,790 bytes, name 301, key 41, group id 20).
std::optional<ModiRequest> makeAddRequest(const store::ConvRecord& record, const std::string& time,
                                          std::uint32_t companyId, std::uint32_t ownId);
// The delete requests of `ids`, at most 100 each; none when an id is not a
// 64-bit decimal number.
std::optional<std::vector<ModiRequest>> makeDeleteRequests(const std::vector<std::string>& ids,
                                                           std::uint32_t companyId, std::uint32_t ownId);

class CollectionConn {
 public:
  static CollectionConn& getConn();

  // Not retained: the screen clears it when it goes (or it simply expires).
  void setDelegate(std::weak_ptr<CollectionConnDelegate> delegate);

  // ---- requests ----
  // 206 with the session's stamp; resets the batch counter. The agent's result.
  std::uint32_t sendCollectionSync();
  // 208 add of `record` (its origin id is the favourite's identity) at
  // collect time `time`. Kept as pending until answered; a request that
  // cannot be sent is dropped again and its result returned. Values over
  // their field (text 1,790 bytes, name 301, key 41, group id 20) are
  // refused before anything is kept: agent::kAgentBodyTooLong.
  // `answered` hears the server's result for this add (0 stored, else
  // refused) on the main thread; an add that was not sent is never answered.
  using AddAnswered = std::function<void(std::uint32_t result)>;
  std::uint32_t sendAddRequest(const store::ConvRecord& record, const std::string& time,
                               AddAnswered answered = nullptr);
  // 208 deletes, at most 100 ids per request. The first failure's result,
  // else 0. Ids that are not 64-bit decimal numbers are refused whole.
  std::uint32_t sendDeleteRequest(const std::vector<std::string>& originIds);

  // ---- answers (message thread) ----
  void processCollectionSyncAck(std::span<const std::uint8_t> body);  // 207
  void ModiRequestAck(std::span<const std::uint8_t> body);            // 209
  void collectNotice(std::span<const std::uint8_t> body);             // 210

  // ---- files ----
  // Fetches the file a favourite needs when it is not on the device and no
  // fetch of it runs.
  void downloadFile(const store::ConvRecord& record);
  void downloadPic(const std::string& body);
  void downloadPuriTemFile(const store::ConvRecord& record);
  bool isFileDownloading(const std::string& key);

  // Re-encodes a fetched received text file (the chat's rule; installed at
  // launch). Called on the fetch's queue.
  void setTextFileConverter(std::function<void(const store::ConvRecord&)> converter);

  // ---- state, for the screens and tests ----
  std::size_t pendingAdds() const;
  bool hasPendingAdd(std::int64_t originId) const;
  std::int32_t curCount() const { return curCount_; }
  // Fetches still running (any thread).
  std::size_t fetchesInProgress() const;

 private:
  CollectionConn() = default;

  void saveStamp();
  // Hands each add's result to whoever waits for it.
  void tellAddAnswered(const std::vector<std::string>& ids, std::uint32_t result);
  void notifyDelegate(const std::function<void(CollectionConnDelegate&)>& call);
  // Marks `key` in progress (main thread); false when it already is.
  bool claimKey(const std::string& key);
  void releaseKey(const std::string& key);
  void fetch(const std::string& key, const std::string& url, const std::string& logUrl, const std::string& path,
             bool textFile, std::shared_ptr<store::ConvRecord> record);

  mutable std::mutex mu_;
  std::map<std::string, std::pair<std::shared_ptr<store::ConvRecord>, std::string>> myDic_;  // origin id text → (record, time)
  std::map<std::string, AddAnswered> addAnswered_;  // origin id text → who waits for the answer
  std::weak_ptr<CollectionConnDelegate> delegate_;
  std::vector<std::string> pushedDeletes_;  // ids of the running pushed delete batch (message thread)
  std::atomic<std::int32_t> curCount_{0};
  std::set<std::string> downloadDic_;  // main thread only
  std::atomic<std::size_t> running_{0};
  std::function<void(const store::ConvRecord&)> textConverter_;  // set once at launch
};

}  // namespace favourites
