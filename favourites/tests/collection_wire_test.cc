// Favourites records end to end: requests as the agent puts them on the wire
// are read back by the peer's own reader, and the peer's notices, turned to
// host order by the agent, are read by the client's readers.
#include <gtest/gtest.h>

#include <cstring>

#include "agent/commands.h"
#include "agent/packet.h"
#include "agent/received_bodies.h"
#include "agent/request_bodies.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_wire.h"
#include "testpeer/peer_collection.h"
#include "testpeer/peer_frames.h"

namespace favourites {
namespace {

using testpeer::Bytes;

// Writes the request into the packet's own body area and seals it there with the size the writer
// reports. The bytes are copied out because p is a local. The check is an EXPECT, since gtest's
// ASSERT macros cannot be used in a function that returns a value.
Bytes sealed(std::uint16_t command, const agent::ModiCollectionRequest& r) {
  agent::RequestPacket p;
  const auto size = agent::writeModiCollection(r, p.bodyArea());
  EXPECT_TRUE(size.ok());
  const auto packet = p.seal(command, size.size, 7);
  return Bytes(packet.begin(), packet.end());
}

// Keeps a copy of each record, so a test can look at them after the conversion has returned.
struct Collect final : agent::HostRecordSink {
  void put(const agent::HostRecord& r) override { records.push_back(r); }
  std::vector<agent::HostRecord> records;
};

// The body of the host record the agent makes of a peer packet.
Bytes hostBody(std::uint16_t command, const Bytes& body) {
  const Bytes packet = testpeer::makePacket(command, 1, body);
  agent::HostRecord scratch;
  Collect sink;
  agent::convertReceivedPacket(packet, 1001, scratch, sink);
  EXPECT_EQ(sink.records.size(), 1u);
  // The EXPECT above does not stop the function, so this return keeps records[0] from being read
  // when nothing was delivered.
  if (sink.records.empty()) return {};
  // Only bodyLength() bytes count as the body; the readers take their limits from the size they
  // are given, so the rest must not come along.
  const auto b = sink.records[0].body().first(sink.records[0].bodyLength());
  return Bytes(b.begin(), b.end());
}

TEST(CollectionWireTest, SyncRequestIs21Bytes) {
  agent::RequestPacket p;
  const auto size = agent::writeCompanyFirstStampRequest({.ownId = 1001, .companyId = 7, .stamp = 0x65000102}, p.bodyArea());
  ASSERT_TRUE(size.ok());
  const auto packet = p.seal(agent::CMD_SYNCCOLLECTION, size.size, 5);
  // Numbers are big-endian. After the total of 21, the command and the sequence 5 come the company
  // 7, the user 0x03E9 = 1001, a byte of 2 and the four stamp bytes: 8 + 4 + 4 + 1 + 4 = 21.
  const Bytes golden = {0, 21, 0, 206, 0, 0, 0, 5, 0, 0, 0, 7, 0, 0, 0x03, 0xE9, 2, 0x65, 0, 0x01, 0x02};
  EXPECT_EQ(Bytes(packet.begin(), packet.end()), golden);
  std::string error;
  // The peer's reader takes the body alone, so the 8 header bytes are skipped.
  const auto seen = testpeer::readCollectionSync(std::span(golden).subspan(8), error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->user, 1001u);
  EXPECT_EQ(seen->stamp, 0x65000102u);
}

TEST(CollectionWireTest, AddRequestsReadBackByThePeer) {
  const std::string groupId = "g1234567890123456789";  // exactly 20 bytes
  const std::string title60 = "一二三四五六七八九十一二三四五六七八九十";  // 60 bytes
  struct Case {
    std::int32_t type;
    std::string body, name, size;
    std::uint16_t length;
  };
  // A text's expected length follows its content: "hello " is 6 bytes and the two Chinese
  // characters 3 each, 12 in all, plus 10 in front. Types 1, 2 and 4 expect 346 whatever the
  // length of their name and key.
  const std::vector<Case> cases = {
      {0, "hello 你好", "", "", 10 + 12},
      {1, "[#abc.png]", "abc.png", "1234", 346},
      {2, "voicekey", "", "3", 346},
      {4, "filekey_1", "report.pdf", "5000", 346},
      {7, "longkey", title60, "777", 406},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    store::ConvRecord r;
    r.msg_type = c.type;
    r.msg_body = c.body;
    r.file_name = c.name;
    r.file_size = c.size;
    // Eight different bytes, so a swapped half or a lost byte would show in the value read back.
    r.origin_msg_id = 0x0102030405060708LL;
    r.emp_id = 1002;
    r.msg_time = "1700000000";
    r.conv_type = 1;
    r.conv_id = groupId;
    auto made = makeAddRequest(r, "1700000500", 7, 1001);
    ASSERT_TRUE(made);
    const Bytes packet = sealed(agent::CMD_MODICOLLECTION, made->bind());
    // The size does not depend on the content: each case here, and the delete request in the next
    // test, seals to 8 header bytes and 1868 of body.
    ASSERT_EQ(packet.size(), 1876u);
    // Packet bytes 18 to 21, which are offsets 10 to 13 of the body.
    for (std::size_t at = 8 + 10; at < 8 + 14; ++at) EXPECT_EQ(packet[at], 0) << at;  // counters
    std::string error;
    const auto seen = testpeer::readCollectionModi(std::span(packet).subspan(8), error);
    ASSERT_TRUE(seen) << error;
    EXPECT_EQ(seen->operation, 1);
    ASSERT_TRUE(seen->item);
    const auto& it = *seen->item;
    EXPECT_EQ(it.groupId, groupId);
    EXPECT_EQ(it.kind, 1);
    EXPECT_EQ(it.sender, 1002u);
    EXPECT_EQ(it.originId, 0x0102030405060708ULL);
    EXPECT_EQ(it.collectTime, 1700000500u);
    EXPECT_EQ(it.msgTime, 1700000000u);
    EXPECT_EQ(it.type, c.type);
    EXPECT_EQ(it.length, c.length);
    if (c.type == 0) {
      EXPECT_EQ(it.text, c.body);
    }
    if (c.type >= 1 && c.type <= 4) {
      EXPECT_EQ(it.fileKey, c.body);
      EXPECT_EQ(it.fileName, c.name);
      EXPECT_EQ(std::to_string(it.fileSize), c.size);
    }
    if (c.type == 7) {
      // For type 7 the file name on the wire is made from the key plus ".txt"; the record's
      // file_name travels as the title instead.
      EXPECT_EQ(it.fileName, "longkey.txt");
      EXPECT_EQ(it.fileKey, "longkey");
      // Sixteen three-byte characters make 48 bytes; a seventeenth would end at 51.
      EXPECT_EQ(it.title, title60.substr(0, 48));  // cut before the character that would cross 50 bytes
    }
  }
}

TEST(CollectionWireTest, DeleteRequestsCarryAtMost100Ids) {
  auto three = makeDeleteRequests({"11", "-5", "9223372036854775807"}, 7, 1001);
  ASSERT_TRUE(three && three->size() == 1);
  const Bytes packet = sealed(agent::CMD_MODICOLLECTION, (*three)[0].bind());
  ASSERT_EQ(packet.size(), 1876u);
  std::string error;
  const auto seen = testpeer::readCollectionModi(std::span(packet).subspan(8), error);
  ASSERT_TRUE(seen) << error;
  EXPECT_EQ(seen->operation, 3);
  // Ids are parsed as signed decimals and travel as their 64-bit pattern, so -5 reaches the peer
  // as 2^64 - 5.
  EXPECT_EQ(seen->ids, (std::vector<std::uint64_t>{11, static_cast<std::uint64_t>(-5), 9223372036854775807ULL}));

  std::vector<std::string> many;
  // 250 ids split into requests of 100, 100 and 50.
  for (int i = 1; i <= 250; ++i) many.push_back(std::to_string(i));
  auto split = makeDeleteRequests(many, 7, 1001);
  ASSERT_TRUE(split);
  ASSERT_EQ(split->size(), 3u);
  EXPECT_EQ((*split)[2].ids.size(), 50u);
  // One id that is not a number refuses the whole call, even though "12" would parse.
  EXPECT_FALSE(makeDeleteRequests({"12", "x1"}, 7, 1001));
}

TEST(CollectionWireTest, ValuesOverTheirFieldAreRefused) {
  struct Case {
    const char* what;
    std::int32_t type;
    std::string body, name, groupId;
    bool accepted;
  };
  // The text and name cases sit on either side of their limit: 1790 fits and 1791 does not, 301
  // fits and 302 does not. A file name that is too long is refused, unlike the title of a type 7
  // record, which the add test expects to be cut.
  const std::vector<Case> cases = {
      {"text of 1790", 0, std::string(1790, 'a'), "", "", true},
      {"text of 1791", 0, std::string(1791, 'a'), "", "", false},
      {"name of 301", 4, "k", std::string(301, 'n'), "", true},
      {"name of 302", 4, "k", std::string(302, 'n'), "", false},
      {"key of 42", 2, std::string(42, 'k'), "", "", false},
      {"group id of 21", 0, "t", "", std::string(21, 'g'), false},
  };
  for (const Case& c : cases) {
    store::ConvRecord r;
    r.msg_type = c.type;
    r.msg_body = c.body;
    r.file_name = c.name;
    r.conv_type = c.groupId.empty() ? 0 : 1;
    r.conv_id = c.groupId;
    EXPECT_EQ(makeAddRequest(r, "1", 7, 1001).has_value(), c.accepted) << c.what;
  }
}

TEST(CollectionWireTest, NoticesFromThePeerReadInHostOrder) {
  testpeer::CollectionItemSpec spec{.collectTime = 1700000900, .sender = 1003, .kind = 1, .groupId = "g1234567890123456789",
                                    .originId = 77, .msgTime = 1700000000, .type = 4,
                                    .body = testpeer::collectionFileBody(4096, "a.pdf", "key_1"),
                                    .length = std::nullopt};
  const Bytes item = testpeer::buildCollectionItem(spec);
  // After the company and user come operation 1, a total of 3 and the current number 2; the
  // converted body must give the same values in host order.
  const Bytes host = hostBody(agent::CMD_COLLECTIONNOTICE, testpeer::buildCollectionNotice(7, 1001, 1, 3, 2, item));
  const auto n = readCollectNotice(host);
  ASSERT_TRUE(n && n->item);
  EXPECT_EQ(n->total, 3);
  EXPECT_EQ(n->current, 2);
  EXPECT_EQ(n->item->collectTime, 1700000900u);
  EXPECT_EQ(n->item->senderId, 1003u);
  EXPECT_EQ(n->item->groupId, "g1234567890123456789");
  EXPECT_EQ(n->item->originId, 77);
  EXPECT_EQ(n->item->msgType, 4);
  // The notice reader hands over a file's body as raw bytes; taking size, name and key from it is
  // a second step.
  const auto file = readFileRecord(n->item->body);
  ASSERT_TRUE(file);
  EXPECT_EQ(file->size, 4096u);
  EXPECT_EQ(file->name, "a.pdf");
  EXPECT_EQ(file->key, "key_1");

  // Operation 3 carries a list of ids and no item.
  const Bytes del = hostBody(agent::CMD_COLLECTIONNOTICE, testpeer::buildCollectionNotice(7, 1001, 3, 1, 1, {}, {5, 6}));
  EXPECT_EQ(readCollectNotice(del)->ids, (std::vector<std::int64_t>{5, 6}));
  const Bytes ack = hostBody(agent::CMD_MODICOLLECTIONACK, testpeer::buildCollectionModiAck(9, 3, {1, 2, 3}));
  const auto a = readModifyAck(ack);
  ASSERT_TRUE(a);
  EXPECT_EQ(a->result, 9u);
  EXPECT_EQ(a->operation, 3);
  EXPECT_EQ(a->ids.size(), 3u);
}

TEST(CollectionWireTest, ReadersStayInsideTheBytes) {
  // A text body under its ten zero bytes is empty; a length past the packet
  // is cut to it; counts are cut to the slots and the bytes.
  Bytes b(14 + 54 + 4, 0);
  // Offset 9 holds the operation; 1 makes the reader expect an item after the 14 leading bytes.
  // The item has 54 bytes of fixed fields, ending in type and length, and here 4 bytes of body.
  b[9] = 1;
  const std::uint16_t type = 0, length = 0xFFFF;
  // Plain memcpy is right here because these readers take host order, not wire order.
  std::memcpy(&b[14 + 50], &type, 2);
  std::memcpy(&b[14 + 52], &length, 2);
  auto n = readCollectNotice(b);
  ASSERT_TRUE(n && n->item);
  EXPECT_EQ(n->item->body.size(), 4u);
  EXPECT_EQ(textOfBody(n->item->body), "");
  // One byte less than the 54 fixed ones refuses the whole notice rather than giving one without
  // an item.
  Bytes shortItem(14 + 53, 0);
  shortItem[9] = 1;
  EXPECT_FALSE(readCollectNotice(shortItem));

  // The count claims 65535 ids but the bytes hold three, so three are read.
  Bytes list(14 + 2 + 8 * 3, 0);
  list[9] = 3;
  const std::uint16_t many = 0xFFFF;
  std::memcpy(&list[14], &many, 2);
  EXPECT_EQ(readCollectNotice(list)->ids.size(), 3u);
  // Here the bytes hold 150 ids, and the 100 slots are the limit that applies.
  Bytes big(14 + 2 + 8 * 150, 0);
  std::memcpy(&big[14], &many, 2);
  EXPECT_EQ(readModifyAck(big)->ids.size(), 100u);
  // Each is one byte short: an ack needs its 14 leading bytes, a file record 346.
  EXPECT_FALSE(readModifyAck(Bytes(13, 0)));
  EXPECT_FALSE(readFileRecord(std::string(345, 'x')));
}

TEST(CollectionWireTest, TheDemoFixtureHoldsFavourites) {
  testpeer::CollectionService service;
  ASSERT_TRUE(testpeer::loadCollectionFixture(std::string(UVARLO_TESTPEER_FIXTURES) + "/demo.json", service).isOk());
  // The count is tied to demo.json: adding or removing a favourite of 2001 there must change the 8
  // here.
  EXPECT_EQ(service.storedIds(2001).size(), 8u);  // texts, a picture, a voice, a video, files, a long message
}

}  // namespace
}  // namespace favourites
