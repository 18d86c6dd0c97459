#include "host/audio/AudioClip.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "host/audio/AudioBackend.h"
#include "host/core/Log.h"
#include "host/core/Paths.h"
#include "host/core/TempDir.h"

namespace Host::Audio {
namespace {

using Bytes = std::vector<uint8_t>;

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v) {
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutText(Bytes& b, const char* text) { b.insert(b.end(), text, text + std::char_traits<char>::length(text)); }

Bytes FmtChunk(uint16_t channels, uint32_t rate) {
    Bytes b;
    PutText(b, "fmt ");
    Put32(b, 16);
    Put16(b, 1);  // PCM
    Put16(b, channels);
    Put32(b, rate);
    Put32(b, rate * channels * 2);  // 16-bit samples
    Put16(b, static_cast<uint16_t>(channels * 2));
    Put16(b, 16);
    return b;
}

/// A chunk of `declared` bytes of which `present` are in the file (a declared odd size gets its pad byte).
Bytes Chunk(const char* id, uint32_t declared, uint32_t present) {
    Bytes b;
    PutText(b, id);
    Put32(b, declared);
    for (uint32_t i = 0; i < present; ++i) b.push_back(static_cast<uint8_t>(i * 7));
    return b;
}

Bytes Riff(const std::vector<Bytes>& chunks) {
    Bytes body;
    PutText(body, "WAVE");
    for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
    Bytes b;
    PutText(b, "RIFF");
    Put32(b, static_cast<uint32_t>(body.size()));
    b.insert(b.end(), body.begin(), body.end());
    return b;
}

/// An Ogg stream of two pages: the first with the Vorbis identification header, the last with the
/// final granule position (samples per channel).
Bytes Ogg(uint32_t rate, uint8_t channels, uint64_t lastGranule) {
    auto page = [](uint64_t granule, const Bytes& packet) {
        Bytes b;
        PutText(b, "OggS");
        b.push_back(0);  // version
        b.push_back(0);  // flags
        for (int i = 0; i < 8; ++i) b.push_back(static_cast<uint8_t>(granule >> (8 * i)));
        Put32(b, 1);  // serial
        Put32(b, 0);  // sequence
        Put32(b, 0);  // checksum (not checked)
        b.push_back(1);  // one segment
        b.push_back(static_cast<uint8_t>(packet.size()));
        b.insert(b.end(), packet.begin(), packet.end());
        return b;
    };
    Bytes id;
    id.push_back(1);
    PutText(id, "vorbis");
    Put32(id, 0);  // version
    id.push_back(channels);
    Put32(id, rate);
    for (int i = 0; i < 12; ++i) id.push_back(0);  // bitrates
    id.push_back(0xB8);  // block sizes
    id.push_back(1);  // framing
    Bytes b = page(0, id);
    Bytes audio(40, 0x55);
    Bytes last = page(lastGranule, audio);
    b.insert(b.end(), last.begin(), last.end());
    return b;
}

class AudioClipFiles : public ::testing::Test {
protected:
    AudioClipFiles() { AudioSystem::UseSilent(); }
    ~AudioClipFiles() override { Clips::Clear(); }

    std::filesystem::path Write(const std::string& name, const Bytes& bytes) {
        const std::filesystem::path file = dir / name;
        std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
        return file;
    }

    Testing::TempDir dir;
};

TEST_F(AudioClipFiles, LengthComesFromTheHeadersOfTheWholeFile) {
    struct Case {
        const char* what;
        const char* name;
        Bytes bytes;
        float length;  // seconds; negative: no clip
        int frequency, channels;
    };
    const uint32_t rate = 22050;
    const uint32_t bytesPerSecond = rate * 2;
    const Case cases[] = {
        {"plain", "plain.wav", Riff({FmtChunk(1, rate), Chunk("data", bytesPerSecond / 2, bytesPerSecond / 2)}), 0.5f,
         22050, 1},
        {"stereo", "stereo.wav", Riff({FmtChunk(2, rate), Chunk("data", bytesPerSecond, bytesPerSecond)}), 0.5f, 22050, 2},
        // An odd-sized chunk before the data is followed by a pad byte that must be skipped.
        {"odd chunk first", "odd.wav",
         Riff({FmtChunk(1, rate), Chunk("LIST", 5, 6), Chunk("data", bytesPerSecond, bytesPerSecond)}), 1.0f, 22050, 1},
        // Several megabytes: read whole, not only the first buffer's worth.
        {"long", "long.wav", Riff({FmtChunk(1, rate), Chunk("data", bytesPerSecond * 60, bytesPerSecond * 60)}), 60.0f,
         22050, 1},
        // A cut-off file is as long as the samples it holds.
        {"cut off", "cut.wav", Riff({FmtChunk(1, rate), Chunk("data", bytesPerSecond * 4, bytesPerSecond)}), 1.0f, 22050,
         1},
        {"ogg", "tune.ogg", Ogg(48000, 2, 48000 * 3), 3.0f, 48000, 2},
        {"no data chunk", "nodata.wav", Riff({FmtChunk(1, rate)}), -1, 0, 0},
        {"data before fmt", "order.wav", Riff({Chunk("data", 100, 100), FmtChunk(1, rate)}), -1, 0, 0},
        {"not RIFF", "text.wav", Bytes{'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, -1, 0, 0},
        {"empty", "empty.wav", Bytes{}, -1, 0, 0},
        {"ogg without vorbis", "other.ogg", Bytes(80, 'x'), -1, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogCapture log;
        const auto clip = AudioClip::FromFile(std::string("Audio/") + c.name, Write(c.name, c.bytes));
        if (c.length < 0) {
            EXPECT_EQ(clip, nullptr);
            EXPECT_EQ(log.Count(c.name), 1);  // one line naming the file
            continue;
        }
        ASSERT_NE(clip, nullptr);
        EXPECT_NEAR(clip->length(), c.length, 1e-4);
        EXPECT_EQ(clip->frequency(), c.frequency);
        EXPECT_EQ(clip->channels(), c.channels);
        EXPECT_EQ(clip->path(), std::string("Audio/") + c.name);
        EXPECT_EQ(log.Count(LogLevel::Warning), 0);
    }
}

TEST_F(AudioClipFiles, WhatIsNoFileGivesNoClip) {
    std::filesystem::create_directories(dir / "folder.wav");
    LogCapture log;
    EXPECT_EQ(AudioClip::FromFile("Audio/folder", dir / "folder.wav"), nullptr);
    EXPECT_EQ(AudioClip::FromFile("Audio/gone", dir / "gone.wav"), nullptr);
    EXPECT_EQ(log.Count("folder.wav"), 1);
    EXPECT_EQ(log.Count("gone.wav"), 1);

    // Through the clip cache, a folder in the place of a sound stays silent with one line.
    std::filesystem::create_directories(dir / "Audio" / "Drum.wav");
    Paths::SetAssetsDir(dir.Path());
    EXPECT_EQ(Clips::Load("Audio/Drum"), nullptr);
    EXPECT_EQ(Clips::Load("Audio/Drum"), nullptr);
    Paths::SetAssetsDir({});
    EXPECT_EQ(log.Count("Drum"), 1);
}

}  // namespace
}  // namespace Host::Audio
