#pragma once

#include <concepts>
#include <string_view>

namespace Plexo {

/// A service interface names its slot in the registry with a static member:
///
///     class IDataManager : public virtual Plexo::IService {
///     public:
///         static constexpr std::string_view ServiceName = "PlexoIDataManager";
///         ...
///     };
///
/// The name of a type is the one ordinary member lookup finds: its own declaration, else the
/// nearest base's. Declare it on interfaces, not on implementations. A class that implements two
/// named interfaces makes the lookup ambiguous and must choose, e.g.
/// `static constexpr std::string_view ServiceName = IDataManager::ServiceName;`.
/// A type whose lookup finds no name fails at run time with
/// "The requested service is not registered: <class name>".
template <typename T>
concept HasServiceAttribute = requires {
    { T::ServiceName } -> std::convertible_to<std::string_view>;
};

}  // namespace Plexo
