// The page-side scripts every headless document starts with (internal to the
// UI layer). Each is the body of a function that sees `N`, the document's
// native entry point N(op, ...) taking and answering strings (or null), and
// `H(kind, fn)`, which hands native code a function to call back: the DOM
// shim's "dispatcher" (timers and events) and the bridge's "receiver" (native
// messages). The bridge's script also sees `P(json)`, which posts one message
// to native code. None is reachable from page scripts.
#pragma once

namespace platform::ui {

// document, window, location, elements, timers, console, events.
extern const char* const kWebDomScript;

}  // namespace platform::ui
