/*
 * Produces a random identifier for the installation, keeps it in a small file and caches it in
 * memory, so the first Get does the disk work and later calls return the cached text.
 */
#include "host/native/DeviceId.h"

#include <fstream>
#include <sstream>
#include <system_error>

#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/Random.h"

namespace Host::Native {
namespace {

std::string MakeId() {
    Random random;  // entropy-seeded: the id must differ between installations
    static constexpr char kHex[] = "0123456789abcdef";
    std::string id(32, '0');
    // Range must leave out its upper bound: index 16 is the terminating zero of kHex.
    for (char& c : id) c = kHex[random.Range(0, 16)];
    return id;
}

}  // namespace

bool DeviceIdStore::IsValid(const std::string& id) {
    if (id.size() != 32) return false;
    for (char c : id)
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    return true;
}

std::string DeviceIdStore::Get() {
    // Held through the file work too, so two first calls cannot make two different ids.
    std::lock_guard lock(mutex_);
    if (!id_.empty()) return id_;

    const std::filesystem::path folder = folder_.empty() ? Paths::DataDir() : folder_;
    const std::filesystem::path file = folder / "device_id";
    std::error_code ec;
    if (std::filesystem::exists(file, ec)) {
        std::ifstream in(file);
        std::string text;
        std::getline(in, text);
        if (IsValid(text)) {
            id_ = text;
            return id_;
        }
        Log::Warningf("[native] {} does not hold a device id; making a new one", file.string());
    }

    id_ = MakeId();
    // Written beside the file and renamed over it, so a crash never leaves half an id behind.
    const std::filesystem::path temp = folder / "device_id.tmp";
    {
        std::ofstream out(temp, std::ios::trunc);
        out << id_ << '\n';
        // Forces buffered text out before the test, so a full disk is noticed here and the old
        // file is left alone.
        out.flush();
        if (!out) {
            Log::Errorf("[native] cannot write {}; the device id lasts for this run only", temp.string());
            return id_;
        }
    }
    std::filesystem::rename(temp, file, ec);
    // After a failed rename the id is still returned, but it lasts for this run only.
    if (ec) Log::Errorf("[native] cannot store the device id in {}: {}", file.string(), ec.message());
    return id_;
}

}  // namespace Host::Native
