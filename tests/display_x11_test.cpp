// The X11 display link's parts that need no display: the game's bits for
// X's button numbers, and the doorbell the game rings.
#include <poll.h>

#include <gtest/gtest.h>

#include <iterator>

#include "display_x11.h"
#include "wake_signal.h"

namespace {

TEST(X11Buttons, NumbersAsTheGamesBits)
{
    const int want[] = {0, 1, 4, 2, 0, 0, 0, 0, 8, 16, 0};
    for (unsigned button = 0; button < std::size(want); ++button)
        EXPECT_EQ(platform::buttonBitOfX11(button), want[button]) << "X11 button " << button;
}

bool readable(int fd)
{
    pollfd wait{fd, POLLIN, 0};
    return poll(&wait, 1, 0) == 1;
}

TEST(WakeSignal, ARingBeforeTheWaitIsKeptUntilCleared)
{
    platform::WakeSignal wake;
    ASSERT_GE(wake.fd(), 0);
    EXPECT_FALSE(readable(wake.fd()));
    wake.ring();
    wake.ring();
    EXPECT_TRUE(readable(wake.fd()));
    wake.clear();
    EXPECT_FALSE(readable(wake.fd()));
}

} // namespace
