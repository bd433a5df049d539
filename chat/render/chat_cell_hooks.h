// ChatCellHooks: what a screen attaches to a message cell it creates (taps on
// heads, bodies and marks). The cell factory (msg_cell_factory.h) calls the
// hooks only on a NEW cell, never on a dequeued one, so each hook installs
// its recognisers once per cell. An empty hook does nothing: the chat screen
// and the history view fill the ones they serve, later features add theirs
// without touching the factory.
//
// ChatCellSlots: the process-wide places the features above rendering fill
// at launch (the location cell, the service-account rows, the robot file
// and map look-ups the row heights need). Unfilled slots keep a no-op or
// fallback behaviour, documented per slot.
//
// Main thread only, like the cells.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ui/image.h"
#include "store/conv_record.h"

namespace platform::ui {
class TableView;
class TableViewCell;
}  // namespace platform::ui

namespace chat {

struct ChatCellHooks {
  using Attach = std::function<void(platform::ui::TableViewCell& cell)>;

  // Head picture, receipt tip and failure mark; every new cell but the
  // group notice gets it, after its own hook.
  Attach addCommonGesture;
  Attach addMapViewGesture;            // location body
  Attach addJumpToViewGesture;         // the quoted part of a reply
  Attach addGestureToFile;             // file and cloud-file bodies
  Attach addGestureToStopFileDownload; // the file cell's stop button
  Attach addImgTxtViewGesture;         // robot image-text answer
  Attach addSingleTapToHyperlink;      // "title-+-link" bodies
  Attach addSingleTapToPicViewOfCell;  // picture bodies
  Attach addPlayAudioToCell;           // voice bodies
  Attach addSingleTapToVideoOfCell;    // video bodies

  // Runs `hook` on `cell` when it is set.
  static void attach(const Attach& hook, platform::ui::TableViewCell& cell) {
    if (hook) hook(cell);
  }
};

// Rows a feature draws with its own cells and heights: the service-account
// rows (conversation kind 10) here, the mass chat's rows in the chat table.
struct FeatureRows {
  // Null: the caller shows its fallback (an empty cell of the height).
  std::function<std::shared_ptr<platform::ui::TableViewCell>(platform::ui::TableView& table, store::ConvRecord& record)>
      cellForRecord;
  // Nullopt: the ordinary row height applies.
  std::function<std::optional<double>(store::ConvRecord& record)> heightForRecord;
};

struct ChatCellSlots {
  // Makes a location cell (a new one for every row: location cells are
  // never reused). Unset: no cell, the table shows its fallback.
  std::function<std::shared_ptr<platform::ui::TableViewCell>()> makeLocationCell;
  FeatureRows serviceAccountRows;
  // The map snapshot kept for a location record; a null image when none.
  std::function<platform::ui::Image(const store::ConvRecord& record)> locationImage;
  // Where a robot picture answer's file is downloaded. Unset: the record's
  // big-picture path.
  std::function<std::string(const store::ConvRecord& record)> robotDownloadFilePath;
};

// Copies of the installed slots; installers change them in place.
ChatCellSlots chatCellSlots();
void updateChatCellSlots(const std::function<void(ChatCellSlots&)>& change);

}  // namespace chat
