// The page-side scripts every headless document starts with (internal to the
// UI layer). Each is the body of a function called with one argument, `N`:
// the document's native entry point N(op, ...), which answers a string, null
// or undefined. The DOM shim registers the dispatcher the page calls back
// through (timers and events); the bridge script registers the receiver of
// native messages. Neither leaves N reachable from page scripts.
#pragma once

namespace platform::ui {

// document, window, location, elements, timers, console, events.
extern const char* const kWebDomScript;

}  // namespace platform::ui
