// Loading pictures from what only POSIX systems have: a named pipe is
// refused at once without being read, and a file the user may not read
// cannot be opened.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "bmp_writer.h"
#include "picture.h"
#include "picture_fixture.h"

namespace orvanel {
namespace {

using namespace orvanel::testing;

TEST_F(PictureFileTest, APipeIsRefusedWithoutWaiting)
{
    ASSERT_EQ(::mkfifo(path("pipe.bmp").c_str(), 0600), 0);
    const auto start = std::chrono::steady_clock::now();
    const PictureLoad result = loadPicture(path("pipe.bmp"), *image);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5)) << "the load waited";
    EXPECT_EQ(result.status, PictureStatus::cannotOpen) << result.cause;
    EXPECT_NE(result.cause.find("not a regular file"), std::string::npos) << "cause: " << result.cause;
    EXPECT_TRUE(allMagenta(*image));
}

TEST_F(PictureFileTest, AnUnreadableFileCannotBeOpened)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "root reads every file";
    ASSERT_TRUE(bmp::writeFile(path("locked.bmp"), small24()));
    std::filesystem::permissions(path("locked.bmp"), std::filesystem::perms::none);
    const PictureLoad result = loadPicture(path("locked.bmp"), *image);
    EXPECT_EQ(result.status, PictureStatus::cannotOpen) << result.cause;
    EXPECT_TRUE(allMagenta(*image));
}

} // namespace
} // namespace orvanel
