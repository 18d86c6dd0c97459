/*
 * Finds sound files under the assets directory, reads their length from the headers, has the
 * current backend decode them and caches the results by path. AudioClipRef::Get asks Clips::Load
 * on first use, which tries the extensions and calls AudioClip::FromFile; that reads the bytes,
 * parses them as Ogg or WAV and then hands the file to the backend. A failed read, parse or decode
 * ends as a null clip, and the path is remembered so that it is not tried or logged again until
 * Clips::Clear.
 */
#include "host/audio/AudioClip.h"

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <span>

#include "host/audio/AudioBackend.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"

namespace Host::Audio {
namespace {

// The top byte is widened first, since shifting a byte of 0x80 or more by 24 would not fit a
// signed int.
uint32_t U32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24); }
uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

struct Info {
    float length = 0;
    int frequency = 0;
    int channels = 0;
};

/// Length of a RIFF/WAVE file from its fmt and data chunks.
bool ReadWav(std::span<const uint8_t> b, Info& out) {
    if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0) return false;
    uint32_t byteRate = 0;
    size_t pos = 12;
    bool haveFmt = false;
    while (pos + 8 <= b.size()) {
        uint32_t size = U32(&b[pos + 4]);
        const uint8_t* body = b.data() + pos + 8;
        if (std::memcmp(&b[pos], "fmt ", 4) == 0 && size >= 16 && pos + 8 + 16 <= b.size()) {
            out.channels = U16(body + 2);
            out.frequency = static_cast<int>(U32(body + 4));
            byteRate = U32(body + 8);
            haveFmt = true;
        } else if (std::memcmp(&b[pos], "data", 4) == 0) {
            if (!haveFmt || byteRate == 0) return false;
            // A data chunk that claims more than the file holds counts just the bytes present. At
            // 176400 bytes a second, 352800 bytes last 2 s.
            uint32_t available = static_cast<uint32_t>(std::min<size_t>(size, b.size() - pos - 8));
            out.length = static_cast<float>(available) / byteRate;
            return true;
        }
        // Chunks are padded to an even size: a body of 5 bytes moves pos by 8 + 5 + 1 = 14.
        pos += 8 + size + (size & 1);
    }
    return false;
}

/// Length of an Ogg Vorbis file: the last page's granule position over the sample rate.
bool ReadOgg(std::span<const uint8_t> b, Info& out) {
    // The minimum of 64 bytes keeps b[26] and the start of the backward scan, size - 27, inside
    // the file.
    if (b.size() < 64 || std::memcmp(b.data(), "OggS", 4) != 0) return false;
    // The identification header follows the first page's segment table.
    size_t segs = b[26];
    size_t header = 27 + segs;
    if (header + 30 > b.size() || b[header] != 1 || std::memcmp(&b[header + 1], "vorbis", 6) != 0) return false;
    out.channels = b[header + 11];
    out.frequency = static_cast<int>(U32(&b[header + 12]));
    if (out.frequency <= 0) return false;
    // Scans back from the last place a page header fits. pos stops above 0, so a file with just
    // its first page gives no length.
    for (size_t pos = b.size() - 27; pos > 0; --pos) {
        if (std::memcmp(&b[pos], "OggS", 4) != 0) continue;
        uint64_t granule = 0;
        // The value is little-endian, so its highest byte is taken first; 132300 samples at 44100
        // Hz give 3 s.
        for (int i = 7; i >= 0; --i) granule = (granule << 8) | b[pos + 6 + i];
        out.length = static_cast<float>(static_cast<double>(granule) / out.frequency);
        return true;
    }
    return false;
}

/// A file's bytes, left uninitialised until read: clearing megabytes of music first costs as much as
/// the read.
struct FileBytes {
    std::unique_ptr<uint8_t[]> data;
    size_t size = 0;
    std::span<const uint8_t> span() const { return {data.get(), size}; }
};

/// The whole file in one read: a byte-wise stream iterator made loading the clips most of start-up.
bool ReadAll(const std::filesystem::path& file, FileBytes& out) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return false;
    const std::uintmax_t size = std::filesystem::file_size(file, error);
    std::ifstream in(file, std::ios::binary);
    // Checked before allocating, because a failed file_size returns the largest possible value.
    if (error || !in) return false;
    out.data = std::make_unique_for_overwrite<uint8_t[]>(static_cast<size_t>(size));
    in.read(reinterpret_cast<char*>(out.data.get()), static_cast<std::streamsize>(size));
    // A file that shrank meanwhile keeps what was read; the header checks judge the rest.
    out.size = static_cast<size_t>(in.gcount());
    // A short read sets eof and fail but not bad, so it still passes.
    return !in.bad();
}

struct Cache {
    std::map<std::string, std::shared_ptr<const AudioClip>> clips;
    std::set<std::string> logged;
};

Cache& C() {
    static Cache c;
    return c;
}

}  // namespace

std::shared_ptr<AudioClip> AudioClip::FromFile(std::string path, const std::filesystem::path& file) {
    FileBytes bytes;
    if (!ReadAll(file, bytes)) {
        Log::Warningf("[Audio] cannot read '{}'", file.string());
        return nullptr;
    }
    Info info;
    bool ok = file.extension() == ".ogg" ? ReadOgg(bytes.span(), info) : ReadWav(bytes.span(), info);
    if (!ok) {
        Log::Warningf("[Audio] '{}' is not a sound this game can play", file.string());
        return nullptr;
    }
    bool decoded = true;
    // The silent backend gives null samples with decoded still true, so null alone is no failure.
    auto native = AudioSystem::Backend().Decode(file, decoded);
    if (!decoded) {
        Log::Warningf("[Audio] cannot decode '{}'", file.string());
        return nullptr;
    }
    auto clip = std::make_shared<AudioClip>();
    clip->path_ = path;
    // "sfx/ui/click" gives "click"; a path without a slash is its own name.
    clip->name_ = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
    clip->length_ = info.length;
    clip->frequency_ = info.frequency;
    clip->channels_ = info.channels;
    clip->native_ = std::move(native);
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::Silent(std::string name, float length) {
    auto clip = std::make_shared<AudioClip>();
    clip->name_ = name;
    clip->path_ = std::move(name);
    clip->length_ = length;
    clip->frequency_ = 44100;
    clip->channels_ = 1;
    return clip;
}

std::shared_ptr<const AudioClip> Clips::Load(const std::string& path) {
    auto& c = C();
    if (auto it = c.clips.find(path); it != c.clips.end()) return it->second;
    // A path that failed once stays silent without another line.
    if (c.logged.count(path)) return nullptr;
    std::shared_ptr<const AudioClip> clip;
    bool found = false;
    bool safe = !path.empty() && path.find("..") == std::string::npos;
    // A .wav wins over an .ogg of the same name, and a damaged .wav is not followed by a try at
    // the .ogg.
    for (const char* ext : {".wav", ".ogg"}) {
        auto file = Paths::AssetsDir() / (path + ext);
        if (safe && std::filesystem::exists(file)) {
            found = true;
            clip = AudioClip::FromFile(path, file);
            break;
        }
    }
    if (!clip) {
        c.logged.insert(path);
        // A damaged file was reported by FromFile already.
        if (!found) Log::Warningf("[Audio] no playable clip '{}'; it stays silent", path);
        return nullptr;
    }
    c.clips[path] = clip;
    return clip;
}

void Clips::Clear() {
    // Failed paths are forgotten as well, so the next Load tries and logs them afresh.
    C().clips.clear();
    C().logged.clear();
}

std::shared_ptr<const AudioClip> AudioClipRef::Get() const {
    // The flag, not clip_, marks a finished lookup, so a null result is kept too and not searched
    // for again.
    if (!resolved_) {
        resolved_ = true;
        if (!path_.empty()) clip_ = Clips::Load(path_);
    }
    return clip_;
}

}  // namespace Host::Audio
