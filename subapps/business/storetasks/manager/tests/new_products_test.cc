// The new-product reports to handle in a window against the peer's store API
// over loopback, on the test clock: the list with its highlighted rows and
// reasons, a reply without reports, one report's pictures (decoded leniently,
// tappable only when all three came), and the import and decline answers
// with the pop back half a second after "操作成功"; a clerk's report reaching
// the list with its pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "platform/crypto.h"
#include "platform/media/ui/image_picker.h"
#include "platform/ui/snapshot.h"
#include "subapps/business/storetasks/clerk/new_product_report.h"
#include "subapps/business/storetasks/manager/new_products.h"
#include "subapps/business/storetasks/manager/picture_view.h"
#include "subapps/business/storetasks/manager/shortage_goods.h"
#include "subapps/business/storetasks/tests/store_screen_test.h"

namespace business {
namespace {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

constexpr char kListOp[] = "newCategoryHandle/initNewCategoryHandle";
constexpr char kPicturesOp[] = "newCategoryHandle/initImgHandle";
constexpr char kHandleOp[] = "newCategoryHandle/subNewCategoryHandle";

// Fixture around the peer's three starting reports. list() and open() return null when the
// expected screen or reply does not come, so callers assert on the pointer before they use it.
class NewProductsTest : public testing::StoreScreenTest {
 protected:
  void TearDown() override {
    StoreScreenTest::TearDown();
    platform::media::ImagePickerController::resetForTesting();
    // The streamed front() is evaluated just when the expectation fails, so it is not called on an
    // empty container.
    EXPECT_TRUE(products().violations().empty()) << products().violations().front();
  }
  testpeer::PeerStoreProducts& products() { return peer_.tasks().products(); }
  // The list, loaded with `rows` reports.
  VeskBusiness_NewProductViewController* list(std::size_t rows) {
    nav_->pushViewController(std::make_shared<VeskBusiness_NewProductViewController>(), false);
    auto* l = top<VeskBusiness_NewProductViewController>();
    // The row count is the sign that the reply has been taken in. Tests pass 3 for the peer's own
    // reports and 4 once a clerk has added one.
    if (l && !until([&] { return l->dataArray().size() == rows; })) return nullptr;
    return l;
  }
  // The list's row opened, its pictures' reply in.
  VeskBusiness_NewProductDetailViewController* open(VeskBusiness_NewProductViewController& l, std::size_t row) {
    // sent() also holds the requests of reports opened earlier, so the wait compares with the
    // count before this row. An empty requestArray() then tells that the reply was handled and not
    // merely that the request left.
    const std::size_t asked = sent(kPicturesOp).size();
    l.didSelectRow(*l.tableView(), {0, row});
    auto* d = top<VeskBusiness_NewProductDetailViewController>();
    if (d && !until([&] { return sent(kPicturesOp).size() == asked + 1 && d->requestArray().empty(); })) return nullptr;
    driver_.settle();
    return d;
  }
  std::string fixturePicture(int n) {
    // n runs from 1 to 3, like the keys newCategoryImg1 to newCategoryImg3, while the detail's
    // pictureView() counts from 0.
    return products().reports().front().stringForKey("newCategoryImg" + std::to_string(n));
  }
};

TEST(NewProductRecords, AReasonCodeFollowsTheMapExactly) {
  ShortageReasons reasons;
  mergeNotImportReasons(reasons, Value(Dictionary{{"reasons", Value(platform::Array{
      Value(Dictionary{{"notImportCode", Value("01")}, {"notImportDesc", Value("市场需求不足")}}),
      Value(Dictionary{{"notImportCode", Value("02")}, {"notImportDesc", Value("价格无竞争力")}}),
      Value(Dictionary{{"notImportCode", Value("09")}, {"notImportDesc", Value("市场需求不足")}})})}}));
  // A reply without reasons leaves the map as it was.
  mergeNotImportReasons(reasons, Value(Dictionary{{"newCategorys", Value(platform::Array{})}}));
  // Three entries give two names: "09" has the same description as "01" and replaces its code,
  // which the first case below relies on.
  ASSERT_EQ(reasons.names.size(), 2u);
  const Dictionary report{{"id", Value("NP1")}, {"categoryormodel", Value("NM1")}};
  // With a map, a description that matches exactly gives its code, and other text, the empty one
  // included, gives "-1"; one extra "!" is enough to miss. Without a map the code is empty even
  // for a known description.
  const struct {
    const char* text;
    bool withMap;
    const char* code;
  } cases[] = {{"市场需求不足", true, "09"}, {"价格无竞争力", true, "02"}, {"价格无竞争力!", true, "-1"},
               {"自己写的原因", true, "-1"},  {"", true, "-1"},              {"价格无竞争力", false, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    const StoreTaskCall call = declineNewProductCall(report, c.withMap ? &reasons : nullptr, c.text);
    EXPECT_EQ(call.valueOf("notImportCode"), c.code);
    EXPECT_EQ(call.valueOf("notImportDesc"), c.text);
    EXPECT_EQ(call.valueOf("isImport"), "N");
    EXPECT_EQ(call.valueOf("categoryormodel"), "NM1");
    // The report's "NP1" is not carried into the decline, which names the report by
    // categoryormodel. The pictures request below sends both.
    EXPECT_EQ(call.valueOf("id"), "");
  }
  const StoreTaskCall pictures = initImgHandleCall(report);
  // Comparing vectors checks the order of the keys as well as their presence.
  EXPECT_EQ(pictures.keys, (std::vector<std::string>{"id", "categoryormodel", "accesstoken"}));
}

TEST_F(NewProductsTest, PicturesDecodeSkippingStrayCharactersAndNeedAllThreeKeys) {
  std::string noisy = fixturePicture(1);
  // Stray characters go in at 10, 47, 84 and so on through the whole text, and the picture must
  // still come out at its full 120 by 90.
  for (std::size_t i = 10; i < noisy.size(); i += 37) noisy.insert(i, "*# ");
  const auto pictures = newProductPictures(Dictionary{{"newCategoryImg1", Value(noisy)},
                                                      {"newCategoryImg2", Value(fixturePicture(2))},
                                                      {"newCategoryImg3", Value("no picture")}});
  // A key that is present but holds no picture gives a null image in its own slot and leaves the
  // other two usable. A key that is absent, as in the last check, gives no pictures at all.
  ASSERT_TRUE(pictures.has_value());
  EXPECT_EQ((*pictures)[0].size().width, 120);
  EXPECT_EQ((*pictures)[0].size().height, 90);
  EXPECT_EQ((*pictures)[0].name(), "newCategoryImg1");
  EXPECT_FALSE((*pictures)[1].isNull());
  EXPECT_TRUE((*pictures)[2].isNull());
  EXPECT_FALSE(newProductPictures(Dictionary{{"newCategoryImg1", Value(noisy)},
                                             {"newCategoryImg2", Value(fixturePicture(2))}})
                   .has_value());
}

TEST_F(NewProductsTest, TheListShowsTheReportsHighlightedOnlyWhereMarked) {
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  const Dictionary call = sent(kListOp).front();
  EXPECT_EQ(call.stringForKey("jkId"), "storefeedback3003");
  EXPECT_EQ(call.stringForKey("mkId"), "sapfeedback_3003");
  for (const char* text : {"新品信息", "提报人", "新品类型", "新品型号", "经销商", "王芳", "冰箱", "BCD-520WDPZU1",
                           "南京海尔商贸"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  // The list keeps the reasons after its load, and the decline popup offers them later.
  EXPECT_EQ(l->reasons().names.size(), 3u);
  auto* first = dynamic_cast<VeskBusiness_OutStoreDetailCell*>(l->tableView()->cellForRow({0, 0}));
  auto* second = dynamic_cast<VeskBusiness_OutStoreDetailCell*>(l->tableView()->cellForRow({0, 1}));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(first->backgroundColor(), kChainOrange);
  EXPECT_EQ(second->backgroundColor(), ui::Color::whiteColor());
  // The highlighted row's cell drawn again for a plain report.
  l->dataArray() = platform::Array{Value(Dictionary{{"reportEmPName", Value("赵敏")}, {"showColor", Value("0")}})};
  // The data is swapped in place without a request, so this redraw alone has to bring the white
  // back. A cell that set its colour just for marked reports would keep the orange of the earlier
  // row.
  l->tableView()->reloadData();
  driver_.settle();
  auto* reused = dynamic_cast<VeskBusiness_OutStoreDetailCell*>(l->tableView()->cellForRow({0, 0}));
  ASSERT_NE(reused, nullptr);
  EXPECT_EQ(reused->statusLabel().text(), "赵敏");
  EXPECT_EQ(reused->backgroundColor(), ui::Color::whiteColor());
}

TEST_F(NewProductsTest, AReplyWithOnlyAResultEmptiesTheListAndStays) {
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  // This reply has neither reports nor reasons. Missing reports empty the list, while the three
  // reasons stay, since a merge without a reasons key leaves the map alone.
  peer_.api().setHandler(kListOp, [](const testpeer::PeerStoreApi::Request&) {
    return Value(Dictionary{{"result", Value("success")}});
  });
  l->load();
  ASSERT_TRUE(until([&] { return l->dataArray().empty(); }));
  // Two seconds outlast the one-second delay after which an expired login closes the flow, so a
  // closing set off by mistake would show up here.
  platform::VirtualTime::advance(2);
  EXPECT_EQ(top<VeskBusiness_NewProductViewController>(), l);
  EXPECT_NE(root_->presentedViewController(), nullptr);
  EXPECT_EQ(l->reasons().names.size(), 3u);
}

TEST_F(NewProductsTest, AnExpiredLoginKeepsTheListAndClosesAfterASecond) {
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  peer_.api().setHandler(kListOp, [](const testpeer::PeerStoreApi::Request&) {
    return Value(Dictionary{{"error_code", Value(6001)}});
  });
  l->load();
  ASSERT_TRUE(until([&] { return shows("您的登录已失效，请重新登录"); }));
  // Unlike the reply that has just a result, an expired login leaves the rows on screen while the
  // message is up.
  EXPECT_EQ(l->dataArray().size(), 3u);
  EXPECT_NE(root_->presentedViewController(), nullptr);
  platform::VirtualTime::advance(1.5);
  // Advancing the clock starts the closing; its animation has to end before the presented
  // controller is gone.
  driver_.waitForAnimations();
  EXPECT_EQ(root_->presentedViewController(), nullptr);
}

TEST_F(NewProductsTest, TheListAndTheHandlingKeepTheirLook) {
  const std::string folder = "subapps/business/storetasks/manager/tests/goldens/";
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  // The dump records the view tree as it stands, so pending layout and animations have to finish
  // first or the text would vary between runs.
  driver_.settle();
  auto golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*l->view()), folder + "new-product-reports.txt");
  EXPECT_TRUE(golden.passed) << golden.message;
  auto* d = open(*l, 0);
  ASSERT_NE(d, nullptr);
  golden = ui::checkTextGolden(ui::UIDriver::dumpTree(*d->view()), folder + "new-product-handling.txt");
  EXPECT_TRUE(golden.passed) << golden.message;
}

TEST_F(NewProductsTest, ThePicturesOpenTheirViewOnceAllThreeCame) {
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  auto* d = open(*l, 0);
  ASSERT_NE(d, nullptr);
  const Dictionary asked = sent(kPicturesOp).back();
  // The three entries are the two identifiers checked below and the accesstoken.
  EXPECT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked.stringForKey("id"), "NP1001");
  EXPECT_EQ(asked.stringForKey("categoryormodel"), "NM1001");
  for (const char* text : {"新品提报通知", "新品类型:冰箱", "新品型号:BCD-520WDPZU1", "图片展示:", "经营商家:南京海尔商贸"}) {
    EXPECT_TRUE(shows(text)) << text;
  }
  // Picture tags run on from kFirstPictureTag, so + 1 is the second picture. It goes with
  // pictureView(1) and the key newCategoryImg2.
  ui::Button* second = d->button(VeskBusiness_NewProductDetailViewController::kFirstPictureTag + 1);
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(d->pictureView(1)->image().name(), "newCategoryImg2");
  EXPECT_TRUE(second->isEnabled());
  ASSERT_TRUE(driver_.tap(*second));
  auto* viewer = top<VeskBusiness_ImageViewController>();
  ASSERT_NE(viewer, nullptr);
  ASSERT_NE(viewer->imageView(), nullptr);
  // The viewer shows the picture at its own 120 by 90 and does not stretch it to the screen.
  EXPECT_EQ(viewer->imageView()->frame().size, ui::Size(120, 90));
  EXPECT_EQ(viewer->imageView()->center(), viewer->view()->bounds().center());
  EXPECT_TRUE(shows("图片"));
  nav_->popViewController(false);
  EXPECT_EQ(top<VeskBusiness_NewProductDetailViewController>(), d);

  // A report whose pictures reply lacks one key keeps every placeholder.
  nav_->popViewController(false);
  // newCategoryImg3 is left out. Two pictures could be decoded, but newProductPictures gives no
  // value when a key is missing, so all three slots keep the placeholder.
  Dictionary partial{{"reportEmPName", Value("陈静")}, {"categoryDesc", Value("洗碗机")}};
  partial.set("newCategoryImg1", Value(fixturePicture(1)));
  partial.set("newCategoryImg2", Value(fixturePicture(2)));
  products().addReport(partial);
  l->load();
  ASSERT_TRUE(until([&] { return l->dataArray().size() == 4; }));
  // The added report comes after the three the peer started with, hence row 3.
  auto* p = open(*l, 3);
  ASSERT_NE(p, nullptr);
  for (int i = 0; i < 3; ++i) {
    ui::Button* picture = p->button(VeskBusiness_NewProductDetailViewController::kFirstPictureTag + i);
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(p->pictureView(static_cast<std::size_t>(i))->image().name(), "addPicture_normal");
    EXPECT_FALSE(picture->isEnabled());
  }
  // The tap's result is not asserted because the button is disabled; the proof is that the same
  // detail is still on top.
  driver_.tap(*p->button(VeskBusiness_NewProductDetailViewController::kFirstPictureTag));
  EXPECT_EQ(top<VeskBusiness_NewProductDetailViewController>(), p);
}

TEST_F(NewProductsTest, APicturesReplyWithOnlyAResultAnswersNothing) {
  // Set before the detail opens, because opening it is what asks for the pictures.
  peer_.api().setHandler(kPicturesOp, [](const testpeer::PeerStoreApi::Request&) {
    return Value(Dictionary{{"result", Value("success")}});
  });
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  auto* d = open(*l, 0);
  ASSERT_NE(d, nullptr);
  // One second is twice the half-second delay that follows a successful import, so a reply
  // mistaken for that success would have popped the screen by now.
  platform::VirtualTime::advance(1);
  // No success over an answer never given: the screen stays, placeholders in.
  EXPECT_FALSE(shows("操作成功"));
  EXPECT_EQ(top<VeskBusiness_NewProductDetailViewController>(), d);
  EXPECT_EQ(d->pictureView(0)->image().name(), "addPicture_normal");
  // Missing pictures do not block the handling: the import button still opens its popup.
  ASSERT_TRUE(driver_.tap(*d->button(VeskBusiness_NewProductDetailViewController::kImportTag)));
  EXPECT_NE(d->view()->viewWithTag(VeskBusiness_NewProductDetailViewController::kItemCodePopupTag), nullptr);
}

TEST_F(NewProductsTest, ImportSendsTheFirstCodeAndGoesBackHalfASecondAfterSuccess) {
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  auto* d = open(*l, 1);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(driver_.tap(*d->button(VeskBusiness_NewProductDetailViewController::kImportTag)));
  auto* popup = dynamic_cast<YDS_View*>(d->view()->viewWithTag(VeskBusiness_NewProductDetailViewController::kItemCodePopupTag));
  ASSERT_NE(popup, nullptr);
  EXPECT_EQ(popup->titleLabel().text(), "商品编码");
  driver_.settle();
  auto* row = dynamic_cast<YDS_ViewCell*>(popup->table().cellForRow({0, 0}));
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->textField().placeholder(), "请输入商品编码");
  // A fresh list confirmed at once sends an empty code, which the server refuses.
  ASSERT_TRUE(driver_.tap(popup->barButton(1)));
  // The server's refusal reads the same as the field's placeholder, so the text alone would prove
  // little. The request count shows that the empty code really went out.
  ASSERT_TRUE(until([&] { return shows("请输入商品编码") && sent(kHandleOp).size() == 1; }));
  EXPECT_EQ(sent(kHandleOp)[0].stringForKey("itemCode"), "");
  EXPECT_EQ(top<VeskBusiness_NewProductDetailViewController>(), d);
  // The notice's second over, the screen takes taps again.
  platform::VirtualTime::advance(1.5);

  ASSERT_TRUE(driver_.tap(*d->button(VeskBusiness_NewProductDetailViewController::kImportTag)));
  popup = dynamic_cast<YDS_View*>(d->view()->viewWithTag(VeskBusiness_NewProductDetailViewController::kItemCodePopupTag));
  ASSERT_NE(popup, nullptr);
  // The order matters: plus() adds a row just when its own row is filled. Entry 0, plus, entry 1,
  // plus, entry 2 therefore ends with three rows.
  popup->setEntry(0, "100200300");
  popup->plus(0);
  popup->setEntry(1, "100200301");
  popup->plus(1);
  popup->setEntry(2, "100200302");
  ASSERT_EQ(popup->tableArray().size(), 3u);
  ASSERT_TRUE(driver_.tap(popup->barButton(1)));
  ASSERT_TRUE(until([&] { return products().handled().size() == 1 && shows("操作成功"); }));
  const Dictionary imported = sent(kHandleOp).back();
  EXPECT_EQ(imported.stringForKey("isImport"), "Y");
  // Three codes were confirmed, yet the request carries the first one.
  EXPECT_EQ(imported.stringForKey("itemCode"), "100200300");
  EXPECT_EQ(imported.stringForKey("categoryormodel"), "NC1002");
  EXPECT_EQ(imported.stringForKey("jkId"), "storefeedback3004");
  EXPECT_FALSE(imported.contains("id"));
  // 0.4 seconds is still short of the half-second delay, and the further 0.1 reaches it. The two
  // steps pin the moment of the pop from both sides.
  platform::VirtualTime::advance(0.4);
  EXPECT_EQ(top<VeskBusiness_NewProductDetailViewController>(), d);
  platform::VirtualTime::advance(0.1);
  ASSERT_EQ(top<VeskBusiness_NewProductViewController>(), l);
  // Back in view, the list loads again without the handled report.
  ASSERT_TRUE(until([&] { return l->dataArray().size() == 2; }));
  EXPECT_FALSE(shows("张伟"));
}

TEST_F(NewProductsTest, DeclineSendsThePickedReasonsCode) {
  auto* l = list(3);
  ASSERT_NE(l, nullptr);
  auto* d = open(*l, 2);
  ASSERT_NE(d, nullptr);
  ASSERT_TRUE(driver_.tap(*d->button(VeskBusiness_NewProductDetailViewController::kDeclineTag)));
  auto* chooser = dynamic_cast<XDS_View*>(d->view()->viewWithTag(VeskBusiness_NewProductDetailViewController::kReasonPopupTag));
  ASSERT_NE(chooser, nullptr);
  EXPECT_EQ(chooser->titleLabel().text(), "不引进原因");
  EXPECT_EQ(chooser->textField().placeholder(), "请选择原因,没有请输入");
  // The map's own order: by description.
  EXPECT_EQ(chooser->dataArray(), l->reasons().names);
  // Opens the list of reasons; pick() below closes it again and puts the chosen text into the
  // field.
  chooser->arrowTapped();
  // The row is looked up by its text because its position depends on how the descriptions sort.
  const auto at = std::find(chooser->dataArray().begin(), chooser->dataArray().end(), "价格无竞争力");
  ASSERT_NE(at, chooser->dataArray().end());
  chooser->pick(static_cast<std::size_t>(at - chooser->dataArray().begin()));
  ASSERT_TRUE(driver_.tap(chooser->barButton(1)));
  ASSERT_TRUE(until([&] { return products().handled().size() == 1; }));
  EXPECT_EQ(d->view()->viewWithTag(VeskBusiness_NewProductDetailViewController::kReasonPopupTag), nullptr);
  const Dictionary declined = sent(kHandleOp).back();
  EXPECT_EQ(declined.stringForKey("isImport"), "N");
  // The popup hands over text, not a code. "02" is found afterwards by matching the description
  // exactly against the list's reasons.
  EXPECT_EQ(declined.stringForKey("notImportCode"), "02");
  EXPECT_EQ(declined.stringForKey("notImportDesc"), "价格无竞争力");
  EXPECT_EQ(declined.stringForKey("categoryormodel"), "NM1003");
  // The handled report is gone after the reload, so two of three remain.
  ASSERT_TRUE(until([&] { return top<VeskBusiness_NewProductViewController>() == l && l->dataArray().size() == 2; }));
}

TEST_F(NewProductsTest, APictureLargerThanTheScreenKeepsItsSizeCentred) {
  auto viewer = std::make_shared<VeskBusiness_ImageViewController>();
  viewer->setImage(ui::Image::blank(1200, 1600));
  nav_->pushViewController(viewer, false);
  driver_.waitForAnimations();
  ASSERT_NE(viewer->imageView(), nullptr);
  EXPECT_EQ(viewer->imageView()->frame().size, ui::Size(1200, 1600));
  EXPECT_EQ(viewer->imageView()->center(), viewer->view()->bounds().center());
  // The picture may be larger than its view, so clipping is what keeps the overhang from being
  // drawn outside it.
  EXPECT_TRUE(viewer->view()->clipsToBounds());
  // Without an image no image view is created, but the screen still opens with its title.
  auto empty = std::make_shared<VeskBusiness_ImageViewController>();
  nav_->pushViewController(empty, false);
  driver_.waitForAnimations();
  EXPECT_EQ(empty->imageView(), nullptr);
  EXPECT_TRUE(shows("图片"));
}

TEST_F(NewProductsTest, AClerksReportReachesTheListWithItsPicturesAndLeavesWhenImported) {
  using Form = VeskStore_NewProductInformationAeraViewController;
  auto choice = std::make_shared<VeskStore_NewProductCallViewController>();
  nav_->pushViewController(choice, false);
  driver_.waitForAnimations();
  choice->didSelectRow(choice->tableView(), {0, 0});
  auto* form = top<Form>();
  ASSERT_NE(form, nullptr);
  for (int i = 0; i < 3; ++i) {
    // The widths differ, 160, 168 and 176, so that the end of the test can tell the pictures apart
    // and check their order.
    const ui::Image photo = ui::Image::blank(160 + 8 * i, 80);
    // The picker's answer has to be queued before the dialog's choice opens the picker.
    platform::media::ImagePickerController::script().push(platform::media::PickerAnswer::pickPicture(photo, photo));
    form->choosePicture(Form::kFirstPictureTag + i);
    ASSERT_TRUE(driver_.pressDialogButton("从手机相册选择"));
    // Waits for the picker to be gone as well as for the photo, since the next round presents its
    // dialog over the same navigation controller.
    ASSERT_TRUE(until([&] { return form->image(i).pixelWidth() == photo.pixelWidth() && !nav_->presentedViewController(); }));
  }
  form->typeField()->setText("扫地机器人");
  form->modelField().setText("S7");
  form->dealerField().setText("南京石头");
  ASSERT_TRUE(driver_.tap(form->submitButton()));
  ASSERT_TRUE(until([&] { return nav_->topViewController() != form; }));
  nav_->popToRootViewController(false);

  // Three reports from the peer and the clerk's new one, which is opened as row 3 below.
  auto* l = list(4);
  ASSERT_NE(l, nullptr);
  EXPECT_TRUE(shows("扫地机器人"));
  EXPECT_TRUE(shows("南京石头"));
  auto* d = open(*l, 3);
  ASSERT_NE(d, nullptr);
  // At an eighth, 160, 168 and 176 become 20, 21 and 22, so a swapped pair of pictures would fail.
  for (std::size_t i = 0; i < 3; ++i) {
    // Each photo as the form sent it: an eighth of its size.
    EXPECT_EQ(d->pictureView(i)->image().pixelWidth(), static_cast<int>(20 + i));
    EXPECT_TRUE(d->button(VeskBusiness_NewProductDetailViewController::kFirstPictureTag + static_cast<int>(i))->isEnabled());
  }
  // Calls the delegate method directly, as the popup does when its confirm button, index 1, is
  // tapped with a single code in the list.
  d->ydsViewButtonClickAtIndex(1, {"100300400"});
  ASSERT_TRUE(until([&] { return top<VeskBusiness_NewProductViewController>() == l && l->dataArray().size() == 3; }));
  EXPECT_FALSE(shows("扫地机器人"));
  EXPECT_EQ(products().handled().back().stringForKey("itemCode"), "100300400");
}

}  // namespace
}  // namespace business
