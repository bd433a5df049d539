/*
 * Shared pieces of the schedule screens: date and reminder texts in the language in use, the
 * reminder panel, the participant grid, and the ways into a person's screen or a schedule's group
 * chat. The language is asked of the localized strings at each call, and texts, parsing and locale
 * all follow that one answer. The grid and panel report taps through callbacks and keep no state
 * beyond their views and tags. Logos are fetched on a background queue and shown on the main one;
 * the rest reads and writes the store directly.
 */
#include "schedule/ui/schedule_ui_support.h"

#include <utility>

#include "chat/chat_screen_state.h"
#include "chat/person_screen.h"
#include "chat/talk_session_view_controller.h"
#include "connection/conn.h"
#include "connection/group_features.h"
#include "connection/group_notices.h"
#include "foundation/emp_logo_fail_list.h"
#include "foundation/emp_logo_files.h"
#include "foundation/folder_layout.h"
#include "foundation/localized_strings.h"
#include "foundation/log_util.h"
#include "foundation/ui/image_util.h"
#include "foundation/ui/person_logo.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/dates.h"
#include "platform/format.h"
#include "platform/queue.h"
#include "platform/ui/button.h"
#include "platform/ui/font.h"
#include "platform/ui/image_view.h"
#include "platform/ui/label.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/scroll_view.h"
#include "settings/emp_logo_person.h"
#include "store/uvarlo_dao.h"

namespace schedule {

namespace {

using foundation::StringUtil::getLocalizableString;

// Goes with the pattern dayOfLongDate picks, so that a title is parsed under the locale formatIn
// wrote it with.
const char* scheduleLocale() { return scheduleInEnglish() ? "en_US" : "zh_CN"; }

// The language is read once, so pattern and locale cannot come from different languages.
std::string formatIn(const char* english, const char* chinese, double date) {
  const bool en = scheduleInEnglish();
  return platform::DateFormatter(en ? english : chinese, en ? "en_US" : "zh_CN").format(date);
}

// The reminder texts of both languages, type by type.
struct RingTexts {
  const char* chinese;
  const char* english;
};
// The position is the reminder type, 0 to 5. ringKeys() has the same order, and the loops over
// both count to 6, so a new type means changing all of these together.
constexpr RingTexts kRingTexts[] = {{"不提醒", "No Remind"}, {"正点", "On Time"}, {"10分钟", "10 min"},
                                    {"30分钟", "30 min"},   {"1小时", "1 hour"},  {"1天前", "1 day"}};

// The grid's geometry.
constexpr double kGridWidth = 320;
// Four columns fit the width: the last starts at 27 + 3 * 67 = 228 and ends at 288 of 320. A line
// step of 80 is exactly the 60 of the logo and the 20 of the name below it.
constexpr double kCellSize = 60;
constexpr double kColumnStart = 27;
constexpr double kColumnStep = 67;
constexpr double kLineStart = 19;
constexpr double kLineStep = 80;
constexpr double kNameHeight = 20;
constexpr double kBadgeSize = 30;
// The badge overhangs its logo's top left corner; for the first cell it starts at (20, 12), still
// inside the grid.
constexpr double kBadgeOutset = 7;
constexpr std::size_t kPerLine = 4;

bool presentStatus(std::int32_t status) { return status == 0 || status == 1; }

// The participant's logo, fetched when missing on a queue of its own; the
// coloured or grey copy shown when it arrives.
void setGridLogo(const std::shared_ptr<store::Emp>& person, const std::shared_ptr<ui::Button>& button) {
  const std::string id = std::to_string(person->emp_id);
  const std::string path = foundation::StringUtil::getLogoFilePathBy(id, person->emp_logo());
  foundation::LogoPerson who = settings::logoPersonOf(*person);
  if (auto stored = ui::Image::load(path)) {
    button->setBackgroundImage(*stored);
    return;
  }
  button->setBackgroundImage(foundation::ImageUtil::getDefaultLogo(who));
  auto& failed = foundation::EmpLogoFailList::shared();
  // A listed person keeps the default logo set above and no fetch is started.
  if (failed.isDownloadLogoFailEmp(id)) return;
  // Entered first: a person is fetched once while the list holds them,
  // however often the grid is rebuilt meanwhile.
  failed.saveDownloadLogoFailEmp(id);
  const std::string grey = foundation::StringUtil::getOfflineLogoFilePathBy(id, person->emp_logo());
  const bool present = presentStatus(person->emp_status());
  // Held weakly because the grid may be rebuilt before the logo arrives; the files are still
  // written then, and only the button's update is dropped.
  std::weak_ptr<ui::Button> shown = button;
  auto queue = platform::makeSerialQueue("download_userlogo");
  // The block captures its own queue, which keeps the queue alive until the block has run.
  queue->async([queue, id, path, grey, present, shown] {
    auto bytes = foundation::StringUtil::fetchLogo(id);
    if (!bytes) return;
    // The old files go only once new bytes are in hand, so a failed fetch leaves them in place.
    foundation::StringUtil::deleteUserLogoIfExist(id);
    if (!foundation::StringUtil::writeJpegLogo(*bytes, path)) {
      foundation::LogUtil::debug("setGridLogo, the logo of " + id + " was not written");
      return;
    }
    auto coloured = ui::Image::load(path);
    if (!coloured.ok()) return;
    const ui::Image greyCopy = foundation::ImageSet::setGrayWhiteToImage(*coloured);
    // Where the grey copy's file is the coloured one's, writing it would grey
    // the person on every screen that loads the file.
    if (grey != path && !greyCopy.writeJpeg(grey, 1.0).isOk()) {
      foundation::LogUtil::debug("setGridLogo, no grey copy of " + id);
    }
    // Views are touched on the main queue only. The user's own status is read here, on arrival,
    // while the person's was taken when the fetch began; both must be present for the coloured
    // picture.
    platform::mainQueue().async([shown, coloured = *coloured, greyCopy, present] {
      auto b = shown.lock();
      if (!b) return;
      const bool online = connection::conn::getConn().userStatus.load() == 0;
      b->setBackgroundImage(online && present ? coloured : greyCopy);
    });
  });
}

}  // namespace

// ---- language and dates ----

bool scheduleInEnglish() { return getLocalizableString("schedule_from") == "From"; }

std::string formDateText(double date) { return formatIn("dd/MM/yyyy HH:mm", "yyyy年MM月dd日 HH:mm", date); }

std::string detailTimeText(double date) { return formatIn("dd/MM HH:mm", "MM月dd日 HH:mm", date); }

// One fixed pattern and locale, so the key of a day stays the same when the language changes, and
// keys compare as text in date order.
std::string scheduleDayKey(double date) { return platform::DateFormatter("yyyyMMdd", "zh_CN").format(date); }

// The day must stay in front of the weekday: dayOfLongDate cuts it off the front by length.
std::string longDateText(double date) { return formatIn("dd/MM/yyyy EEEE", "yyyy年MM月dd日 EEEE", date); }

// Reverses longDateText: "05/03/2024 Tuesday" is cut to "05/03/2024" and parsed. A title that is
// no date, such as "新日程" with its three characters, gives nullopt.
std::optional<double> dayOfLongDate(const std::string& title) {
  const bool en = scheduleInEnglish();
  // The day's part: 10 characters in English, 11 in Chinese (each of 年月日
  // one character of three UTF-8 bytes).
  const std::u16string units = ui::utf8ToUtf16Lenient(title);
  const std::size_t count = en ? 10 : 11;
  // Counted in UTF-16 units, not bytes: the Chinese day is 11 units but 17 bytes, and a cut by
  // bytes would split a character.
  if (units.size() < count) return std::nullopt;
  const std::string day = ui::utf16ToUtf8(std::u16string_view(units).substr(0, count));
  auto parsed = platform::DateFormatter(en ? "dd/MM/yyyy" : "yyyy年MM月dd日", scheduleLocale()).parse(day);
  if (!parsed.ok()) return std::nullopt;
  return *parsed;
}

std::string clockText(double date) { return platform::DateFormatter("HH:mm", "zh_CN").format(date); }

// ---- reminders ----

const std::vector<std::string>& ringKeys() {
  static const std::vector<std::string> keys{"schedule_no_remind", "schedule_on_time", "schedule_10_min",
                                             "schedule_30_min",    "schedule_1_hour",  "schedule_1_day"};
  return keys;
}

// Both languages are tried whatever the current one is, so a text chosen before a language change
// is still recognised. The match is exact; other text gives nullopt.
std::optional<std::int32_t> ringTypeOfText(const std::string& text) {
  for (std::int32_t type = 0; type < 6; ++type) {
    if (text == kRingTexts[type].chinese || text == kRingTexts[type].english) return type;
  }
  return std::nullopt;
}

std::shared_ptr<ui::View> makeRingPanel(double width, std::optional<std::int32_t> chosen,
                                        std::function<void(const std::string& text)> onChoice) {
  auto panel = std::make_shared<ui::View>(ui::Rect(0, 0, width, 60));
  panel->setBorderWidth(0.5);
  panel->setBorderColor(ui::Color::rgb255(228, 228, 228));
  panel->setBackgroundColor(ui::Color::whiteColor());
  // Three a row, spread over the panel (5, 115, 225 at 320 points).
  const double step = (width - 10 - 80) / 2;
  std::weak_ptr<ui::View> weakPanel = panel;
  for (std::int32_t type = 0; type < 6; ++type) {
    const std::string text = getLocalizableString(ringKeys()[type]);
    auto button = std::make_shared<ui::Button>(
        ui::ButtonType::Custom, ui::Rect(5 + step * (type % 3), 30.0 * (type / 3), 80, 30));
    button->setTag(kRingButtonTagBase + type);
    auto mark = std::make_shared<ui::ImageView>(ui::Rect(5, 5, 20, 20));
    mark->setTag(kRingMarkTag);
    // With no chosen type the comparison is false for all six, and the panel starts without a
    // mark.
    mark->setImage(foundation::StringUtil::getImageByResName(chosen == type ? "selected.png" : "noselected.png"));
    button->addSubview(mark);
    auto label = std::make_shared<ui::Label>(ui::Rect(25, 0, 55, 30));
    label->setTag(kRingTextTag);
    label->setText(text);
    label->setFont(ui::Font::systemFont(12));
    label->setTextColor(ui::Color::grayColor());
    label->setBackgroundColor(ui::Color::clearColor());
    button->addSubview(label);
    // The panel owns the button and the button its action, so a strong panel here would be a cycle
    // that never frees. The mark moves before onChoice hears of the tap.
    button->addAction(ui::kControlEventTouchUpInside, [weakPanel, onChoice, text](ui::Control& tapped, ui::ControlEvent) {
      if (auto p = weakPanel.lock()) markRingChoice(*p, static_cast<ui::Button&>(tapped));
      if (onChoice) onChoice(text);
    });
    panel->addSubview(button);
  }
  return panel;
}

// The tapped button is told by its address, so it must be a direct child of the panel. Children
// without a mark are passed over.
void markRingChoice(ui::View& panel, const ui::Button& tapped) {
  for (const auto& child : panel.subviews()) {
    auto* mark = dynamic_cast<ui::ImageView*>(child->viewWithTag(kRingMarkTag));
    if (!mark) continue;
    mark->setImage(foundation::StringUtil::getImageByResName(child.get() == &tapped ? "selected.png" : "noselected.png"));
  }
}

// ---- the detail text ----

DetailTextLayout detailTextLayout(double contentHeight, bool expanded) {
  // Three cases by content height: 50 gives 70 and 60, 100 gives 100 twice, and 300 gives 155
  // folded or 300 expanded, with the flag set. The flag starts at 160, above the folded 155, so
  // expanding always shows more.
  if (contentHeight <= 70) return DetailTextLayout{70, 60, false};
  if (contentHeight < 160) return DetailTextLayout{contentHeight, contentHeight, false};
  const double height = expanded ? contentHeight : 155;
  return DetailTextLayout{height, height, true};
}

// ---- the participant grid ----

double memberGridHeight(std::size_t cells) {
  // Rounded up to full lines, and an empty grid still has one: 0 to 4 cells give 115, 5 to 8 give
  // 195.
  const std::size_t lines = cells == 0 ? 1 : (cells + kPerLine - 1) / kPerLine;
  return 115 + kLineStep * static_cast<double>(lines - 1);
}

ui::Rect memberGridCellFrame(std::size_t index) {
  return ui::Rect(kColumnStart + kColumnStep * static_cast<double>(index % kPerLine),
                  kLineStart + kLineStep * static_cast<double>(index / kPerLine), kCellSize, kCellSize);
}

// Rebuilds the whole grid from the people and options given, so callers call it again after any
// change. The grid's origin is kept; its size is set here.
void fillMemberGrid(ui::ScrollView& grid, const std::vector<std::shared_ptr<store::Emp>>& people,
                    const MemberGridOptions& options) {
  // The loop walks its own copy of the list, since removing a view changes the grid's.
  for (auto views = grid.subviews(); const auto& v : views) v->removeFromSuperview();
  const bool withAdd = options.controls;
  // The delete cell is left out when there is nobody to delete or deleting is already on. Three
  // people with controls make 5 cells and two lines; while deleting they make 4 cells and one
  // line.
  const bool withDelete = options.controls && !people.empty() && !options.deleting;
  const std::size_t cells = people.size() + (withAdd ? 1 : 0) + (withDelete ? 1 : 0);
  const double height = memberGridHeight(cells);
  ui::Rect frame = grid.frame();
  frame.size = ui::Size(kGridWidth, height);
  grid.setFrame(frame);
  grid.setContentSize(ui::Size(kGridWidth, height));
  grid.setBackgroundColor(ui::Color::whiteColor());

  // Added first, so it lies beneath the cells and receives the taps that miss them.
  auto background = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(0, 0, kGridWidth, height));
  background->setBackgroundColor(ui::Color::clearColor());
  if (options.onBackground) {
    background->addAction(ui::kControlEventTouchUpInside,
                          [cb = options.onBackground](ui::Control&, ui::ControlEvent) { cb(); });
  }
  grid.addSubview(background);

  // Logos and control cells share one callback, which tells them apart by the tag: a person's
  // index, or kGridAddTag and kGridDeleteTag.
  auto cellAction = [cb = options.onCell](int tag) {
    return [cb, tag](ui::Control&, ui::ControlEvent) {
      if (cb) cb(tag);
    };
  };
  std::size_t index = 0;
  for (; index < people.size(); ++index) {
    const auto& person = people[index];
    // A null entry leaves its cell blank but still counts, so that tags stay equal to positions in
    // people.
    if (!person) continue;
    const ui::Rect cell = memberGridCellFrame(index);
    auto logo = std::make_shared<ui::Button>(ui::ButtonType::Custom, cell);
    logo->setTag(static_cast<int>(index));
    setGridLogo(person, logo);
    logo->addAction(ui::kControlEventTouchUpInside, cellAction(static_cast<int>(index)));
    grid.addSubview(logo);
    auto name = std::make_shared<ui::Label>(
        ui::Rect(cell.origin.x, cell.origin.y + kCellSize, kCellSize, kNameHeight));
    name->setText(person->emp_name().value_or(""));
    name->setFont(ui::Font::systemFont(12));
    name->setTextAlignment(ui::TextAlignment::Center);
    name->setTextColor(presentStatus(person->emp_status()) ? ui::Color::blueColor() : ui::Color::blackColor());
    name->setBackgroundColor(ui::Color::clearColor());
    grid.addSubview(name);
    if (options.deleting) {
      auto badge = std::make_shared<ui::Button>(
          ui::ButtonType::Custom,
          ui::Rect(cell.origin.x - kBadgeOutset, cell.origin.y - kBadgeOutset, kBadgeSize, kBadgeSize));
      badge->setTag(kGridBadgeTagBase + static_cast<int>(index));
      badge->setImage(foundation::StringUtil::getImageByResName("red_delete.png"));
      // The callback gets the plain index, without the tag base that keeps badge tags apart from
      // logo tags.
      const int at = static_cast<int>(index);
      badge->addAction(ui::kControlEventTouchUpInside, [cb = options.onBadge, at](ui::Control&, ui::ControlEvent) {
        if (cb) cb(at);
      });
      grid.addSubview(badge);
    }
  }
  // Continues with the index the people loop ended on and advances it, so the calls below decide
  // the order: add directly after the last person, delete after it.
  auto controlCell = [&](const char* picture, int tag) {
    auto b = std::make_shared<ui::Button>(ui::ButtonType::Custom, memberGridCellFrame(index++));
    b->setTag(tag);
    b->setBackgroundImage(foundation::StringUtil::getImageByResName(picture));
    b->setCornerRadius(3);
    b->setClipsToBounds(true);
    b->addAction(ui::kControlEventTouchUpInside, cellAction(tag));
    grid.addSubview(b);
  };
  if (withAdd) controlCell("addmember.png", kGridAddTag);
  if (withDelete) controlCell("deleteGroupMember.png", kGridDeleteTag);
}

// ---- opening by name ----

platform::Status helperIdArgument(const platform::Dictionary& arguments, std::string& helperId) {
  // Any other key is refused before the store is asked. helperId is written only on success, so a
  // refusal leaves the caller's value as it was.
  for (const auto& [key, value] : arguments) {
    if (key != "helper_id") return platform::Status::invalidArgument("unknown argument " + key);
  }
  const std::string id = arguments.stringForKey("helper_id");
  if (!store::uVarloDAO::getDatabase().getTheDateScheduleByID(id)) {
    return platform::Status::invalidArgument("no schedule " + id);
  }
  helperId = id;
  return platform::Status();
}

// ---- people and the group chat ----

bool openParticipant(std::int32_t empId, ui::NavigationController* nav) {
  if (!nav) return false;
  const std::string id = std::to_string(empId);
  // A person the store does not know is turned down before any screen is made.
  auto emp = store::uVarloDAO::getDatabase().getEmpInfo(id);
  if (!emp) return false;
  const chat::PersonScreen target = chat::personScreenFor(id);
  auto screen = ui::makeScreen(target.name);
  platform::Dictionary arguments = target.arguments;
  if (target.name == "personInfoViewController") arguments.set("empId", id);
  // A screen that takes no arguments is pushed without them; one that refuses them is not pushed
  // at all.
  if (auto* receiver = dynamic_cast<ui::OpenArgumentsReceiver*>(screen.get())) {
    const platform::Status status = receiver->setOpenArguments(arguments);
    if (!status.isOk()) {
      foundation::LogUtil::debug("openParticipant, " + target.name + " refused " + status.message());
      return false;
    }
  }
  if (target.name != "personInfoViewController") screen->setTitle(emp->emp_name().value_or(""));
  nav->pushViewController(screen, true);
  return true;
}

// Opens the chat of a schedule's group, first creating the conversation in the store if it has
// none yet. True means the chat was prepared, even when nav is null and nothing is pushed.
bool openScheduleGroupChat(const std::string& helperId, ui::NavigationController* nav) {
  auto& dao = store::uVarloDAO::getDatabase();
  auto& c = connection::conn::getConn();
  const std::string groupId = dao.getGroupIdByHelperID(helperId).value_or("");
  const auto schedule = dao.getTheDateScheduleByID(helperId);
  const std::vector<std::shared_ptr<store::Emp>> people = dao.getEmpByhelperid(helperId);
  // Checked before the talk session is touched, so a false return changes neither the session nor
  // the stored conversations.
  if (people.empty() || groupId.empty() || !schedule) return false;

  auto talk = chat::talkSessionViewController::getTalkSession();
  talk->talkType = chat::kTalkTypeGroup;
  talk->convEmps = people;
  talk->needUpdateTag = true;
  talk->fromType = 0;
  if (const auto stored = dao.searchConversationBy(groupId)) {
    talk->titleStr = stored->stringForKey("conv_title");
    talk->setConvId(groupId);
    // A group made here and never messaged still has -1: its first message
    // sets it up on the server.
    talk->last_msg_id = static_cast<std::int32_t>(stored->get("last_msg_id").longLongValue());
  } else {
    c.getGroupInfo(groupId);
    // One time for both the conversation and its notice, so the two agree.
    const std::string now = c.getSCurrentTime();
    dao.addConversation(platform::Array{platform::Dictionary{
        {"conv_id", groupId},
        {"conv_type", "1"},
        {"conv_title", schedule->helper_name},
        {"recv_flag", "0"},
        {"create_emp_id", std::to_string(schedule->create_emp_id)},
        {"create_time", now},
        {"last_msg_id", "-1"}}});
    platform::Array members;
    for (const auto& person : people) members.push_back(platform::Dictionary{{"conv_id", groupId}, {"emp_id", person->emp_id}});
    dao.addConvEmp(members);
    const std::string self = c.userId.get();
    std::string names;
    // The user's own name is left out of the notice. Two others, A and B, give "A,B," and the last
    // comma is dropped below; with no others the text is empty and no notice is saved.
    for (const auto& person : people) {
      if (std::to_string(person->emp_id) != self) names += person->emp_name().value_or("") + ",";
    }
    if (names.size() > 1) {
      names.pop_back();
      const std::string text = platform::format(getLocalizableString("group_notify_you_invite_x_join_group"), {names});
      connection::installGroupFeatures(c).notices().saveGroupNotifyMsg(groupId, text, now);
    }
    talk->titleStr = schedule->helper_name;
    talk->setConvId(groupId);
    talk->last_msg_id = chat::kGroupNotCreated;
    dao.updateLastInputMsgByConvId(groupId, schedule->helper_name);
  }
  if (nav) nav->pushViewController(talk, true);
  return true;
}

}  // namespace schedule
