/*
 * Shows the minutes files of one conference and lets the user download, pause, open and delete
 * them. The list is requested on loading; dealWithDatas then adds the state and size of the local
 * copy to each row's dictionary. That "state" text drives the rest: cellForRow draws from it, the
 * row's button starts or pauses by it, and opening a file needs "0". Download events arrive off
 * the main thread and are moved onto it, where they find their row and change its dictionary and
 * cell. selectedIndex_ carries the chosen row to the sheet, preview and alert callbacks.
 */
#include "subapps/business/meetings/minutes_screen.h"

#include <cstdio>

#include "platform/application.h"
#include "platform/queue.h"
#include "platform/ui/font.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "platform/url.h"
#include "subapps/business/meetings/file_down_tool.h"
#include "subapps/business/meetings/meeting_service.h"
#include "subapps/business/meetings/widgets/alert_view.h"
#include "subapps/business/shell/ui/sub_app_images.h"
#include "subapps/business/shell/ui/view_categories.h"

namespace meetings {

namespace ui = platform::ui;
using platform::Dictionary;
using platform::Value;

namespace {

double minutesWidth() { return ui::Screen::bounds().width(); }
double minutesHeight() { return ui::Screen::bounds().height(); }

std::shared_ptr<ui::Label> rowLabel(const ui::Rect& frame, double size, ui::Color colour) {
  auto label = std::make_shared<ui::Label>(frame);
  label->setFont(ui::Font::systemFont(size));
  label->setTextColor(colour);
  return label;
}

std::string fileUrlOf(const std::string& path) { return platform::fileUrlOfPath(path); }

}  // namespace

// For a URL that parses, the text after the last dot of the last path segment is compared exactly,
// case included: "/a/b.tar.zip" gives "zip" and press_icon, while "/a/B.PDF" falls to txt_icon, as
// does a name without a dot.
std::string minutesIconName(const std::string& url) {
  struct Kind {
    std::vector<const char*> extensions;
    const char* icon;
  };
  static const std::vector<Kind> kinds{{{"txt"}, "txt_icon"},
                                       {{"doc", "docx", "wps"}, "word_icon"},
                                       {{"xlsx", "xls"}, "excel_icon"},
                                       {{"ppt"}, "ppt_icon"},
                                       {{"pdf"}, "pdf_icon"},
                                       {{"jpg", "jpeg", "png", "gif"}, "image_icon"},
                                       {{"zip", "rar"}, "press_icon"}};
  auto parsed = platform::parseUrl(url);
  if (parsed.ok()) {
    const std::string& path = parsed->path;
    const auto slash = path.rfind('/');
    const std::string last = slash == std::string::npos ? path : path.substr(slash + 1);
    const auto dot = last.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : last.substr(dot + 1);
    for (const auto& kind : kinds) {
      for (const char* e : kind.extensions) {
        if (ext == e) return kind.icon;
      }
    }
    return "txt_icon";
  }
  // A URL that doesn't parse is searched as a whole, and the first kind in table order wins: one
  // holding both ".txt" and ".pdf" gets txt_icon. A ".docx" is already found by ".doc".
  for (const auto& kind : kinds) {
    for (const char* e : kind.extensions) {
      if (url.find(std::string(".") + e) != std::string::npos) return kind.icon;
    }
  }
  return "txt_icon";
}

// Takes bytes and shows units of 1024 with one decimal: 1536 becomes "1.5KB".
std::string minutesSizeText(double bytes) {
  char text[64];
  std::snprintf(text, sizeof text, "%.1fKB", static_cast<double>(static_cast<float>(bytes / 1024)));
  return text;
}

// A total of 0 gives 0% instead of a division by zero. The percentage is rounded to a whole
// number, so 999 of 1,000 already reads 100%; whether a file is finished is told by its "state",
// not by this text.
std::string minutesProgressText(double done, double total) {
  const float percent = total > 0 ? static_cast<float>(done / total * 100) : 0.0f;
  char text[64];
  std::snprintf(text, sizeof text, "已下载：%.0f%%", static_cast<double>(percent));
  return text;
}

JiYaoCell::JiYaoCell() : ui::TableViewCell(ui::TableViewCellStyle::Default, kReuseIdentifier) {
  setSelectionStyle(ui::TableViewCellSelectionStyle::None);
  const double w = minutesWidth();
  iconView_ = std::make_shared<ui::ImageView>(ui::Rect(10, 10, 40, 40));
  titleLabel_ = rowLabel(ui::Rect(60, 10, w - 120, 20), 15, ui::Color::blackColor());
  sizeLabel_ = rowLabel(ui::Rect(60, 30, 100, 20), 13, ui::Color::grayColor());
  progressLabel_ = rowLabel(ui::Rect(150, 30, 100, 20), 13, ui::Color::grayColor());
  operationBtn_ = std::make_shared<ui::Button>(ui::ButtonType::Custom, ui::Rect(w - 60, 5, 30, 30));
  stateLabel_ = rowLabel(ui::Rect(w - 45 - 30, 35, 60, 20), 13, ui::Color::grayColor());
  stateLabel_->setTextAlignment(ui::TextAlignment::Center);
  for (const auto& v : std::initializer_list<std::shared_ptr<ui::View>>{iconView_, titleLabel_, sizeLabel_, progressLabel_,
                                                                         operationBtn_, stateLabel_}) {
    contentView().addSubview(v);
  }
  contentView().addSubview(business::lineWithColor(ui::Color::grey(0.9), ui::Rect(0, 59.5, w, 0.5)));
}

platform::Status JiYaoViewController::setOpenArguments(const Dictionary& arguments) {
  confId = arguments.stringForKey("confId");
  if (confId.empty()) return platform::Status::invalidArgument("confId is required");
  return platform::Status();
}

void JiYaoViewController::viewDidLoad() {
  ui::ViewController::viewDidLoad();
  setTitle("会议纪要");
  setEdgesForExtendedLayout(ui::kRectEdgeNone);
  view()->setBackgroundColor(ui::Color::grey(0.9));
  const double w = minutesWidth();
  const double h = minutesHeight() - ui::Screen::statusBarHeight() - 44 - 10;
  tableView_ = std::make_shared<ui::TableView>(ui::Rect(10, 0, w - 20, h), ui::TableViewStyle::Plain);
  tableView_->setSeparatorStyle(ui::TableViewCellSeparatorStyle::None);
  tableView_->setBackgroundColor(ui::Color::grey(0.9));
  auto me = sharedAs<JiYaoViewController>();
  tableView_->setDataSource(me);
  tableView_->setDelegate(me);
  view()->addSubview(tableView_);
  // A subview of the table, so it lies over the empty list. The same label serves for loading, for
  // an empty list and for an error message, and is hidden once there are rows.
  remindLabel_ = std::make_shared<ui::Label>(ui::Rect(0, h / 2 - 50, w - 20, 30));
  remindLabel_->setTextAlignment(ui::TextAlignment::Center);
  remindLabel_->setFont(ui::Font::systemFont(16));
  remindLabel_->setText("加载中...");
  tableView_->addSubview(remindLabel_);
  requestJiYaoDatas();
}

void JiYaoViewController::toast(const std::string& text) {
  if (view()) DSKAlertView::showAlertViewWithMsg(text, *view(), kToastOffset);
}

void JiYaoViewController::requestJiYaoDatas() {
  const double top = (minutesHeight() - minutesWidth() / 3) / 2 - 44 - ui::Screen::statusBarHeight();
  auto overlay = DSKAlertView::showProgressViewWithMsg("加载中..", *view(), static_cast<float>(top));
  // The blocks hold the screen itself, not a weak reference, so it stays alive until one of them
  // has run, even if the user has left it by then.
  auto self = sharedAs<JiYaoViewController>();
  sendMeetingCall(
      getConfSubmitsById(confId),
      [self, overlay](const Dictionary& reply) {
        DSKAlertView::dismissProgress(overlay);
        for (const Value& item : resultList(reply)) {
          if (item.isDictionary()) self->datas_.push_back(item.dictionary());
        }
        // Must come before the reload, because cellForRow reads the "state" and "downloadSize"
        // that this adds to the rows.
        self->dealWithDatas();
        if (self->tableView_) self->tableView_->reloadData();
        if (!self->datas_.empty()) {
          self->remindLabel_->setHidden(true);
        } else {
          self->toast("暂无会议纪要");
          self->remindLabel_->setText("暂无会议纪要");
        }
      },
      [self, overlay](const std::string& message) {
        DSKAlertView::dismissProgress(overlay);
        self->toast(message);
        self->remindLabel_->setText(message);
      });
}

// Merges the local file's state into the dictionaries of the reply, row by row. Where startRow is
// called, it overwrites the state just read with "3".
void JiYaoViewController::dealWithDatas() {
  for (std::size_t row = 0; row < datas_.size(); ++row) {
    Dictionary& d = datas_[row];
    const std::string url = d["minuteUrl"].stringValue();
    const Dictionary state = FileDownTool::getFileState(url);
    d.set("state", state["state"]);
    d.set("downloadSize", state["downloadSize"]);
    // A file still on its way (from an earlier screen): this one joins it.
    if (FileDownTool::isDownloading(url)) startRow(row);
  }
}

// Gives nothing when no row has the URL, and the first row when several share it.
std::optional<std::size_t> JiYaoViewController::rowOf(const std::string& url) const {
  for (std::size_t i = 0; i < datas_.size(); ++i) {
    if (datas_[i]["minuteUrl"].stringValue() == url) return i;
  }
  return std::nullopt;
}

std::size_t JiYaoViewController::numberOfRows(ui::TableView&, std::size_t) { return datas_.size(); }
double JiYaoViewController::heightForRow(ui::TableView&, ui::IndexPath) { return JiYaoCell::kRowHeight; }

std::shared_ptr<ui::TableViewCell> JiYaoViewController::cellForRow(ui::TableView& table, ui::IndexPath path) {
  auto cell = std::dynamic_pointer_cast<JiYaoCell>(table.dequeueReusableCell(JiYaoCell::kReuseIdentifier));
  // The action is added only when a cell is made: a reused one still has it, and a second would
  // make one tap fire twice. It takes the row from the button's tag, which is set anew below.
  if (!cell) {
    cell = std::make_shared<JiYaoCell>();
    // Weak, because the screen holds the table and the table its cells: a strong reference here
    // would close a ring that is never freed.
    std::weak_ptr<JiYaoViewController> weak = sharedAs<JiYaoViewController>();
    cell->operationBtn().addAction(ui::kControlEventTouchUpInside, [weak](ui::Control& c, ui::ControlEvent) {
      if (auto self = weak.lock()) self->onOperationBtnClick(static_cast<std::size_t>(c.tag()));
    });
  }
  if (path.row >= datas_.size()) return cell;
  const Dictionary& d = datas_[path.row];
  cell->operationBtn().setTag(static_cast<int>(path.row));
  const std::string icon = minutesIconName(d["minuteUrl"].stringValue());
  cell->iconView().setImage(business::subAppImage(icon));
  cell->titleLabel().setText(d["minuteName"].stringValue());
  cell->sizeLabel().setText(minutesSizeText(d["minuteKb"].doubleValue()));
  // "0" is downloaded, "1" not started, "2" paused, "3" on its way, "4" failed. Another value
  // would be drawn like "2", but its button would do nothing.
  const std::string state = d["state"].stringValue();
  const bool done = state == "0";
  // Set both ways, since a reused cell keeps what its last row left; the text colour below is
  // reset for the same reason.
  cell->operationBtn().setHidden(done);
  cell->stateLabel().setHidden(done);
  cell->progressLabel().setTextColor(state == "4" ? ui::Color::redColor() : ui::Color::grayColor());
  if (state == "3") {
    cell->operationBtn().setBackgroundImage(business::subAppImage("pause_icon"));
  } else {
    cell->operationBtn().setBackgroundImage(business::subAppImage("start_icon"));
  }
  if (done) {
    cell->progressLabel().setText("已完成");
  } else if (state == "1") {
    cell->stateLabel().setText("开始");
    cell->progressLabel().setText("未下载");
  } else if (state == "4") {
    cell->stateLabel().setText("继续");
    cell->progressLabel().setText("下载异常");
  } else {
    cell->stateLabel().setText(state == "3" ? "暂停" : "继续");
    // Both values count bytes, whatever the key "minuteKb" suggests; minutesSizeText takes it so
    // too. 512000 of 1024000 reads 50%, beside a size of "1000.0KB".
    cell->progressLabel().setText(minutesProgressText(d["downloadSize"].doubleValue(), d["minuteKb"].doubleValue()));
  }
  return cell;
}

void JiYaoViewController::showRow(std::size_t row) {
  if (tableView_ && row < datas_.size()) tableView_->reloadRows({{0, row}}, ui::TableViewRowAnimation::Automatic);
}

void JiYaoViewController::onOperationBtnClick(std::size_t row) {
  if (row >= datas_.size()) return;
  const std::string state = datas_[row]["state"].stringValue();
  if (state == "1" || state == "2" || state == "4") {
    startRow(row);
  } else if (state == "3") {
    // The row is marked and redrawn here because a cancelled transfer fires no callback that would
    // do it. The mark also makes late progress events fall away, since they need state "3".
    datas_[row].set("state", Value("2"));
    if (auto* cell = tableView_ ? dynamic_cast<JiYaoCell*>(tableView_->cellForRow({0, row})) : nullptr) {
      cell->operationBtn().setBackgroundImage(business::subAppImage("start_icon"));
      cell->stateLabel().setText("继续");
    }
    FileDownTool::cancelDownloadWithUrl(datas_[row]["minuteUrl"].stringValue());
  }
}

// Serves first starts, resumes and retries alike. The row isn't checked here, so callers must pass
// one below datas_.size(), as both do.
void JiYaoViewController::startRow(std::size_t row) {
  datas_[row].set("state", Value("3"));
  if (auto* cell = tableView_ ? dynamic_cast<JiYaoCell*>(tableView_->cellForRow({0, row})) : nullptr) {
    cell->operationBtn().setBackgroundImage(business::subAppImage("pause_icon"));
    cell->stateLabel().setText("暂停");
    cell->progressLabel().setText("准备下载...");
    cell->progressLabel().setTextColor(ui::Color::grayColor());
  }
  const std::string url = datas_[row]["minuteUrl"].stringValue();
  std::weak_ptr<JiYaoViewController> weak = sharedAs<JiYaoViewController>();
  // Each event finds its row by URL on the main thread.
  auto onMain = [weak, url](std::function<void(JiYaoViewController&, std::size_t)> apply) {
    platform::mainQueue().async([weak, url, apply = std::move(apply)] {
      // The lock is taken here, on the main thread, so the download queue never holds the screen
      // and can't be the one to destroy it. Once the screen is gone, events end at the null test.
      auto self = weak.lock();
      if (!self) return;
      if (auto r = self->rowOf(url)) apply(*self, *r);
    });
  };
  auto tool = FileDownTool::initWithUrl(
      url,
      [onMain](std::int64_t, std::int64_t done, std::int64_t total) {
        onMain([done, total](JiYaoViewController& s, std::size_t r) {
          // Progress sent before a pause can arrive after it; without this test it would put a new
          // percentage on a row that is no longer running.
          if (s.datas_[r]["state"].stringValue() != "3") return;
          s.datas_[r].set("downloadSize", Value(static_cast<long long>(done)));
          if (auto* cell = s.tableView_ ? dynamic_cast<JiYaoCell*>(s.tableView_->cellForRow({0, r})) : nullptr) {
            cell->progressLabel().setText(minutesProgressText(static_cast<double>(done), static_cast<double>(total)));
          }
        });
      },
      [onMain](std::int64_t) {
        onMain([](JiYaoViewController& s, std::size_t r) {
          s.datas_[r].set("state", Value("0"));
          // Reloading the row goes through cellForRow, which is what hides the button and the
          // state label of a finished file.
          s.showRow(r);
        });
      },
      [onMain](std::int64_t) {
        onMain([](JiYaoViewController& s, std::size_t r) {
          // "downloadSize" is left as it was, and the button accepts "4" by calling startRow
          // again, so a tap retries a failed file.
          s.datas_[r].set("state", Value("4"));
          s.showRow(r);
        });
      });
  tool->tag = static_cast<std::int64_t>(row);
  tool->startDownload();
}

void JiYaoViewController::didSelectRow(ui::TableView& table, ui::IndexPath path) {
  table.deselectRow(path, true);
  if (path.row >= datas_.size() || datas_[path.row]["state"].stringValue() != "0") return;
  // Kept because the sheet answers later, in clickedButtonAtIndex, which is told the button but
  // not the row.
  selectedIndex_ = path.row;
  auto sheet = std::make_shared<ui::ActionSheet>(kOpenTitle, sharedAs<JiYaoViewController>(), "取消", std::nullopt,
                                                 std::vector<std::string>{kOpenDirectly, kOpenElsewhere});
  sheet->showInView(view().get());
}

void JiYaoViewController::clickedButtonAtIndex(ui::ActionSheet& sheet, int index) {
  const auto titles = sheet.dialogButtonTitles();
  if (index < 0 || static_cast<std::size_t>(index) >= titles.size() || selectedIndex_ >= datas_.size()) return;
  // The choice goes by the button's title, not its position, so the order of the sheet's buttons
  // can change without touching the branches below.
  const std::string& title = titles[static_cast<std::size_t>(index)];
  const auto path = FileDownTool::getFilePath(datas_[selectedIndex_]["minuteUrl"].stringValue());
  if (!path) return;
  if (title == kOpenDirectly) {
    auto preview = std::make_shared<platform::media::PreviewController>();
    // The preview gets no file here; it asks back through numberOfPreviewItems and
    // previewItemAtIndex. Both read selectedIndex_, so that must stay on this row while the
    // preview is in use.
    preview->setDataSource(sharedAs<JiYaoViewController>());
    if (auto* nav = navigationController()) nav->pushViewController(preview, true);
  } else if (title == kOpenElsewhere) {
    auto interaction = platform::media::DocumentInteractionController::interactionControllerWithURL(fileUrlOf(*path));
    interaction->setUTI("public.text");
    interaction->presentOpenInMenuFromRect(ui::Rect(86, 20, 100, 100), *view(), true);
  } else if (title == "转发") {
    forwardFile();
  }
}

int JiYaoViewController::numberOfPreviewItems(platform::media::PreviewController&) {
  return selectedIndex_ < datas_.size() ? 1 : 0;
}

platform::media::PreviewItem JiYaoViewController::previewItemAtIndex(platform::media::PreviewController&, int) {
  const Dictionary& d = datas_[selectedIndex_];
  const auto path = FileDownTool::getFilePath(d["minuteUrl"].stringValue());
  return {d["minuteName"].stringValue(), path ? fileUrlOf(*path) : ""};
}

bool JiYaoViewController::canEditRow(ui::TableView&, ui::IndexPath path) {
  return path.row < datas_.size() && datas_[path.row]["state"].stringValue() == "0";
}

std::vector<ui::TableViewRowAction> JiYaoViewController::editActionsForRow(ui::TableView&, ui::IndexPath) {
  std::weak_ptr<JiYaoViewController> weak = sharedAs<JiYaoViewController>();
  ui::TableViewRowAction remove{"删除", ui::TableViewRowAction::Style::Default, std::nullopt,
                                [weak](const ui::TableViewRowAction&, ui::IndexPath path) {
                                  if (auto self = weak.lock()) self->deleteRow(path.row);
                                }};
  // Forwarding has no picker in this system: the action only marks its row.
  ui::TableViewRowAction forward{"转发", ui::TableViewRowAction::Style::Default, ui::Color::rgb255(42, 132, 255),
                                 [weak](const ui::TableViewRowAction&, ui::IndexPath path) {
                                   if (auto self = weak.lock()) self->selectedIndex_ = path.row;
                                 }};
  return {remove, forward};
}

// Deletes nothing yet: it keeps the row and asks, and the AlertView form of clickedButtonAtIndex
// does the work once the user confirms.
void JiYaoViewController::deleteRow(std::size_t row) {
  selectedIndex_ = row;
  auto alert = std::make_shared<ui::AlertView>("提示", "确定删除？", sharedAs<JiYaoViewController>(), "取消",
                                               std::vector<std::string>{"删除"});
  alert->show();
}

void JiYaoViewController::clickedButtonAtIndex(ui::AlertView&, int index) {
  // Index 1 is the one button besides cancel, "删除"; another answer leaves the file alone.
  if (index != 1 || selectedIndex_ >= datas_.size()) return;
  if (!FileDownTool::deleteFileWithUrl(datas_[selectedIndex_]["minuteUrl"].stringValue())) {
    toast("删除失败");
    return;
  }
  // The row stays in the list, since only the local copy is gone. State "1" and size 0 make it
  // look as it did before a first download, and its button can fetch the file again.
  datas_[selectedIndex_].set("state", Value("1"));
  datas_[selectedIndex_].set("downloadSize", Value(0LL));
  if (tableView_) tableView_->reloadData();
  toast("删除成功");
}

void JiYaoViewController::forwardFile() {
  // The picker it would open is not part of this system.
  if (!platform::ClassRegistry::shared().contains("BTSelectController")) return;
}

}  // namespace meetings
