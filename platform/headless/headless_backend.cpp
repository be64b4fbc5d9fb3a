/*
 * Steps the attached world and the virtual clock by the same dt; attach must come before step.
 */
#include "platform/headless/headless_backend.h"

namespace headless {

void HeadlessBackend::step(double dt) {
  world_->step(dt);
  clock_ += dt;
}

std::string HeadlessBackend::screenshot(const std::string& path) {
  return path + ": a headless run has no picture to write";
}

}  // namespace headless
