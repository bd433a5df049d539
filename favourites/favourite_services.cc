/*
 * Connects the favourites to a session: three dispatcher handlers cut each record down to its used
 * bytes and pass them to the CollectionConn singleton on the message thread, and the presence
 * sequence gets a step that starts the sync. The handlers capture nothing and look the singleton
 * up when they run.
 */
#include "favourites/favourite_services.h"

#include "agent/commands.h"
#include "connection/conn.h"
#include "connection/dispatcher.h"
#include "connection/presence.h"
#include "favourites/collection_conn.h"
#include "favourites/collection_dao.h"
#include "favourites/collection_wire.h"
#include "foundation/log_util.h"
#include "platform/format.h"

namespace favourites {

namespace {

std::span<const std::uint8_t> bodyOf(const agent::HostRecord& r) { return r.body().first(r.bodyLength()); }

}  // namespace

void installFavouriteServices(connection::conn& c, std::function<void(const store::ConvRecord&)> textConverter) {
  // An empty converter leaves an earlier one in place, so a repeat call without the argument does
  // not clear it.
  if (textConverter) CollectionConn::getConn().setTextFileConverter(std::move(textConverter));
  // The DAO registers with the store so it gets the user's connection.
  CollectionDAO::shareDatabase();
  connection::Dispatcher& d = c.dispatcher();
  d.registerHandler(agent::CMD_SYNCCOLLECTIONACK, connection::RunOn::MessageThread, [](const agent::HostRecord& r) {
    const auto field = readSyncAckField(bodyOf(r));
    foundation::LogUtil::debug(platform::format("getMessage 收到了收藏的同步应答 %d", {static_cast<int>(field.value_or(0))}));
    CollectionConn::getConn().processCollectionSyncAck(bodyOf(r));
  });
  d.registerHandler(agent::CMD_MODICOLLECTIONACK, connection::RunOn::MessageThread,
                    [](const agent::HostRecord& r) { CollectionConn::getConn().ModiRequestAck(bodyOf(r)); });
  d.registerHandler(agent::CMD_COLLECTIONNOTICE, connection::RunOn::MessageThread,
                    [](const agent::HostRecord& r) { CollectionConn::getConn().collectNotice(bodyOf(r)); });
  // Without presence the handlers still work but no sync step is set, so presence has to be
  // installed before this call.
  if (auto* p = connection::presence()) {
    p->setAfterStatusStep(connection::AfterStatusStep::Collection, [] { CollectionConn::getConn().sendCollectionSync(); });
  }
}

}  // namespace favourites
