#include "Runtime/Ads/AsyncHelper.h"

namespace Plexo {

MediationManager::MediationManager()
    : _adDisplayer(std::make_shared<AsyncHelper<AdResult>>(kShowTimeOut, AdResult::Failed)) {}

MediationManager& MediationManager::Instance() {
    // Never destroyed: a show may still be pending when the process ends.
    static MediationManager* instance = new MediationManager();
    return *instance;
}

}  // namespace Plexo
