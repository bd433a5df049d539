// The peer's HTTP side on 127.0.0.1: the services behind the client's file
// server address, under the file server's path prefix (the configuration's
// file-server path, "/" by default):
//
//   GET  <prefix>download/<name>            the organisation database archive
//   GET  <prefix>orgfile/dept.zip           file-mode department archive
//   GET  <prefix>orgfile/emp_dept.zip       file-mode link archive
//   GET  <prefix>FilesService/headdown?srcid=U&type=T&rc=C&dstid=E
//                                           logo of E (type 1 small, 0 big)
//   POST <prefix>FilesService/headupload?userid=U&t=T&rc=C
//                                           own portrait, raw JPEG body;
//                                           answers "success" when taken
//   GET  <prefix>album?type=T&key=K         a logo file by key
//
// The check value rc is CRC-8/SMBUS over srcid then dstid (headdown) or
// userid then t (headupload), lower-case hex without leading zeros; a
// wrong one is a violation and answers 403. What is not there answers 404.
// Every archive can instead answer 404 or broken bytes.
//
// Runs on the platform's HTTP test server (threads parked in platform
// waits), so it serves under the manual clock. Calls may come from any
// thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "platform/status.h"
#include "platform/testsupport/http_test_server.h"
#include "testpeer/peer_answers.h"
#include "testpeer/peer_fixture.h"

namespace testpeer {

// The fields of a URL query ("a=1&b=2"), unescaped as they stand.
std::map<std::string, std::string> queryOf(const std::string& query);

class PeerHttp {
 public:
  enum class Serve { Archive, NotFound, Broken };

  explicit PeerHttp(std::string pathPrefix = "/");
  PeerHttp(const PeerHttp&) = delete;
  PeerHttp& operator=(const PeerHttp&) = delete;

  // Binds a free port and starts serving.
  platform::Status start();
  int port() const { return server_.port(); }
  const std::string& prefix() const { return prefix_; }
  // "http://127.0.0.1:<port><prefix><path>".
  std::string url(std::string_view path) const;

  // The organisation database archive under `name` (the client's archive
  // file name), as given, or a 404, or its bytes cut in half.
  void serveOrgDb(const std::string& name, std::string archive, Serve how = Serve::Archive);

  // File-mode archives of the fixture's departments and links, zipped with
  // `password`; the answer spec (mode file, URL, password, `stamp`) for the
  // sync-type answer (ImServer::setSyncType).
  SyncKindSpec serveDeptArchive(const PeerFixture& fixture, const std::string& password, std::uint32_t stamp,
                                Serve how = Serve::Archive);
  SyncKindSpec serveLinkArchive(const PeerFixture& fixture, const std::string& password, std::uint32_t stamp,
                                Serve how = Serve::Archive);

  // Logos of an employee (small: type 1; big: type 0).
  void setLogo(std::uint32_t empId, std::string small, std::string big);
  void setAlbumFile(const std::string& key, std::string bytes);
  // How portrait uploads are answered: 200 "success" (the default; the
  // upload becomes the user's logo, small and big), 200 with another body,
  // 500, or never (the connection held open).
  enum class UploadAnswer { Success, NoSuccess, ServerError, Stall };
  void setUploadAnswer(UploadAnswer answer);
  // The status answered (its body "success" for 200, else empty).
  void setUploadStatus(int status);

  struct Upload {
    std::uint32_t userId = 0;
    std::int64_t time = 0;
    std::string body;
  };
  std::vector<Upload> uploads() const;
  std::vector<std::string> violations() const;
  std::vector<platform::TestHttpRequest> requests() const { return server_.requests(); }
  platform::HttpTestServer& server() { return server_; }

  // The check value of logo URLs.
  static std::string crc8(std::string_view text);

 private:
  struct State;
  void serveArchive(const std::string& path, std::string bytes, Serve how);

  std::string prefix_;
  std::shared_ptr<State> state_;  // shared with the handlers
  platform::HttpTestServer server_;
};

// The peer's HTTP side that control lines change (the running peer's).
void setControlledPeerHttp(PeerHttp* http);
PeerHttp* controlledPeerHttp();

// Every "{http}" of `text` replaced by `base` (the HTTP side's address,
// "http://127.0.0.1:<port>"; unchanged without a base): the fixture's and the
// control lines' way of naming pages the peer serves.
std::string withHttpBase(std::string text, std::string_view base);

}  // namespace testpeer
