// The photo-upload form: typing and its alerts, the photo panel's counts and
// the picker's limit, what a new event stores (state, photos, thumbnails,
// tokens with the photos' service names), edit mode's resume queries and
// renewed tokens, an item without a picture, and a photo that cannot be
// written.
#include "files/sorbi/sorbi_upload_view_controller.h"

#include "files/sorbi/sorbi_date_sheet.h"
#include "files/sorbi/tests/sorbi_test_support.h"
#include "platform/media/ui/photo_views.h"
#include "platform/test_clock.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/pickers.h"

namespace files {
namespace {

namespace ui = platform::ui;
namespace media = platform::media;

// Drives the real form and then checks three places: the fields, the stored event and what the
// peer was asked. show() may be called again in one test; form_ then points to the newer form.
class SorbiFormTest : public testing::SorbiScreenTest {
 protected:
  void SetUp() override {
    SorbiScreenTest::SetUp();
    // An event takes its id from the server time, so the time is fixed here to make the ids
    // predictable.
    connection::conn::getConn().saveServerTime(1766000000);
  }

  std::shared_ptr<SorbiUploadViewController> show(const std::string& editId = "") {
    form_ = std::make_shared<SorbiUploadViewController>();
    // An empty id means a new event, any other opens that event for editing. It is set before the
    // push, because the form fills its fields from it.
    form_->setModify_type_upload_id(editId);
    push(form_);
    return form_;
  }
  // Album photos: PNG files of a folder of the test.
  message::WoALAssetList photos(int n, const std::string& missingAt = "") {
    message::WoALAssetList list;
    EXPECT_TRUE(platform::createFolder(home_.base() + "/album").isOk());
    for (int i = 0; i < n; ++i) {
      std::string path = home_.base() + "/album/IMG_" + std::to_string(i) + ".png";
      // The index to leave out is compared as text, so the default "" matches none. The chosen
      // item gets a path that is never written: the list keeps its length, but that item has no
      // picture.
      if (std::to_string(i) == missingAt) {
        path = home_.base() + "/album/gone.png";
      } else {
        // The width grows with the index, so the pictures are not identical.
        auto png = ui::Image::blank(60 + i, 40).encodePng();
        EXPECT_TRUE(png.ok());
        EXPECT_TRUE(platform::atomicWrite(path, platform::Data(png->begin(), png->end())).isOk());
      }
      auto item = std::make_shared<message::WoALAsset>(std::make_shared<media::Asset>(path, media::AssetType::Photo, i + 1));
      item->index = i;
      list.push_back(item);
    }
    return list;
  }
  void fill(const std::string& flight, const std::string& airport, const std::string& boarding,
            const std::string& code) {
    // Sets the texts directly instead of typing them, so values such as "12345" get as far as the
    // checks made on upload.
    form_->FlightField().setText(flight);
    form_->AirportField().setText(airport);
    form_->NoBoardingField().setText(boarding);
    form_->lastField().setText(code);
  }
  // "上传", the half second, and the photo work.
  void upload() {
    form_->uploadButtonPressed();
    driver_.settle();
    // The form leaves the stack once its photo work is over, also when that work failed, so its
    // absence from the top is the sign that the results can be read.
    ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return nav_->topViewController() != form_.get(); }, 60));
    driver_.waitForAnimations();
  }
  // The id an event would get if it were created now. Tests read it just before upload().
  std::string newId() const { return std::to_string(connection::conn::getConn().getCurrentTime()); }
  // Gives null when the panel has no button with this tag, which also serves to check that a cell
  // is absent.
  ui::Button* panelButton(int tag) {
    return dynamic_cast<ui::Button*>(form_->memberScroll().viewWithTag(tag));
  }

  std::shared_ptr<SorbiUploadViewController> form_;
};

TEST_F(SorbiFormTest, TypingUppercasesAndTheAlertsFocusTheirField) {
  show();
  EXPECT_EQ(form_->title(), "上传照片");
  EXPECT_EQ(form_->FlightField().placeholder(), "航班号,如CA8888");
  EXPECT_EQ(form_->lastField().text(), kEmpCode);
  ASSERT_TRUE(driver_.tap(form_->FlightField()));
  ASSERT_TRUE(driver_.type("ca8-8"));  // the dash is refused
  EXPECT_EQ(form_->FlightField().text(), "CA88");
  EXPECT_FALSE(form_->backgroudButton().isHidden());
  ASSERT_TRUE(driver_.pressReturn());
  EXPECT_TRUE(form_->AirportField().isFirstResponder());
  ASSERT_TRUE(driver_.type("pe7kx"));  // letters only, at most three
  // Of "pe7kx" the 7 is not a letter and the x would be a fourth one, which leaves "PEK".
  EXPECT_EQ(form_->AirportField().text(), "PEK");

  form_->AirportField().setText("PE");
  form_->uploadButtonPressed();
  driver_.settle();
  EXPECT_EQ(dialogText(), "起飞机场长度是3个字母");
  ASSERT_TRUE(driver_.pressDialogButton(0));
  driver_.wait(1);
  // The focus moves to the faulty field only after the alert has been closed, hence the wait
  // before this check.
  EXPECT_TRUE(form_->AirportField().isFirstResponder());

  fill("12345", "PEK", "7", kEmpCode);
  form_->uploadButtonPressed();
  driver_.settle();
  EXPECT_EQ(dialogText(), "航班号数字不能超过4位");
  // The faulty field is also marked by its border, apart from the alert's text.
  EXPECT_EQ(form_->FlightField().borderColor(), ui::Color::rgb255(230, 40, 40));
  ASSERT_TRUE(driver_.pressDialogButton(0));
  driver_.wait(1);

  // Every entry right but no photo.
  fill("88", "PEK", "7", kEmpCode);
  form_->uploadButtonPressed();
  driver_.settle();
  // The entries are completed before the photos are checked, so the full forms show although the
  // upload is refused: "88" is padded to four digits behind "CA", and "7" to three behind "BN".
  EXPECT_EQ(form_->FlightField().text(), "CA0088");
  EXPECT_EQ(form_->NoBoardingField().text(), "BN007");
  EXPECT_EQ(dialogText(), "您还没有选择照片");
  // A refused form must leave no event behind.
  EXPECT_TRUE(sorbi().getAllSorbiUploadEvent().empty());
}

TEST_F(SorbiFormTest, AFreshLoginsCodeArrivingAfterTheFormOpenedIsTheOneSent) {
  // The base SetUp has already set a code; it is cleared so that the form opens without one.
  connection::conn::getConn().user_code.set("");
  show();
  EXPECT_EQ(form_->lastField().text(), "");
  // The own user's record comes in while the form shows.
  connection::conn::getConn().user_code.set(kEmpCode);
  form_->showSelectedPic(photos(1));
  // The three fields are set one by one because fill() would also write the code field, whose late
  // value is what this test is about.
  form_->FlightField().setText("88");
  form_->AirportField().setText("PEK");
  form_->NoBoardingField().setText("7");
  const std::string id = newId();
  upload();
  EXPECT_EQ(dialogText(), "");
  auto event = sorbi().getSorbiUploadEventById(id);
  ASSERT_TRUE(event);
  EXPECT_EQ(event->emp_code, kEmpCode);
  // The late code must also reach the service, where it forms the start of the photo's name.
  EXPECT_EQ(tokenNames(), (std::vector<std::string>{"E1_0.jpg"}));
}

TEST_F(SorbiFormTest, ThePanelCountsThePhotosAndThePickerOffersWhatIsLeft) {
  show();
  EXPECT_EQ(form_->perRowCount(), 4);  // not the 736-point phone
  EXPECT_EQ(form_->memberScroll().frame().height(), 100);  // the add cell alone
  form_->showSelectedPic(photos(5));
  // max_num() is the number of photos that may still be added. With five chosen it is 0, and the
  // add cell stays in the panel but is disabled.
  EXPECT_EQ(form_->max_num(), 0);
  ASSERT_NE(panelButton(SorbiUploadViewController::kAddCellTag), nullptr);
  EXPECT_FALSE(panelButton(SorbiUploadViewController::kAddCellTag)->isEnabled());
  // Five photos, the add cell and the delete-mode cell make 7 cells. At 4 a row that is 2 rows: 2
  // * 80 + 20 = 180.
  EXPECT_EQ(form_->memberScroll().frame().height(), 2 * 80 + 20);  // 7 cells, 4 a row

  // Delete mode: badges; the last photo removed ends it.
  form_->iconbuttonAction(SorbiUploadViewController::kDeleteModeCellTag);
  EXPECT_TRUE(form_->start_Delete());
  EXPECT_NE(form_->memberScroll().viewWithTag(SorbiUploadViewController::kPhotoCellTag)->viewWithTag(
                SorbiUploadViewController::kDeleteBadgeTag),
            nullptr);
  // Index 0 is right in each pass, because the remaining photos move up after a removal. Five
  // minus three leaves two, so delete mode is still on.
  for (int i = 0; i < 3; ++i) form_->deleteGroupMemberAction(0);
  EXPECT_EQ(form_->manyPicArray().size(), 2u);
  EXPECT_TRUE(form_->start_Delete());
  form_->onClickForDeleteStatus();
  EXPECT_FALSE(form_->start_Delete());

  // Two photos: the picker offers three more.
  photos(3);
  media::PhotoLibraryScript::shared().setFolder(home_.base() + "/album");
  ASSERT_TRUE(driver_.tap(*panelButton(SorbiUploadViewController::kAddCellTag)));
  auto presented = [&] {
    // The picker may be presented by the form or by the navigation controller, so both are asked.
    return form_->presentedViewController() ? form_->presentedViewController() : nav_->presentedViewController();
  };
  ASSERT_TRUE(platform::VirtualTime::runUntil([&] { return presented() != nullptr; }, 5));
  auto* picker = dynamic_cast<ui::NavigationController*>(presented());
  ASSERT_NE(picker, nullptr);
  auto* grid = dynamic_cast<message::KVRShareThumbController*>(picker->topViewController());
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isForSorbiFly());
  // Five allowed minus the two still chosen leaves three.
  EXPECT_EQ(grid->sorbi_num(), 3);
}

TEST_F(SorbiFormTest, ANewEventStoresItsPhotosThumbnailsAndTokensThenReturns) {
  show();
  ASSERT_TRUE(driver_.tap(form_->dateChoose()));
  ASSERT_TRUE(form_->datePicker().isShown());
  form_->datePicker().picker().pickDate(platform::wallNow() + 86400);
  form_->datePicker().confirm();
  // Read after confirm(), so it is the newly picked day. The store keeps it with slashes, while
  // the service gets it as the button shows it.
  const std::string date = form_->dateChoose().currentTitle();
  form_->showSelectedPic(photos(3, "1"));  // the second has no picture
  fill("88", "PEK", "7", kEmpCode);
  const std::string id = newId();
  upload();

  auto event = sorbi().getSorbiUploadEventById(id);
  ASSERT_TRUE(event);
  // No other event is being uploaded, so this one starts at once instead of waiting.
  EXPECT_EQ(event->upload_state, kSorbiUploading);
  EXPECT_EQ(event->selected_date, sorbiSlashDate(date));
  EXPECT_EQ(event->flight_num, "CA0088");
  EXPECT_EQ(event->boarding_num, "BN007");
  const auto stored = sorbi().getSorbiNoUploadImageInfoBy(id);
  // Of the three items the middle one is skipped, and the third takes number 1. The file, the
  // thumbnail, the row and the service name must all follow this new numbering.
  ASSERT_EQ(stored.size(), 2u);  // numbered without a gap
  EXPECT_EQ(stored[1].image_name, sorbiImageName(id, 1));
  EXPECT_FALSE(stored[0].image_token.empty());
  EXPECT_TRUE(platform::pathExists(folder() + "/" + sorbiThumbnailName(id, 1)));
  EXPECT_EQ(tokenNames(), (std::vector<std::string>{"E1_0.jpg", "E1_1.jpg"}));
  EXPECT_EQ(peer_.tokens()[0].flightDate, date);
  EXPECT_EQ(foundation::KVRLoadingView::currentIndicator()->alpha(), 0);

  // While that one uploads, the next waits.
  show();
  form_->showSelectedPic(photos(1));
  fill("88", "PEK", "8", kEmpCode);
  // The id is the server time, so the clock is moved on by 100 to keep the second event from
  // getting the first one's id.
  connection::conn::getConn().saveServerTime(1766000100);
  const std::string second = newId();
  upload();
  // The first event is still in the uploading state, and that alone holds the second one back.
  EXPECT_EQ(stateOf(second), kSorbiWaiting);
}

TEST_F(SorbiFormTest, EditingUnchangedAsksOffsetsAndAChangedCodeRenewsEveryToken) {
  event("100", kSorbiFailed, 2);
  // Gives photo 0 a token from an earlier run, while photo 1 has none, so the two must be treated
  // differently below.
  sorbi().updateSorbeUploadToken("100", sorbiImageName("100", 0), "T0");
  sorbi().updateSorbeUploadStartIndex("100", sorbiImageName("100", 0), 0);
  // Photo 1 got no token in the first run.
  show("100");
  // In edit mode the photos are fixed: they are listed, but the panel offers no cell for adding
  // more.
  EXPECT_FALSE(form_->canEditPic());
  EXPECT_EQ(form_->manyPicArray().size(), 2u);
  EXPECT_EQ(form_->dateChoose().currentTitle(), "2026-12-18");
  EXPECT_EQ(form_->NoBoardingField().text(), "BN100");
  EXPECT_EQ(panelButton(SorbiUploadViewController::kAddCellTag), nullptr);
  upload();
  EXPECT_FALSE(form_->is_modify());
  // With nothing changed the old token stays valid, so the service is only asked how much of photo
  // 0 it holds. Photo 1 needs a first token.
  EXPECT_EQ(peer_.resumes(), (std::vector<std::string>{"T0"}));
  EXPECT_EQ(tokenNames(), (std::vector<std::string>{"E1_1.jpg"}));  // its own index
  EXPECT_EQ(stateOf("100"), kSorbiUploading);

  // Puts the event back to failed, so the second edit starts from the same state as the first.
  sorbi().updateSorbeUploadState("100", kSorbiFailed);
  show("100");
  // The code is part of the names announced to the service, so changing it makes both tokens
  // useless, including the one photo 1 has just received.
  form_->lastField().setText("E2");
  upload();
  EXPECT_TRUE(form_->is_modify());
  EXPECT_EQ(tokenNames(), (std::vector<std::string>{"E1_1.jpg", "E2_0.jpg", "E2_1.jpg"}));
  const auto photosNow = sorbi().getSorbiNoUploadImageInfoBy("100");
  ASSERT_EQ(photosNow.size(), 2u);
  // The peer's list still begins with the request of the first edit, so entry 1 is the renewed
  // token of photo 0.
  EXPECT_EQ(photosNow[0].image_token, peer_.tokens()[1].token);
  EXPECT_EQ(sorbi().getSorbiUploadEventById("100")->emp_code, "E2");
}

TEST_F(SorbiFormTest, APhotoThatCannotBeWrittenFailsTheEventAndSaysSo) {
  show();
  form_->showSelectedPic(photos(2));
  fill("88", "PEK", "7", kEmpCode);
  // The id is needed before the upload, because the name of the blocking folder is built from it.
  // The inner folder keeps the outer one from being empty, so a file cannot simply take its place.
  const std::string id = newId();
  // A folder where the second photo's file would go.
  ASSERT_TRUE(platform::createFolder(folder() + "/" + sorbiImageName(id, 1) + "/x").isOk());
  upload();
  // One photo that cannot be written fails the whole event, even though the first one could be.
  EXPECT_EQ(stateOf(id), kSorbiFailed);
  EXPECT_EQ(foundation::KVRLoadingView::currentIndicator()->alpha(), 0);
  EXPECT_EQ(dialogText(), SorbiUploadViewController::kWriteFailedMessage);
  // An event left in the uploading state would keep later ones waiting, so the failure must clear
  // it.
  EXPECT_FALSE(sorbi().getSorbiUploadingEventState());  // nothing holds later events back
}

}  // namespace
}  // namespace files
