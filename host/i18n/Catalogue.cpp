/*
 * Looks up translated texts by key in the current or given locale, then in English, and finally
 * returns the key itself. One static object holds the current locale, the catalogues read so far,
 * the keys already reported missing and the change event. A language file is read on the first
 * lookup that needs it, and the result is kept until Reset.
 */
#include "host/i18n/Catalogue.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include <nlohmann/json.hpp>

#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/json/Json.h"

namespace Host::I18n {
namespace {

constexpr const char* kFallback = "en";

struct State {
    std::string locale = kFallback;
    std::map<std::string, std::map<std::string, std::string>> catalogues;
    std::set<std::string> missingLogged;
    Event<const std::string&> changed;
};

State& S() {
    static State s;
    return s;
}

std::filesystem::path FileOf(const std::string& locale) {
    return Paths::AssetsDir() / "Localization" / (locale + ".json");
}

const std::map<std::string, std::string>& CatalogueOf(const std::string& locale) {
    auto& s = S();
    auto it = s.catalogues.find(locale);
    if (it != s.catalogues.end()) return it->second;
    // The entry is created before the file is read, so a missing or damaged file leaves an empty
    // catalogue and is not tried again on each lookup. References into a std::map stay valid when
    // other locales are added later.
    auto& cat = s.catalogues[locale];
    auto file = FileOf(locale);
    // Locale codes name files; anything with a path separator is refused.
    if (locale.empty() || locale.find_first_of("/\\.") != std::string::npos) return cat;
    std::ifstream in(file);
    if (!in) {
        // Only a missing English file is reported; other languages fall back to English without a
        // warning.
        if (locale == kFallback) Log::Warningf("[Catalogue] no catalogue '{}'", file.string());
        return cat;
    }
    std::stringstream text;
    text << in.rdbuf();
    try {
        auto j = Host::Json::Parse(text.str());
        if (!j.is_object()) throw std::runtime_error("not an object of key to text");
        for (auto& [key, value] : j.items()) {
            // A value that is not a text is skipped alone; the other keys of the file still load.
            if (value.is_string())
                cat[key] = value.get<std::string>();
            else
                Log::Warningf("[Catalogue] '{}': the value of '{}' is not a text", file.string(), Host::Json::Excerpt(key));
        }
    } catch (const std::exception& e) {
        Log::Errorf("[Catalogue] cannot read '{}': {}", file.string(), Host::Json::Excerpt(e.what()));
        cat.clear();
    }
    return cat;
}

}  // namespace

std::string Catalogue::Get(const std::string& key) { return Get(key, S().locale); }

std::string Catalogue::Get(const std::string& key, const std::string& locale) {
    auto& own = CatalogueOf(locale);
    if (auto it = own.find(key); it != own.end()) return it->second;
    auto& en = CatalogueOf(kFallback);
    if (auto it = en.find(key); it != en.end()) return it->second;
    // Misses are remembered by key alone, so a key reported under one locale is not reported again
    // under another.
    if (S().missingLogged.insert(key).second) Log::Warningf("[Catalogue] no text for the key '{}'", key);
    return key;
}

bool Catalogue::Has(const std::string& key) {
    return CatalogueOf(S().locale).count(key) > 0 || CatalogueOf(kFallback).count(key) > 0;
}

const std::string& Catalogue::Locale() { return S().locale; }

void Catalogue::SetLocale(const std::string& locale) {
    auto& s = S();
    if (locale == s.locale) return;
    // Set before the event is raised, so handlers that call Get or Locale already see the new
    // language. No catalogue is required: a code without a file gives the English texts.
    s.locale = locale;
    s.changed.Invoke(locale);
}

Event<const std::string&>& Catalogue::LocaleChanged() { return S().changed; }

std::vector<std::string> Catalogue::AvailableLocales() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code, a missing folder gives an empty iteration and so an empty list, instead
    // of an exception when it is opened.
    for (auto& entry : std::filesystem::directory_iterator(Paths::AssetsDir() / "Localization", ec))
        if (entry.path().extension() == ".json") out.push_back(entry.path().stem().string());
    std::sort(out.begin(), out.end());
    return out;
}

// LocaleChanged is not raised, and its subscribers are kept.
void Catalogue::Reset() {
    auto& s = S();
    s.catalogues.clear();
    s.missingLogged.clear();
    s.locale = kFallback;
}

}  // namespace Host::I18n
