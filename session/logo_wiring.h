// The person-logo hooks of the running client, installed once at launch by
// the application manager: the avatar code's view of `conn` (AvatarHost),
// the member lists' logo helpers (LogoServices), the gate of on-demand logo
// downloads (connection state 4 and user status 0), the recorder of the own
// logo's change time ("cur_user_logo_updatetime"), and the login step that
// clears the failed-download list and syncs the own logo.
#pragma once

namespace connection {
class conn;
}

namespace session {

// Idempotent; removeLogoHooks takes back all but the login step.
void installLogoHooks(connection::conn& c);
void removeLogoHooks();

// The own-logo step of an accepted login: when the server's own-logo stamp
// is 0 or newer than the stored one, the own logo files are deleted and
// fetched again.
void syncCurUserLogo(connection::conn& c);

}  // namespace session
