// The BelSar build's cloud disk in the chat, installed at launch: the
// gateway's settings (the deployment's address, "CloudGatewayAddress", read
// from the user's configuration layer before Info.plist, and the secret
// signing key), and the message menu's "saved_to_the_cloud_disk" entry:
// offered while cloud_file has no row for the message's body, it saves the
// file, opening the disk's authorisation page in the agent web screen over
// the chat when the user has not yet allowed the client. Idempotent.
#pragma once

namespace files {

inline constexpr char kCloudGatewayAddressKey[] = "CloudGatewayAddress";
inline constexpr char kCloudGatewaySigningKeySecret[] = "CloudGatewaySigningKey";

void installCloudDiskHooks();

}  // namespace files
