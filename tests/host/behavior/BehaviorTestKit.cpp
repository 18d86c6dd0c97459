/*
 * Registers the test kit's tasks and components under the names that tree files, templates and
 * error messages use.
 */
#include "tests/host/behavior/BehaviorTestKit.h"

#include "host/scene/ComponentRegistry.h"

namespace BehaviorTestKit {

HOST_REGISTER_TASKS(Agent, "Agent");
HOST_REGISTER_TASKS(Helper, "Helper");
HOST_REGISTER_TASKS(SpecialAgent, "SpecialAgent");
HOST_REGISTER_COMPONENT(Agent, "BehaviorTestAgent");
HOST_REGISTER_COMPONENT(Helper, "BehaviorTestHelper");

}  // namespace BehaviorTestKit
