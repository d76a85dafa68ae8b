// Reads the 16-bit PCM WAV files the mix file writes.
#pragma once

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bbtest {

// Loads a WAV file whole, checks its header at fixed offsets and copies the samples out
// interleaved, for channel() to split into floats.
struct Wav {
    int channels = 0, rate = 0;
    std::vector<int16_t> samples;  // interleaved
    size_t frames() const { return channels ? samples.size() / size_t(channels) : 0; }
    // One channel, full scale 1.
    std::vector<float> channel(int c) const {
        std::vector<float> out(frames());
        // In stereo, frame 2 of channel 1 is samples[5]; c must be below channels. -32768 becomes
        // -1.
        for (size_t i = 0; i < out.size(); ++i) out[i] = samples[i * size_t(channels) + size_t(c)] / 32768.0f;
        return out;
    }
};

// False unless the file is a whole 16-bit PCM WAV.
inline bool readWav(const std::string& path, Wav& out) {
    std::ifstream in(path, std::ios::binary);
    const std::string b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto u32 = [&](size_t at) {
        uint32_t v = 0;
        // Starts at the highest byte, so 44 AC 00 00 gives 0xAC44, 44100.
        for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[at + size_t(i)]);
        return v;
    };
    auto u16 = [&](size_t at) { return static_cast<unsigned>(static_cast<unsigned char>(b[at]) | (static_cast<unsigned char>(b[at + 1]) << 8)); };
    // The size test comes first: it keeps the fixed offsets below in bounds and size - 44 from
    // wrapping.
    if (b.size() < 44 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 8, "WAVEfmt ") != 0) return false;
    if (u16(20) != 1 || u16(34) != 16 || b.compare(36, 4, "data") != 0) return false;
    const uint32_t bytes = u32(40);
    // The RIFF size leaves out its first 8 bytes: 44 - 8 = 36 plus the data.
    if (bytes > b.size() - 44 || u32(4) != bytes + 36) return false;
    out.channels = static_cast<int>(u16(22));
    out.rate = static_cast<int>(u32(24));
    out.samples.resize(bytes / 2);
    std::memcpy(out.samples.data(), b.data() + 44, out.samples.size() * 2);  // little-endian machines
    return out.channels > 0;
}

}  // namespace bbtest
