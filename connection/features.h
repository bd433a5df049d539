// installFeatures: every feature of the session plugged into `conn` once —
// the incoming notice kinds, organisation sync, groups, presence, roaming
// user data and avatars — with the calls that tie them to the login, the
// offline phase and each other. The application calls it at launch; a
// feature's own tests install only that feature.
#pragma once

namespace connection {

class conn;

// Idempotent and thread-safe; the first call's `c` is kept.
void installFeatures(conn& c);

}  // namespace connection
