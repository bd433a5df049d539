/*
 * Registers the cloud disk's callbacks at launch: one supplies the gateway's address and key, the
 * others decide on and carry out the chat menu's cloud entry.
 */
#include "files/ui/cloud_file_hooks.h"

#include <memory>
#include <string>

#include "chat/chat_message_menu.h"
#include "chat/talk_session_view_controller.h"
#include "files/cloud_file_doa.h"
#include "files/cloud_file_util.h"
#include "foundation/log_util.h"
#include "foundation/secrets.h"
#include "platform/ui/navigation_controller.h"
#include "platform/ui/screen_by_name.h"
#include "settings/build_settings.h"
#include "store/conv_record.h"

namespace files {

void installCloudDiskHooks() {
  // Passed as a function, so address and key are read when the source is called and not fixed at
  // launch.
  CloudFileUtil::setGatewaySource([] {
    return CloudGateway{settings::buildSetting(kCloudGatewayAddressKey),
                        foundation::Secrets::get(kCloudGatewaySigningKeySecret)};
  });
  chat::ChatMessageMenu::setCloudDiskSlot(
      {[](const store::ConvRecord& record) {
         // True for any answer but kNotOnCloudDisk, looked up by the message body.
         return CloudFileDOA::getDatabase().isCloudFile(record.msg_body) != CloudFileDOA::kNotOnCloudDisk;
       },
       [](chat::talkSessionViewController&, const std::shared_ptr<store::ConvRecord>& record) {
         // The gateway's page pushed over the chat screen.
         CloudFileUtil::savedTocloud(record, CloudFileUtil::pageOpenerOn(chat::talkSessionViewController::getTalkSession()));
       }});
}

}  // namespace files
