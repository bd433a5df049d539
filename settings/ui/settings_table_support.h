// What the general settings and the screens it opens share: the left bar
// button that pops the screen, the grouped table that fills it, and a switch
// at the right end of a row.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "conversations/directory_watcher.h"
#include "platform/ui/table_view.h"
#include "platform/ui/view_controller.h"

namespace platform::ui {
class Switch;
}

namespace settings {

// A left bar button titled `title` (the back picture before it) that pops
// `screen` from its navigation stack.
void setPopBackButton(platform::ui::ViewController& screen, std::string_view title);

// A clear grouped table of `frame` added to the screen's view, the screen
// its data source and delegate.
template <class Screen>
std::shared_ptr<platform::ui::TableView> addGroupedTable(Screen& screen, const platform::ui::Rect& frame) {
  auto table = std::make_shared<platform::ui::TableView>(frame, platform::ui::TableViewStyle::Grouped);
  table->setDataSource(screen.template sharedAs<platform::ui::TableViewDataSource>());
  table->setDelegate(screen.template sharedAs<platform::ui::TableViewDelegate>());
  table->setBackgroundColor(platform::ui::Color::clearColor());
  screen.view()->addSubview(table);
  return table;
}

// A switch tagged `tag`, on or off, at the right end of `cell`, vertically
// centred; each change of its value calls `changed` with it.
void addRowSwitch(platform::ui::TableViewCell& cell, int tag, bool on,
                  std::function<void(platform::ui::Switch&)> changed);

// Received files past this total get the storage dot here and the tab's badge.
inline constexpr std::int64_t kStorageWarningBytes = conversations::kReceivedFilesBadgeLimit;

// The red storage dot, tagged `tag`, 30 points after the row's title when the
// stored total is past kStorageWarningBytes; false (nothing added) otherwise.
bool addStorageDot(platform::ui::TableViewCell& cell, int tag);

}  // namespace settings
