/*
 * Loads dialog templates by class and instantiates dialogs from them. CacheAll and CacheOne fill
 * the map ahead of time, and CreateDialogObject loads on demand when an entry is absent. Loading
 * fails quietly with a log line, so the create step looks in the map again before using it.
 */
#include "game/manager/DefaultDialogCaching.h"

#include <stdexcept>

#include "game/dialog/MenuDialogs.h"
#include "host/core/Log.h"
#include "host/task/Scheduler.h"

namespace Ironvale::Manager {

DefaultDialogCaching::DefaultDialogCaching()
    : _paths{{typeid(Dialog::DialogSubscriptionGift), "Prefabs/Dialog/DialogSubscriptionGift"},
             {typeid(Dialog::DialogEmpireSelection), "Prefabs/Dialog/DialogEmpireSelection"},
             {typeid(Dialog::DialogUpgrade), "Prefabs/Dialog/DialogUpgrade"},
             {typeid(Dialog::DialogEmpire), "Prefabs/Dialog/DialogEmpire"},
             {typeid(Dialog::DialogHourlyReward), "Prefabs/Dialog/DialogHourlyGift"},
             {typeid(Dialog::DialogGems), "Prefabs/Dialog/DialogGems"},
             {typeid(Dialog::DialogBooster), "Prefabs/Dialog/DialogBooster"}} {}

const std::string* DefaultDialogCaching::PathOf(std::type_index key) const {
    for (auto& [type, path] : _paths)
        if (type == key) return &path;
    return nullptr;
}

Host::Task<void> DefaultDialogCaching::LoadResourceAndCache(std::string path, std::type_index key) {
    // A cached class returns at once without using up a frame. The path is taken by value because
    // it must outlive the wait below.
    if (_dialogs.count(key)) co_return;
    // One template per frame: the frame loop keeps drawing while the cache fills.
    co_await Host::NextFrame();
    ++loads_;
    std::shared_ptr<const Host::Template> loaded = Host::Resources::LoadTemplate(path);
    if (!loaded) {
        Host::Log::Error("[DialogCaching] missing dialog template " + path);
        co_return;
    }
    _dialogs[key] = std::move(loaded);
}

Host::Task<void> DefaultDialogCaching::TryCacheDialogResource(std::type_index key) {
    const std::string* path = PathOf(key);
    // A class outside the table throws, unlike a listed class whose template is missing, which is
    // just logged.
    if (!path) throw std::runtime_error("Not support this Dialog");
    co_await LoadResourceAndCache(*path, key);
}

Host::Task<void> DefaultDialogCaching::CacheAll() {
    // A copy: the table is fixed, but the loop outlives no caller's view of it this way.
    auto rows = _paths;
    // Rows load one after another, so an empty cache takes at least seven frames for the seven
    // rows. A missing template does not stop the rows after it.
    for (auto& [type, path] : rows) co_await LoadResourceAndCache(path, type);
}

Host::Task<void> DefaultDialogCaching::CacheOne(std::type_index dialog) { return TryCacheDialogResource(dialog); }

Host::Task<Host::Ref<Host::GameObject>> DefaultDialogCaching::CreateDialogObject(std::type_index dialog,
                                                                                 Host::Ref<Host::Transform> parent) {
    if (!_dialogs.count(dialog)) co_await TryCacheDialogResource(dialog);
    auto it = _dialogs.find(dialog);
    // PathOf cannot return null here: an unlisted class has already thrown in
    // TryCacheDialogResource.
    if (it == _dialogs.end()) throw std::runtime_error("Missing dialog template " + *PathOf(dialog));
    co_return Host::Ref<Host::GameObject>(Host::Instantiate(*it->second, parent.Get()));
}

}  // namespace Ironvale::Manager
