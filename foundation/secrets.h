// Secrets: the build's keys and passwords, read from "Secrets.plist" at the
// root of the main bundle. No key or password lives in source code; a build
// ships its own file with the values its servers and stored data expect.
//
// Values are never logged. A missing file or key is logged by name once per
// bundle and answers "".
#pragma once

#include <string>
#include <string_view>

namespace foundation {

namespace secret {
// Triple-DES key (24 hex characters) and IV (8) of the enciphered
// configuration layers.
inline constexpr std::string_view kConfigDesKey = "ConfigDESKey";
inline constexpr std::string_view kConfigDesIv = "ConfigDESIV";
// Password of the organisation database archive (12 characters).
inline constexpr std::string_view kOrgArchivePassword = "OrgArchivePassword";
// Signing key of the rank-list request (15 characters).
inline constexpr std::string_view kRankListSigningKey = "RankListSigningKey";
// Signing key of the file server's query strings (15 characters).
inline constexpr std::string_view kFileServerSigningKey = "FileServerSigningKey";
// Signing key of the department display rule service (15 characters).
inline constexpr std::string_view kDeptShowConfigSigningKey = "DeptShowConfigSigningKey";
// Page-codec key of the local databases (4 characters) and the character
// that pads it to 16 bytes.
inline constexpr std::string_view kDatabaseKey = "DatabaseKey";
inline constexpr std::string_view kDatabaseKeyFillCharacter = "DatabaseKeyFillCharacter";
// IV of the AES text helpers (16 characters).
inline constexpr std::string_view kAesTextIv = "AESTextIV";
// Password of the encrypted file store's envelopes.
inline constexpr std::string_view kEncryptedFilePassword = "EncryptedFilePassword";
// Map-service keys (32 letters and digits) by build and identifier.
inline constexpr std::string_view kMapKeyPlaHu = "MapKeyPlaHu";
inline constexpr std::string_view kMapKeyTorVelin = "MapKeyTorVelin";
inline constexpr std::string_view kMapKeyPlaHuTorVelinOther = "MapKeyPlaHuTorVelinOther";
inline constexpr std::string_view kMapKeyTremsilKorTem = "MapKeyTremsilKorTem";
inline constexpr std::string_view kMapKeyDefault = "MapKeyDefault";
// Default key of the social-share and statistics kit (24 hex digits).
inline constexpr std::string_view kShareKitDefaultKey = "ShareKitDefaultKey";
// Application identifier of the performance-monitoring agent (32 hex digits).
inline constexpr std::string_view kPerformanceAgentAppId = "PerformanceAgentAppId";
}  // namespace secret

class Secrets {
 public:
  Secrets() = delete;

  // The value stored under `name` in the current main bundle's
  // "Secrets.plist"; "" when the file or the key is missing. The file is read
  // once per main bundle root.
  static std::string get(std::string_view name);
};

}  // namespace foundation
