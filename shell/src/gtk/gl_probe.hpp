// Finds out at start whether this machine renders GL in hardware: a GPU
// render node, then GL_RENDERER from a short-lived EGL context made without
// a window. Cheap: without a render node no GL library is even loaded.
#pragma once

#include "core/acceleration_choice.hpp"

namespace quorvo::gtk {

core::GlFacts probe_gl();

}  // namespace quorvo::gtk
