// Loading pictures by the names Windows players give: "\" separates folders
// as "/" does, and a name that is not UTF-8 is refused as such.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "bmp_writer.h"
#include "picture.h"
#include "picture_fixture.h"

namespace orvanel {
namespace {

using namespace orvanel::testing;

TEST_F(PictureFileTest, BothSlashesSeparateFolders)
{
    std::filesystem::create_directories(dir / "scene" / "winter");
    ASSERT_TRUE(bmp::writeFile(path("scene/winter/mask.bmp"), small24()));
    for (const char* name : {"scene\\winter\\mask.bmp", "scene/winter\\mask.bmp", "scene\\winter/mask.bmp"}) {
        SCOPED_TRACE(name);
        const PictureLoad result = loadPicture(path(name), *image);
        EXPECT_EQ(result.status, PictureStatus::loaded) << result.cause;
    }
}

TEST_F(PictureFileTest, ANameThatIsNotUtf8IsRefused)
{
    const PictureLoad result = loadPicture(path(".") + "/caf\xe9.bmp", *image);
    EXPECT_EQ(result.status, PictureStatus::cannotOpen);
    EXPECT_EQ(result.cause, "the name is not UTF-8 text");
    EXPECT_TRUE(allMagenta(*image));
}

} // namespace
} // namespace orvanel
