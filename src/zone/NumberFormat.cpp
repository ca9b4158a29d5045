#include "zone/NumberFormat.hpp"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace isl {

std::string FormatGeneral(float v) {
  char buf[32];
  for (int precision = 1; precision <= 9; ++precision) {
    std::snprintf(buf, sizeof buf, "%.*g", precision, static_cast<double>(v));
    // Plain digits as long as they can say it (100, not 1e+02).
    bool exponent = std::strchr(buf, 'e') != nullptr;
    if (std::strtof(buf, nullptr) == v && (!exponent || std::fabs(v) >= 1e7f)) break;
  }
  return buf;
}

std::string FormatWhole(float v) {
  long r = std::lround(v);
  return std::to_string(r == 0 ? 0L : r);
}

}  // namespace isl
