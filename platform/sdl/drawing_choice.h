// Which of SDL's renderers the window asks for. With a graphics card, the accelerated
// one. Without one (no render node: a server, a container, a virtual display such as
// Xvfb), an accelerated renderer would be Mesa emulating a graphics card on the
// processor: about 60 MB of LLVM code, a third of the start spent loading it, and more
// processor time per frame than SDL's own software renderer needs for a few dozen
// pictures, which draws the same scenes. SDL_RENDER_DRIVER in the environment still
// picks a renderer by hand.
#pragma once

#include <filesystem>

namespace desktop {

// True when `dri` (the kernel's folder of graphics devices) holds a render node
// (renderD*). Off Linux there is no such folder to ask, and a graphics card is assumed.
[[nodiscard]] bool hasGraphicsCard(const std::filesystem::path& dri = "/dev/dri");

// Without a graphics card, asks SDL for its software renderer drawing straight into the
// window (no GL under the window's pixels either). Call before making the renderer.
void preferSoftwareDrawingWithoutGraphicsCard();

}  // namespace desktop
