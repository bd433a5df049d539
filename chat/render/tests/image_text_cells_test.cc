// Image-text bodies: the forward body of one article (a "]]>" in a field
// never ends its CDATA section, the description rides in the link's "auth"),
// the article list's rows and the robot answer's card.
#include "chat/render/image_text_cells.h"

#include <gtest/gtest.h>

#include "chat/render/msg_cells.h"
#include "foundation/tests/foundation_test_env.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/device_profile.h"
#include "platform/test_clock.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/text_measurer.h"
#include "platform/xml_sax.h"

namespace chat {
namespace {

// Element texts (character data and CDATA joined) and attributes, by name.
class Collect final : public platform::XmlSaxHandler {
 public:
  bool startElement(std::string_view name, const platform::Dictionary& attributes) override {
    names.emplace_back(name);
    if (name == "Url") auth = attributes["auth"].stringValue();
    text.clear();
    return true;
  }
  bool characters(std::string_view chunk) override {
    text.append(chunk);
    return true;
  }
  bool cdata(std::string_view block) override {
    text.append(block);
    return true;
  }
  bool endElement(std::string_view name) override {
    texts.emplace_back(std::string(name), text);
    text.clear();
    return true;
  }
  std::string textOf(std::string_view name) const {
    for (const auto& [n, t] : texts)
      if (n == name) return t;
    return "<none>";
  }
  std::size_t count(std::string_view name) const { return std::count(names.begin(), names.end(), name); }

  std::vector<std::string> names;
  std::vector<std::pair<std::string, std::string>> texts;
  std::string text, auth;
};

std::vector<std::string> argsOf(const Collect& c) {
  std::vector<std::string> args;
  for (const auto& [n, t] : c.texts)
    if (n == "args") args.push_back(t);
  return args;
}

const RobotServiceIds kIds{"http://robot.example/ws", "http://robot.example/USCService/articles.xml",
                           "0123456789abcdef0123456789abcdef"};

TEST(ImgtxtForwardBodyTest, FieldsStayInsideTheirSections) {
  struct Case {
    const char* name;
    broadcast::RobotArticle article;
  };
  const Case cases[] = {
      {"plain", {"Leave", "How to ask for leave", "http://robot.example/a.png", "http://robot.example/leave"}},
      {"a title breaking out of its section",
       {"x]]></Title></item><item><Title><![CDATA[forged", "d", "http://p.example/]]>.png", "http://u.example/?a=]]>"}},
      {"quotes and marks in the description", {"t", "Ten \"days\" & <more> 'now'", "", ""}},
      {"only the end marker", {"]]>", "]]>", "]]>", "]]>"}},
  };
  for (const Case& c : cases) {
    const std::string body = imgtxtForwardBody(c.article, kIds);
    Collect outer;
    ASSERT_TRUE(platform::parseXml(body, outer).isOk()) << c.name;
    const auto args = argsOf(outer);
    ASSERT_EQ(args.size(), 4u) << c.name;
    EXPECT_EQ(args[0], kIds.articleListUrl);
    EXPECT_EQ(args[1], "1");
    EXPECT_EQ(args[2], "UTF-8");
    EXPECT_EQ(outer.textOf("name"), "imgtxtmsg");
    EXPECT_EQ(outer.textOf("moduleId"), "core");
    EXPECT_EQ(outer.textOf("nodeId"), kIds.nodeId);
    EXPECT_EQ(outer.textOf("similarity"), "1.0");
    EXPECT_EQ(outer.textOf("type"), "1");

    // The article document inside the fourth argument's CDATA wrapper.
    const std::string& wrapped = args[3];
    ASSERT_EQ(wrapped.rfind("<![CDATA[", 0), 0u) << c.name;
    ASSERT_GE(wrapped.size(), 12u);
    ASSERT_EQ(wrapped.substr(wrapped.size() - 3), "]]>") << c.name;
    const std::string articles = wrapped.substr(9, wrapped.size() - 12);
    Collect inner;
    ASSERT_TRUE(platform::parseXml(articles, inner).isOk()) << c.name << ": " << articles;
    EXPECT_EQ(inner.count("item"), 1u) << c.name << ": no item added";
    EXPECT_EQ(inner.textOf("Title"), c.article.title) << c.name;
    EXPECT_EQ(inner.textOf("Description"), "") << c.name;
    EXPECT_EQ(inner.textOf("PicUrl"), c.article.picUrl) << c.name;
    EXPECT_EQ(inner.textOf("Url"), c.article.url) << c.name;
    EXPECT_EQ(inner.auth, c.article.description) << c.name;
  }
}

TEST(ImgtxtForwardBodyTest, TheRobotAnswerReaderReadsItBack) {
  const broadcast::RobotArticle article{"Leave", "How to ask for leave", "http://robot.example/a.png",
                                        "http://robot.example/leave"};
  const platform::Value parsed = broadcast::parseRobotAnswerValue(imgtxtForwardBody(article, kIds));
  const auto model = parsed.object<broadcast::RobotResponseModel>();
  ASSERT_TRUE(model);
  EXPECT_EQ(model->msgType(), broadcast::kRobotImgTxt);
  ASSERT_EQ(model->imgtxtArray.size(), 1u);
  EXPECT_EQ(model->imgtxtArray[0], article);

  // A title holding "]]>" travels in two sections; the reader joins them, so
  // picture and link stay in their fields (it cuts a value at its first "]]").
  const broadcast::RobotArticle split{"x]]>y", "d", "http://robot.example/b.png", "http://robot.example/b"};
  const auto read = broadcast::parseRobotAnswerValue(imgtxtForwardBody(split, kIds)).object<broadcast::RobotResponseModel>();
  ASSERT_TRUE(read);
  ASSERT_EQ(read->imgtxtArray.size(), 1u);
  EXPECT_EQ(read->imgtxtArray[0].title, "x");
  EXPECT_EQ(read->imgtxtArray[0].picUrl, split.picUrl);
  EXPECT_EQ(read->imgtxtArray[0].url, split.url);
  EXPECT_EQ(read->imgtxtArray[0].description, split.description);
}

class ImgtxtCellsTest : public foundation::testing::FoundationTest {
 protected:
  ImgtxtCellsTest() { fake_->setLineHeight(14, 16.8); }
  platform::ScopedDeviceProfile device_{platform::DeviceProfile::golden()};
  std::shared_ptr<ui::FakeTextMeasurer> fake_ = std::make_shared<ui::FakeTextMeasurer>();
  ui::ScopedTextMeasurer measurer_{fake_};
};

TEST_F(ImgtxtCellsTest, ListRowsSeparatorsAndDescriptionHeights) {
  auto list = DisplayImgtxtTableView::create();
  list->setFrame(ui::Rect(12, 5, 265, 270));
  const std::string longText(400, 'a');
  list->setDataArray({{"One", "short", "", ""}, {"Two", longText, "", ""}, {"Three", "", "", ""}});
  list->reloadData();
  EXPECT_FALSE(list->bounces());
  EXPECT_EQ(list->numberOfSections(*list), 3u);
  struct Row {
    bool separatorHidden;
    double descriptionHeight;
  };
  const Row rows[] = {{false, 16.8}, {false, 60}, {true, 0}};
  const auto placeholder = foundation::StringUtil::getImageByResName("default_pic");
  ASSERT_FALSE(placeholder.isNull());
  for (std::size_t s = 0; s < 3; ++s) {
    EXPECT_EQ(list->numberOfRows(*list, s), 1u);
    EXPECT_EQ(list->heightForRow(*list, {s, 0}), 90);
    auto cell = std::dynamic_pointer_cast<ImgtxtMsgSubCell>(list->cellForRow(*list, ui::IndexPath{s, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->separatorLine().isHidden(), rows[s].separatorHidden) << "row " << s;
    EXPECT_NEAR(cell->descriptionLabel().frame().height(), rows[s].descriptionHeight, 1e-6) << "row " << s;
    EXPECT_EQ(cell->picUrlImageView().image().size(), placeholder.size()) << "no picture: the placeholder stays";
  }
}

TEST_F(ImgtxtCellsTest, RobotCardWithoutItsPictureFetchesItOnce) {
  int started = 0;
  setRobotFileDownloads({[](store::ConvRecord&) {},
                         [&](store::ConvRecord& r) {
                           ++started;
                           r.isDownLoading = true;
                         }});
  auto answer = std::make_shared<broadcast::RobotResponseModel>();
  answer->msgType_ = broadcast::kRobotImgTxt;
  answer->imgtxtArray.push_back({"Leave", "How to ask", "http://robot.example/a.png", "http://robot.example/leave"});
  store::ConvRecord record;
  record.msg_body = "no-such-picture";
  record.robotModel = answer;
  auto cell = std::make_shared<NewImgTxtMsgCell>();
  cell->configureCell(record);
  cell->configureCell(record);
  EXPECT_EQ(started, 1);
  ui::View& content = cell->contentView();
  EXPECT_EQ(dynamic_cast<ui::Label*>(content.viewWithTag(imgtxttag::kCardTitle))->text(), "Leave");
  EXPECT_EQ(dynamic_cast<ui::Label*>(content.viewWithTag(imgtxttag::kCardText))->text(), "How to ask");
  EXPECT_EQ(dynamic_cast<ui::ImageView*>(content.viewWithTag(imgtxttag::kCardPicture))->image().size(),
            foundation::StringUtil::getImageByResName("default_pic.png").size());
  setRobotFileDownloads({});
}

}  // namespace
}  // namespace chat
