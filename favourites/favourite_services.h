// What the favourites plug into the session at launch: the handlers of 207,
// 209 and 210 (message thread) and the favourites sync as the last step of
// executeAfterSaveUserStatus. Idempotent.
//
// `textConverter` re-encodes a fetched received text file (the chat's rule,
// which lives above this layer).
#pragma once

#include <functional>

namespace connection {
class conn;
}
namespace store {
class ConvRecord;
}

namespace favourites {

void installFavouriteServices(connection::conn& c, std::function<void(const store::ConvRecord&)> textConverter = {});

}  // namespace favourites
