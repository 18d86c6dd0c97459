#pragma once

#include <string_view>
#include <typeindex>

#include "Runtime/Services/IService.h"
#include "host/core/GameObject.h"
#include "host/task/Task.h"

namespace Ironvale::Manager {

/// Keeps the templates of the menu's large dialogs loaded for the whole run, so that opening one
/// only instantiates it. Held by the framework's registry. The dialog classes it serves are those
/// of DefaultDialogCaching's table; any other class fails with "Not support this Dialog".
/// Main thread only.
class IDialogCaching : public virtual Plexo::IService {
public:
    static constexpr std::string_view ServiceName = "IDialogCaching";

    /// Loads T's template when needed and instantiates it at the top of the active scene, not shown.
    template <typename T>
    Host::Task<Host::Ref<T>> CreateDialog() {
        return CreateDialogIn<T>(Host::Ref<Host::Transform>());
    }
    /// The same, under `parent`.
    template <typename T>
    Host::Task<Host::Ref<T>> CreateDialog(Host::Transform* parent) {
        return CreateDialogIn<T>(Host::Ref<Host::Transform>(parent));
    }
    /// Loads T's template when it is not loaded yet.
    template <typename T>
    Host::Task<void> CacheOne() {
        return CacheOne(std::type_index(typeid(T)));
    }
    /// Loads every template of the table that is not loaded yet, one after another.
    virtual Host::Task<void> CacheAll() = 0;
    /// Forgets every loaded template; they load again on demand.
    virtual void Clear() = 0;

    /// The class-keyed forms behind the templates above.
    virtual Host::Task<void> CacheOne(std::type_index dialog) = 0;
    virtual Host::Task<Host::Ref<Host::GameObject>> CreateDialogObject(std::type_index dialog,
                                                                       Host::Ref<Host::Transform> parent) = 0;

private:
    template <typename T>
    Host::Task<Host::Ref<T>> CreateDialogIn(Host::Ref<Host::Transform> parent) {
        Host::Ref<Host::GameObject> object = co_await CreateDialogObject(std::type_index(typeid(T)), parent);
        co_return Host::Ref<T>(object ? object->GetComponent<T>() : nullptr);
    }
};

}  // namespace Ironvale::Manager
