/*
 * Connects the robot conversation in the chat screen with the topic selection, the download code
 * and the media viewers. Topic picks and menu bar taps both end in sendMsgToRobot, which puts the
 * text into the chat. A tap on a music or video answer plays the file if it is on disk and
 * otherwise starts a download, whose result returns through processDownloadRobotFile and updates
 * the record the chat shows. A picture tap stores previewRecord before the gallery is made,
 * because the gallery callbacks read that field.
 */
#include "broadcast/ui/robot_display_util.h"

#include <utility>

#include "broadcast/robot_answer.h"
#include "broadcast/robot_conn.h"
#include "broadcast/ui/audio_view_controller.h"
#include "broadcast/ui/robot_file_util.h"
#include "chat/chat_seams.h"
#include "chat/render/msg_cell_factory.h"
#include "chat/render/parent_msg_cell.h"
#include "chat/render/talk_session_util.h"
#include "chat/talk_session_view_controller.h"
#include "files/ui/file_preview.h"
#include "foundation/conn_events.h"
#include "foundation/log_util.h"
#include "foundation/text_util.h"
#include "foundation/ui/resource_images_ui.h"
#include "foundation/ui/ui_adapter_util.h"
#include "chat/pictures/display_video_view_controller.h"
#include "platform/files.h"
#include "platform/ui/bar_item.h"
#include "platform/ui/button.h"
#include "platform/ui/controls.h"
#include "platform/ui/drop_down_menu.h"
#include "platform/ui/gesture.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/table_view.h"
#include "settings/new_my_view_controller.h"

namespace broadcast {

namespace {

using foundation::LogUtil::debug;
namespace ui = platform::ui;

// Looked up anew on each use instead of being kept in a field. The callers dereference the result
// directly, so they rely on a chat screen being there.
std::shared_ptr<chat::talkSessionViewController> robotChat() { return chat::talkSessionViewController::getTalkSession(); }

// Sends in the robot's conversation only, as a typed text goes.
void sendMsgToRobot(const std::string& text) {
  // A topic entry or menu tap that arrives while the chat shows some other conversation is dropped
  // silently, so robot questions do not land there.
  auto chat = robotChat();
  if (!chat->isTalkWithiRobot()) return;
  chat->sendRobotChoice(text, false);
}

// True for no topic, a topic without a name, and the catch-all topic. A false result therefore
// guarantees that menuName holds a value, and callers dereference it on that basis.
bool isAllTopics(const std::optional<RobotMenu>& topic) {
  return !topic || !topic->menuName || *topic->menuName == kAllTopics;
}

// Null when the record has no robot model or one of another type. The pointer is borrowed from the
// record, so it must not outlive the record's robotModel.
const RobotResponseModel* robotAnswerIn(const store::ConvRecord& record) {
  return dynamic_cast<const RobotResponseModel*>(record.robotModel.get());
}

bool robotFileExists(const std::string& path) { return !path.empty() && platform::pathExists(path); }

// The chat's shown cell of the record, or null.
ui::TableViewCell* shownCellOf(const store::ConvRecord& record) {
  // The cell is looked up by message id, not by a remembered row, because rows can shift while a
  // download runs. A negative index means the message is not in the chat's list.
  auto chat = robotChat();
  const std::int32_t index = chat->getArrayIndexByMsgId(record.msgId);
  if (index < 0 || !chat->chatTableView) return nullptr;
  return chat->chatTableView->cellForRow(chat->getIndexPathByIndex(index));
}

// A cell without a spinner under this tag is left as it is.
void animateSpinnerOf(ui::TableViewCell& cell, bool on) {
  if (auto* spinner = dynamic_cast<ui::ActivityIndicatorView*>(cell.viewWithTag(chat::msgtag::kSpinner))) {
    on ? spinner->startAnimating() : spinner->stopAnimating();
  }
}

// The knowledge arrow of the chat's right button, or null.
ui::ImageView* knowledgeArrow(chat::talkSessionViewController& chat) {
  // The arrow is a subview of the button that selectMenuItem builds, so it is found by its tag
  // inside each item's custom view. Items without a custom view are skipped.
  for (const auto& item : chat.navigationItem().rightBarButtonItems()) {
    if (!item || !item->customView()) continue;
    if (auto* arrow = dynamic_cast<ui::ImageView*>(item->customView()->viewWithTag(kKnowledgeArrowTag))) return arrow;
  }
  return nullptr;
}

void setKnowledgeArrow(const char* image) {
  if (ui::ImageView* arrow = knowledgeArrow(*robotChat())) {
    arrow->setImage(foundation::StringUtil::getImageByResName(image));
  }
}

}  // namespace

// The instance must be owned by a shared_ptr, since weak_from_this and shared_from_this are used
// below to hand it out as delegate and data source.
std::shared_ptr<RobotDisplayUtil> RobotDisplayUtil::getUtil() {
  static const auto util = std::make_shared<RobotDisplayUtil>();
  return util;
}

// ---- topics ----

std::vector<RobotMenu> RobotDisplayUtil::getKnowledgeArray() {
  // The leading :: is needed: inside the class the plain name would find this member and call
  // itself. A missing menu becomes an empty list, so callers need to test only empty().
  return ::broadcast::getKnowledgeArray().value_or(std::vector<RobotMenu>());
}

std::optional<RobotMenu> RobotDisplayUtil::selectRobotMenu() { return ::broadcast::selectRobotMenu(); }

void RobotDisplayUtil::setSelectRobotMenu(std::optional<RobotMenu> topic) {
  ::broadcast::setSelectRobotMenu(std::move(topic));
}

void RobotDisplayUtil::openKnowledgeBase() {
  auto chat = robotChat();
  // Nothing can be hung on the chat before its view is loaded.
  if (!chat->isViewLoaded()) return;
  // A list still open closes first: its close turns the arrow down, which
  // must come before the new list turns it up.
  if (auto open = ui::DropDownMenu::shownIn(*chat->view())) open->dismiss();
  const std::vector<RobotMenu> topics = getKnowledgeArray();
  // Tested after the dismissal above, so an open list closes even when there are no topics left to
  // show.
  if (topics.empty()) return;
  std::vector<ui::DropDownMenu::Item> items;
  std::weak_ptr<RobotDisplayUtil> weak = weak_from_this();
  for (const RobotMenu& topic : topics) {
    // The entry holds its own copy of the topic, because the local topics list is gone by the time
    // the user picks one.
    items.push_back({topic.menuName.value_or(""), ui::Image(), [weak, topic] {
                       if (auto self = weak.lock()) self->selectMenuItem(topic);
                     }});
  }
  setKnowledgeArrow(kKnowledgeUpImage);
  ui::View& host = *chat->view();
  // The anchor is 30 points in from the right edge at the top: a view 375 wide puts it at x = 345.
  auto menu = ui::DropDownMenu::show(host, {host.bounds().size.width - 30, 0}, std::move(items));
  menu->onClose = [] { platform::NotificationCenter::defaultCenter().post(kChangeArrowsNotification); };
}

void RobotDisplayUtil::selectMenuItem(const RobotMenu& topic) {
  auto chat = robotChat();
  std::weak_ptr<chat::talkSessionViewController> weakChat = chat;
  // The button belongs to the chat's navigation item, so the action holds the chat weakly; a
  // strong reference would keep the screen alive through its own button.
  auto button = foundation::UIAdapterUtil::setRightButtonItemWithTitle(
      chat->navigationItem(), topic.menuName.value_or(""), [weakChat] {
        if (auto c = weakChat.lock()) c->chatMessageAction();
      });
  auto arrow = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName(kKnowledgeDownImage));
  // This tag is what knowledgeArrow searches for; without it the arrow could no longer be turned
  // up or down.
  arrow->setTag(kKnowledgeArrowTag);
  // Placed from the button's finished width: at 100 wide the arrow spans x 79 to 94, leaving 6
  // points at the right. The negative title inset below shifts the title left to make room.
  arrow->setFrame({button->frame().width() - 21, 13, 15, 20});
  button->addSubview(arrow);
  button->setTitleEdgeInsets({0, -30, 0, 0});
  // The topic is selected before the question is sent, because the question is wrapped with
  // whichever topic is selected. For a topic named X the text sent is "X相关知识".
  setSelectRobotMenu(topic);
  if (!isAllTopics(topic)) sendMsgToRobot(*topic.menuName + kRelatedKnowledge);
}

// ---- the conversation and its menu bar ----

std::vector<RobotMenu> RobotDisplayUtil::getMenuArray() {
  // The order is fixed by clickOrKeyAction, which maps index 0 and 1 to these same two texts;
  // change both together.
  std::vector<RobotMenu> items(2);
  items[0].menuName = kRelatedKnowledge;
  items[1].menuName = kHumanService;
  return items;
}

void RobotDisplayUtil::robotConversationOpened(chat::ChatScreenState& chat) {
  platform::Array names;
  for (const RobotMenu& item : getMenuArray()) names.push_back(platform::Value(item.menuName.value_or("")));
  chat.robotMenuArray = std::move(names);
  // Without topics nothing is selected, so questions go out plain.
  const std::vector<RobotMenu> topics = getKnowledgeArray();
  // A topic picked during an earlier visit is replaced here by the first one in the list.
  setSelectRobotMenu(topics.empty() ? std::nullopt : std::optional<RobotMenu>(topics.front()));
}

void RobotDisplayUtil::setTopMenuForRobot(IMMenuView& view) {
  std::vector<std::string> titles;
  for (const RobotMenu& item : getMenuArray()) titles.push_back(item.menuName.value_or(""));
  view.setBottomItems(std::move(titles));
  // Only a weak reference is handed over; the process-wide instance from getUtil keeps the
  // delegate alive.
  view.setMenuDelegate(weak_from_this());
}

void RobotDisplayUtil::clickOrKeyAction(int index) {
  // Any index other than 0 or 1 yields null and sends nothing. With topic X selected, index 1
  // sends "X人工服务"; with no topic or the catch-all it sends "人工服务" alone.
  const char* item = index == 0 ? kRelatedKnowledge : index == 1 ? kHumanService : nullptr;
  if (!item) return;
  const std::optional<RobotMenu> topic = selectRobotMenu();
  sendMsgToRobot(isAllTopics(topic) ? std::string(item) : *topic->menuName + item);
}

// The two bar items have no submenu, which is why the selection callback below is empty.
std::optional<std::vector<std::string>> RobotDisplayUtil::upMenuItemsAtBottomIndex(int) { return std::nullopt; }

void RobotDisplayUtil::selectedUpMenuItemAtIndex(int, int) {}

// ---- answers ----

std::shared_ptr<store::ConvRecord> RobotDisplayUtil::recordAtGesture(ui::GestureRecognizer& gesture) {
  auto chat = robotChat();
  ui::TableView* table = chat->chatTableView.get();
  if (!table) return nullptr;
  // The touch point is taken in the table's own coordinates, and a tap that hits no row gives no
  // record.
  const auto indexPath = table->indexPathForRowAtPoint(gesture.locationInView(table));
  if (!indexPath) return nullptr;
  // The row is translated to a position in convRecordArray and checked against its bounds before
  // use.
  const std::int32_t index = chat->getIndexByIndexPath(*indexPath);
  if (index < 0 || static_cast<std::size_t>(index) >= chat->convRecordArray.size()) return nullptr;
  return chat->convRecordArray[static_cast<std::size_t>(index)];
}

void RobotDisplayUtil::addImgTxtViewGesture(ui::TableViewCell& cell) {
  ui::View* articles = cell.viewWithTag(kImgTxtArticleTag);
  if (!articles) return;
  std::weak_ptr<RobotDisplayUtil> weak = weak_from_this();
  articles->setUserInteractionEnabled(true);
  articles->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer& tap) {
    // The handler acts only on the recognized state, so other gesture states do not open the
    // article.
    if (tap.state() != ui::kGestureRecognized) return;
    if (auto self = weak.lock()) self->openImgTxtMsgUrl(tap);
  }));
}

// The record is worked out from where the tap fell, not remembered when the gesture was attached,
// so the article opened belongs to the row now under the finger. An answer without articles, or
// whose first article has no url, opens nothing.
void RobotDisplayUtil::openImgTxtMsgUrl(ui::GestureRecognizer& tap) {
  auto record = recordAtGesture(tap);
  if (!record || !record->isRobotImgTxtMsg()) return;
  const RobotResponseModel* answer = robotAnswerIn(*record);
  if (!answer || answer->imgtxtArray.empty() || !answer->imgtxtArray.front().url) return;
  settings::NewMyViewControllerOfCustomTableview::openDasKelHtml5(*answer->imgtxtArray.front().url, *robotChat());
}

void RobotDisplayUtil::onClickRobotFile(const std::shared_ptr<store::ConvRecord>& record) {
  const RobotResponseModel* answer = record ? robotAnswerIn(*record) : nullptr;
  if (!answer) return;
  const std::string path = RobotUtil::getDownloadFilePathWithConvRecord(*record);
  auto chat = robotChat();
  // When the file is there, the tap ends in this block: an answer that is neither video nor music
  // opens nothing and downloads nothing.
  if (robotFileExists(path)) {
    if (answer->msgType() == kRobotVideo) playVideo(path, *chat);
    if (answer->msgType() == kRobotMusic) playMusic(answer->msgFileName, path, record, *chat);
    return;
  }
  // The running flag keeps a second tap from starting the same download again.
  if (!record->isDownLoading) RobotFileUtil::getUtil()->downloadRobotFile1(*record);
}

void RobotDisplayUtil::stopRobotFileDownload(const std::shared_ptr<store::ConvRecord>& record) {
  if (!record) return;
  // The record leaves the download list first, then its state is reset, and only then is the cell
  // redrawn, because the label is configured from the record's fields.
  RobotFileUtil::getUtil()->removeRecordFromDownloadList(*record);
  record->download_flag = kRobotFileStopped;
  record->isDownLoading = false;
  record->downloadRequest = platform::Value();
  if (ui::TableViewCell* cell = shownCellOf(*record)) {
    chat::talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, *record);
    animateSpinnerOf(*cell, false);
  }
}

void RobotDisplayUtil::onClickRobotImage(const std::shared_ptr<store::ConvRecord>& record) {
  if (!record || !robotFileExists(RobotUtil::getDownloadFilePathWithConvRecord(*record))) return;
  // Must be set before the gallery exists, since caption and file path are both answered from this
  // record.
  previewRecord = record;
  auto gallery = std::make_shared<message::FGalleryViewController>(shared_from_this());
  if (auto* nav = robotChat()->navigationController()) nav->pushViewController(gallery, true);
}

void RobotDisplayUtil::playVideo(const std::string& path, ui::ViewController& screen) {
  auto video = std::make_shared<message::DisplayVideoViewController>();
  video->setMessage(path);
  if (auto* nav = screen.navigationController()) nav->pushViewController(video, true);
}

void RobotDisplayUtil::playMusic(const std::string& fileName, const std::string& path,
                                 const std::shared_ptr<store::ConvRecord>& record, ui::ViewController& screen) {
  auto player = std::make_shared<AudioViewController>();
  player->fileName = fileName;
  player->filePath = path;
  player->convRecord = record;
  if (auto* nav = screen.navigationController()) nav->pushViewController(player, true);
}

// The source is held weakly, so the caller has to keep it alive while the preview shows, as
// openReceivedFile does with receivedFileSource.
void RobotDisplayUtil::openNormalFile(std::weak_ptr<platform::media::PreviewControllerDataSource> source,
                                      ui::ViewController& screen) {
  files::openFilePreview(screen, std::move(source));
}

void RobotDisplayUtil::openReceivedFile(const std::shared_ptr<store::ConvRecord>& record, ui::ViewController& screen) {
  if (!record || !record->isFileMsg()) return;
  const std::string stored = chat::talkSessionUtil::getFilePath(*record);
  if (!robotFileExists(stored)) return;
  // The read notice goes out once the file is known to be on the device; a message whose file is
  // missing sends none from here.
  chat::talkSessionUtil::sendReadNotice(*record);
  const std::string name = record->file_name;
  const std::size_t dot = name.rfind('.');
  // The type is judged by what follows the last dot, so "a.b.mp3" is tested as "mp3". A name
  // without a dot goes to the preview.
  if (dot == std::string::npos || !foundation::StringUtil::isAudioFile(name.substr(dot + 1))) {
    // Kept in a member because a local source would be gone as soon as this method returns. The
    // next received file replaces it.
    receivedFileSource = std::make_shared<files::OneFilePreviewSource>(record);
    openNormalFile(receivedFileSource, screen);
    return;
  }
  std::string path = stored;
  std::string copy;
  // The player gets a readable copy in place of an encrypted file. For a file stored plain, copy
  // stays empty, and plainCopy then tells the player that it has no copy to give up.
  if (files::PlainCopies::isEncryptedAtRest(stored)) {
    auto made = files::PlainCopies::acquire(stored, chat::talkSessionUtil::getFileName(*record));
    if (!made) {
      debug("openReceivedFile: no plain copy of " + name);
      return;
    }
    path = copy = *made;
  }
  auto player = std::make_shared<AudioViewController>();
  player->fileName = name;
  player->filePath = path;
  player->convRecord = record;
  player->plainCopy = copy;
  if (auto* nav = screen.navigationController()) {
    nav->pushViewController(player, true);
  }
}

// ---- cells ----

std::shared_ptr<ui::TableViewCell> RobotDisplayUtil::getPicMsgCell() {
  // Without a chat table there is nothing to take a cell from, so the result is null; callers must
  // allow for that.
  auto chat = robotChat();
  if (!chat->chatTableView) return nullptr;
  return chat::getPicMsgCell(*chat->chatTableView, chat::chatScreenCellHooks());
}

std::shared_ptr<ui::TableViewCell> RobotDisplayUtil::getNewFileMsgCell() {
  auto chat = robotChat();
  if (!chat->chatTableView) return nullptr;
  return chat::getNewFileMsgCell(*chat->chatTableView, chat::chatScreenCellHooks());
}

// ---- download results ----

void RobotDisplayUtil::processDownloadRobotFile(const platform::Notification& n) {
  auto event = foundation::uVarloNotification::of(n);
  if (!event || !event->info()) return;
  auto record = (*event->info())[kRobotFileRecordKey].object<store::ConvRecord>();
  if (!record) return;
  auto chat = robotChat();
  // The user may have moved to another conversation since the download began; a message that is no
  // longer listed is ignored.
  const std::int32_t index = chat->getArrayIndexByMsgId(record->msgId);
  if (index < 0) return;
  const std::shared_ptr<store::ConvRecord> shown = chat->convRecordArray[static_cast<std::size_t>(index)];
  const bool done = event->cmdId() == kRobotFileDownloaded;
  // Finished pictures and articles change what the row displays, so the whole table is reloaded
  // instead of only the spinner and label being updated.
  if (done && (shown->isRobotImgTxtMsg() || shown->isRobotPicMsg())) {
    // The shown record is not the listed one: it leaves the running state
    // itself, or its row would spin on.
    shown->isDownLoading = false;
    shown->downloadRequest = platform::Value();
    shown->download_flag = kRobotFileDone;
    if (chat->chatTableView) chat->chatTableView->reloadData();
    return;
  }
  // From here on a success counts only for file answers, while a failure is handled for whatever
  // kind of record is shown. Events with any other command id are ignored.
  if (done && !shown->isRobotFileMsg()) return;
  if (!done && event->cmdId() != kRobotFileDownloadFailed) return;
  shown->isDownLoading = false;
  shown->downloadRequest = platform::Value();
  shown->download_flag = done ? kRobotFileDone : kRobotFileFailed;
  if (done) shown->isFileExists = true;
  // The record is already updated at this point, so a row without a shown cell loses nothing; only
  // the visible cell needs its spinner and label corrected.
  if (ui::TableViewCell* cell = shownCellOf(*shown)) {
    animateSpinnerOf(*cell, false);
    chat::talkSessionUtil::configureFileDownOrUpLoadSateLabelCell(*cell, *shown);
  }
}

// ---- the gallery's photo source ----

int RobotDisplayUtil::numberOfPhotosForPhotoGallery(message::FGalleryViewController&) { return 1; }

// Local, because onClickRobotImage opens the gallery only for a picture whose file is already on
// disk.
int RobotDisplayUtil::photoGallerySourceTypeForPhotoAtIndex(message::FGalleryViewController&, std::size_t) {
  return message::FGalleryPhotoSourceTypeLocal;
}

// The caption is the answer's first argument, or empty when there is no record, no robot answer or
// no argument.
std::string RobotDisplayUtil::photoGalleryCaptionForPhotoAtIndex(std::size_t) const {
  const RobotResponseModel* answer = previewRecord ? robotAnswerIn(*previewRecord) : nullptr;
  return answer && !answer->argsArray.empty() ? answer->argsArray.front() : "";
}

// The requested size is ignored: thumbnail and full view get the same downloaded file, the one
// onClickRobotImage checked.
std::string RobotDisplayUtil::photoGalleryFilePathForPhotoSize(message::FGalleryViewController&, int, std::size_t) {
  return previewRecord ? RobotUtil::getDownloadFilePathWithConvRecord(*previewRecord) : "";
}

// ---- the preview's data source ----

int RobotDisplayUtil::numberOfPreviewItems(platform::media::PreviewController&) { return 1; }

platform::media::PreviewItem RobotDisplayUtil::previewItemAtIndex(platform::media::PreviewController& controller,
                                                                 int) {
  return files::FileRecord(previewRecord).previewItem(controller);
}

// Does nothing when the chat's right button carries no arrow.
void RobotDisplayUtil::changeArrowsImg() { setKnowledgeArrow(kKnowledgeDownImage); }

void RobotDisplayUtil::resetForTesting() {
  previewRecord.reset();
  setSelectRobotMenu(std::nullopt);
}

}  // namespace broadcast
