// Numbers as the HUD texts write them.
#pragma once

#include <string>

namespace isl {

/// The shortest text that reads back as `v` ("100", "24", "99.5").
std::string FormatGeneral(float v);
/// Rounded to the nearest whole number ("20"); never "-0".
std::string FormatWhole(float v);

}  // namespace isl
