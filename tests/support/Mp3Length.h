// Length of an MP3 file from its frame headers, without decoding: the sum of
// the samples of its audio frames over the sample rate. The encoder's info
// frame is not counted; its delay and padding (a few hundredths of a second)
// are. 0 for a file that is missing or holds no MPEG audio.
#pragma once

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace bbtest {

inline double mp3Seconds(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> b((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    size_t i = 0;
    if (b.size() >= 10 && b[0] == 'I' && b[1] == 'D' && b[2] == '3')  // an ID3v2 tag, its size syncsafe
        i = 10 + (size_t(b[6] & 0x7F) << 21 | size_t(b[7] & 0x7F) << 14 | size_t(b[8] & 0x7F) << 7 | size_t(b[9] & 0x7F));
    static const int kRate[3][3] = {{44100, 48000, 32000}, {22050, 24000, 16000}, {11025, 12000, 8000}};
    static const int kKbps[2][15] = {{0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320},
                                     {0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160}};
    double seconds = 0;
    bool first = true;
    while (i + 4 <= b.size()) {
        if (b[i] != 0xFF || (b[i + 1] & 0xE0) != 0xE0) break;
        const int version = (b[i + 1] >> 3) & 3;  // 3: MPEG 1, 2: MPEG 2, 0: MPEG 2.5
        const int layer = (b[i + 1] >> 1) & 3;    // 1: layer III
        const int bitrate = b[i + 2] >> 4, rateIndex = (b[i + 2] >> 2) & 3, padding = (b[i + 2] >> 1) & 1;
        if (version == 1 || layer != 1 || bitrate == 0 || bitrate == 15 || rateIndex == 3) break;
        const int v = version == 3 ? 0 : version == 2 ? 1 : 2;
        const int rate = kRate[v][rateIndex];
        const int samples = v == 0 ? 1152 : 576;
        const size_t length = size_t(samples / 8 * kKbps[v == 0 ? 0 : 1][bitrate] * 1000 / rate + padding);
        if (length < 4) break;
        const std::string body(b.begin() + long(i), b.begin() + long(std::min(b.size(), i + length)));
        const bool info = first && (body.find("Xing") != std::string::npos || body.find("Info") != std::string::npos);
        if (!info) seconds += double(samples) / rate;
        first = false;
        i += length;
    }
    return seconds;
}

}  // namespace bbtest
