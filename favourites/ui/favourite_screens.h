// The favourites screens by class name ("CollectionController",
// "CollectionDetailController", "LookFileViewController"), for the settings
// entry and the shell's "open". Idempotent; the launch calls it.
#pragma once

namespace favourites {

void installFavouriteScreens();

}  // namespace favourites
