#include "host/core/Runtime.h"

namespace Host {

void Runtime::PumpEngineSystems() {}

void Runtime::ResetEngineSystems() {}

}  // namespace Host
