// The news centre's entry: its home screen as the app module
// "VeskMainViewController" (pushed on the grid's stack) and the screens the
// shell opens by name, among them a slide container around a home screen.
// The launch calls it once.
#pragma once

namespace news {

void installNewsCentre();

}  // namespace news
