// Opens the real window through the platform, shows a known frame and
// reports what the window delivers, for window_test.py to drive under Xvfb.
//
// Prints "ready" once the window is up and titled, then one line per change
// of the mouse read ("mouse X Y WHEEL BUTTONS STATUS") and per key ("key "
// and its bytes in hex). Reads commands from standard input: "title TEXT"
// sets the title and answers "titled"; "quit" or the end of input ends the
// process; "invert" turns the frame's colours over (each channel c becomes
// 255 - c) and answers "inverted"; "pause" stops the mouse reads and answers
// "paused", then each "read" takes one and prints it ("read X Y WHEEL BUTTONS
// STATUS"), and "resume" goes back to a read a frame. The frame is drawn
// again every 18 ms, as the game does. When the display takes the window
// away it says why on standard error, as the game does, and exits with 1.
#include <cstdint>
#include <cstdio>
#include <deque>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>

#include "platform.h"
#include "window.h"

namespace {

// Every pixel a different colour, so a screenshot shows any pixel that lands
// in the wrong place; the alpha byte varies too and must not show.
platform::Colour knownPixel(int x, int y)
{
    const auto red = static_cast<std::uint32_t>(x & 0xFF);
    const auto green = static_cast<std::uint32_t>(y & 0xFF);
    const auto blue = static_cast<std::uint32_t>(5 + 16 * (x >> 8) + 64 * (y >> 8));
    const auto alpha = static_cast<std::uint32_t>((x + 3 * y) & 0xFF);
    return alpha << 24 | red << 16 | green << 8 | blue;
}

// Standard input, read a line at a time by a thread of its own, so the
// frame loop never waits for it. std::cin must be apart from stdio first:
// a blocked read would hold stdio's lock against the flush at the end.
class Commands {
public:
    Commands()
        : reader_([this] {
              std::string line;
              while (std::getline(std::cin, line)) {
                  if (!line.empty() && line.back() == '\r')
                      line.pop_back();
                  std::lock_guard guard(mutex_);
                  lines_.push_back(line);
              }
              std::lock_guard guard(mutex_);
              inputEnded_ = true;
          })
    {
        reader_.detach();
    }

    // The next complete line, if one has arrived; sets ended at end of input.
    bool next(std::string& line)
    {
        std::lock_guard guard(mutex_);
        if (lines_.empty()) {
            ended = ended || inputEnded_;
            return false;
        }
        line = lines_.front();
        lines_.pop_front();
        return true;
    }

    bool ended = false; // standard input is closed, or quit was asked

private:
    std::mutex mutex_;              // guards the two below
    std::deque<std::string> lines_; // lines read and not yet taken
    bool inputEnded_ = false;       // the reader met the end of input
    std::thread reader_;            // reads standard input; left to end with the process
};

void printKey(const std::string& key)
{
    std::printf("key");
    for (const char c : key)
        std::printf(" %02x", static_cast<unsigned>(static_cast<unsigned char>(c)));
    std::printf("\n");
}

} // namespace

int main()
{
    constexpr int width = 720;
    constexpr int height = 480;
    constexpr int frameMs = 18;

    std::ios_base::sync_with_stdio(false);
    platform::installSdlWindow();
    const platform::OpenResult opened = platform::openScreen(width, height, 32);
    if (!opened.ok) {
        std::fprintf(stderr, "Orvanel: cannot open a %dx%d window: %s\n", width, height, opened.reason.c_str());
        return 1;
    }
    platform::setTitle("Orvanel window test");

    platform::Image* frame = platform::createImage(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            frame->pixels[static_cast<std::size_t>(y * width + x)] = knownPixel(x, y);

    std::printf("ready\n");
    std::fflush(stdout);

    Commands commands;
    platform::MouseReading shown{};
    bool anyShown = false;
    bool paused = false;
    for (;;) {
        platform::lockScreen();
        platform::putImage(0, 0, *frame);
        platform::unlockScreen(0, -1);

        const platform::MouseReading m = paused ? shown : platform::readMouse();
        if (!anyShown || m.x != shown.x || m.y != shown.y || m.wheel != shown.wheel || m.buttons != shown.buttons ||
            m.status != shown.status) {
            std::printf("mouse %d %d %d %d %d\n", m.x, m.y, m.wheel, m.buttons, m.status);
            shown = m;
            anyShown = true;
        }
        for (std::string key = platform::readKey(); !key.empty(); key = platform::readKey())
            printKey(key);

        std::string line;
        while (commands.next(line)) {
            if (line.rfind("title ", 0) == 0) {
                platform::setTitle(line.substr(6));
                std::printf("titled\n");
            } else if (line == "invert") {
                for (platform::Colour& pixel : frame->pixels)
                    pixel ^= 0x00FFFFFFu;
                std::printf("inverted\n");
            } else if (line == "pause") {
                paused = true;
                std::printf("paused\n");
            } else if (line == "read") {
                const platform::MouseReading r = platform::readMouse();
                std::printf("read %d %d %d %d %d\n", r.x, r.y, r.wheel, r.buttons, r.status);
            } else if (line == "resume") {
                paused = false;
            } else if (line == "quit") {
                commands.ended = true;
            }
        }
        std::fflush(stdout);
        if (const std::string lost = platform::windowLost(); !lost.empty()) {
            std::fprintf(stderr, "Orvanel: %s; the game has ended\n", lost.c_str());
            platform::endProcess(1);
        }
        if (commands.ended)
            platform::endProcess(0);
        platform::sleepMs(frameMs);
    }
}
