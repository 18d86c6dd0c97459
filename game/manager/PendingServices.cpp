#include "game/manager/PendingServices.h"

#include "host/core/Log.h"
#include "host/i18n/Catalogue.h"
#include "host/prefs/Preferences.h"

namespace Ironvale::Manager {

void PendingServices::TrackEventClick(const std::string& category, const std::string& button) {
    Host::Log::Info("[Analytics] track_click " + category + " " + button);
}

void PendingServices::TrackEventSoftCurrency(const std::string& category, const std::string& id,
                                             const std::string& sinkType, const std::string& sourceType,
                                             int64_t value, const std::string& reason) {
    Host::Log::Info("[Analytics] track_soft_currency " + category + " " + id + " " + sinkType + " " + sourceType +
                     " " + std::to_string(value) + " " + reason);
}

void PendingServices::OpenURL(const std::string& url) { Host::Log::Info("[OpenURL] " + url); }

void PendingServices::SetLanguage(const std::string& code) {
    Host::I18n::Catalogue::SetLocale(code);
    Host::Preferences::SetString("langue", code);
}

std::string PendingServices::StoredLanguage() { return Host::Preferences::GetString("langue", "en"); }

std::string PendingServices::SelectedEmpire() { return Host::Preferences::GetString("SelectedEmpire", "base"); }

namespace {
int g_sessionOverride = 0;
}

int PendingServices::Session() { return g_sessionOverride > 0 ? g_sessionOverride : 1; }

void PendingServices::SetSessionForTests(int session) { g_sessionOverride = session; }

void PendingServices::SetHadRating(bool value) { Host::Log::Info(std::string("[Wallet] IsHadRating ") + (value ? "1" : "0")); }

bool PendingServices::HadLike() { return false; }

void PendingServices::SetHadLike(bool value) { Host::Log::Info(std::string("[Wallet] IsHadLike ") + (value ? "1" : "0")); }

Host::Vector2 PendingServices::RectangleBannerSizeInPixels() { return {300 * 1.5f, 250 * 1.5f}; }

bool PendingServices::HasRectangleBanner() { return false; }

Host::Task<bool> PendingServices::TestConnection(float) { return Host::Task<bool>::FromResult(false); }

}  // namespace Ironvale::Manager
