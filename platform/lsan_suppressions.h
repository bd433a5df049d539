// Leak reports the sanitizer cannot judge, for the objects that own them.
// Included by every object that needs one of these lines, each holding the
// whole list as a weak definition, so whichever the linker keeps is complete.
//  - fontconfig keeps its caches behind encoded pointers; the font map lives
//    for the process on purpose.
//  - OpenSSL's per-thread error state of the HTTP client's I/O thread, which
//    runs until the process ends.
//  - JavaScriptCore's engine instance, kept for the process: its garbage-
//    collected heap lives in memory of its own that the leak checker does not
//    scan, so what only that heap points to looks unreferenced.
//  - libxml2's per-thread global state of a thread still ending when the
//    library's exit clean-up has deleted its thread key, so the key's
//    destructor never runs. Owners living until exit end their threads
//    before it (endSerialQueue).
#pragma once

// GCC announces AddressSanitizer with a macro, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define UVARLO_LSAN_SUPPRESSIONS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define UVARLO_LSAN_SUPPRESSIONS 1
#endif
#endif

#if defined(UVARLO_LSAN_SUPPRESSIONS)
extern "C" __attribute__((weak)) const char* __lsan_default_suppressions() {
  return "leak:libfontconfig.so\nleak:libcrypto.so\nleak:libjavascriptcoregtk-4.1.so\nleak:xmlGetGlobalState\n";
}
#endif
