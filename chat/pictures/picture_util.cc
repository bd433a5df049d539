/*
 * Carries pictures from choice to file server and back, and feeds web pictures to a gallery. The
 * camera callback or the album scan and grid fill imageArray; uploadImage turns its items into
 * files and starts a batch; uploadFinish keeps the tokens that arrive, and downloadImage fetches
 * by them. previewImages fills a separate list of tagged entries, which the gallery reads back
 * through Roles. Upload and download are separate calls sharing these lists, so each works on what
 * an earlier one left. ViewPicUtil keeps no state of its own.
 */
#include "chat/pictures/picture_util.h"

#include <cctype>
#include <utility>

#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/encrypt_file_manege.h"
#include "foundation/aes256.h"
#include "foundation/display_formats.h"
#include "foundation/file_query.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/server_config.h"
#include "foundation/text_case.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/ui_adapter_util.h"
#include "foundation/ui/user_tips_util.h"
#include "chat/pictures/f_gallery_view_controller.h"
#include "chat/pictures/kvr_share_thumb_controller.h"
#include "platform/ascii.h"
#include "platform/clock.h"
#include "platform/files.h"
#include "platform/format.h"
#include "platform/media/capture_devices.h"
#include "platform/notification_center.h"
#include "platform/media/ui/photo_views.h"
#include "platform/ui/alert.h"
#include "platform/url.h"

namespace message {

namespace ui = platform::ui;
namespace media = platform::media;

// The photo grid's opener and the gallery's photo source, on behalf of the
// one helper (which outlives both).
struct PictureUtil::Roles : KVRShareThumbDelegate, FGalleryViewControllerDelegate {
  explicit Roles(PictureUtil& util) : owner(util) {}
  PictureUtil& owner;

  void showSelectedPic(const WoALAssetList& assets) override { owner.showSelectedPic(assets); }
  bool isPictureUtil() const override { return true; }

  int numberOfPhotosForPhotoGallery(FGalleryViewController&) override {
    return static_cast<int>(owner.numberOfPhotosForPhotoGallery());
  }
  int photoGallerySourceTypeForPhotoAtIndex(FGalleryViewController&, std::size_t index) override {
    return owner.photoGallerySourceTypeForPhotoAtIndex(index);
  }
  std::string photoGalleryUrlForPhotoSize(FGalleryViewController&, int size, std::size_t index) override {
    return owner.photoGalleryUrlForPhotoSize(size, index);
  }
  Kind photoGallerySourceKind() const override { return Kind::WebPreview; }
};

namespace {

// The camera's refusal alert, in the system's own words.
constexpr char kCameraRefusedTitle[] = "提示";
constexpr char kCameraRefusedMessage[] = "请在设备的\"设置-隐私-相机\"中允许访问相机。";
constexpr char kCameraRefusedButton[] = "确定";
constexpr char kNothingChosenAlert[] = "请先选择图片";
constexpr char kNothingUploadedAlert[] = "请先上传图片";

std::string localizedPictureText(std::string_view key) { return foundation::StringUtil::getLocalizableString(key); }

// Writes the picture as JPEG at the upload quality, replacing any file
// there at once.
bool writeUploadJpeg(const ui::Image& picture, const std::string& path) {
  // Encoding comes before any file access, so a picture that cannot be encoded leaves an existing
  // file at the path as it was.
  auto bytes = picture.encodeJpeg(kPictureUploadJpegQuality);
  if (!bytes.ok()) {
    foundation::LogUtil::debug("PictureUtil: picture not encoded: " + bytes.status().message());
    return false;
  }
  auto written = platform::atomicWrite(path, platform::Data(bytes->begin(), bytes->end()));
  if (!written.isOk()) {
    foundation::LogUtil::debug("PictureUtil: picture not written: " + written.message());
    return false;
  }
  return true;
}

// The received-files folder path of a name made from outside text; none
// when the sanitiser refuses it.
std::optional<std::string> receivedFilePathOf(std::string_view name) {
  auto path = platform::safeOutsideChild(foundation::StringUtil::newRcvFilePath(), name);
  if (!path.ok()) return std::nullopt;
  return *path;
}

// The extension of the address's last path component (query and fragment
// left out), when it is a short run of letters and digits; else "png".
std::string webPictureExtension(std::string_view address) {
  std::string path;
  if (auto parsed = platform::parseUrl(address); parsed.ok()) {
    path = parsed->path;
  } else {
    // Fallback for an address that does not parse. Without "?" or "#" the search gives npos, and
    // substr then takes the whole address.
    path = std::string(address.substr(0, address.find_first_of("?#")));
  }
  const std::string ext(foundation::extensionOf(path));
  // "jpeg" has 4 characters and is kept; "jpg!thumb" has 9 and becomes "png". The limits matter
  // because the result is joined into a local file name.
  if (ext.empty() || ext.size() > 8) return "png";
  for (char c : ext) {
    // The cast is needed because isalnum is undefined for negative values, which bytes of
    // non-ASCII text can be where char is signed. One bad character, as in "jp_g", drops the whole
    // extension.
    if (!std::isalnum(static_cast<unsigned char>(c))) return "png";
  }
  return ext;
}

std::string decodedAddress(const std::string& address) {
  auto decoded = platform::percentDecode(address);
  // An address with broken escapes is used as given, so one bad entry does not shift the positions
  // of the others in the preview list.
  return decoded.ok() ? *decoded : address;
}

}  // namespace

// Roles gets a plain reference back to this object, so roles_ makes no ownership cycle.
// shared_from_this() cannot be used yet at this point.
PictureUtil::PictureUtil() : pictureManager(PictureManager::make()), roles_(std::make_shared<Roles>(*this)) {}

std::shared_ptr<PictureUtil> PictureUtil::getUtil() {
  // Made once and kept for the process, as the screens it serves hold it.
  static auto* util = new std::shared_ptr<PictureUtil>(new PictureUtil());
  return *util;
}

void PictureUtil::resetForTesting() {
  // roles_ stays, as it only refers back to this same instance. The two batch helpers become null
  // and are made again, with their settings, at the next upload or download.
  imageArray.clear();
  imageTokenArray.clear();
  previewImageArray.clear();
  gallery.reset();
  uploadFileUtil.reset();
  downloadFileUtil.reset();
  delegate.reset();
  pictureManager = PictureManager::make();
}

// ---- choosing ----

void PictureUtil::presentSheet(ui::ViewController* /*caller*/) {
  auto sheet = std::make_shared<ui::AlertController>("", "", ui::AlertControllerStyle::ActionSheet);
  // The actions hold the helper weakly, so an open sheet does not extend its life; each one locks
  // the pointer when tapped.
  std::weak_ptr<PictureUtil> weak = shared_from_this();
  sheet->addAction({localizedPictureText("chatBackground_take_photo"), ui::AlertActionStyle::Default, true,
                    [weak](const ui::AlertAction&) {
                      if (auto self = weak.lock()) self->getCameraPicture();
                    }});
  sheet->addAction({localizedPictureText("chatBackground_choose_photos"), ui::AlertActionStyle::Default, true,
                    [weak](const ui::AlertAction&) {
                      if (auto self = weak.lock()) self->selectExistingPicture();
                    }});
  sheet->addAction({localizedPictureText("cancel"), ui::AlertActionStyle::Cancel, true, nullptr});
  foundation::UIAdapterUtil::presentVC(sheet);
}

void PictureUtil::getCameraPicture() {
  const auto status = media::MediaDevices::shared().cameraAuthorization();
  // Only these two states stop here. A user who has not been asked yet goes on to the picker.
  if (status == media::AuthorizationStatus::Restricted || status == media::AuthorizationStatus::Denied) {
    auto alert = std::make_shared<ui::AlertView>(kCameraRefusedTitle, kCameraRefusedMessage,
                                                 std::weak_ptr<ui::AlertViewDelegate>(), kCameraRefusedButton,
                                                 std::vector<std::string>{});
    alert->show();
    return;
  }
  if (!media::ImagePickerController::isSourceTypeAvailable(media::PickerSourceType::Camera)) {
    foundation::UserTipsUtil::showAlertWithTitle(localizedPictureText("chatBackground_warning"),
                                                 localizedPictureText("chatBackground_warning_message"));
    return;
  }
  auto picker = std::make_shared<media::ImagePickerController>();
  picker->setSourceType(media::PickerSourceType::Camera);
  picker->setPickerDelegate(std::static_pointer_cast<media::ImagePickerDelegate>(shared_from_this()));
  foundation::UIAdapterUtil::presentVC(picker);
}

void PictureUtil::didFinishPickingMedia(media::ImagePickerController& picker, const media::PickedMedia& info) {
  // Cleared before anything can fail, so a missing original or a failed write reports an empty
  // choice and not the previous one.
  imageArray.clear();
  if (!info.originalImage.isNull()) {
    const ui::Image picture = fitForUpload(info.originalImage);
    // The album receives the fitted picture, not the camera's original.
    media::imageWriteToSavedPhotosAlbum(picture, nullptr);
    // Camera files keep their ".png" names; the bytes are JPEG.
    const std::string name = platform::format("%.0f.png", {platform::wallNow() * 1000});
    // The name is the clock value times 1000 without decimals: a wallNow() of 1700000000.25 gives
    // "1700000000250.png".
    const std::string path = foundation::StringUtil::newRcvFilePath() + "/" + name;
    // The path joins the choice only once its file is written, because uploadImage takes a string
    // item as a file ready to send.
    if (writeUploadJpeg(picture, path)) imageArray.emplace_back(path);
  }
  std::weak_ptr<PictureUtil> weak = shared_from_this();
  // The delegate is told after the picker has gone, so it can present a screen of its own. It gets
  // imageArray as it stands at that moment.
  picker.dismissViewController(true, [weak] {
    auto self = weak.lock();
    if (!self) return;
    if (auto receiver = self->delegateNow()) receiver->didSelectPicture(self->imageArray);
  });
}

void PictureUtil::didCancel(media::ImagePickerController& picker) { picker.dismissViewController(true); }

void PictureUtil::selectExistingPicture() {
  // Only Denied stops here; every other state starts a scan.
  if (media::MediaDevices::shared().photosAuthorization() == media::AuthorizationStatus::Denied) {
    chat::talkSessionViewController::showCanNotAccessPhotos();
    return;
  }
  // Returns at once. The list comes back later through photosLibraryManagerPictureInfo, which
  // opens the grid; after a failed scan no grid opens.
  pictureManager->obtainPicturesFrom(1, std::static_pointer_cast<photosLibraryManagerDelegate>(shared_from_this()));
}

void PictureUtil::photosLibraryManagerPictureInfo(photosLibraryManager& /*manager*/, const WoALAssetList& items) {
  openPhotoGrid(items);
}

void PictureUtil::openPhotoGrid(const WoALAssetList& items) {
  auto grid = std::make_shared<KVRShareThumbController>();
  // The grid reports its choice to roles_, which forwards it to showSelectedPic, while the
  // picker's navigation callbacks come to this helper directly.
  grid->setPre_delegete(std::static_pointer_cast<KVRShareThumbDelegate>(roles_));
  auto picker = std::make_shared<media::AssetPickerController>(grid);
  grid->setAssets(items);
  picker->setDelegate(std::static_pointer_cast<ui::NavigationControllerDelegate>(shared_from_this()));
  foundation::UIAdapterUtil::presentVC(picker);
}

void PictureUtil::showSelectedPic(const WoALAssetList& assets) {
  // Stored before the notification is posted, so an observer that reads imageArray or calls
  // uploadImage already finds the new choice.
  imageArray.assign(assets.begin(), assets.end());
  platform::NotificationCenter::defaultCenter().post(kUploadPicFinishedNotification);
  if (auto receiver = delegateNow()) receiver->didSelectPicture(imageArray);
}

// ---- upload and download ----

ui::Image PictureUtil::fitForUpload(const ui::Image& picture) {
  const ui::Size size = chat::talkSessionUtil::getImageSizeAfterCropForUpload(picture.size());
  if (size.width <= 0 || size.height <= 0) return picture;
  return foundation::ImageUtil::scaledImage(picture, size, kPictureUploadJpegQuality);
}

void PictureUtil::uploadImage() {
  if (imageArray.empty()) {
    foundation::UserTipsUtil::showAlert(kNothingChosenAlert);
    return;
  }
  std::vector<std::shared_ptr<files::UploadFileObject>> objects;
  // Names for album pictures count up from the current millisecond, so several pictures prepared
  // within one millisecond still get different files.
  std::int64_t counter = foundation::StringUtil::currentMillionSecond();
  for (const auto& item : imageArray) {
    std::string path;
    // Camera items were fitted and written when taken, so their path is used unchanged. Album
    // items are prepared only now, at upload time.
    if (const auto* file = std::get_if<std::string>(&item)) {
      path = *file;
    } else {
      const auto& asset = std::get<std::shared_ptr<WoALAsset>>(item);
      // A photo that cannot be read or written is skipped and the rest go on, so a batch may hold
      // fewer pictures than the choice.
      if (!asset || !asset->asset) continue;
      const ui::Image full = asset->asset->fullScreenImage();
      if (full.isNull()) continue;
      const std::string candidate =
          foundation::StringUtil::newRcvFilePath() + "/" + platform::format("%lld.jpg", {static_cast<long long>(counter)});
      if (!writeUploadJpeg(fitForUpload(full), candidate)) continue;
      // Advances only after a successful write. Starting at 1000, three photos of which the second
      // fails become 1000.jpg and 1001.jpg.
      ++counter;
      path = candidate;
    }
    if (path.empty()) continue;
    auto object = std::make_shared<files::UploadFileObject>();
    object->uploadFilePath = path;
    object->uploadFileType = 1;
    objects.push_back(std::move(object));
  }
  // Nothing could be prepared: no batch starts, so didUploadPictureFinish is not called. The
  // choice stays in imageArray.
  if (objects.empty()) return;
  // The delegate and tips are set once, when the batch helper is made; later uploads reuse it.
  if (!uploadFileUtil) {
    uploadFileUtil = files::UploadFileUtil::make();
    uploadFileUtil->delegate = std::static_pointer_cast<files::UploadFileDelegate>(shared_from_this());
    uploadFileUtil->tips = files::webAppBatchTips();
  }
  uploadFileUtil->upload(std::move(objects));
}

void PictureUtil::uploadFinish(files::UploadFileUtil& /*util*/,
                               const std::vector<std::shared_ptr<files::UploadFileObject>>& finished) {
  std::vector<std::string> tokens;
  std::vector<std::string> addresses;
  for (const auto& object : finished) {
    if (!object) continue;
    // An object without a token adds to neither list, so addresses[i] always belongs to tokens[i].
    // The delegate's list can therefore be shorter than the batch.
    auto token = object->getFileToken();
    if (!token) continue;
    // Must come before the move on the next line, which empties the token.
    addresses.push_back(pictureDownloadAddress(*token));
    tokens.push_back(std::move(*token));
  }
  // Replaced even when no token arrived; a later downloadImage without tokens then shows its
  // alert.
  imageTokenArray = std::move(tokens);
  if (auto receiver = delegateNow()) receiver->didUploadPictureFinish(addresses);
}

std::string PictureUtil::pictureDownloadAddress(std::string_view token) {
  // Escaping keeps the token a single query value: "a&b" goes in as "a%26b", so the "&" cannot
  // start a new parameter.
  return foundation::ServerConfig::shareServerConfig().getNewPicDownloadUrl() +
         platform::percentEscape(token, platform::PercentSet::Component) +
         foundation::StringUtil::getResumeDownloadAddStr();
}

std::string PictureUtil::smallPictureDownloadAddress(std::string_view token) {
  return foundation::ServerConfig::shareServerConfig().getNewSmallPicDownloadUrl() +
         platform::percentEscape(token, platform::PercentSet::Component) +
         foundation::StringUtil::getResumeDownloadAddStr();
}

void PictureUtil::downloadImage(const std::optional<std::vector<std::string>>& tokens) {
  // An absent list and an empty one both mean the stored tokens. A given list is kept, so the next
  // call without tokens repeats it.
  if (tokens && !tokens->empty()) imageTokenArray = *tokens;
  if (imageTokenArray.empty()) {
    foundation::UserTipsUtil::showAlert(kNothingUploadedAlert);
    return;
  }
  std::vector<std::shared_ptr<files::DownloadFileObject>> objects;
  for (const auto& token : imageTokenArray) {
    // The file name is made from the raw token, while the address below uses the escaped one.
    auto path = receivedFilePathOf(token + ".jpg");
    if (!path) {
      foundation::LogUtil::debug("PictureUtil: a token that names no local file is not downloaded");
      continue;
    }
    auto object = std::make_shared<files::DownloadFileObject>();
    object->downloadUrl = pictureDownloadAddress(token);
    object->downloadFilePath = *path;
    objects.push_back(std::move(object));
  }
  if (objects.empty()) return;
  // Unlike the upload helper, this one gets no delegate, so nothing here is told when the
  // downloads end.
  if (!downloadFileUtil) {
    downloadFileUtil = files::DownloadFileUtil::make();
    downloadFileUtil->tips = files::webAppBatchTips();
  }
  downloadFileUtil->downloadFile(std::move(objects));
}

// ---- web previews ----

std::shared_ptr<FGalleryViewController> PictureUtil::previewImages(const std::vector<std::string>& urls,
                                                                   std::string_view curUrl) {
  previewImageArray.clear();
  for (const auto& url : urls) {
    // One entry per address, in the same order, so an index into `urls` is also the gallery's
    // index. Keep it so, or the start position found below points at another picture.
    previewImageArray.push_back(std::string(kPreviewH5ImageUrlTag) + "|" + decodedAddress(url));
  }
  if (previewImageArray.empty()) return nullptr;
  std::int64_t start = 0;
  if (!curUrl.empty()) {
    for (std::size_t i = 0; i < urls.size(); ++i) {
      // Compares the addresses as passed in, before decoding, so "a%20b" and "a b" do not match.
      // The first match wins: for X, Y, y with curUrl "y" the start is 1.
      if (platform::equalsIgnoringAsciiCase(urls[i], curUrl)) {
        start = static_cast<std::int64_t>(i);
        break;
      }
    }
  }
  // Made after the entries are filled, because the gallery gets its count and addresses from
  // previewImageArray through roles_.
  gallery = std::make_shared<FGalleryViewController>(
      std::static_pointer_cast<FGalleryViewControllerDelegate>(roles_), start);
  gallery->needDisplaySwitchButton = false;
  return gallery;
}

std::optional<std::string> PictureUtil::getRealImageUrl(std::string_view entry) {
  const auto bar = entry.find('|');
  // "tag|address" gives "address"; "address" alone and "a|b|c" give none. The text before the bar
  // is not compared with the tag, and "tag|" gives an empty string, which getPreviewImageLocalName
  // rejects itself.
  if (bar == std::string_view::npos || entry.find('|', bar + 1) != std::string_view::npos) return std::nullopt;
  return std::string(entry.substr(bar + 1));
}

std::optional<std::string> PictureUtil::getPreviewImageLocalName(std::string_view entry) {
  if (entry.empty()) return std::nullopt;
  auto address = getRealImageUrl(entry);
  if (!address || address->empty()) return std::nullopt;
  // A digest of the whole address: equal file names on two hosts stay apart.
  return foundation::AES256::md5Str(*address) + "." + webPictureExtension(*address);
}

std::optional<std::string> PictureUtil::getPreviewImageLocalPath(std::string_view name) {
  return receivedFilePathOf(name);
}

int PictureUtil::photoGallerySourceTypeForPhotoAtIndex(std::size_t /*index*/) const {
  return FGalleryPhotoSourceTypeNetwork;
}

std::string PictureUtil::photoGalleryUrlForPhotoSize(int size, std::size_t index) const {
  // An empty string answers both a size other than full and an index past the end, such as 3 with
  // three entries.
  if (size != FGalleryPhotoSizeFullsize || index >= previewImageArray.size()) return {};
  return previewImageArray[index];
}

// ---- picture messages ----

namespace ViewPicUtil {

std::optional<std::string> getPicNameWithMsgBody(std::string_view body, int picType) {
  // Prefix and ending are added before the sanitiser runs, so it judges the whole name. Note
  // "small" has no underscore, unlike "square_"; changing either form would leave files already
  // stored under the old names unfound.
  const std::string raw = picType == 2   ? std::string(body) + ".png"
                          : picType == 1 ? "square_" + std::string(body) + ".png"
                                         : "small" + std::string(body) + ".png";
  auto name = platform::sanitizeOutsideName(raw);
  if (!name.ok()) return std::nullopt;
  return *name;
}

std::optional<std::string> getPicPathWithMsgBody(std::string_view body, int picType) {
  auto name = getPicNameWithMsgBody(body, picType);
  if (!name) return std::nullopt;
  // The finished name passes the outside-text check once more when joined to the folder, so this
  // can give none even for a name that was accepted.
  return receivedFilePathOf(*name);
}

ui::Image getPicWithMsgBody(std::string_view body, int picType) {
  auto path = getPicPathWithMsgBody(body, picType);
  if (!path) return {};
  // A refused name, missing data and bytes that do not decode all end in a null image, so callers
  // need only one test.
  auto bytes = files::EncryptFileManege::getDataWithPath(*path);
  if (!bytes) return {};
  // The span only points into `bytes`, which must stay alive until decode returns.
  auto picture = ui::Image::decode(std::span<const std::uint8_t>(bytes->data(), bytes->size()));
  return picture.ok() ? *picture : ui::Image();
}

std::vector<std::uint8_t> convertImageToData(const ui::Image& image) {
  if (image.isNull()) return {};
  auto bytes = image.encodeJpeg(kPictureUploadJpegQuality);
  return bytes.ok() ? std::move(*bytes) : std::vector<std::uint8_t>();
}

std::string getPicDownloadUrl(std::string_view body, int picType) {
  // Type 1 also takes the small address, although its local file has a "square_" name of its own.
  return picType == 2 ? PictureUtil::pictureDownloadAddress(body) : PictureUtil::smallPictureDownloadAddress(body);
}

}  // namespace ViewPicUtil

}  // namespace message
