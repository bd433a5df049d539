/*
 * Reads and builds the binary favourites packets and keeps an in-memory store of each user's items
 * and deletions. A sync request is acknowledged and then answered with everything newer than the
 * client's stamp, split into numbered notices. A modify request is acknowledged, applied to the
 * store and passed on to the user's other devices, unless a failure result is scripted. A logical
 * clock, which never runs backwards, stamps deletions and pushed items so that later syncs pick
 * them up. The service's public methods take its mutex themselves.
 */
#include "testpeer/peer_collection.h"

#include <algorithm>

#include "platform/files.h"
#include "platform/json.h"
#include "testpeer/im_server.h"

namespace testpeer {

namespace {

// Low byte first: bytes 34 12 (hex) give 0x1234. There is no bounds check, so callers verify the
// packet size beforehand.
std::uint16_t le16(std::span<const std::uint8_t> b, std::size_t at) {
  return static_cast<std::uint16_t>(b[at] | (b[at + 1] << 8));
}

// Each read moves the cursor forward, so the statement order is the wire layout and must match
// buildCollectionItem(). The fixed fields take 54 bytes, and the body follows.
CollectionItemSeen readItem(std::span<const std::uint8_t> item) {
  In in(item);
  CollectionItemSeen s;
  s.company = static_cast<std::uint32_t>(in.u32());
  s.user = static_cast<std::uint32_t>(in.u32());
  s.collectTime = static_cast<std::uint32_t>(in.u32());
  s.one = static_cast<std::uint8_t>(in.u8());
  s.sender = static_cast<std::uint32_t>(in.u32());
  s.kind = static_cast<std::uint8_t>(in.u8());
  s.groupId = in.field(20);
  s.originId = in.u64();
  s.msgTime = static_cast<std::uint32_t>(in.u32());
  s.type = static_cast<std::uint16_t>(in.u16());
  s.length = static_cast<std::uint16_t>(in.u16());
  // `length` keeps the number the sender claimed, while at most 1800 bytes are read, so a larger
  // claim cannot reach beyond the body area.
  const std::size_t n = std::min<std::size_t>(s.length, 1800);
  const std::string body = in.text(n);
  s.body.assign(body.begin(), body.end());
  // The record is 4 + 301 + 41 = 346 bytes, which is the minimum size tested below.
  auto fileRecord = [&s](std::span<const std::uint8_t> b) {
    In f(b);
    s.fileSize = static_cast<std::uint32_t>(f.u32());
    s.fileName = f.field(301);
    s.fileKey = f.field(41);
    return f.bad() ? 0 : 1;
  };
  if (s.type >= 1 && s.type <= 4 && s.body.size() >= 346) fileRecord(s.body);
  // A 10-byte prefix and the 346-byte record put the title at 356; its 50 bytes end at 406. A
  // shorter body leaves these fields at their defaults, with the raw bytes still in `body`.
  if (s.type == 7 && s.body.size() >= 406) {
    fileRecord(std::span<const std::uint8_t>(s.body).subspan(10));
    In t(std::span<const std::uint8_t>(s.body).subspan(356));
    s.title = t.field(50);
  }
  // Text also follows a 10-byte prefix, so a body of exactly 10 bytes is an empty text.
  if (s.type == 0 && s.body.size() >= 10) s.text.assign(s.body.begin() + 10, s.body.end());
  return s;
}

}  // namespace

std::optional<CollectionSyncSeen> readCollectionSync(std::span<const std::uint8_t> body, std::string& error) {
  // Only the exact size is accepted, so the reads below need no checks of their own. `error` is
  // written only on failure.
  if (body.size() != kCollectionSyncSize) {
    error = "favourites sync of " + std::to_string(body.size()) + " bytes";
    return std::nullopt;
  }
  In in(body);
  CollectionSyncSeen s;
  s.company = static_cast<std::uint32_t>(in.u32());
  s.user = static_cast<std::uint32_t>(in.u32());
  s.terminal = static_cast<std::uint8_t>(in.u8());
  s.stamp = static_cast<std::uint32_t>(in.u32());
  return s;
}

std::optional<CollectionModiSeen> readCollectionModi(std::span<const std::uint8_t> body, std::string& error) {
  if (body.size() != kCollectionModiSize) {
    error = "favourites modify of " + std::to_string(body.size()) + " bytes";
    return std::nullopt;
  }
  In in(body);
  CollectionModiSeen m;
  m.company = static_cast<std::uint32_t>(in.u32());
  m.user = static_cast<std::uint32_t>(in.u32());
  m.terminal = static_cast<std::uint8_t>(in.u8());
  m.operation = static_cast<std::uint8_t>(in.u8());
  // The counters are low byte first and start at offset 10, after 4 + 4 + 1 + 1 bytes. That puts
  // the payload at 14.
  m.total = le16(body, 10);
  m.current = le16(body, 12);
  const auto rest = body.subspan(14);
  if (m.operation == 1 || m.operation == 2) {
    // The raw bytes are kept beside the decoded item because the service stores and forwards them
    // unchanged.
    m.itemBytes.assign(rest.begin(), rest.end());
    m.item = readItem(rest);
  } else if (m.operation == 3) {
    In list(rest);
    const std::size_t n = list.u16();
    // Refused before any id is read. 100 is also the most that serveSync() puts into one deletion
    // notice.
    if (n > 100) {
      error = "favourites delete of " + std::to_string(n) + " ids";
      return std::nullopt;
    }
    for (std::size_t i = 0; i < n; ++i) m.ids.push_back(list.u64());
    // The padding starts after the 2-byte count and 8 bytes per id: with 3 ids, at offset 26.
    for (std::size_t i = 2 + 8 * n; i < rest.size(); ++i) {
      if (rest[i] != 0) {
        error = "favourites delete list not zero-padded";
        return std::nullopt;
      }
    }
  } else {
    error = "favourites modify operation " + std::to_string(m.operation);
    return std::nullopt;
  }
  return m;
}

// 15 bytes in all, with `field` in the last two.
Bytes buildCollectionSyncAck(std::uint16_t field) { return Out().u32(0).u32(0).u32(0).u8(0).u16(field).take(); }

// 16 bytes come before the ids, so 100 ids take 816. The list has to fit into kCollectionAckSize,
// since the padding is a plain difference.
Bytes buildCollectionModiAck(std::uint32_t result, std::uint8_t operation, const std::vector<std::uint64_t>& ids) {
  Out o;
  o.u32(result).u32(0).u32(0).u8(0).u8(operation).u16(ids.size());
  for (std::uint64_t id : ids) o.u64(id);
  o.zeros(kCollectionAckSize - o.size());
  return o.take();
}

// Uses the same layout as a modify request, with the value 2 where that has its terminal.
// Operation 3 sends `ids` and ignores `item`; any other operation does the reverse.
Bytes buildCollectionNotice(std::uint32_t company, std::uint32_t user, std::uint8_t operation, std::uint16_t total,
                            std::uint16_t current, std::span<const std::uint8_t> item,
                            const std::vector<std::uint64_t>& ids) {
  Out o;
  o.u32(company).u32(user).u8(2).u8(operation);
  // The counters go out low byte first, as le16() reads them: 300 is written as 2C 01 (hex).
  o.u8(total & 0xFF).u8(total >> 8).u8(current & 0xFF).u8(current >> 8);
  if (operation == 3) {
    o.u16(ids.size());
    for (std::uint64_t id : ids) o.u64(id);
  } else {
    o.raw(item.first(std::min(item.size(), kCollectionItemSize)));
  }
  // Clamped so that an oversized payload adds no padding instead of wrapping to a huge count.
  o.zeros(kCollectionModiSize - std::min(o.size(), kCollectionModiSize));
  return o.take();
}

// The counterpart of readItem(). Company and user are written as 0, and the result is zero-padded
// to the full item size.
Bytes buildCollectionItem(const CollectionItemSpec& s) {
  Out o;
  o.u32(0).u32(0).u32(s.collectTime).u8(1).u32(s.sender).u8(s.kind).field(s.groupId, 20);
  // An explicit `length` lets a test claim a size that differs from the body it sends.
  o.u64(s.originId).u32(s.msgTime).u16(s.type).u16(s.length.value_or(static_cast<std::uint16_t>(s.body.size())));
  o.raw(std::span<const std::uint8_t>(s.body).first(std::min<std::size_t>(s.body.size(), 1800)));
  o.zeros(kCollectionItemSize - o.size());
  return o.take();
}

// The ten leading zeros are the prefix that readItem() skips.
Bytes collectionTextBody(const std::string& text) { return Out().zeros(10).text(text).take(); }

Bytes collectionFileBody(std::uint32_t size, const std::string& name, const std::string& key) {
  return Out().u32(size).field(name, 301).field(key, 41).take();
}

// ---------------- service ----------------

CollectionService::Outcome CollectionService::serveSync(std::span<const std::uint8_t> body) {
  Outcome out;
  std::string error;
  const auto s = readCollectionSync(body, error);
  std::lock_guard<std::mutex> l(mu_);
  if (!s) {
    out.faults.push_back(error);
    return out;
  }
  if (s->terminal != 2) out.faults.push_back("favourites sync from terminal " + std::to_string(s->terminal));
  syncs_.push_back(*s);
  out.answers.push_back(Reply{cmd::kSyncCollectionAck, buildCollectionSyncAck(0)});
  std::vector<Bytes> items;
  for (const auto& [id, st] : stored_[s->user]) {
    // Strictly newer: an item whose time equals the client's stamp is not sent again.
    if (st.time > s->stamp) items.push_back(st.item);
  }
  std::vector<std::uint64_t> gone;
  for (const Deleted& d : deleted_[s->user]) {
    if (d.time > s->stamp) gone.push_back(d.id);
  }
  // Rounds up to lists of 100: 250 deletions need 3 lists, none need 0.
  const std::size_t lists = (gone.size() + 99) / 100;
  // Every notice carries the batch total, so it must be known before the first goes out. With 2
  // items and 250 deletions it is 5, and `current` runs from 1 to 5 across both loops. With
  // nothing new, the acknowledgement goes out alone.
  const auto total = static_cast<std::uint16_t>(items.size() + lists);
  std::uint16_t current = 0;
  for (const Bytes& item : items) {
    out.answers.push_back(Reply{cmd::kCollectionNotice, buildCollectionNotice(s->company, s->user, 1, total, ++current, item)});
  }
  for (std::size_t at = 0; at < gone.size(); at += 100) {
    std::vector<std::uint64_t> part(gone.begin() + static_cast<std::ptrdiff_t>(at),
                                    gone.begin() + static_cast<std::ptrdiff_t>(std::min(gone.size(), at + 100)));
    out.answers.push_back(Reply{cmd::kCollectionNotice, buildCollectionNotice(s->company, s->user, 3, total, ++current, {}, part)});
  }
  return out;
}

CollectionService::Outcome CollectionService::serveModi(std::span<const std::uint8_t> body) {
  Outcome out;
  std::string error;
  // Parsed before locking, as it touches no shared state.
  auto m = readCollectionModi(body, error);
  std::lock_guard<std::mutex> l(mu_);
  if (!m) {
    out.faults.push_back(error);
    return out;
  }
  // Reported as a fault, yet the change is still carried out.
  if (m->terminal != 2 || m->total != 0 || m->current != 0) {
    out.faults.push_back("favourites modify with terminal " + std::to_string(m->terminal) + ", counters " +
                         std::to_string(m->total) + "/" + std::to_string(m->current));
  }
  modis_.push_back(*m);
  // Operations other than 3 always have an item here, because readCollectionModi() rejects
  // anything except 1, 2 and 3.
  std::vector<std::uint64_t> ids = m->operation == 3 ? m->ids : std::vector<std::uint64_t>{m->item->originId};
  out.answers.push_back(Reply{cmd::kModiCollectionAck, buildCollectionModiAck(modifyResult_, m->operation, ids)});
  // A scripted failure is acknowledged with the ids, but the store stays as it was and the other
  // devices hear nothing.
  if (modifyResult_ != 0) return out;
  // The user's other devices learn the change as one complete batch.
  out.others.push_back(Reply{cmd::kCollectionNotice,
                             m->operation == 3 ? buildCollectionNotice(m->company, m->user, 3, 1, 1, {}, ids)
                                               : buildCollectionNotice(m->company, m->user, 1, 1, 1, m->itemBytes)});
  auto& mine = stored_[m->user];
  if (m->operation == 3) {
    for (std::uint64_t id : ids) {
      // All ids of one request share the stamp clock_ + 1. With the clock at 100 they get 101, so
      // a client whose stamp is 100 is told of them and one at 101 is not. An id that was not
      // stored leaves no deletion entry.
      if (mine.erase(id) > 0) deleted_[m->user].push_back({id, clock_ + 1});
    }
    ++clock_;
  } else {
    // Operations 1 and 2 are stored alike, replacing any item with the same originId.
    mine[m->item->originId] = Stored{m->itemBytes, m->item->collectTime};
    // The time comes from the client and may be old, so the maximum keeps the clock from going
    // back.
    clock_ = std::max(clock_, m->item->collectTime);
  }
  return out;
}

// Stays in force for later modify requests; 0 accepts them.
void CollectionService::setModifyResult(std::uint32_t result) {
  std::lock_guard<std::mutex> l(mu_);
  modifyResult_ = result;
}

// Takes the mutex, so push() has to release it before calling this.
void CollectionService::addStored(std::uint32_t user, const CollectionItemSpec& item) {
  std::lock_guard<std::mutex> l(mu_);
  stored_[user][item.originId] = Stored{buildCollectionItem(item), item.collectTime};
  clock_ = std::max(clock_, item.collectTime);
}

std::vector<CollectionSyncSeen> CollectionService::syncs() const {
  std::lock_guard<std::mutex> l(mu_);
  return syncs_;
}

std::vector<CollectionModiSeen> CollectionService::modis() const {
  std::lock_guard<std::mutex> l(mu_);
  return modis_;
}

std::vector<std::uint64_t> CollectionService::storedIds(std::uint32_t user) const {
  std::lock_guard<std::mutex> l(mu_);
  std::vector<std::uint64_t> ids;
  // Looks the user up with find(), so asking about an unknown user gives an empty list without
  // creating an entry.
  if (auto it = stored_.find(user); it != stored_.end()) {
    for (const auto& [id, st] : it->second) ids.push_back(id);
  }
  return ids;
}

std::uint64_t CollectionService::pushText(ImServer& im, std::uint32_t user, std::uint32_t sender,
                                          const std::string& text) {
  CollectionItemSpec item;
  item.sender = sender;
  item.type = 0;
  item.body = collectionTextBody(text);
  return push(im, user, std::move(item));
}

// Overwrites the caller's originId, msgTime and collectTime, then stores the item and notifies the
// user.
std::uint64_t CollectionService::push(ImServer& im, std::uint32_t user, CollectionItemSpec item) {
  item.msgTime = im.serverTime();
  {
    std::lock_guard<std::mutex> l(mu_);
    // With server time 500 and the clock at 520, the item is stamped 521. The block ends here to
    // free the mutex for addStored().
    item.originId = nextPushedId_++;
    // After every stamp the client may hold.
    item.collectTime = std::max(im.serverTime(), clock_ + 1);
  }
  // Stored before sending, so a sync prompted by the notice already finds the item.
  addStored(user, item);
  im.sendPacketTo(user, cmd::kCollectionNotice, buildCollectionNotice(0, user, 1, 1, 1, buildCollectionItem(item)));
  return item.originId;
}

namespace {
CollectionService* gControlledCollections = nullptr;
}  // namespace

// The pointer is borrowed; pass nullptr before the service goes away.
void setControlledCollections(CollectionService* service) { gControlledCollections = service; }
CollectionService* controlledCollections() { return gControlledCollections; }

// The handlers capture `service` by reference, so it must outlive their use by `im`. Modify takes
// a session handler because it returns two sets of replies, one for the requester and one for the
// user's other devices.
void installCollectionService(ImServer& im, CollectionService& service) {
  im.setHandler(cmd::kSyncCollection, [&service](const ReceivedPacket& p) {
    auto out = service.serveSync(p.body);
    return out.answers;
  });
  im.setSessionHandler(cmd::kModiCollection, [&service](const ReceivedPacket& p) {
    auto out = service.serveModi(p.body);
    return SessionReplies{std::move(out.answers), std::move(out.others)};
  });
}

platform::Status loadCollectionFixture(const std::string& path, CollectionService& service) {
  auto text = platform::readWholeText(path);
  if (!text.ok()) return text.status();
  auto doc = platform::parseJson(*text);
  if (!doc.ok()) return doc.status();
  const platform::Value& list = (*doc)["favourites"];
  // A document without a "favourites" array is accepted and loads nothing; an unreadable file or
  // bad JSON returns its error.
  if (!list.isArray()) return platform::Status();
  for (const platform::Value& f : list.array()) {
    CollectionItemSpec item;
    item.collectTime = static_cast<std::uint32_t>(f["collectTime"].longLongValue());
    item.sender = static_cast<std::uint32_t>(f["sender"].longLongValue());
    item.groupId = f["groupId"].stringValue();
    // The kind is derived, not read: 1 when a group id is given, else 0.
    item.kind = item.groupId.empty() ? 0 : 1;
    item.originId = static_cast<std::uint64_t>(f["originId"].longLongValue());
    item.msgTime = item.collectTime;
    item.type = static_cast<std::uint16_t>(f["type"].intValue());
    if (item.type == 0) {
      item.body = collectionTextBody(f["text"].stringValue());
    } else if (item.type == 7) {
      // Builds the 406 bytes readItem() expects for type 7: prefix, file record, title. The
      // fixture's name becomes the title, and the file itself is named after the key with ".txt"
      // added.
      item.body = Out().zeros(10).raw(collectionFileBody(static_cast<std::uint32_t>(f["size"].intValue()),
                                                         f["key"].stringValue() + ".txt", f["key"].stringValue()))
                      .field(f["name"].stringValue(), 50)
                      .take();
    } else {
      // Every remaining type gets a bare file record, which readItem() decodes for types 1 to 4.
      item.body = collectionFileBody(static_cast<std::uint32_t>(f["size"].intValue()), f["name"].stringValue(),
                                     f["key"].stringValue());
    }
    service.addStored(static_cast<std::uint32_t>(f["user"].longLongValue()), item);
  }
  return platform::Status();
}

}  // namespace testpeer
