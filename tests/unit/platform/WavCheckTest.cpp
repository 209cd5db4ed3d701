/*
 * Checks that checkWavBytes and checkWavFile accept only WAV data whose RIFF, fmt and data chunk
 * sizes fit the real length, and that they give a reason string otherwise. Test files come from
 * makeWav with one field damaged at a time. A file the check rejects must also be refused by
 * AudioFile::open, while a good one opens with its true data size.
 */
#include "WavCheck.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "AudioFile.h"
#include "TestSupport.h"
#include "tests/unit/platform/TestWav.h"

namespace {

using testing_support::makeWav;
using testing_support::WavSpec;

void putLE32(std::vector<uint8_t>& bytes, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// Offsets in the plain 44-byte header that makeWav writes.
constexpr size_t kRiffSize = 4, kFmtSize = 16, kDataSize = 40;

TEST(WavCheckTest, EverySizeMustStayWithinTheFile) {
    // 0.01 s at 22050 Hz gives 220 frames, or 440 data bytes after the 44-byte header.
    const std::vector<uint8_t> good = makeWav(WavSpec{.seconds = 0.01});
    // A LIST chunk of odd size 3 plus one pad byte goes before the data chunk at offset 36. The
    // RIFF size is then updated, so the checker must skip unknown chunks and respect the padding.
    std::vector<uint8_t> withList(good.begin(), good.begin() + 36);
    for (uint8_t c : std::string("LIST\x03\0\0\0abc\0", 12)) withList.push_back(c);  // odd size, padded
    withList.insert(withList.end(), good.begin() + 36, good.end());
    putLE32(withList, kRiffSize, static_cast<uint32_t>(withList.size() - 8));

    struct Case {
        const char* what;
        std::function<void(std::vector<uint8_t>&)> damage;
        const char* complaint;  // nullptr: accepted
    };
    const Case cases[] = {
        {"as written", [](auto&) {}, nullptr},
        {"with trailing bytes", [](auto& b) { b.push_back(0); }, nullptr},
        {"a data chunk claiming 4 GB", [](auto& b) { putLE32(b, kDataSize, 0xFFFFFFF0u); }, "\"data\" claims 4294967280"},
        {"a RIFF size past the end", [](auto& b) { putLE32(b, kRiffSize, static_cast<uint32_t>(b.size())); },
         "header claims"},
        {"a RIFF size below its own header", [](auto& b) { putLE32(b, kRiffSize, 0); }, "header claims"},
        {"cut inside the data", [](auto& b) { b.resize(b.size() - 2); }, "header claims"},
        {"a format chunk too short", [](auto& b) { putLE32(b, kFmtSize, 8); }, "format chunk is too short"},
        {"no data chunk", [](auto& b) { std::memcpy(&b[36], "junk", 4); }, "no data chunk"},
        {"no format chunk", [](auto& b) { std::memcpy(&b[12], "junk", 4); }, "no format chunk"},
        {"not RIFF", [](auto& b) { std::memcpy(&b[0], "FORM", 4); }, "not a RIFF WAVE file"},
        {"too short", [](auto& b) { b.resize(10); }, "too short"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> bytes = good;
        c.damage(bytes);
        std::string why;
        EXPECT_EQ(platform::checkWavBytes(bytes.data(), bytes.size(), &why), c.complaint == nullptr) << why;
        if (c.complaint) {
            EXPECT_NE(why.find(c.complaint), std::string::npos) << why;
        }
    }
    std::string why;
    EXPECT_TRUE(platform::checkWavBytes(withList.data(), withList.size(), &why)) << why;
}

TEST(WavCheckTest, AFileWhoseHeaderLiesIsNeverHandedToTheLoader) {
    testing_support::TempDir dir;
    std::vector<uint8_t> bytes = makeWav(WavSpec{.seconds = 0.01});
    testing_support::writeBytes(dir.path() + "/good.wav", bytes);
    putLE32(bytes, kDataSize, 0xFFFFFFF0u);  // about 4 GB in a file of a few hundred bytes
    testing_support::writeBytes(dir.path() + "/lying.wav", bytes);

    EXPECT_TRUE(platform::checkWavFile(dir.path() + "/good.wav", nullptr));
    auto good = platform::AudioFile::open(dir.path() + "/good.wav");
    ASSERT_TRUE(good);
    // Damaging a field later leaves the length of bytes unchanged, so size minus the 44-byte
    // header is the good file's data size.
    EXPECT_EQ(good->dataByteCount(), bytes.size() - 44);

    std::string why;
    EXPECT_FALSE(platform::checkWavFile(dir.path() + "/lying.wav", &why));
    EXPECT_NE(why.find("\"data\" claims"), std::string::npos) << why;
    EXPECT_EQ(platform::AudioFile::open(dir.path() + "/lying.wav"), nullptr);
    // A folder and a missing path both fail the check.
    EXPECT_FALSE(platform::checkWavFile(dir.path(), nullptr)) << "a folder is no sound";
    EXPECT_FALSE(platform::checkWavFile(dir.path() + "/absent.wav", nullptr));
}

}  // namespace
