/*
 * Makes the robot's media in memory and registers them as HTTP routes. The list of names drives
 * it: for each name, install gets the bytes and the content type, then adds a plain, a slow and a
 * drop route. A new file therefore needs an entry in that list, a branch for its bytes and, if
 * neither its folder nor its ending is known, one for its type. The slow and drop handlers own
 * copies of what they send and don't refer back to the RobotFileServer object.
 */
#include "testpeer/peer_robot_files.h"

#include <cmath>
#include <cstdint>
#include <numbers>

#include "platform/testsupport/http_test_server.h"
#include "testpeer/peer_http.h"
#include "testpeer/peer_owa.h"

namespace testpeer {
namespace {

constexpr char kRobotFilesFolder[] = "robotfiles/";

// Appends the low `bytes` bytes of `value`, least significant first, as RIFF wants: 8000 in 4
// bytes is 40 1F 00 00.
void putLe(std::string& out, std::uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// 125.4 s of a quiet 440 Hz tone: 8 kHz, 8-bit unsigned, mono.
std::string robotSongWav() {
  constexpr std::uint32_t kRate = 8000;
  constexpr std::uint32_t kFrames = 1003200;  // 125.4 s
  std::string out = "RIFF";
  // RIFF counts what follows this field: 4 for "WAVE", 24 for the fmt chunk, 8 for the data
  // chunk's head, then one byte per frame.
  putLe(out, 36 + kFrames, 4);
  out += "WAVEfmt ";
  putLe(out, 16, 4);
  putLe(out, 1, 2);      // linear PCM
  putLe(out, 1, 2);      // mono
  putLe(out, kRate, 4);
  putLe(out, kRate, 4);  // bytes per second
  putLe(out, 1, 2);      // block align
  putLe(out, 8, 2);      // bits per sample
  out += "data";
  putLe(out, kFrames, 4);
  out.reserve(out.size() + kFrames);
  for (std::uint32_t i = 0; i < kFrames; ++i) {
    const double s = std::sin(2 * std::numbers::pi * 440.0 * i / kRate);
    // Unsigned 8-bit samples rest at 128, so the tone swings between 108 and 148.
    out.push_back(static_cast<char>(128 + static_cast<int>(std::lround(20 * s))));
  }
  return out;
}

// An ID3 head and MPEG frame sync bytes: an MP3 as far as a name goes.
std::string robotSongMp3() {
  std::string out = "ID3";
  // The explicit length keeps the zero bytes, at which a plain C string would end.
  out += std::string("\x04\x00\x00\x00\x00\x00\x00", 7);
  for (int i = 0; i < 64; ++i) out += std::string("\xFF\xFB\x90\x64", 4) + std::string(413, '\0');
  return out;
}

std::string box(const std::string& type, const std::string& payload) {
  std::string out;
  // The size is big-endian and includes the 8 bytes of size and type: a 100-byte payload gives
  // 108.
  const std::uint32_t size = static_cast<std::uint32_t>(8 + payload.size());
  for (int i = 3; i >= 0; --i) out.push_back(static_cast<char>((size >> (8 * i)) & 0xFF));
  return out + type + payload;
}

// "ftyp" and a "moov" whose version-0 "mvhd" says 6 s.
std::string robotClipMp4() {
  auto be32 = [](std::uint32_t v) {
    std::string s;
    for (int i = 3; i >= 0; --i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    return s;
  };
  // Version and flags, creation time, modification time, time scale, duration: 6000 units at 1000
  // a second are 6 s. The zeros fill the payload up to 100 bytes.
  std::string mvhd = std::string(4, '\0') + be32(0) + be32(0) + be32(1000) + be32(6000) + std::string(80, '\0');
  return box("ftyp", "isom" + be32(512) + "isommp41") + box("moov", box("mvhd", mvhd));
}

std::string robotFileContentType(const std::string& name) {
  if (name.starts_with("pic/")) return "image/jpeg";
  // The type follows the bytes, which are a JPEG here, and not the name.
  if (name.ends_with(".png")) return "image/jpeg";
  if (name.ends_with(".wav")) return "audio/wav";
  if (name.ends_with(".mp3")) return "audio/mpeg";
  if (name.ends_with(".mp4")) return "video/mp4";
  return "application/octet-stream";
}

}  // namespace

std::vector<std::string> RobotFileServer::names() {
  return {"pic/cat.jpg", "pic/cat", "a.png", "b.png", "w.png", "music/song.wav", "music/song.mp3", "video/clip.mp4"};
}

std::string RobotFileServer::bytesOf(const std::string& name) {
  // Article pictures are the same photo: the client reads pictures by
  // content, not by name.
  if (name.starts_with("pic/") || name.ends_with(".png")) return PeerOwa::samplePhotoJpeg();
  if (name == "music/song.wav") {
    // Built on the first call and kept, as it takes a million sine steps.
    static const std::string song = robotSongWav();
    return song;
  }
  if (name == "music/song.mp3") return robotSongMp3();
  if (name == "video/clip.mp4") return robotClipMp4();
  return "";
}

void RobotFileServer::install(PeerHttp& http) {
  platform::HttpTestServer& server = http.server();
  for (const std::string& name : names()) {
    const std::string bytes = bytesOf(name);
    const std::string type = robotFileContentType(name);
    server.serveBytes(http.prefix() + kRobotFilesFolder + name, bytes, type);
    const auto half = static_cast<std::int64_t>(bytes.size() / 2);
    server.route("GET", http.prefix() + kRobotFilesFolder + "slow/" + name, [bytes, type, half](const auto&) {
      platform::TestHttpResponse r = platform::TestHttpResponse::text(200, bytes, type);
      r.stallAfterBytes = half;
      return r;
    });
    server.route("GET", http.prefix() + kRobotFilesFolder + "drop/" + name, [bytes, type, half](const auto&) {
      platform::TestHttpResponse r = platform::TestHttpResponse::text(200, bytes, type);
      r.dropAfterBytes = half;
      return r;
    });
  }
}

}  // namespace testpeer
