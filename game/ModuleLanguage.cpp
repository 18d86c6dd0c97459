/*
 * Switches the catalogue's locale before it stores the code and raises the event, so listeners
 * that re-read their texts get the new language.
 */
#include "game/ModuleLanguage.h"

#include <string>

#include "host/i18n/Catalogue.h"
#include "host/prefs/Preferences.h"

void ModuleLanguage::SetValue(std::string_view code) {
    Host::I18n::Catalogue::SetLocale(std::string(code));
    Host::Preferences::SetString(Key, code);
    eventChanged.Invoke();
}
