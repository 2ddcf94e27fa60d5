// Loading pictures from files, the same on every system: what cannot be
// read leaves the image as it was, names are cut to 259 bytes and may be
// any UTF-8, and large files are read piece by piece.
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "bmp_writer.h"
#include "picture.h"
#include "picture_fixture.h"

namespace orvanel {
namespace {

using namespace orvanel::testing;
using bmp::BmpLayout;
using bmp::makeBmp;

TEST_F(PictureFileTest, AGoodFileLoadsAsFromMemory)
{
    const Bytes file = makeBmp({.width = 9, .height = 7}, rgbAt);
    ASSERT_TRUE(bmp::writeFile(path("background.bmp"), file));
    const PictureLoad result = loadPicture(path("background.bmp"), *image);
    EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
    EXPECT_TRUE(imageIs(*image, 9, 7, [](int x, int y) { return opaqueBlack | rgbAt(x, y); }));
}

TEST_F(PictureFileTest, FilesThatCannotBeReadLeaveTheImage)
{
    ASSERT_TRUE(bmp::writeFile(path("empty.bmp"), {}));
    std::filesystem::create_directory(dir / "background.bmp");
    const struct {
        const char* name;
        PictureStatus status;
        const char* causeHas; // "" for the system's own words
    } cases[] = {
        {"missing.bmp", PictureStatus::cannotOpen, ""},
        {"background.bmp", PictureStatus::cannotOpen, "directory"},
        {"empty.bmp", PictureStatus::notAPicture, "empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const PictureLoad result = loadPicture(path(c.name), *image);
        EXPECT_EQ(result.status, c.status) << result.cause;
        EXPECT_FALSE(result.cause.empty());
        EXPECT_NE(result.cause.find(c.causeHas), std::string::npos) << "cause: " << result.cause;
        EXPECT_TRUE(allMagenta(*image));
    }
}

TEST_F(PictureFileTest, AFolderNamedInAnyScriptLoads)
{
    const std::string folder = "Szenen José ☃ 雪";
    std::filesystem::create_directory(dir / std::filesystem::path(u8"Szenen José ☃ 雪"));
    ASSERT_TRUE(bmp::writeFile(path(folder + "/mask.bmp"), small24()));
    const PictureLoad result = loadPicture(path(folder + "/mask.bmp"), *image);
    EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
    EXPECT_TRUE(imageIs(*image, 4, 3, [](int x, int y) { return opaqueBlack | rgbAt(x, y); }));
}

TEST_F(PictureFileTest, NamesAreCutTo259Bytes)
{
    // A path of exactly 259 bytes, through nested folders.
    std::filesystem::path folder = dir;
    while (folder.string().size() + 1 + 100 < 259)
        folder /= std::string(100 - 1 - 20, 'd') + "_" + std::to_string(folder.string().size());
    std::filesystem::create_directories(folder);
    const std::string name = folder.string() + "/" + std::string(259 - folder.string().size() - 1, 'p');
    ASSERT_EQ(name.size(), 259u);
    ASSERT_TRUE(bmp::writeFile(name, small24()));

    EXPECT_EQ(loadPicture(name + ".ignored", *image).status, PictureStatus::loaded);
    EXPECT_EQ(loadPicture(name.substr(0, 258) + "q.bmp", *image).status, PictureStatus::cannotOpen);
}

// Writes the file with its pixel rows moved `hole` bytes further on, leaving
// a hole (that takes no disk space where the file system allows), and
// points the offset field at them.
void writeWithHole(const std::filesystem::path& name, Bytes file, std::uint64_t rowsStart, std::uint64_t hole)
{
    bmp::putLe32(file, 10, static_cast<std::uint32_t>(rowsStart + hole));
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(rowsStart));
    out.seekp(static_cast<std::streamoff>(rowsStart + hole));
    out.write(reinterpret_cast<const char*>(file.data() + rowsStart),
              static_cast<std::streamsize>(file.size() - rowsStart));
    ASSERT_TRUE(out.flush());
}

TEST_F(PictureFileTest, FilesPast64MiBAreReadPieceByPiece)
{
    constexpr std::uint64_t hole = std::uint64_t{70} << 20;
    const BmpLayout layout{.width = 800, .height = 500};
    const Bytes file = makeBmp(layout, rgbAt);
    const std::filesystem::path name = dir / "huge.bmp";
    writeWithHole(name, file, 54, hole);

    PictureLoad result = loadPicture(path("huge.bmp"), *image);
    EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
    EXPECT_TRUE(imageIs(*image, 720, 480, [](int x, int y) { return opaqueBlack | rgbAt(x, y); }));

    // Cut inside file row 100: the 20 rows below the image's bottom are
    // dropped, the next 80 land in rows 479 up to 400.
    image->pixels.assign(image->pixels.size(), magenta);
    std::filesystem::resize_file(name, 54 + hole + 100 * 2400 + 5);
    result = loadPicture(path("huge.bmp"), *image);
    EXPECT_EQ(result.status, PictureStatus::endsTooEarly) << result.cause;
    EXPECT_EQ(result.rowsPlaced, 80);
    EXPECT_TRUE(imageIs(*image, 720, 480, [](int x, int y) { return y >= 400 ? opaqueBlack | rgbAt(x, y) : magenta; }));
}

} // namespace
} // namespace orvanel
