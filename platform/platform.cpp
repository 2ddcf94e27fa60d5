// The platform's spine: the screen and its lock, images, the title, the
// mouse and key reads, sleep and the end of the process. The drawing
// operations are in drawing.cpp, the windowless driver in windowless.cpp.
#include "platform.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>

#include "platform_state.h"
#include "system/sleep.h"

namespace platform {

namespace {

// Largest screen or image side accepted, and largest image in pixels.
constexpr int maxSide = 16384;
constexpr std::int64_t maxImagePixels = std::int64_t{1} << 26;
// Titles are cut to this many bytes.
constexpr std::size_t maxTitleBytes = 127;

} // namespace

PlatformState& platformState()
{
    static PlatformState instance;
    return instance;
}

std::uint64_t ImagePixels::nextVersion()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}

void drewOver(int row, int left, int right)
{
    PlatformState& f = platformState();
    f.drawnOver.add(row, left, right);
    f.handoff.noteRewritten(row, left, right);
}

NestedLock::NestedLock()
{
    lockScreen();
}

NestedLock::~NestedLock()
{
    unlockScreen();
}

void installWindowBackend(std::unique_ptr<WindowBackend> backend)
{
    platformState().backend = std::move(backend);
}

OpenResult openScreen(int width, int height, int bitsPerPixel)
{
    PlatformState& f = platformState();
    if (f.screenOpen)
        return {false, "the screen is already open"};
    if (bitsPerPixel != 32)
        return {false, "only 32-bit colour is supported"};
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return {false, "unsupported screen size"};
    {
        std::lock_guard guard(f.handoff);
        f.handoff.open(width, height);
        f.rowSources.assign(static_cast<std::size_t>(height), RowSource{});
        f.drawnOver.reset(height);
    }
    if (f.backend) {
        std::string reason = f.backend->start(f.handoff);
        if (!reason.empty())
            return {false, reason};
    }
    f.screenOpen = true;
    return {true, {}};
}

int screenWidth()
{
    return platformState().screenOpen ? platformState().handoff.width() : 0;
}

int screenHeight()
{
    return platformState().screenOpen ? platformState().handoff.height() : 0;
}

void setTitle(std::string_view newTitle)
{
    PlatformState& f = platformState();
    f.title.assign(newTitle.substr(0, std::min(newTitle.size(), maxTitleBytes)));
    if (f.backend && f.screenOpen)
        f.backend->applyTitle(f.title);
}

std::string title()
{
    return platformState().title;
}

Image* createImage(int width, int height)
{
    PlatformState& f = platformState();
    if (!f.screenOpen || width <= 0 || height <= 0 || width > maxSide || height > maxSide)
        return nullptr;
    if (static_cast<std::int64_t>(width) * height > maxImagePixels)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->width = width;
    image->height = height;
    image->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFFFF00FFu);
    f.images.push_back(std::move(image));
    return f.images.back().get();
}

void lockScreen()
{
    PlatformState& f = platformState();
    if (f.lockDepth++ == 0)
        f.handoff.lock();
}

void unlockScreen(int firstRow, int lastRow)
{
    PlatformState& f = platformState();
    if (f.lockDepth == 0)
        return;
    f.handoff.markRows(firstRow, lastRow);
    unlockScreen();
}

void unlockScreen()
{
    PlatformState& f = platformState();
    if (f.lockDepth == 0 || --f.lockDepth > 0)
        return;
    // The outermost unlock: a frame with rows that changed goes to the
    // window at once rather than at its next tick; a frame like the last
    // (every row put over itself) needs no waking at all.
    const bool changed = f.handoff.anyToShow();
    f.handoff.unlock();
    if (changed && f.backend && f.screenOpen)
        f.backend->screenReleased();
}

MouseReading readMouse()
{
    PlatformState& f = platformState();
    if (!f.screenOpen)
        return MouseReading{};
    NestedLock lock;
    return f.handoff.readMouse();
}

std::string readKey()
{
    PlatformState& f = platformState();
    if (!f.screenOpen)
        return {};
    NestedLock lock;
    return f.handoff.takeKey();
}

void sleepMs(int milliseconds)
{
    PlatformState& f = platformState();
    if (f.skipSleeps) {
        f.skippedSleepMs += std::max(milliseconds, 0);
        return;
    }
    system::sleepMilliseconds(milliseconds);
}

std::string windowLost()
{
    PlatformState& f = platformState();
    return f.screenOpen && f.backend ? f.backend->lost() : std::string();
}

void closeScreen()
{
    PlatformState& f = platformState();
    while (f.lockDepth > 0)
        unlockScreen();
    if (f.backend)
        f.backend->stop();
    f.screenOpen = false;
}

void endProcess(int status)
{
    closeScreen();
    std::fflush(nullptr);
    std::exit(status);
}

const std::vector<Colour>& screenPixels()
{
    return platformState().handoff.pixels();
}

} // namespace platform
