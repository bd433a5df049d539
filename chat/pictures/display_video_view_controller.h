// DisplayVideoViewController: plays the local file of a video message
// (`message`, its full path, set before the screen is pushed) on the
// platform's movie player: no repeat, shown at its own size, embedded
// controls, a local file. After a rotation the player fills the screen's view
// again. A path without a file gives the player's own empty display.
//
// PlayVideoViewController: the screen VideoUtil::playVideo presents; it plays
// the clip remembered under "videoPath" on a player layer over a full-screen
// image view, and stays empty when nothing is remembered. Its back button
// closes it.
//
// Main thread only.
#pragma once

#include <memory>
#include <string>

#include "platform/media/ui/movie_player.h"
#include "platform/ui/image_view.h"
#include "platform/ui/screen_by_name.h"
#include "platform/ui/view_controller.h"

namespace message {

class DisplayVideoViewController : public platform::ui::ViewController, public platform::ui::OpenArgumentsReceiver {
 public:
  static constexpr const char* kClassName = "DisplayVideoViewController";

  DisplayVideoViewController() = default;
  ~DisplayVideoViewController() override;
  const char* className() const override { return kClassName; }

  const std::string& message() const { return message_; }
  void setMessage(std::string path) { message_ = std::move(path); }
  // "message": the file's full path; or "file": a file name in the
  // received-files folder (an outside name, sanitised).
  platform::Status setOpenArguments(const platform::Dictionary& arguments) override;

  // Made on first use.
  platform::media::MoviePlayerController& moviePlayerController();
  bool hasMoviePlayer() const { return player_ != nullptr; }

  void viewDidLoad() override;
  void viewDidLayoutSubviews() override;

 private:
  std::string message_;
  std::unique_ptr<platform::media::MoviePlayerController> player_;
};

class PlayVideoViewController : public platform::ui::ViewController {
 public:
  static constexpr const char* kClassName = "PlayVideoViewController";
  const char* className() const override { return kClassName; }

  // Null while nothing plays.
  platform::ui::ImageView* photo() const { return photo_.get(); }
  const std::shared_ptr<platform::media::Player>& player() const { return player_; }

  void viewDidLoad() override;

 private:
  std::shared_ptr<platform::ui::ImageView> photo_;
  std::shared_ptr<platform::media::Player> player_;
};

}  // namespace message
