#pragma once

#include <string>
#include <string_view>

namespace Ironvale::Services {

/// The ads switches read from remote-configuration JSON objects ("ads_settings", "option_config_v2"):
/// a switch is on when its member is the number 1; a missing member counts as 0. Remote text is
/// outside data: a text that is no JSON object is read as the shipped default text, and a member of
/// the wrong kind (a text, an object, ...) as the default's member; each with one log line per
/// distinct remote text. Main thread only.
class AdsSettings {
public:
    /// Member `member` of `text` (remote) is 1; `defaultText` is the shipped default of `key`.
    static bool IsOn(std::string_view key, const std::string& text, std::string_view member,
                     std::string_view defaultText);
    /// The switch read from the registered configuration service; off when none is registered.
    static bool IsOn(std::string_view key, std::string_view member);
    /// Forgets which remote texts were reported (tests).
    static void ResetReports();
};

}  // namespace Ironvale::Services
