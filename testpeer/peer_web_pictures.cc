/*
 * Serves stored bytes as GET routes on the peer's HTTP server, logging each request that reaches
 * them, and generates the PNGs for the demo's tokens. install comes before put: put takes the
 * server from the shared state and, without one, returns having added no route. Route handlers and
 * requests() meet in that state under one mutex, so the log can be read while the server is
 * answering.
 */
#include "testpeer/peer_web_pictures.h"

#include <algorithm>
#include <cstring>

#include "testpeer/peer_file_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_png.h"

namespace testpeer {

// mu guards both fields below it. http is borrowed and stays null until install.
struct PeerWebPictures::State {
  mutable std::mutex mu;
  PeerHttp* http = nullptr;
  std::vector<Request> requests;
};

PeerWebPictures::PeerWebPictures() : state_(std::make_shared<State>()) {}

void PeerWebPictures::install(PeerHttp& http) {
  std::lock_guard<std::mutex> lock(state_->mu);
  state_->http = &http;
}

std::string PeerWebPictures::pathOf(const std::string& name) { return "/web/" + name; }

namespace {

platform::TestHttpResponse webPictureAnswer(const std::shared_ptr<PeerWebPictures::State>& state,
                                            const platform::TestHttpRequest& request, const std::string& body,
                                            const std::string& contentType);

}  // namespace

void PeerWebPictures::put(const std::string& name, std::string bytes, std::string contentType) {
  std::lock_guard<std::mutex> lock(state_->mu);
  if (!state_->http) return;
  // The server keeps the handler, perhaps for longer than this object lives. A weak pointer lets a
  // late request get 404 without keeping the state alive.
  std::weak_ptr<State> weak = state_;
  state_->http->server().route(
      "GET", pathOf(name),
      [weak, body = std::move(bytes), type = std::move(contentType)](const platform::TestHttpRequest& r) {
        auto state = weak.lock();
        if (!state) return platform::TestHttpResponse::text(404, "");
        return webPictureAnswer(state, r, body, type);
      });
}

void PeerWebPictures::putNotAPicture(const std::string& name) {
  put(name, "<html><body>This page is not a picture.</body></html>", "text/html; charset=utf-8");
}

std::vector<PeerWebPictures::Request> PeerWebPictures::requests() const {
  std::lock_guard<std::mutex> lock(state_->mu);
  return state_->requests;
}

namespace {

platform::TestHttpResponse webPictureAnswer(const std::shared_ptr<PeerWebPictures::State>& state,
                                            const platform::TestHttpRequest& request, const std::string& body,
                                            const std::string& contentType) {
  {
    // The inner block ends the lock before the response, with its copy of the body, is built.
    std::lock_guard<std::mutex> lock(state->mu);
    state->requests.push_back({request.path, request.query, request.headers});
  }
  return platform::TestHttpResponse::text(200, body, contentType);
}

}  // namespace

std::string PeerWebPictures::makePicture(int width, int height, std::uint32_t seed) {
  std::string pixels;
  pixels.reserve(static_cast<std::size_t>(height) * 3 * static_cast<std::size_t>(width));
  std::uint32_t noise = seed * 2654435761u + 1;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Unsigned arithmetic wraps by definition, so one seed gives the same pixels on every run.
      noise = noise * 1664525u + 1013904223u;
      // Bits 24 to 29 give 0 to 63, shifted to -32 to 31. The three channels of a pixel share this
      // one value.
      const int jitter = static_cast<int>((noise >> 24) & 0x3F) - 32;
      const auto clampByte = [](int v) { return static_cast<char>(v < 0 ? 0 : (v > 255 ? 255 : v)); };
      pixels += clampByte(40 + 180 * x / std::max(1, width) + jitter);
      pixels += clampByte(90 + 120 * y / std::max(1, height) + jitter);
      // Clamping matters here: seed 4 gives 280 % 256 = 24, and a jitter of -32 would take that to
      // -8, so it becomes 0.
      pixels += clampByte(static_cast<int>(seed * 70 % 256) + jitter);
    }
  }
  return makeRgbPng(width, height, pixels);
}

// The gallery's three, then the demo user's favourite picture: its own file, so
// the favourites sync at login never fetches a gallery picture ahead of the
// gallery.
std::vector<std::string> PeerWebPictures::demoTokens() {
  return {"demogallery01", "demogallery02", "demogallery03", "demofavourite01"};
}

void PeerWebPictures::putDemoPictures(PeerFileServer& files) const {
  // The seed runs on through both loops, 1 to 4 and then 5 and 6, so no two pictures share one. A
  // new demo token shifts the seeds of the chat pictures.
  std::uint32_t seed = 1;
  for (const std::string& token : demoTokens()) {
    files.putFile(token, token + ".png", makePicture(400, 300, seed++));
  }
  // The pictures of the fixture's chat of every kind.
  for (const char* token : {"demopic0001", "demopic0002"}) {
    files.putFile(token, std::string(token) + ".png", makePicture(400, 300, seed++));
  }
}

}  // namespace testpeer
