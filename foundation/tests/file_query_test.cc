#include "foundation/file_query.h"

#include <gtest/gtest.h>

#include "foundation/folder_layout.h"
#include "foundation/hash_util.h"
#include "foundation/tests/foundation_test_env.h"

namespace foundation {
namespace {

using testing::FoundationTest;
using testing::writeText;
namespace SU = StringUtil;

// Signatures computed with `printf %s <signed text> | openssl dgst -md5`,
// the signing key being FileServerSigningKey of resources/Secrets.plist.
class FileQueryTest : public FoundationTest {
 protected:
  FileQueryTest() {
    clock_.clock().setWallBase(1767225600.123);
    session = loginAs("1001");
    session->serverTime = 1767225700;
  }
  std::shared_ptr<testing::FakeSession> session;
};

TEST_F(FileQueryTest, GoldenQueries) {
  // md5("1001" "1767225700" "1767225600123" key)
  const std::string sig = "836103ef5380dd59c3f5383a531db2f5";
  const std::string tail = "t=1767225700&guid=1767225600123&mdkey=";
  EXPECT_EQ(SU::getUploadAddStr("ignored"), "?uid=1001&" + tail + sig);
  EXPECT_EQ(SU::getResumeUploadAddStr(), "&userid=1001&" + tail + sig);
  EXPECT_EQ(SU::getResumeDownloadAddStr(), "&userid=1001&" + tail + sig);
  EXPECT_EQ(SU::getRobotUrlAddStr(), "userid=1001&" + tail + sig + "&type=2");
  // The file key is signed too: md5("abcKEY" "1001" ...).
  EXPECT_EQ(SU::getDownloadAddStr("abcKEY"), "&uid=1001&" + tail + "be7a6ef4141a62e967498023b38fc1a4");
  // Without a key it signs what the resumable variants sign.
  EXPECT_EQ(SU::getDownloadAddStr(""), "&uid=1001&" + tail + sig);
}

TEST_F(FileQueryTest, TheSameMillisecondGivesTheSameQueryTheNextOneDiffers) {
  const std::string first = SU::getResumeUploadAddStr();
  EXPECT_EQ(SU::getResumeUploadAddStr(), first);
  clock_.clock().setWallBase(1767225600.124);
  EXPECT_EQ(SU::getResumeUploadAddStr(),
            "&userid=1001&t=1767225700&guid=1767225600124&mdkey=fd9bfc8c80c557245824c28166e3c52b");
}

TEST_F(FileQueryTest, WithoutASessionTheQueryIsStillBuilt) {
  setSessionFacts(nullptr);
  EXPECT_EQ(SU::getUploadAddStr(), "?uid=&t=0&guid=1767225600123&mdkey=d4acbe59b6465975eeca1b6d8e419738");
}

TEST_F(FileQueryTest, VoiceTestUploadNamesTheFileEscaped) {
  writeText(SU::newRcvFilePath() + "/a&b=c #1.amr", "voice sample");
  EXPECT_EQ(SU::getUploadAudioTest("a&b=c #1.amr"),
            "?userid=1001&filemd5=8cb17fd01b6671ef1fb21a11be6524a6&filename=a%26b%3Dc%20%231.amr&filesize=12"
            "&type=3&t=1767225700&guid=1767225600123&mdkey=836103ef5380dd59c3f5383a531db2f5");
  // A missing file, or a name that leaves the folder, gives size 0.
  for (const char* name : {"missing.amr", "../escape.amr"}) {
    EXPECT_NE(SU::getUploadAudioTest(name).find("&filemd5=&filename="), std::string::npos) << name;
    EXPECT_NE(SU::getUploadAudioTest(name).find("&filesize=0&"), std::string::npos) << name;
  }
}

TEST_F(FileQueryTest, FileKeyOfAUrl) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/FilesService/download/?type=1&token=K123&userid=1001&t=1", "K123"},
      {"http://h/dl?a=1&key=K9&uid=1001&t=5", "K9"},
      {"http://h/dl?a=1&uid=1001&key=K9", ""},  // "&key=" only after "&uid="
      {"http://h/dl?x=1&uid=1001", ""},
      {"http://h/dl?type=1&token=K5&t=9", "9"},  // no "&userid=" after the token
      {"http://h/dl?type=1&userid=1&token=K5", "K5"},
      {"plainkey", "plainkey"},
  };
  for (const auto& [url, key] : cases) EXPECT_EQ(SU::getKeyStrOfPicUrl(url), key) << url;
}

TEST_F(FileQueryTest, FileKeyOfAPictureBodyAndLocalNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"[#K1]", "K1"},  {"[#K1.jpg]", "K1"}, {"[#a.b.png]", "a.b"}, {"K1.jpg", "K1.jpg"},
      {"[#K1", "[#K1"}, {"[#]", ""},         {"[]", "[]"},
  };
  for (const auto& [body, key] : cases) EXPECT_EQ(SU::getPicMsgUrlByMsgBody(body), key) << body;
  EXPECT_EQ(SU::getPicNameByPicUrl("K"), "K.png");
  EXPECT_EQ(SU::getVideoNameByVideoUrl("K"), "K.mp4");
  EXPECT_EQ(SU::getAudioNameByAudioUrl("K"), "K.amr");
  // Long texts keep their key as name unless the outside-name form would
  // change it: then two keys could meet, so the digest names it.
  EXPECT_EQ(SU::getLongMsgNameByKey("LONGKEY"), "LONGKEY.txt");
  for (const char* key : {"a/b", "a\\b", "a\nb"}) {
    EXPECT_EQ(SU::getLongMsgNameByKey(key), SU::getMD5Str(key) + ".txt") << key;
  }
}

}  // namespace
}  // namespace foundation
