#pragma once

#include <string>
#include <vector>

#include "host/core/Event.h"

namespace Host::I18n {

/// The translation catalogue: one JSON object per language under assets/Localization/<lang>.json
/// ({"key": "text", ...}), a current locale, lookup by key with fallback to English and then to the
/// key itself. A key missing from both is logged once. Catalogues are read on first use and
/// cached; a damaged file is logged and treated as empty. Main thread only.
class Catalogue {
public:
    /// The text of `key` in the current locale.
    static std::string Get(const std::string& key);
    /// The text of `key` in `locale` (same fallbacks).
    static std::string Get(const std::string& key, const std::string& locale);
    /// True when the current locale or English has the key.
    static bool Has(const std::string& key);

    static const std::string& Locale();
    /// Changes the locale and raises LocaleChanged when it differs from the current one.
    static void SetLocale(const std::string& locale);
    /// Raised after the locale changed, with the new locale.
    static Event<const std::string&>& LocaleChanged();

    /// Languages with a catalogue file, sorted.
    static std::vector<std::string> AvailableLocales();
    /// Forgets loaded catalogues and logged misses, back to English (tests that write files).
    static void Reset();
};

}  // namespace Host::I18n
