// Opening the forwarding screen (reached by name, "ForwardingRecentViewController")
// from a screen that forwards one message (the location viewer, the gallery),
// and what that screen calls back once the forward was stored and sent.
// Main thread.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

namespace store {
class ConvRecord;
}

namespace message {

// What the forwarding screen calls back on the screen that opened it once
// the forward was stored and sent (only when the delegate answers it: an
// opener that wants no tips does not derive from this).
class ForwardingDelegate {
 public:
  virtual ~ForwardingDelegate() = default;
  virtual void showTransferTips() = 0;
};

// The forwarding screen's class name, by which it is made.
inline constexpr const char* kForwardPickerClassName = "ForwardingRecentViewController";
// Arguments the forwarding screen is opened with (it is reached by name).
inline constexpr const char* kForwardArgConvRecord = "convRecord";  // a store::ConvRecord object
inline constexpr const char* kForwardArgFromType = "fromType";      // integer
inline constexpr const char* kForwardArgFromWhere = "fromWhere";    // text
// A ForwardingDelegateRef object; the screen does not own the delegate.
inline constexpr const char* kForwardArgDelegate = "forwardingDelegate";
struct ForwardingDelegateRef {
  std::weak_ptr<ForwardingDelegate> delegate;
};
// Posted (no object) by the forwarding screen after a forward from a screen
// that named itself in "fromWhere"; the location viewer closes on it.
inline constexpr const char* kDismissNotification = "dismiss";
inline constexpr int kForwardFromLocationOrGallery = 101;

// Presents the forwarding screen for `record` in a navigation controller
// with a black bar over the window's root screen, opened with the origin
// mark, the opener's name when not empty, and the delegate told once sent.
// False, with nothing shown, without a record, when no forwarding screen is
// registered or it refuses the arguments.
bool presentForwardingScreen(const std::shared_ptr<const store::ConvRecord>& record, int fromType,
                             std::string_view fromWhere, std::weak_ptr<ForwardingDelegate> delegate);
// The same for several records (a picture wall's selection), handed over as
// "forwardRecordsArray"; false, with nothing shown, for none.
bool presentForwardingScreen(const std::vector<std::shared_ptr<store::ConvRecord>>& records, int fromType,
                             std::string_view fromWhere, std::weak_ptr<ForwardingDelegate> delegate);

// The forwarding screens' "sent" tip, shown on the main thread and hidden
// a second later.
void showForwardSentTips();

}  // namespace message
