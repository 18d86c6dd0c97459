#pragma once

#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

#include "game/manager/IDialogCaching.h"
#include "host/scene/Template.h"

namespace Ironvale::Manager {

/// The dialog cache of the start-up sequence. Loads are asynchronous, one template per frame, so
/// the loading bar keeps moving. A template that is missing (or does not parse) is logged and left
/// out of the cache, so it is looked for again next time; only CreateDialog then fails, naming the
/// path. Main thread only.
class DefaultDialogCaching : public IDialogCaching {
public:
    /// Fills the class-to-path table.
    DefaultDialogCaching();

    Host::Task<bool> Initialize() override { return Host::Task<bool>::FromResult(true); }
    void Destroy() override {}

    Host::Task<void> CacheAll() override;
    void Clear() override { _dialogs.clear(); }
    Host::Task<void> CacheOne(std::type_index dialog) override;
    Host::Task<Host::Ref<Host::GameObject>> CreateDialogObject(std::type_index dialog,
                                                               Host::Ref<Host::Transform> parent) override;

    /// The table, in the order CacheAll loads it.
    const std::vector<std::pair<std::type_index, std::string>>& Paths() const { return _paths; }
    bool IsCached(std::type_index dialog) const { return _dialogs.count(dialog) > 0; }
    /// Template loads done so far (tests count them).
    int LoadCount() const { return loads_; }

private:
    Host::Task<void> LoadResourceAndCache(std::string path, std::type_index key);
    Host::Task<void> TryCacheDialogResource(std::type_index key);
    const std::string* PathOf(std::type_index key) const;

    // Class to template path, fixed by the constructor.
    std::vector<std::pair<std::type_index, std::string>> _paths;
    // Loaded templates by class.
    std::map<std::type_index, std::shared_ptr<const Host::Template>> _dialogs;
    int loads_ = 0;
};

}  // namespace Ironvale::Manager
