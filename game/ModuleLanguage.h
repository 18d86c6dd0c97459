#pragma once

#include <string_view>

#include "host/core/Event.h"

/// The interface language, stored under "langue" (the launcher reads it, default "en"). Reached
/// as Ironvale::Module::Language(); main thread only.
class ModuleLanguage {
public:
    static constexpr std::string_view Key = "langue";

    /// Raised after each set of the language.
    Host::Event<>& EventChanged() { return eventChanged; }

    /// Sets the translation catalogue's locale, stores the code and raises EventChanged.
    void SetValue(std::string_view code);

private:
    Host::Event<> eventChanged;
};
