// The clerk's new-product report in a window against the peer's store API
// over loopback, on the test clock: the photos' text, the two report kinds
// with their fields, the category drop-down and the brand picker's pages
// and searches, and what the form shows or stops on the way.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/crypto.h"
#include "platform/media/capture_devices.h"
#include "platform/media/ui/image_picker.h"
#include "platform/ui/alert.h"
#include "platform/ui/snapshot.h"
#include "subapps/business/storetasks/clerk/brand_picker.h"
#include "subapps/business/storetasks/clerk/new_product_records.h"
#include "subapps/business/storetasks/clerk/new_product_report.h"
#include "subapps/business/storetasks/tests/store_screen_test.h"

namespace business {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;
using platform::Dictionary;
using platform::Value;
using Form = VeskStore_NewProductInformationAeraViewController;

// These paths serve both to look up what the peer received, through sent(), and to replace an
// answer, through setHandler.
constexpr char kSubModels[] = "newModelsReport/subModelsReport";
constexpr char kSubCategory[] = "newCategoryReport/subNewCategoryReport";
constexpr char kBrands[] = "goodsApp/findGoodsBrands";
constexpr char kGoldens[] = "subapps/business/storetasks/clerk/tests/goldens/";

// A picture whose pixels differ, so its text is its own.
ui::Image stripes(int width, int height) {
  // Widened before the multiplication, so the pixel count is not computed in int.
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    // Squares of 8 pixels in two colours: (8, 0) gives (1 + 0) % 2 = 1, the first colour, and (8,
    // 8) gives 2 % 2 = 0, the second.
    for (int x = 0; x < width; ++x) pixels[y * width + x] = ((x / 8 + y / 8) % 2) ? 0xFFE65100u : 0xFF028BE6u;
  }
  return ui::Image::fromPixels(width, height, std::move(pixels));
}

// Drives the real form through its sheet and picker. The picker's script and the device list are
// shared by the whole process, so the fixture clears them around each test.
class NewProductReportTest : public testing::StoreScreenTest {
 protected:
  void SetUp() override {
    StoreScreenTest::SetUp();
    // Answers queued by an earlier test would otherwise be handed to this one's first picker.
    media::ImagePickerController::resetForTesting();
  }
  void TearDown() override {
    StoreScreenTest::TearDown();
    media::ImagePickerController::resetForTesting();
    // EitherCameraTakesThePhoto changes the shared camera list; without this reset its last
    // setting, no camera at all, would reach the tests after it.
    media::MediaDevices::shared().resetForTesting();
  }
  // The choice's row, and the form it pushes.
  Form* form(std::size_t row) {
    // Row 0 leads to the new-category form and row 1 to the new-model form. The result is a plain
    // pointer to a screen held by the navigation stack, null if another screen is on top; a test
    // that pops the form and still reads it must take a shared pointer first.
    auto choice = std::make_shared<VeskStore_NewProductCallViewController>();
    nav_->pushViewController(choice, false);
    driver_.waitForAnimations();
    choice->didSelectRow(choice->tableView(), {0, row});
    driver_.waitForAnimations();
    return dynamic_cast<Form*>(nav_->topViewController());
  }
  // The library's picture for the button `index`, through its sheet.
  bool pick(Form& f, int index, const ui::Image& picture) {
    // Queued before the sheet's button is pressed, since the picker which that button opens takes
    // its answer from the script.
    media::ImagePickerController::script().push(media::PickerAnswer::pickPicture(picture, picture));
    f.choosePicture(Form::kFirstPictureTag + index);
    if (!driver_.pressDialogButton("从手机相册选择")) return false;
    // The width is the sign that the new picture has arrived, so a replacement needs a width other
    // than the photo it replaces, as 88 after 80 below. The second condition waits for the picker
    // to close, leaving the form free for the next tap.
    return until([&] { return f.image(index).pixelWidth() == picture.pixelWidth() && !nav_->presentedViewController(); });
  }
  void pickAll(Form& f) {
    // Widths 160, 168 and 176 give each button a photo with a text of its own, so a test can tell
    // which one went into which field. A failed ASSERT leaves only this helper; the calling test
    // goes on.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(pick(f, i, stripes(160 + 8 * i, 80)));
  }
};

// ---- The photos' text ----

TEST(NewProductPhotoTextTest, AnEighthOfThePictureAsPngInLinesOf64) {
  // Both sides shrink by eight: 800 / 8 = 100 and 600 / 8 = 75.
  const auto text = newProductPhotoText(ui::Image::blank(800, 600));
  ASSERT_TRUE(text.has_value());
  const auto bytes = platform::base64Decode(*text);
  ASSERT_TRUE(bytes.ok());
  const auto small = ui::Image::decode(std::span<const std::uint8_t>(*bytes));
  ASSERT_TRUE(small.ok());
  EXPECT_EQ(ui::Image::sniffFormat(*bytes), ui::ImageFormat::Png);
  EXPECT_EQ(small->pixelWidth(), 100);
  EXPECT_EQ(small->pixelHeight(), 75);
  // A picture's text as the report sends it, to the character.
  const auto striped = newProductPhotoText(stripes(128, 64));
  ASSERT_TRUE(striped.has_value());
  // Compared with a stored file, so a change in scaling, PNG encoding or line breaking shows up
  // here even when the text still decodes to a good picture.
  const auto golden = ui::checkTextGolden(*striped, std::string(kGoldens) + "new-product-photo.txt");
  EXPECT_TRUE(golden.passed) << golden.message;
  // `start` moves past each two-character line break, so after the loop it stands at the last
  // line, the one with no break behind it. The loop holds every line before that to exactly 64
  // characters.
  std::size_t start = 0, lines = 0;
  for (std::size_t end; (end = striped->find("\r\n", start)) != std::string::npos; start = end + 2, ++lines) {
    EXPECT_EQ(end - start, 64u);
  }
  // With no break found the loop's checks would not have run at all, so at least one is required.
  EXPECT_GT(lines, 0u);
  // The remainder may be shorter than 64 but not longer, and the next check rules out a bare line
  // feed in it.
  EXPECT_LE(striped->size() - start, 64u);
  EXPECT_EQ(striped->find('\n', start), std::string::npos);
  // Nothing to send for no picture.
  EXPECT_FALSE(newProductPhotoText(ui::Image()).has_value());
}

// ---- The reports ----

TEST_F(NewProductReportTest, TwoPhotosSendNothing) {
  Form* f = form(0);
  ASSERT_NE(f, nullptr);
  // Buttons 0 and 2 are filled and 1 stays empty, so the gap lies in the middle and not at the
  // end.
  ASSERT_TRUE(pick(*f, 0, stripes(80, 80)));
  ASSERT_TRUE(pick(*f, 2, stripes(96, 80)));
  // The second pick replaced only its own button's photo.
  ASSERT_TRUE(pick(*f, 0, stripes(88, 80)));
  EXPECT_EQ(f->image(0).pixelWidth(), 88);
  EXPECT_TRUE(f->image(1).isNull());
  EXPECT_EQ(f->pictureButton(0).imageForState(ui::kControlStateNormal).pixelWidth(), 88);
  ASSERT_TRUE(driver_.tap(f->submitButton()));
  // Gives a wrongly sent report time to reach the peer; checking straight after the tap could pass
  // too early.
  platform::VirtualTime::advance(1);
  driver_.settle();
  EXPECT_TRUE(sent(kSubCategory).empty());
  EXPECT_EQ(f->runningRequests(), 0u);
}

TEST_F(NewProductReportTest, ANewCategorySendsItsTextsPhotosAndAnEmptyReporterAndNoBrand) {
  Form* f = form(0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(f->brandButton(), nullptr);
  EXPECT_FALSE(shows("新品品牌:"));
  EXPECT_TRUE(shows("新品类信息录入"));
  // The container and the submit button answer to tags of their own.
  EXPECT_EQ(f->view()->viewWithTag(Form::kContainerTag)->className(), std::string("UIView"));
  // Compares addresses: the tag must lead to the submit button itself, not to the container or
  // another view.
  EXPECT_EQ(f->view()->viewWithTag(Form::kSubmitTag), &f->submitButton());
  pickAll(*f);
  f->typeField()->setText("扫地机器人");
  f->modelField().setText("S7");
  f->distributeView().setText("自动回充");
  f->dealerField().setText("南京石头");
  ASSERT_TRUE(driver_.tap(f->submitButton()));
  // The form may be released once it is popped. From here on `f` is no longer read, and the checks
  // use what the peer recorded.
  ASSERT_TRUE(until([&] { return nav_->topViewController() != f; }));
  EXPECT_TRUE(shows("成功"));
  ASSERT_EQ(sent(kSubCategory).size(), 1u);
  const Dictionary p = sent(kSubCategory)[0];
  EXPECT_EQ(p.stringForKey("categoryDesc"), "扫地机器人");
  EXPECT_EQ(p.stringForKey("modelDesc"), "S7");
  EXPECT_EQ(p.stringForKey("mainDesc"), "自动回充");
  EXPECT_EQ(p.stringForKey("dealer"), "南京石头");
  // The type check shows that the key is present and holds text; the comparison after it pins that
  // text as empty.
  ASSERT_TRUE(p["reportEmId"].isString());
  EXPECT_EQ(p.stringForKey("reportEmId"), "");
  // These keys must be absent, not merely empty, which is why contains is asked.
  EXPECT_FALSE(p.contains("brandCode"));
  EXPECT_FALSE(p.contains("brandName"));
  EXPECT_FALSE(p.contains("categoryCode"));
  // Field numbers start at 1 and button indexes at 0: Img2 is button 1, whose picture pickAll made
  // 160 + 8 * 1 = 168 wide.
  EXPECT_EQ(p.stringForKey("newCategoryImg2"), *newProductPhotoText(stripes(168, 80)));
  ASSERT_EQ(peer_.tasks().productsClerk().reports().size(), 1u);
  const Dictionary r = peer_.tasks().productsClerk().reports()[0];
  // The request carried an empty reporter, so this name was filled in on the peer's side.
  EXPECT_EQ(r.stringForKey("reportEmPName"), "李明");
  EXPECT_EQ(r.stringForKey("newCategoryImg3"), p.stringForKey("newCategoryImg3"));
  // It waits among the manager's reports with its pictures as sent.
  const auto waiting = peer_.tasks().products().reports();
  ASSERT_FALSE(waiting.empty());
  EXPECT_EQ(waiting.back().stringForKey("modelDesc"), "S7");
  EXPECT_EQ(waiting.back().stringForKey("newCategoryImg1"), p.stringForKey("newCategoryImg1"));
  EXPECT_TRUE(peer_.tasks().productsClerk().violations().empty());
}

TEST_F(NewProductReportTest, ANewModelNeedsACategoryFromTheListAndSendsItsBrand) {
  Form* f = form(1);
  ASSERT_NE(f, nullptr);
  ASSERT_NE(f->chooseButton(), nullptr);
  EXPECT_EQ(f->typeField(), nullptr);
  // Taken before any photo or text goes in, so the stored tree describes the untouched form.
  const auto look = ui::checkTextGolden(ui::UIDriver::dumpTree(*f->view()), std::string(kGoldens) + "new-model-form.txt");
  EXPECT_TRUE(look.passed) << look.message;
  // With all three photos in place the category is what holds the report back, and the refusal
  // below can only be about that.
  pickAll(*f);
  ASSERT_TRUE(driver_.tap(f->submitButton()));
  ASSERT_TRUE(until([&] { return shows("请选择品类"); }));
  EXPECT_TRUE(sent(kSubModels).empty());
  // Lets the notice run out before the next tap.
  platform::VirtualTime::advance(1.5);
  driver_.settle();
  // Asked twice, the categories are listed once each, the codes as text.
  for (int i = 0; i < 2; ++i) {
    ASSERT_TRUE(driver_.tap(*f->chooseButton()));
    // On the second pass a drop-down from the first may still be showing, so the rising request
    // count is what proves that the server was asked again.
    ASSERT_TRUE(until([&] { return sent("newModelsReport/initModelsReport").size() == static_cast<std::size_t>(i + 1) &&
                                   f->dropDown() != nullptr; }));
  }
  EXPECT_EQ(f->typeArray(), (std::vector<std::string>{"彩电", "空调", "冰洗"}));
  EXPECT_EQ(f->typeDictonary()["空调"], Value("1002"));
  EXPECT_EQ(f->dropDown()->frame(), ui::Rect(85, 37, 290, 150));
  // Row 1 is the second entry of typeArray, "空调". Its code 1002 is looked up by that name and goes
  // out as categoryCode below.
  f->didSelectRow(*f->dropDown(), {0, 1});
  EXPECT_EQ(f->dropDown(), nullptr);
  EXPECT_EQ(f->chooseButton()->titleForState(ui::kControlStateNormal), "空调");
  // The brand from the picker's second page.
  ASSERT_TRUE(driver_.tap(*f->brandButton()));
  driver_.waitForAnimations();
  auto* picker = dynamic_cast<VeskStore_ChooseClassifyViewController*>(nav_->topViewController());
  ASSERT_NE(picker, nullptr);
  ASSERT_TRUE(until([&] { return picker->dataArray().size() == 20; }));
  // Rows count from zero, so row 3 is the fourth brand, B04. The tap both hands the record to the
  // form and closes the picker.
  picker->didSelectRow(*picker->tableView(), {0, 3});
  driver_.waitForAnimations();
  ASSERT_EQ(nav_->topViewController(), f);
  EXPECT_EQ(f->brandName(), "海信");
  EXPECT_EQ(f->brandCode(), "B04");
  EXPECT_EQ(f->brandButton()->titleForState(ui::kControlStateNormal), "海信");
  f->modelField().setText("65E8");
  ASSERT_TRUE(driver_.tap(f->submitButton()));
  ASSERT_TRUE(until([&] { return nav_->topViewController() != f; }));
  ASSERT_EQ(sent(kSubModels).size(), 1u);
  const Dictionary p = sent(kSubModels)[0];
  EXPECT_EQ(p.stringForKey("categoryDesc"), "空调");
  EXPECT_EQ(p.stringForKey("categoryCode"), "1002");
  EXPECT_EQ(p.stringForKey("brandCode"), "B04");
  EXPECT_EQ(p.stringForKey("brandName"), "海信");
  EXPECT_EQ(p.stringForKey("mainDesc"), "");
  // The two kinds differ here: a new category sends this key with an empty text, a new model
  // leaves it out.
  EXPECT_FALSE(p.contains("reportEmId"));
  EXPECT_EQ(peer_.tasks().productsClerk().reports().size(), 1u);
}

TEST_F(NewProductReportTest, ARefusalShowsItsMessageAndTheFormStays) {
  // The first reply carries an error_msg beside a "success" result, and the message must win. The
  // second has no message, so the shown text comes from the code 11011.
  const struct {
    Value reply;
    const char* shown;
  } cases[] = {{Value(Dictionary{{"error_msg", Value("品类已存在")}, {"result", Value("success")}}), "品类已存在"},
               {Value(Dictionary{{"error_code", Value(11011)}}), "您查找的商品不存在"}};
  Form* f = form(0);
  ASSERT_NE(f, nullptr);
  pickAll(*f);
  // Both cases use one form. The second submit can only be sent if the photos survived the first
  // refusal.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    // The reply is copied into the handler, which stays installed in the peer after this pass of
    // the loop.
    peer_.api().setHandler(kSubCategory, [reply = c.reply](const testpeer::PeerStoreApi::Request&) { return reply; });
    ASSERT_TRUE(driver_.tap(f->submitButton()));
    ASSERT_TRUE(until([&] { return shows(c.shown); }));
    EXPECT_EQ(nav_->topViewController(), f);
    platform::VirtualTime::advance(1.5);
  }
}

TEST_F(NewProductReportTest, OneReportAtATimeAndClosingTheFormStopsIt) {
  Form* f = form(0);
  ASSERT_NE(f, nullptr);
  pickAll(*f);
  // The peer takes the request but does not answer, so the report stays running for as long as the
  // test needs.
  peer_.api().setMode(testpeer::PeerStoreApi::Mode::Stall);
  ASSERT_TRUE(driver_.tap(f->submitButton()));
  ASSERT_TRUE(until([&] { return sent(kSubCategory).size() == 1; }));
  EXPECT_EQ(f->runningRequests(), 1u);
  // A second submit while the report is on its way (a new model's goes
  // without the spinner over the form) files nothing more.
  f->submit();
  // A condition that never holds makes this run its full span, time enough for a second report to
  // show up.
  platform::VirtualTime::runUntil([] { return false; }, 1);
  EXPECT_EQ(sent(kSubCategory).size(), 1u);
  EXPECT_EQ(f->runningRequests(), 1u);
  // Popping drops the stack's hold on the form; this pointer keeps `f` valid for the count read
  // after it.
  const auto kept = f->sharedAs<Form>();
  nav_->popViewController(false);
  driver_.waitForAnimations();
  EXPECT_EQ(f->runningRequests(), 0u);
  // Past the time-out nothing is told about the stopped report.
  platform::VirtualTime::advance(25);
  driver_.settle();
  EXPECT_FALSE(shows(kTimedOut));
  EXPECT_FALSE(shows(kLoadFailed));
}

TEST_F(NewProductReportTest, EitherCameraTakesThePhoto) {
  // The rear camera is used when there is one, the front one when it is alone, and with neither no
  // picker opens.
  const struct {
    bool rear, front;
    bool opens;
  } cases[] = {{true, false, true}, {false, true, true}, {false, false, false}};
  Form* f = form(0);
  ASSERT_NE(f, nullptr);
  for (const auto& c : cases) {
    // Names the case in a failure: 2 for rear, 1 for front, 0 for none.
    SCOPED_TRACE(c.rear * 2 + c.front);
    media::MediaDevices::shared().setCameraDevices(c.rear, c.front);
    // Tag 11 is kFirstPictureTag + 1, so the photo lands in image(1).
    f->choosePicture(11);
    ASSERT_TRUE(driver_.pressDialogButton("拍照"));
    driver_.waitForAnimations();
    auto* picker = dynamic_cast<media::ImagePickerController*>(nav_->presentedViewController());
    EXPECT_EQ(picker != nullptr, c.opens);
    if (!picker) continue;
    EXPECT_EQ(picker->sourceType(), media::PickerSourceType::Camera);
    EXPECT_EQ(picker->cameraDevice(), c.rear ? media::CameraDevice::Rear : media::CameraDevice::Front);
    EXPECT_TRUE(picker->allowsEditing());
    // Answered by hand rather than through the script, so that the picker stays open while its
    // source, device and editing flag are read.
    picker->deliver(media::PickerAnswer::pickPicture(stripes(40, 40)));
    ASSERT_TRUE(until([&] { return !nav_->presentedViewController(); }));
    EXPECT_FALSE(f->image(1).isNull());
  }
}

// ---- The brand picker ----

TEST_F(NewProductReportTest, BrandsComeTwentyAPageADragAppendsASearchReplacesFromTheStart) {
  auto picker = std::make_shared<VeskStore_ChooseClassifyViewController>();
  nav_->pushViewController(picker, false);
  driver_.waitForAnimations();
  ASSERT_TRUE(until([&] { return picker->dataArray().size() == 20; }));
  EXPECT_TRUE(shows("选择品牌"));
  EXPECT_EQ(sent(kBrands)[0].stringForKey("currentItemNo"), "0");
  EXPECT_EQ(sent(kBrands)[0].stringForKey("loadCount"), "20");
  ASSERT_TRUE(sent(kBrands)[0]["cnText"].isString());
  EXPECT_EQ(sent(kBrands)[0].stringForKey("cnText"), "");
  // A drag past the end asks for the rows after those listed and appends.
  auto& table = *picker->tableView();
  // The offset below is worked out from contentSize, which has to cover the 20 new rows first.
  table.layoutIfNeeded();
  // Content height less visible height is the offset at the very end, and 60 more pulls past it:
  // with 1000 and 600 the end is 400 and the offset 460.
  table.setContentOffset({0, table.contentSize().height - table.bounds().height() + 60});
  // Setting the offset in code is not a drag, so the end of one is reported by hand.
  picker->scrollViewDidEndDragging(table, false);
  // The second page is short: 20 listed plus 5 make 25.
  ASSERT_TRUE(until([&] { return picker->dataArray().size() == 25; }));
  EXPECT_EQ(sent(kBrands)[1].stringForKey("currentItemNo"), "20");
  // Pages that have come in leave the screen's running requests.
  EXPECT_TRUE(picker->requestArray().empty());
  // A search asks from "0" and replaces; the cancel lists all again.
  picker->searchBar().setText("海");
  picker->searchButtonClicked(picker->searchBar());
  ASSERT_TRUE(until([&] { return picker->dataArray().size() == 2; }));
  // sent() keeps the order of asking: 0 is the first page, 1 the drag, 2 this search and 3 the
  // cancel. The start goes back to "0" although 25 rows were listed.
  EXPECT_EQ(sent(kBrands)[2].stringForKey("currentItemNo"), "0");
  EXPECT_EQ(sent(kBrands)[2].stringForKey("cnText"), "海");
  EXPECT_EQ(picker->dataArray()[1]["keyName"], Value("海信"));
  EXPECT_FALSE(picker->isSearching());
  picker->cancelButtonClicked(picker->searchBar());
  ASSERT_TRUE(until([&] { return picker->dataArray().size() == 20; }));
  EXPECT_EQ(sent(kBrands)[3].stringForKey("cnText"), "");
  EXPECT_EQ(sent(kBrands)[3].stringForKey("currentItemNo"), "0");
  EXPECT_TRUE(picker->requestArray().empty());
  // Without a callback a tap leaves the picker open.
  picker->didSelectRow(table, {0, 0});
  driver_.waitForAnimations();
  EXPECT_EQ(nav_->topViewController(), picker.get());
  EXPECT_TRUE(peer_.tasks().productsClerk().violations().empty());
}

}  // namespace
}  // namespace business
