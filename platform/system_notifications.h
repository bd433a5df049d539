// Names and user-info keys of the notifications the platform itself posts on
// NotificationCenter::defaultCenter(). Names are the phone's, so code that
// compares them reads as it did there.
//
// Payload conventions:
// - Frames (keyboard, status bar) are dictionaries {"x", "y", "width",
//   "height"} of doubles in screen points (see frameValue below).
// - Durations are seconds (double); curves and orientations are the phone's
//   integer codes.
#pragma once

#include "platform/value.h"

namespace platform {

// Keyboard. userInfo: begin and end frames, animation duration and curve.
inline constexpr char UIKeyboardWillShowNotification[] = "UIKeyboardWillShowNotification";
inline constexpr char UIKeyboardDidShowNotification[] = "UIKeyboardDidShowNotification";
inline constexpr char UIKeyboardWillHideNotification[] = "UIKeyboardWillHideNotification";
inline constexpr char UIKeyboardDidHideNotification[] = "UIKeyboardDidHideNotification";
inline constexpr char UIKeyboardWillChangeFrameNotification[] =
    "UIKeyboardWillChangeFrameNotification";
inline constexpr char UIKeyboardDidChangeFrameNotification[] =
    "UIKeyboardDidChangeFrameNotification";
inline constexpr char UIKeyboardFrameBeginUserInfoKey[] = "UIKeyboardFrameBeginUserInfoKey";
inline constexpr char UIKeyboardFrameEndUserInfoKey[] = "UIKeyboardFrameEndUserInfoKey";
inline constexpr char UIKeyboardAnimationDurationUserInfoKey[] =
    "UIKeyboardAnimationDurationUserInfoKey";
inline constexpr char UIKeyboardAnimationCurveUserInfoKey[] = "UIKeyboardAnimationCurveUserInfoKey";

// Application life cycle (posted by Application after its delegate ran).
inline constexpr char UIApplicationDidFinishLaunchingNotification[] =
    "UIApplicationDidFinishLaunchingNotification";
inline constexpr char UIApplicationWillResignActiveNotification[] =
    "UIApplicationWillResignActiveNotification";
inline constexpr char UIApplicationDidEnterBackgroundNotification[] =
    "UIApplicationDidEnterBackgroundNotification";
inline constexpr char UIApplicationWillEnterForegroundNotification[] =
    "UIApplicationWillEnterForegroundNotification";
inline constexpr char UIApplicationDidBecomeActiveNotification[] =
    "UIApplicationDidBecomeActiveNotification";
inline constexpr char UIApplicationWillTerminateNotification[] =
    "UIApplicationWillTerminateNotification";
inline constexpr char UIApplicationDidReceiveMemoryWarningNotification[] =
    "UIApplicationDidReceiveMemoryWarningNotification";
inline constexpr char UIApplicationSignificantTimeChangeNotification[] =
    "UIApplicationSignificantTimeChangeNotification";

// Launch options (the didFinishLaunching dictionary and that notification's
// userInfo).
inline constexpr char UIApplicationLaunchOptionsURLKey[] = "UIApplicationLaunchOptionsURLKey";
inline constexpr char UIApplicationLaunchOptionsSourceApplicationKey[] =
    "UIApplicationLaunchOptionsSourceApplicationKey";
inline constexpr char UIApplicationLaunchOptionsRemoteNotificationKey[] =
    "UIApplicationLaunchOptionsRemoteNotificationKey";
// Value: Value::object(std::shared_ptr<LocalNotification>).
inline constexpr char UIApplicationLaunchOptionsLocalNotificationKey[] =
    "UIApplicationLaunchOptionsLocalNotificationKey";

// Status bar. userInfo: the new frame or the new orientation.
inline constexpr char UIApplicationWillChangeStatusBarFrameNotification[] =
    "UIApplicationWillChangeStatusBarFrameNotification";
inline constexpr char UIApplicationDidChangeStatusBarFrameNotification[] =
    "UIApplicationDidChangeStatusBarFrameNotification";
inline constexpr char UIApplicationWillChangeStatusBarOrientationNotification[] =
    "UIApplicationWillChangeStatusBarOrientationNotification";
inline constexpr char UIApplicationDidChangeStatusBarOrientationNotification[] =
    "UIApplicationDidChangeStatusBarOrientationNotification";
inline constexpr char UIApplicationStatusBarFrameUserInfoKey[] =
    "UIApplicationStatusBarFrameUserInfoKey";
inline constexpr char UIApplicationStatusBarOrientationUserInfoKey[] =
    "UIApplicationStatusBarOrientationUserInfoKey";

// Device.
inline constexpr char UIDeviceOrientationDidChangeNotification[] =
    "UIDeviceOrientationDidChangeNotification";
// Object: none; read the state from the proximity stand-in.
inline constexpr char UIDeviceProximityStateDidChangeNotification[] =
    "UIDeviceProximityStateDidChangeNotification";

// Edit menu.
inline constexpr char UIMenuControllerWillShowMenuNotification[] =
    "UIMenuControllerWillShowMenuNotification";
inline constexpr char UIMenuControllerDidShowMenuNotification[] =
    "UIMenuControllerDidShowMenuNotification";
inline constexpr char UIMenuControllerWillHideMenuNotification[] =
    "UIMenuControllerWillHideMenuNotification";
inline constexpr char UIMenuControllerDidHideMenuNotification[] =
    "UIMenuControllerDidHideMenuNotification";

// Text input. Object: the field or view (Value::object).
inline constexpr char UITextFieldTextDidChangeNotification[] =
    "UITextFieldTextDidChangeNotification";
inline constexpr char UITextViewTextDidChangeNotification[] = "UITextViewTextDidChangeNotification";

// Reachability. Object: the watch whose status changed (Value::object).
inline constexpr char kReachabilityChangedNotification[] = "kNetworkReachabilityChangedNotification";

// Audio route. userInfo: the reason code (int) under the key below.
inline constexpr char AVAudioSessionRouteChangeNotification[] =
    "AVAudioSessionRouteChangeNotification";
inline constexpr char AVAudioSessionRouteChangeReasonKey[] = "AVAudioSessionRouteChangeReasonKey";

// Localisation: the bundle language was switched at run time (bundle.h).
// userInfo: {"language": the new language code}.
inline constexpr char BundleLanguageDidChangeNotification[] = "BundleLanguageDidChangeNotification";

// The frame form used in userInfo dictionaries.
inline Value frameValue(double x, double y, double width, double height) {
  return Value(Dictionary{{"x", x}, {"y", y}, {"width", width}, {"height", height}});
}

}  // namespace platform
