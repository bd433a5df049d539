// The build switches of UIAdapterUtil: which client build this is, decided
// afresh at every call from the application's "AppBundleName" value (compared
// whole, ignoring case) or, for isCombineApp, from the stored application
// type.
#pragma once

namespace foundation::UIAdapterUtil {

bool isVESKApp();      // "VESKBundle"
bool isPLAHUApp();     // "PlaHuBundle"
bool isQemraApp();     // "QemraBundle"
bool isBelSarApp();    // "DasKelBundle"
bool isTORVELINApp();  // "TORVELINBundle"
bool isBQKDApp();      // "ROVENABundle"
bool isBRAMOSApp();    // "BRAMOSBundle"
// True unless the application type kept in the user defaults is "3.01.001".
bool isCombineApp();

}  // namespace foundation::UIAdapterUtil
