// The movie exporter: re-encodes a movie file at a preset into a new file,
// asynchronously, and tells its completion on a thread of its own (never
// the caller's, never inside the call). Nothing here decodes video: a
// readable movie (one with a movie header) is written out byte for byte,
// and what the user's device would do otherwise is scripted per test: the
// next exports fail or are cancelled (script()), and a movie may be refused
// for a preset (setRefusedPresets). Every export is logged.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/media/call_log.h"
#include "platform/media/scripted.h"

namespace platform::media {

enum class ExportPreset { LowQuality, MediumQuality, HighestQuality };
// The phone's export statuses; a completion reads 3, 4 or 5.
enum class ExportStatus { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };
inline constexpr char kFileTypeMPEG4[] = "public.mpeg-4";

// What a scripted export ends in.
enum class ExportOutcome { Complete, Fail, Cancel };

class AssetExportSession : public std::enable_shared_from_this<AssetExportSession> {
 public:
  // Whether the movie at `path` can be exported at `preset`: a readable
  // movie, unless the preset is refused.
  static bool isCompatible(const std::string& path, ExportPreset preset);

  static std::shared_ptr<AssetExportSession> make(std::string inputPath, ExportPreset preset);

  std::string outputPath;
  std::string outputFileType = kFileTypeMPEG4;
  bool shouldOptimizeForNetworkUse = false;

  // Starts the export; `completion` runs once on the exporter's thread,
  // after status() is final. A second call does nothing.
  void exportAsynchronously(std::function<void()> completion);
  ExportStatus status() const;
  const std::string& inputPath() const { return input_; }
  ExportPreset preset() const { return preset_; }

  // Per test: outcomes of the next exports (default: complete).
  static AnswerScript<ExportOutcome>& script();
  static void setRefusedPresets(std::vector<ExportPreset> presets);
  static CallLog& log();
  static void resetForTesting();

 private:
  AssetExportSession(std::string inputPath, ExportPreset preset);
  std::string input_;
  ExportPreset preset_;
  mutable std::mutex mu_;
  ExportStatus status_ = ExportStatus::Waiting;
};

}  // namespace platform::media
