#pragma once

#include <string>
#include <typeinfo>

namespace Plexo::Internal {

/// The class name of a type without its namespaces or enclosing classes ("DialogWaiting" for
/// Ironvale::Dialog::DialogWaiting); template arguments are kept as written.
std::string SimpleTypeName(const std::type_info& type);

}  // namespace Plexo::Internal
