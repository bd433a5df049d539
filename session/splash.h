// GuideImageViewController: the downloaded launch pages shown before the
// login screen, with a countdown ring and a skip label. It leaves through
// the `leave` hook (the delegate's gotoRootViewCtrl) when the countdown runs
// out, on skip, or on a swipe more than 50 points past the last of two or
// more pages; a tap on a page opens its web link through the `openLink`
// hook. Pages are decoded pictures, never rendered by a web engine (an
// animated page shows its first frame). Main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/scroll_view.h"
#include "platform/ui/view_controller.h"
#include "session/guide_download.h"

namespace platform::ui {
class Label;
class PageControl;
}  // namespace platform::ui

namespace session {

class CountdownRing;

class GuideImageViewController : public platform::ui::ViewController, public platform::ui::ScrollViewDelegate {
 public:
  using Leave = std::function<void()>;
  using OpenLink = std::function<void(const std::string& address)>;

  // Hosts whose launch-page links get the login token and account appended
  // (a setting of the deployment; compared with the parsed host exactly).
  static void setTokenHosts(std::vector<std::string> hosts);
  // The link with "token" and "usercode" appended when its host is one of
  // the token hosts; otherwise unchanged.
  static std::string linkWithToken(const std::string& address);

  GuideImageViewController(Leave leave, OpenLink openLink);
  ~GuideImageViewController() override;
  const char* className() const override { return "GuideImageViewController"; }

  void viewDidLoad() override;
  void scrollViewDidScroll(platform::ui::ScrollView& scrollView) override;

  void myTap();                   // skip
  void pageTurn();                // the page control changed
  void OpenImageLinks(int page);  // a tap on page `page`
  void openAgent(const std::string& address);

  const std::vector<std::string>& imageArr() const { return imageArr_; }
  int pages() const { return pages_; }
  platform::ui::ScrollView& imageScrollView() const { return *imageScrollView_; }
  CountdownRing& circleCounter() const { return *circleCounter_; }
  bool hasPageControl() const;

 private:
  void buildPages();
  void goToRoot();

  Leave leave_;
  OpenLink openLink_;
  bool left_ = false;
  GuideDescription description_;
  std::vector<std::string> imageArr_;
  std::shared_ptr<platform::ui::ScrollView> imageScrollView_;
  std::shared_ptr<platform::ui::PageControl> page_;
  std::shared_ptr<CountdownRing> circleCounter_;
  std::shared_ptr<platform::ui::Label> label_;
  int pages_ = 0;
};

}  // namespace session
