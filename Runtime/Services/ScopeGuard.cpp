/*
 * Runs a stored undo, setting the disposed flag only after it returns.
 */
#include "Runtime/Services/ScopeGuard.h"

namespace Plexo {

void ScopeGuard::Dispose() {
    if (!disposed_ && undoFunction_) undoFunction_();
    disposed_ = true;
}

}  // namespace Plexo
