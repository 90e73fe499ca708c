// printer_port.cpp - placeholder until the printer ports land.
#include <string>

#include "platform/platform.h"

namespace plat {
void printer_set_destination(int, const std::string&) {}
}  // namespace plat
