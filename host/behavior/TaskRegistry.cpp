/*
 * Collects component types and indexes their bindings by task name, so one name can yield
 * candidates from several types or argument counts.
 */
#include "host/behavior/TaskRegistry.h"

#include <map>

#include "host/core/Log.h"

namespace Host::Behavior {
namespace {

struct Registry {
    std::vector<std::unique_ptr<TaskTypeInfo>> types;
    std::map<std::string, std::vector<TaskRegistry::Candidate>, std::less<>> byTask;
};

// Built on first use, so it exists whichever initialiser registers first.
Registry& TheRegistry() {
    static Registry* r = new Registry();  // filled from static initialisers of other files
    return *r;
}

}  // namespace

void TaskRegistry::Add(std::unique_ptr<TaskTypeInfo> info) {
    Registry& r = TheRegistry();
    for (const auto& t : r.types)
        if (t->name == info->name) {
            Log::Errorf("[TaskRegistry] tasks of '{}' registered twice; the first stay", info->name);
            return;
        }
    // Candidates point into the heap-held info, so they survive the move below and growth of
    // types.
    for (const TaskBinding& b : info->bindings) r.byTask[b.name].push_back(Candidate{info.get(), &b});
    r.types.push_back(std::move(info));
}

std::span<const TaskRegistry::Candidate> TaskRegistry::Find(std::string_view taskName) {
    Registry& r = TheRegistry();
    auto it = r.byTask.find(taskName);
    if (it == r.byTask.end()) return {};
    // A later Add under this name may reallocate the vector and leave the span dangling.
    return it->second;
}

const TaskTypeInfo* TaskRegistry::FindType(std::string_view typeName) {
    for (const auto& t : TheRegistry().types)
        if (t->name == typeName) return t.get();
    return nullptr;
}

}  // namespace Host::Behavior
