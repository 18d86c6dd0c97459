#pragma once

#include <cstdint>

#include "host/core/Component.h"

namespace Engine::Utils {

/// Added by a pool to every instance it makes: the instance's position in the pool's active list,
/// -1 while inactive.
class ComponentPoolIndexer : public Host::Component {
public:
    int32_t Index = -1;
};

}  // namespace Engine::Utils
