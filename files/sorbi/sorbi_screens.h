// What the photo-upload module plugs in at launch: its screens by class name
// (the "me" tab makes the history screen by name; the shell's "open" reaches
// all three). Idempotent; the session's launch calls it once.
#pragma once

namespace files {

void installSorbiScreens();

}  // namespace files
