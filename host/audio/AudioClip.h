#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "host/scene/Fields.h"

namespace Host::Audio {

/// A sound loaded from assets/<path>.wav or .ogg ("Audio/SFX_Buy_1"). Immutable once loaded;
/// shared by std::shared_ptr. The backend that was active at load time holds the decoded samples.
class AudioClip {
public:
    const std::string& name() const { return name_; }
    const std::string& path() const { return path_; }
    /// Length in seconds.
    float length() const { return length_; }
    int frequency() const { return frequency_; }
    int channels() const { return channels_; }
    /// The backend's decoded data (null for the silent backend).
    void* Native() const { return native_.get(); }

    /// Builds a clip from a file: reads its length, and lets the current backend decode it.
    /// Null with one log line when the file is missing or damaged.
    static std::shared_ptr<AudioClip> FromFile(std::string path, const std::filesystem::path& file);
    /// A clip of a given length with no samples (tests).
    static std::shared_ptr<AudioClip> Silent(std::string name, float length);

private:
    friend class MixerBackend;
    std::string name_;
    std::string path_;
    float length_ = 0;
    int frequency_ = 0;
    int channels_ = 0;
    std::shared_ptr<void> native_;
};

/// Clips by resource path, loaded once and kept for the run. Main thread only.
class Clips {
public:
    /// The clip at "Audio/<name>" (assets/Audio/<name>.wav, else .ogg); null with one log line
    /// per path when missing or damaged.
    static std::shared_ptr<const AudioClip> Load(const std::string& path);
    static void Clear();
};

/// A clip named in a template field by its resource path; loads on first use.
class AudioClipRef {
public:
    AudioClipRef() = default;
    explicit AudioClipRef(std::string path) : path_(std::move(path)) {}
    explicit AudioClipRef(std::shared_ptr<const AudioClip> clip) : clip_(std::move(clip)), resolved_(true) {}
    const std::string& path() const { return path_; }
    bool empty() const { return path_.empty() && !clip_; }
    std::shared_ptr<const AudioClip> Get() const;

private:
    std::string path_;
    mutable std::shared_ptr<const AudioClip> clip_;
    mutable bool resolved_ = false;
};

}  // namespace Host::Audio

namespace Host {
template <>
struct FieldTraits<Audio::AudioClipRef> {
    static void Read(const nlohmann::ordered_json& j, Audio::AudioClipRef& v, BindContext&) {
        if (j.is_null()) {
            v = Audio::AudioClipRef();
            return;
        }
        if (!j.is_string()) Detail::Expected("an audio clip path", j);
        v = Audio::AudioClipRef(j.get<std::string>());
    }
    static nlohmann::ordered_json Write(const Audio::AudioClipRef& v, const WriteContext&) {
        if (v.path().empty()) return nullptr;
        return v.path();
    }
};
}  // namespace Host
