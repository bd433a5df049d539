// Encodes an 8 kHz mono 16-bit WAV file into an AMR-NB file (mode 4,
// 7.40 kbit/s, discontinuous transmission off), as voice messages travel.
// Made once for the checked-in test fixture:
//   media_make_amr_fixture resources/VESKBundle.bundle/demo_voice.wav
//                          platform/media/tests/fixtures/voice.amr
// The speech itself was made once with espeak-ng and sox (not needed to
// build or test):
//   espeak-ng -v cmn -s 190 "你好，这是语音消息。" -w raw.wav
//   sox raw.wav -r 8000 -c 1 -b 16 -e signed-integer demo_voice.wav
//       silence 1 0.02 0.5% reverse silence 1 0.02 0.5% reverse
#include <opencore-amrnb/interf_enc.h>

#include <cstdio>
#include <fstream>
#include <iostream>
#include <vector>

#include "platform/media/amr_file.h"
#include "platform/media/wav_format.h"

int main(int argc, char** argv) {
  using namespace platform::media;
  if (argc != 3) {
    std::cerr << "usage: " << argv[0] << " in.wav out.amr\n";
    return 2;
  }
  platform::Result<PcmClip> clip = readWavFile(argv[1]);
  if (!clip.ok() || clip->format != PcmFormat{8000, 1, 16}) {
    std::cerr << "need an 8 kHz mono 16-bit WAV file\n";
    return 1;
  }
  void* encoder = Encoder_Interface_init(0);
  std::string out(kAmrMagic, kAmrMagicSize);
  const auto* bytes = reinterpret_cast<const unsigned char*>(clip->bytes.data());
  const std::size_t frameBytes = kAmrFrameSamples * 2;
  for (std::size_t at = 0; at + frameBytes <= clip->bytes.size(); at += frameBytes) {
    short speech[kAmrFrameSamples];
    for (std::size_t i = 0; i < kAmrFrameSamples; ++i) speech[i] = static_cast<short>(le16(bytes + at + 2 * i));
    unsigned char frame[64];
    const int n = Encoder_Interface_Encode(encoder, MR74, speech, frame, 0);
    out.append(reinterpret_cast<const char*>(frame), static_cast<std::size_t>(n));
  }
  Encoder_Interface_exit(encoder);
  std::ofstream(argv[2], std::ios::binary) << out;
  std::cout << (out.size() - kAmrMagicSize) / 20 << " frames\n";
  return 0;
}
