/*
 * Answers configuration reads from one map of texts that the SetDefault calls fill. Setters turn
 * every value into text and whole reads parse it back, so a key has no fixed type and may be read
 * as any type its text fits. Member reads treat the stored text as a document, pick one member
 * through ConfigMember and convert it. Failures start as exceptions; the number and text member
 * reads catch them, log a warning and return a fallback. Defaults must be set before the first
 * strict read of their key.
 */
#include "game/manager/NullConfigManager.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include <fmt/format.h>

#include "game/manager/ConfigMember.h"
#include "host/core/Log.h"

namespace Ironvale::Manager {
namespace {

// The message leads with the key, and member reads pass the joined form from Where, as in
// "waves.count: the key has no value".
[[noreturn]] void Fail(std::string_view key, std::string_view why) {
    throw ConfigReadError(fmt::format("{}: {}", key, why));
}

std::string Where(std::string_view keyConfig, std::string_view key) {
    return fmt::format("{}.{}", keyConfig, key);
}

}  // namespace

Host::Task<bool> NullConfigManager::Initialize() { return Host::Task<bool>::FromResult(true); }

Host::WallClock::TimePoint NullConfigManager::Timestamp() { return Host::WallClock::Current().UtcNow(); }

void NullConfigManager::SetDefaultInt(std::string_view key, int32_t value) {
    defaultValues.insert_or_assign(std::string(key), std::to_string(value));
}

void NullConfigManager::SetDefaultFloat(std::string_view key, float value) {
    // The shortest text that reads back as the same float is stored: 0.1f becomes "0.1", and
    // GetFloat returns exactly 0.1f.
    defaultValues.insert_or_assign(std::string(key), fmt::format("{}", value));
}

void NullConfigManager::SetDefaultString(std::string_view key, std::string_view value) {
    defaultValues.insert_or_assign(std::string(key), std::string(value));
}

void NullConfigManager::SetDefaultBool(std::string_view key, bool value) {
    // The capital letter does no harm, because GetBool compares without regard to case.
    defaultValues.insert_or_assign(std::string(key), value ? "True" : "False");
}

const std::string& NullConfigManager::Text(std::string_view key) const {
    auto it = defaultValues.find(key);
    if (it == defaultValues.end()) Fail(key, "the key has no value");
    return it->second;
}

bool NullConfigManager::GetBool(std::string_view key) {
    const std::string& text = Text(key);
    // Only the stored text is lowered, so `word` must be given in lower case. The cast to unsigned
    // char is needed because std::tolower is undefined for negative char values.
    auto is = [&](std::string_view word) {
        if (text.size() != word.size()) return false;
        for (size_t i = 0; i < word.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(text[i])) != word[i]) return false;
        return true;
    };
    if (is("true")) return true;
    if (is("false")) return false;
    Fail(key, fmt::format("\"{}\" is no flag", Host::Json::Excerpt(text)));
}

int32_t NullConfigManager::GetInt(std::string_view key) {
    const std::string& text = Text(key);
    int32_t value = 0;
    // Parsing stops at the first character that does not fit, so the check of `end` is what
    // rejects "12abc" or "2.5". A value such as 2147483648 fails through `error` as out of range,
    // and leading spaces or a plus sign are refused too.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        Fail(key, fmt::format("\"{}\" is no 32-bit integer", Host::Json::Excerpt(text)));
    return value;
}

float NullConfigManager::GetFloat(std::string_view key) {
    const std::string& text = Text(key);
    float value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // std::from_chars accepts "inf" and "nan" as floats, so finiteness needs its own test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        Fail(key, fmt::format("\"{}\" is no number", Host::Json::Excerpt(text)));
    return value;
}

std::string NullConfigManager::GetString(std::string_view key) {
    // The lookup bypasses Text, which would throw for an absent key.
    auto it = defaultValues.find(key);
    return it == defaultValues.end() ? std::string() : it->second;
}

Host::Json::OrderedJson NullConfigManager::Member(std::string_view keyConfig, std::string_view key) const {
    auto it = defaultValues.find(keyConfig);
    if (it == defaultValues.end()) Fail(Where(keyConfig, key), "the key has no value");
    // The stored value and the default are the same text here.
    return ConfigMember::Find(keyConfig, it->second, it->second, key);
}

int32_t NullConfigManager::GetIntFromKeyConfig(std::string_view keyConfig, std::string_view key) {
    // Both the lookup in Member and the conversion run inside the try, so an absent key and a
    // member of the wrong kind end alike in 0. A caller cannot tell that from a stored 0 except by
    // the log.
    try {
        return ConfigMember::ToInt(Where(keyConfig, key), Member(keyConfig, key));
    } catch (const std::exception& error) {
        Host::Log::Warningf("[Null Config Manager] {}; reading 0", Host::Json::Excerpt(error.what()));
        return 0;
    }
}

float NullConfigManager::GetFloatFromKeyConfig(std::string_view keyConfig, std::string_view key) {
    try {
        return ConfigMember::ToFloat(Where(keyConfig, key), Member(keyConfig, key));
    } catch (const std::exception& error) {
        Host::Log::Warningf("[Null Config Manager] {}; reading 0", Host::Json::Excerpt(error.what()));
        return 0;
    }
}

std::optional<std::string> NullConfigManager::GetStringFromKeyConfig(std::string_view keyConfig,
                                                                     std::string_view key) {
    // Unlike the number reads, the result keeps failure apart from a real value: an empty optional
    // is not an empty text.
    try {
        return ConfigMember::ToText(Where(keyConfig, key), Member(keyConfig, key));
    } catch (const std::exception& error) {
        Host::Log::Warningf("[Null Config Manager] {}; reading nothing", Host::Json::Excerpt(error.what()));
        return std::nullopt;
    }
}

std::vector<int32_t> NullConfigManager::GetIntArrayFromKeyConfig(std::string_view keyConfig, std::string_view key) {
    // With no try here, an absent key reaches the caller as ConfigReadError.
    return ConfigMember::ToIntArray(Where(keyConfig, key), Member(keyConfig, key));
}

}  // namespace Ironvale::Manager
