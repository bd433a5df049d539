/*
 * Creates the navigation-bar mark for a user whose receiver_model_Flag is 1 and positions it
 * beside the title. The caller keeps the returned view and passes it to the placement function
 * once the title's width is known.
 */
#include "chat/listen_mode_mark.h"

#include <string>

#include "connection/conn.h"
#include "foundation/ui/resource_images_ui.h"
#include "platform/ui/image_view.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/window.h"
#include "store/uvarlo_user.h"

namespace chat {

namespace ui = platform::ui;

std::shared_ptr<ui::ImageView> addListenModeView(ui::ViewController& vc) {
  const std::string userId = connection::conn::getConn().userId.get();
  auto user = store::uVarloUser::getDatabase()->searchUserObjectByUserid(userId);
  if (!user || user->receiver_model_Flag != 1) return nullptr;
  auto* nav = vc.navigationController();
  if (nav == nullptr) return nullptr;
  auto mark = std::make_shared<ui::ImageView>(foundation::StringUtil::getImageByResName("listen_mode_er_now.png"));
  mark->setFrame({0, 0, 20, 20});
  // Each successful call adds another mark, so call it once per screen and reuse the result.
  nav->navigationBar().addSubview(mark);
  return mark;
}

void setListenModeViewFrame(ui::ImageView* mark, double titleWidth) {
  if (mark == nullptr) return;
  ui::Rect frame = mark->frame();
  // Half the title past the screen's centre, plus a gap of 10: a title 100 wide on a screen 320
  // wide gives 50 + 160 + 10 = 220.
  frame.origin.x = titleWidth / 2 + ui::Screen::bounds().size.width / 2 + 10;
  frame.origin.y = (44 - frame.size.width) / 2;
  mark->setFrame(frame);
}

}  // namespace chat
