// What the picture tests share: a 720 x 480 image made as the game makes
// it, colours that differ from pixel to pixel, and a comparison of a whole
// image that names the first pixels that differ.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "bmp_writer.h"
#include "picture.h"
#include "platform.h"
#include "platform_state.h"
#include "windowless.h"

namespace orvanel::testing {

using Bytes = std::vector<std::uint8_t>;
using platform::Colour;

constexpr Colour magenta = 0xFFFF00FF;
constexpr Colour opaqueBlack = 0xFF000000;

// What the image should hold at (x, y) of the picture's overlap; the rest
// of the image must stay magenta.
using Expected = std::function<Colour(int x, int y)>;

// A 24-bit colour that differs from pixel to pixel, so a misplaced or
// mirrored pixel shows.
inline std::uint32_t rgbAt(std::int64_t x, std::int64_t y)
{
    return static_cast<std::uint32_t>((x * 73 + y * 151 + 5) * 2654435761u) >> 8;
}

// A 32-bit value with every byte varying, alpha byte included.
inline std::uint32_t argbAt(std::int64_t x, std::int64_t y)
{
    return static_cast<std::uint32_t>((x * 193 + y * 37 + 11) * 2246822519u);
}

inline std::string hex(Colour c)
{
    std::ostringstream out;
    out << "0x" << std::hex << std::uppercase << c;
    return out.str();
}

// A valid 4 x 3, 24-bit file.
inline Bytes small24()
{
    return bmp::makeBmp({.width = 4, .height = 3}, rgbAt);
}

// Compares every pixel: inside the first `columns` x `rows` with want, the
// rest with magenta. Names the first few differences.
inline ::testing::AssertionResult imageIs(const platform::Image& image, int columns, int rows, const Expected& want)
{
    int wrong = 0;
    std::ostringstream report;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            const Colour have = image.pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width) +
                                             static_cast<std::size_t>(x)];
            const Colour expected = x < columns && y < rows ? want(x, y) : magenta;
            if (have != expected && wrong++ < 4)
                report << " at (" << x << ", " << y << ") have " << hex(have) << " want " << hex(expected) << ";";
        }
    }
    if (wrong == 0)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << wrong << " pixels differ:" << report.str();
}

inline ::testing::AssertionResult allMagenta(const platform::Image& image)
{
    return imageIs(image, 0, 0, [](int, int) { return magenta; });
}

// A 720 x 480 image made as the game makes it, on a windowless screen.
class PictureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        platform::windowless::resetPlatform();
        ASSERT_TRUE(platform::openScreen(720, 480, 32).ok);
        image = platform::createImage(720, 480);
        ASSERT_NE(image, nullptr);
    }
    void TearDown() override { platform::windowless::resetPlatform(); }

    PictureLoad load(const Bytes& file) { return loadPictureFromMemory(file, *image); }

    platform::Image* image = nullptr;
};

// The same with a folder of its own to write files into, gone afterwards.
class PictureFileTest : public PictureTest {
protected:
    void SetUp() override
    {
        PictureTest::SetUp();
        const auto unique = std::to_string(std::random_device{}()) + "-" +
                            ::testing::UnitTest::GetInstance()->current_test_info()->name();
        dir = std::filesystem::temp_directory_path() / ("orvanel-picture-" + unique);
        ASSERT_TRUE(std::filesystem::create_directories(dir)) << dir;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::permissions(dir, std::filesystem::perms::owner_all, ignored);
        std::filesystem::remove_all(dir, ignored);
        PictureTest::TearDown();
    }
    // The file's name in the folder, as the game's UTF-8.
    std::string path(const std::string& name) const
    {
        const std::u8string utf8 = (dir / std::filesystem::path(std::u8string(name.begin(), name.end()))).u8string();
        return std::string(utf8.begin(), utf8.end());
    }

    std::filesystem::path dir;
};

} // namespace orvanel::testing
