/*
 * Runs scripted movie exports that copy the input's bytes unchanged. A session goes from Waiting
 * to Exporting once, and a detached thread then sets its final status and calls the completion.
 * The refused presets, script and log are shared by the whole process, while the status belongs to
 * one session under its own lock. Refused presets affect isCompatible alone; starting an export
 * does not consult them.
 */
#include "platform/media/movie_export.h"

#include <algorithm>
#include <utility>

#include "platform/files.h"
#include "platform/media/movie_file.h"
#include "platform/thread.h"

namespace platform::media {

namespace {

struct ExportScriptState {
  std::mutex mu;
  std::vector<ExportPreset> refused;
};

ExportScriptState& exportState() {
  static auto* state = new ExportScriptState();
  return *state;
}

const char* presetName(ExportPreset preset) {
  switch (preset) {
    case ExportPreset::LowQuality:
      return "low";
    case ExportPreset::MediumQuality:
      return "medium";
    case ExportPreset::HighestQuality:
      return "highest";
  }
  return "?";
}

}  // namespace

AnswerScript<ExportOutcome>& AssetExportSession::script() {
  static auto* s = new AnswerScript<ExportOutcome>();
  return *s;
}

CallLog& AssetExportSession::log() {
  static auto* l = new CallLog();
  return *l;
}

void AssetExportSession::setRefusedPresets(std::vector<ExportPreset> presets) {
  std::lock_guard<std::mutex> lock(exportState().mu);
  exportState().refused = std::move(presets);
}

void AssetExportSession::resetForTesting() {
  script().reset();
  log().clear();
  setRefusedPresets({});
}

bool AssetExportSession::isCompatible(const std::string& path, ExportPreset preset) {
  {
    std::lock_guard<std::mutex> lock(exportState().mu);
    const auto& refused = exportState().refused;
    if (std::find(refused.begin(), refused.end(), preset) != refused.end()) return false;
  }
  // A header with duration 0 or an unknown duration also counts as incompatible, since both come
  // back as 0.
  return movieDuration(path) > 0;
}

AssetExportSession::AssetExportSession(std::string inputPath, ExportPreset preset)
    : input_(std::move(inputPath)), preset_(preset) {}

std::shared_ptr<AssetExportSession> AssetExportSession::make(std::string inputPath, ExportPreset preset) {
  // The private constructor rules out make_shared; shared ownership is required because
  // exportAsynchronously calls shared_from_this.
  return std::shared_ptr<AssetExportSession>(new AssetExportSession(std::move(inputPath), preset));
}

ExportStatus AssetExportSession::status() const {
  std::lock_guard<std::mutex> lock(mu_);
  return status_;
}

void AssetExportSession::exportAsynchronously(std::function<void()> completion) {
  {
    std::lock_guard<std::mutex> lock(mu_);
    // Test and change share one lock, so of two racing calls one proceeds and the other's
    // completion is never run.
    if (status_ != ExportStatus::Waiting) return;
    status_ = ExportStatus::Exporting;
  }
  log().record("export", std::string(presetName(preset_)) + " " + outputPath);
  const ExportOutcome outcome = script().next().value_or(ExportOutcome::Complete);
  // Keeps the session alive until the thread ends, even if the caller drops its pointer.
  auto self = shared_from_this();
  Thread::detach("movie export", [self, outcome, completion = std::move(completion)] {
    ExportStatus end = ExportStatus::Failed;
    if (outcome == ExportOutcome::Cancel) {
      end = ExportStatus::Cancelled;
    } else if (outcome == ExportOutcome::Complete && movieDuration(self->input_) > 0) {
      auto bytes = readWholeFile(self->input_);
      // outputPath is read here without a lock, so it must not change once the export has started.
      if (bytes.ok() && atomicWrite(self->outputPath, *bytes).isOk()) end = ExportStatus::Completed;
    }
    {
      std::lock_guard<std::mutex> lock(self->mu_);
      // The lock is released before the completion runs, because a completion that calls status()
      // would otherwise deadlock.
      self->status_ = end;
    }
    if (completion) completion();
  });
}

}  // namespace platform::media
