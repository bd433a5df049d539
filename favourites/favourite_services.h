// What the favourites plug into the session at launch: the handlers of 207,
// 209 and 210 (message thread) and the favourites sync as the last step of
// executeAfterSaveUserStatus. Idempotent.
#pragma once

namespace connection {
class conn;
}

namespace favourites {

void installFavouriteServices(connection::conn& c);

}  // namespace favourites
