// Record preparation and file paths of rendering, with the user's
// received-files folder and store in a fresh home.
#include "chat/render/talk_session_util.h"

#include <gtest/gtest.h>

#include "connection/private_chat_text.h"
#include "files/encrypt_file_manege.h"
#include "files/file_assistant_doa.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "platform/device_profile.h"
#include "platform/files.h"
#include "platform/home.h"
#include "platform/text_encoding.h"
#include "store/msg_search.h"
#include "store/tests/conv_test_support.h"

namespace chat {
namespace {

class RobotPicture final : public store::RobotAnswer {
 public:
  std::int32_t msgType() const override { return 1; }
  std::size_t imgtxtCount() const override { return 0; }
};

class TalkSessionUtilTest : public store::testing::ConvStoreTest {
 protected:
  void SetUp() override {
    ConvStoreTest::SetUp();
    folder_ = foundation::StringUtil::newRcvFilePath();
    ASSERT_FALSE(folder_.empty());
    setRenderHooks({});
  }
  void TearDown() override {
    setRenderHooks({});
    store::ConvRecord::setRaZevuConvTest(nullptr);
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    ConvStoreTest::TearDown();
  }
  void touch(const std::string& name) { ASSERT_TRUE(platform::atomicWrite(folder_ + "/" + name, "x").isOk()); }
  static std::unique_ptr<store::ConvRecord> record(std::int32_t type, const std::string& body,
                                                   const std::string& fileName = "") {
    auto r = std::make_unique<store::ConvRecord>();
    r->msg_type = type;
    r->msg_body = body;
    r->file_name = fileName;
    return r;
  }
  static files::FileAssistantDOA& transfers() { return files::FileAssistantDOA::getDatabase(); }
  std::string folder_;
};

TEST_F(TalkSessionUtilTest, PicturesAndLongTextsLiveInTheReceivedFilesFolder) {
  EXPECT_EQ(talkSessionUtil::getBigPicPath(*record(1, "k1")), folder_ + "/k1.png");
  EXPECT_EQ(talkSessionUtil::getSmallPicPath(*record(1, "k1")), folder_ + "/smallk1.png");
  EXPECT_EQ(talkSessionUtil::getBigPicPath(*record(1, "http://robot/imgmsg/1", "cat.jpg")), folder_ + "/cat.jpg");
  EXPECT_EQ(talkSessionUtil::getSmallPicPath(*record(1, "http://robot/imgmsg/1", "cat.jpg")),
            folder_ + "/smallcat.jpg");
  auto robot = record(1, "http://robot/pic/2", "dog.jpg");
  robot->robotModel = std::make_shared<RobotPicture>();
  EXPECT_EQ(talkSessionUtil::getBigPicPath(*robot), folder_ + "/dog.jpg");
  EXPECT_EQ(talkSessionUtil::getLongMsgPath(*record(7, "k2")), folder_ + "/k2.txt");
  EXPECT_EQ(talkSessionUtil::getAudioPath(*record(2, "key", "v.amr")), folder_ + "/v.amr");
  EXPECT_EQ(talkSessionUtil::getVideoPath(*record(3, "key", "m.mp4")), folder_ + "/m.mp4");
  auto file = record(4, "tok_1", "a.pdf");
  file->msgId = 42;
  EXPECT_EQ(talkSessionUtil::getTempFilePath(*file), foundation::StringUtil::newRcvFileTemPath() + "/42_a_tok.pdf.zip");
  // Bodies and names come from the network: their last component, inside
  // the folders, or nothing.
  struct Outside {
    std::string name;
    std::string local;  // the picture's and the voice's file, "" when refused
  };
  for (const Outside& k : {Outside{"../k", "k"}, Outside{"a\\b", "b"}, Outside{"..", ".."}, Outside{"", ""},
                           Outside{std::string("a\0b", 3), ""}, Outside{"a\tb", ""}}) {
    const auto in = [&](const char* ext) { return k.local.empty() ? "" : folder_ + "/" + k.local + ext; };
    EXPECT_EQ(talkSessionUtil::getAudioPath(*record(2, "key", k.name.empty() ? "" : k.name + ".amr")), in(".amr"))
        << k.name;
    EXPECT_EQ(talkSessionUtil::getBigPicPath(*record(1, k.name)), in(".png")) << k.name;
  }
  EXPECT_EQ(talkSessionUtil::getAudioPath(*record(2, "key", "..")), "");
  const std::string longName(300, 'n');
  const std::string cut = talkSessionUtil::getFilePath(*record(4, "tok", longName + ".pdf"));
  EXPECT_EQ(cut.substr(cut.rfind('/') + 1).size(), 255u);
  EXPECT_TRUE(cut.ends_with(".pdf")) << "the extension stays";
  EXPECT_EQ(talkSessionUtil::getRecorderPath(*record(2, "k", "../r.amr")),
            platform::AppHome::caches() + "/Recorders/r.amr");
  EXPECT_EQ(talkSessionUtil::getFilePath(*record(4, "../t", "x.pdf")), folder_ + "/t")
      << "the token's path is dropped too";
  EXPECT_EQ(talkSessionUtil::getLongMsgPath(*record(7, "../k")),
            folder_ + "/" + foundation::StringUtil::getLongMsgNameByKey("../k"))
      << "the name the download keeps it under";
}

TEST_F(TalkSessionUtilTest, ReceivedFilesAreNamedWithTheBodysToken) {
  struct Case {
    const char* body;
    const char* fileName;
    const char* local;
    std::optional<std::string> ext;
  };
  for (const Case& k : {Case{"ab12_x", "report.pdf", "report_ab12.pdf", "pdf"},
                        Case{"ab12_x", "README", "README_ab12", std::nullopt},
                        Case{"t.k_1", "a.b.txt", "a.b_t.k", "txt"}, Case{"", "x.doc", "x_.doc", "doc"},
                        Case{"tok", "dot.", "dot_tok.", ""}}) {
    EXPECT_EQ(talkSessionUtil::getFileName(*record(4, k.body, k.fileName)), k.local) << k.body << " " << k.fileName;
    EXPECT_EQ(talkSessionUtil::getFileExt(*record(4, k.body, k.fileName)), k.ext) << k.fileName;
  }
}

TEST_F(TalkSessionUtilTest, PreparingARecordFindsItsFiles) {
  touch("p1.png");
  touch("smallp2.png");
  touch("l1.txt");
  touch("v.amr");
  touch("m.mp4");
  ASSERT_TRUE(platform::createFolder(platform::AppHome::caches() + "/Recorders").isOk());
  ASSERT_TRUE(platform::atomicWrite(platform::AppHome::caches() + "/Recorders/rec.amr", "x").isOk());
  struct Case {
    std::int32_t type;
    const char* body;
    const char* fileName;
    bool store::ConvRecord::*flag;
    bool exists;
    std::int32_t recordType = 0;
    std::int32_t msgFlag = 0;
  };
  for (const Case& k : {Case{1, "p1", "", &store::ConvRecord::isBigPicExist, true},
                        Case{1, "p1", "", &store::ConvRecord::isSmallPicExist, false},
                        Case{1, "p2", "", &store::ConvRecord::isSmallPicExist, true},
                        Case{1, "p2", "", &store::ConvRecord::isBigPicExist, false},
                        Case{1, "p1", "", &store::ConvRecord::isBigPicExist, true, 2, 1},
                        Case{1, "p1", "", &store::ConvRecord::isBigPicExist, true, 1, 0},
                        Case{7, "l1", "", &store::ConvRecord::isLongMsgExist, true},
                        Case{7, "l2", "", &store::ConvRecord::isLongMsgExist, false},
                        Case{2, "key", "v.amr", &store::ConvRecord::isAudioExist, true},
                        Case{2, "key", "rec.amr", &store::ConvRecord::isAudioExist, true},
                        Case{2, "key", "none.amr", &store::ConvRecord::isAudioExist, false},
                        Case{3, "key", "m.mp4", &store::ConvRecord::isVideoExist, true},
                        Case{3, "key", "n.mp4", &store::ConvRecord::isVideoExist, false}}) {
    auto r = record(k.type, k.body, k.fileName);
    r->recordType = k.recordType;
    r->msg_flag = k.msgFlag;
    (*r).*k.flag = !k.exists;  // a stale flag is replaced
    talkSessionUtil::setPropertyOfConvRecord(*r);
    EXPECT_EQ((*r).*k.flag, k.exists) << k.type << " " << k.body << " " << k.fileName << " " << k.recordType;
  }
}

TEST_F(TalkSessionUtilTest, AFilesDownloadStateFollowsTheDisk) {
  ASSERT_TRUE(platform::atomicWrite(folder_ + "/f_tok.pdf", "x").isOk());
  ASSERT_TRUE(platform::atomicWrite(foundation::StringUtil::newRcvFileTemPath() + "/12_g_tok.pdf.zip", "x").isOk());
  std::vector<std::int32_t> leftTheList;
  updateRenderHooks([&](RenderHooks& h) { h.removeRecordFromDownloadList = [&](std::int32_t id) { leftTheList.push_back(id); }; });
  for (const char* id : {"11", "12", "13", "14", "15"}) {
    ASSERT_TRUE(transfers().addOneFileDownloadRecord({{"download_id", id}, {"download_state", files::kDownloadFailed}}));
  }
  struct Case {
    std::int32_t msgId;
    const char* fileName;
    std::int32_t sendFlag;
    std::int32_t before;
    bool exists;
    std::int32_t downloadFlag;
    std::int32_t stored;  // the file assistant's record afterwards
  };
  for (const Case& k : {Case{11, "f.pdf", 1, 0, true, files::kDownloadOnDevice, files::kDownloadOnDevice},
                        // A partial file takes the stored state.
                        Case{12, "g.pdf", 1, 0, false, files::kDownloadFailed, files::kDownloadFailed},
                        // Expired on the server, nothing on the device.
                        Case{13, "h.pdf", 5, 0, false, files::kDownloadExpired, files::kDownloadFailed},
                        Case{14, "h.pdf", 1, 3, false, files::kDownloadNotOnDevice, files::kDownloadNotOnDevice},
                        Case{15, "../f_tok.pdf", 1, 0, false, files::kDownloadNotOnDevice, files::kDownloadNotOnDevice}}) {
    auto r = record(4, "tok_9", k.fileName);
    r->msgId = k.msgId;
    r->send_flag = k.sendFlag;
    r->download_flag = k.before;
    r->file_size = "2048";
    talkSessionUtil::setPropertyOfConvRecord(*r);
    EXPECT_EQ(r->isFileExists, k.exists) << k.msgId;
    EXPECT_EQ(r->download_flag, k.downloadFlag) << k.msgId;
    EXPECT_EQ(transfers().getDownloadFileWithUploadid(std::to_string(k.msgId)).download_state, k.stored) << k.msgId;
    EXPECT_EQ(r->fileNameAndSize, std::string(k.fileName) + "(2.00K)");
  }
  EXPECT_EQ(leftTheList, std::vector<std::int32_t>{11});
}

TEST_F(TalkSessionUtilTest, ATextIsLinkedOrCutIntoFacePieces) {
  struct Case {
    std::int32_t type;
    const char* body;
    bool link;
    bool facePieces;
    std::size_t pieces;
  };
  for (const Case& k : {Case{0, "ab[/wx]cd", false, true, 3}, Case{0, "[/wx]", false, true, 2},
                        Case{0, "ab[/wx", false, false, 0}, Case{0, "plain words", false, false, 0},
                        Case{0, "see www.example.com [/wx]", true, false, 0},
                        Case{0, "call 010-6552 8888 now", true, false, 0},
                        Case{52, "read www.example.com", true, false, 0}, Case{53, "a[/wx]b", false, true, 0},
                        Case{53, "a[/wx", false, false, 0}}) {
    auto r = record(k.type, k.body);
    r->isLinkText = !k.link;
    talkSessionUtil::setPropertyOfConvRecord(*r);
    EXPECT_EQ(r->isLinkText, k.link) << k.body;
    EXPECT_EQ(r->isTextPic, k.facePieces) << k.body;
    EXPECT_EQ(r->textMsgArray.size(), k.pieces) << k.body;
  }
}

TEST_F(TalkSessionUtilTest, JsonTextBodiesGetTheirModels) {
  const std::string badUtf8 = "\xC3\x28";
  struct Case {
    std::string body;
    const char* kind;  // "location", "cloud" or "" for plain text
    double lat = 0;
    double lon = 0;
    std::string text = {};  // address, or file name
  };
  for (const Case& k :
       {Case{R"({"type":"location","location":{"latitude":"31.25","longitude":"121.5","address":"外滩"}})",
             "location", 31.25, 121.5, "外滩"},
        Case{R"({"type":"location","location":{"latitude":39.9,"longitude":116.4,"address":"A)" + badUtf8 + R"("}})",
             "location", 39.9, 116.4, "A\xEF\xBF\xBD("},
        Case{R"({"type":"cloudFile","FileName":"plan.xlsx","FileUrl":"http://c/1","FileSize":"4096"})", "cloud", 0, 0,
             "plan.xlsx"},
        Case{"[1,2]", ""}, Case{R"({"type":"other"})", ""}, Case{"{\"type\":\"location\"", ""},
        Case{"plain " + badUtf8, ""}, Case{"42", ""}}) {
    auto r = record(0, k.body);
    talkSessionUtil::setPropertyOfConvRecord(*r);
    auto location = r->locationModel.object<LocationModel>();
    auto cloud = r->cloudFileModel.object<CloudFileModel>();
    EXPECT_EQ(location != nullptr, std::string(k.kind) == "location") << k.body;
    EXPECT_EQ(cloud != nullptr, std::string(k.kind) == "cloud") << k.body;
    if (location) {
      EXPECT_DOUBLE_EQ(location->lantitude, k.lat);
      EXPECT_DOUBLE_EQ(location->longtitude, k.lon);
      EXPECT_EQ(location->address, k.text);
    }
    if (cloud) {
      EXPECT_EQ(r->file_name, k.text);
      EXPECT_EQ(r->file_size, "4096");
      EXPECT_EQ(cloud->fileSize, 4096);
    }
    if (location || cloud) {
      EXPECT_FALSE(r->isLinkText || r->isTextPic) << "a modelled body is not laid out as text";
    }
  }
  const std::string appBody = R"({"app":"meeting"})";
  EXPECT_TRUE(talkSessionUtil::preProcessMettingAppMsg(*record(0, appBody)).has_value());
  EXPECT_TRUE(talkSessionUtil::preProcessredPacketMsg(*record(0, "[1,2]")).has_value());
  EXPECT_FALSE(talkSessionUtil::preProcessTextAppMsg(*record(0, "plain")).has_value());
}

TEST_F(TalkSessionUtilTest, RobotAnswersGetTheirModel) {
  const auto soap = [](const std::string& inner) {
    return "<soap:Body><robotResponse>" + inner + "</robotResponse></soap:Body>";
  };
  auto text = record(0, soap("<content>hello</content>"));
  talkSessionUtil::setPropertyOfConvRecord(*text);
  ASSERT_TRUE(text->robotModel);
  EXPECT_EQ(text->msg_body, "hello");
  EXPECT_TRUE(text->isLinkText);

  auto music = record(0, soap("<args>s.mp3</args><args>t</args><args>a</args><args>http://h/s.mp3</args>"
                              "<args>mp3</args><args>4M</args><name>musicmsg</name>"));
  talkSessionUtil::setPropertyOfConvRecord(*music);
  ASSERT_TRUE(music->isRobotFileMsg());
  EXPECT_EQ(music->file_name, "s.mp3");
  EXPECT_EQ(music->fileNameAndSize, "s.mp3(4M)");
  EXPECT_FALSE(music->isLinkText || music->isTextPic);

  // Not a robot answer, or one that does not parse: plain text.
  for (const char* body : {"<soap:Body><robotResponse>", "<b>hello</b> www.example.com"}) {
    auto plain = record(0, body);
    talkSessionUtil::setPropertyOfConvRecord(*plain);
    EXPECT_FALSE(plain->robotModel) << body;
    EXPECT_EQ(plain->msg_body, body);
  }
}

TEST_F(TalkSessionUtilTest, TheStoreDisplaysSearchHitsWithThesePreparationSteps) {
  installRecordPreparation();
  auto hit = record(0, R"({"type":"location","location":{"latitude":"1.5","longitude":2,"address":"here"}})");
  store::applyRobotAndTextSteps(*hit);
  store::setSearchDisplaySteps(nullptr);
  auto location = hit->locationModel.object<LocationModel>();
  ASSERT_TRUE(location);
  EXPECT_EQ(location->address, "here");
}

TEST_F(TalkSessionUtilTest, OnlyAReplyBodyGoesToTheReplyHook) {
  std::vector<std::string> parsed;
  RenderHooks hooks;
  hooks.parseReply = [&](store::ConvRecord&, const platform::Dictionary& json) {
    parsed.push_back(json["content"].stringValue());
  };
  setRenderHooks(hooks);
  struct Case {
    std::int32_t type;
    std::string body;
    bool modelled;
    bool expected;
  };
  const std::string reply = R"({"type":"replyTo","content":"ok"})";
  for (const Case& k : {Case{0, reply, false, true}, Case{0, "  " + reply, false, true}, Case{0, reply, true, false},
                        Case{1, reply, false, false}, Case{0, R"({"type":"location","location":{}})", false, false},
                        Case{0, "{not json", false, false}, Case{0, "plain", false, false}}) {
    parsed.clear();
    auto r = record(k.type, k.body);
    if (k.modelled) r->replyOneMsgModel = platform::Value(1);
    talkSessionUtil::preProcessTextMsg(*r);
    EXPECT_EQ(parsed, k.expected ? std::vector<std::string>{"ok"} : std::vector<std::string>{}) << k.body;
  }
}

TEST_F(TalkSessionUtilTest, APrivateRecordTakesTheRunningCountdown) {
  store::ConvRecord::setRaZevuConvTest([](const std::string& id) { return connection::private_chat::isRaZevuConv(id); });
  updateRenderHooks([](RenderHooks& h) { h.setRaZevuProperty = [](store::ConvRecord& r) { r.raZevuMsgLeftTime = 17; }; });
  for (const char* convId : {"m_2002", "2002"}) {
    auto r = record(0, "hi");
    r->conv_id = convId;
    r->tryCount = 3;
    talkSessionUtil::setPropertyOfConvRecord(*r);
    EXPECT_EQ(r->raZevuMsgLeftTime, std::string(convId) == "m_2002" ? 17 : 0) << convId;
    EXPECT_EQ(r->tryCount, 0);
  }
}

TEST_F(TalkSessionUtilTest, DurationsVideoLengthsAndUploadSizes) {
  struct Duration {
    std::int64_t seconds;
    const char* text;
  };
  for (const Duration& k : {Duration{3605, "01:00:05"}, Duration{65, "01:05"}, Duration{0, "00:00:00"},
                            Duration{90000, "01:00:00"}, Duration{3600, "01:00:00"}, Duration{59, "00:59"}}) {
    EXPECT_EQ(talkSessionUtil::lessSecondToDay(k.seconds), k.text) << k.seconds;
  }
  // A movie of 2.5 s (time scale 1000) lasts 2 whole seconds.
  const platform::Data movie = {0, 0, 0, 36, 'm', 'o', 'o', 'v', 0, 0, 0, 28, 'm', 'v', 'h', 'd', 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x03, 0xE8, 0, 0, 0x09, 0xC4};
  ASSERT_TRUE(platform::atomicWrite(folder_ + "/m.mp4", movie).isOk());
  EXPECT_EQ(talkSessionUtil::getVideoDuration(folder_ + "/m.mp4"), 2.0);
  EXPECT_EQ(talkSessionUtil::getVideoDuration(folder_ + "/none.mp4"), 0.0);

  platform::ScopedDeviceProfile screen(platform::DeviceProfile::iPhone6());  // 375 × 667
  struct Crop {
    platform::ui::Size picture;
    platform::ui::Size scaled;
  };
  for (const Crop& k : {Crop{{4000, 3000}, {375, 281.25}}, Crop{{300, 400}, {0, 0}}, Crop{{375, 300}, {0, 0}},
                        Crop{{1000, 2000}, {333.5, 667}}, Crop{{0, 0}, {0, 0}}}) {
    EXPECT_EQ(talkSessionUtil::getImageSizeAfterCropForUpload(k.picture), k.scaled) << k.picture.width;
    EXPECT_EQ(talkSessionUtil::getImageSizeAfterCropForSorbe(k.picture), k.scaled);
  }
}

TEST_F(TalkSessionUtilTest, ReceivedTextFilesBecomeUtf8OnlyWhenTheyAreGb18030) {
  const std::string chinese = "中文 text 文件";
  auto gb = platform::utf8ToGb18030(chinese);
  ASSERT_TRUE(gb.ok());
  const std::string bom = "\xEF\xBB\xBF" + chinese;
  const std::string utf16 = std::string("\xFF\xFE") + "a\0b\0", utf16Le(utf16.data(), 6);
  struct Case {
    std::string name;
    std::string stored;
    bool encrypted;
    std::string expected;
    bool switchOffAfter = false;  // encryption turned off after the file came
  };
  for (const Case& k : {Case{"gb.txt", *gb, false, chinese}, Case{"u8.txt", chinese, false, chinese},
                        Case{"bom.txt", bom, false, bom}, Case{"u16.txt", utf16Le, false, utf16Le},
                        Case{"enc.txt", *gb, true, chinese}, Case{"gb.doc", *gb, false, *gb},
                        Case{"sealed.txt", *gb, true, *gb, true}}) {
    foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(k.encrypted);
    auto r = record(4, "tok", k.name);
    const std::string path = talkSessionUtil::getFilePath(*r);
    ASSERT_TRUE(files::EncryptFileManege::saveFileWithPath(path, platform::Data(k.stored.begin(), k.stored.end())));
    const auto before = platform::readWholeFile(path);
    if (k.switchOffAfter) foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(false);
    talkSessionUtil::transferFile(*r);
    if (k.switchOffAfter) {
      EXPECT_EQ(platform::readWholeFile(path).value(), before.value()) << "the envelope is kept as it was";
      foundation::uVarloConfig::getConfig().setNeedFixSecurityGap(true);
    }
    auto raw = platform::readWholeFile(path);
    ASSERT_TRUE(raw.ok());
    EXPECT_EQ(files::EncryptFileManege::hasEnvelopeHeader(*raw), k.encrypted) << k.name;
    auto plain = files::EncryptFileManege::getDataWithPath(path);
    ASSERT_TRUE(plain) << k.name;
    EXPECT_EQ(std::string(plain->begin(), plain->end()), k.expected) << k.name;
    EXPECT_EQ(platform::listFolder(folder_)->size(), 1u) << "no file beside it";
    talkSessionUtil::delFileFromPath(path);
    EXPECT_FALSE(platform::pathExists(path));
  }
  talkSessionUtil::delFileFromPath(folder_ + "/missing.txt");  // ignored
}

}  // namespace
}  // namespace chat
