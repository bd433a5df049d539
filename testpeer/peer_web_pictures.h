// Plain web pictures on the peer's HTTP side, for the clients that show
// pictures from anywhere on the web (the gallery's web previews): unsigned,
// no file-server header expected.
//
//   GET /web/<name>   the picture put under that name; a name put as "no
//                     picture" answers an HTML page with status 200
//
// Every request to these routes is logged with the headers it came with, so
// a test can tell what a client sends to a host that is not its file server.
// Also the demo's gallery pictures: generated PNG pictures put on the file
// server under fixed tokens. Thread-safe.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/http.h"

namespace testpeer {

class PeerHttp;
class PeerFileServer;

class PeerWebPictures {
 public:
  struct Request {
    std::string path;
    std::string query;
    platform::HttpHeaders headers;
  };

  PeerWebPictures();

  // Routes are added to `http` as pictures are put; the http side must
  // outlive nothing but this object.
  void install(PeerHttp& http);
  // "/web/<name>" answers the bytes (status 200) with that content type.
  void put(const std::string& name, std::string bytes, std::string contentType = "image/png");
  // "/web/<name>" answers 200 with an HTML page: a body that is no picture.
  void putNotAPicture(const std::string& name);
  // The path of a picture's route ("/web/<name>").
  static std::string pathOf(const std::string& name);

  std::vector<Request> requests() const;

  // A PNG of width × height pixels: a colour gradient under deterministic
  // noise, so it barely compresses (about 3 bytes a pixel).
  static std::string makePicture(int width, int height, std::uint32_t seed);
  // The demo gallery's tokens and the favourite picture's, whose pictures
  // putDemoPictures holds.
  static std::vector<std::string> demoTokens();
  void putDemoPictures(PeerFileServer& files) const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace testpeer
