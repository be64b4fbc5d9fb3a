// Whether the browser's user asks for less motion (the media query
// prefers-reduced-motion: reduce).
#pragma once

namespace web {

[[nodiscard]] bool browserPrefersLessMotion();

}  // namespace web
