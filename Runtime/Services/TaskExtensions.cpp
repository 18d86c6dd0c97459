/*
 * Watches a task nobody awaits through a completion callback that logs the message and type of a
 * failure.
 */
#include "Runtime/Services/TaskExtensions.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <typeinfo>

#include "host/core/Log.h"

namespace Plexo {
namespace {

// The readable type name of the exception held by `error`.
std::string ExceptionTypeName(std::exception_ptr error) {
    // The ABI reports the type of the exception being handled, so the stored one is rethrown and
    // caught here to make it current.
    try {
        std::rethrow_exception(error);
    } catch (...) {
        const std::type_info* type = abi::__cxa_current_exception_type();
        if (!type) return "unknown exception";
        int status = 0;
        // The demangler allocates its result with malloc, hence std::free; when it fails, the
        // mangled name is returned.
        std::unique_ptr<char, void (*)(void*)> name(
            abi::__cxa_demangle(type->name(), nullptr, nullptr, &status), std::free);
        return status == 0 && name ? std::string(name.get()) : std::string(type->name());
    }
}

}  // namespace

void TaskExtensions::Forget(Host::Task<void> task) {
    if (!task.IsValid()) return;
    Host::Internal::OnTaskCompleted(task, [task] {
        if (!task.IsFaulted()) return;
        std::exception_ptr error = task.Exception();
        Host::Log::Error(Host::Log::Describe(error));
        Host::Log::Error("exception type: " + ExceptionTypeName(error));
    });
}

}  // namespace Plexo
