// The whole program as main runs it, on the windowless platform: start-up,
// the frames, Escape, the window closed and the exit status returned. These
// read what the game wrote on stderr, which GoogleTest cannot capture in the
// web build (Node writes it past the descriptor), so that build leaves them
// out.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <mutex>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "game.h"
#include "platform.h"
#include "platform_state.h"
#include "windowless.h"

namespace {

// The window the whole program opens below: it has the keys queued as it
// opens and, when the game ends, tells how long the game slept and what it
// showed last.
class KeyedWindow : public platform::WindowBackend {
public:
    explicit KeyedWindow(std::vector<std::string> keys) : keys(std::move(keys)) {}

    std::string start(platform::ScreenHandoff& handoff) override
    {
        screen = &handoff;
        std::lock_guard guard(handoff);
        for (const std::string& key : keys)
            handoff.keys().push(key);
        return {};
    }
    void screenReleased() override {}
    void applyTitle(const std::string&) override {}
    void stop() override
    {
        std::fprintf(stderr, "slept %lld ms, corner %08x, title %s\n",
                     static_cast<long long>(platform::windowless::skippedSleepMs()), screen->pixels()[0],
                     platform::title().c_str());
    }

private:
    std::vector<std::string> keys;             // queued when the window opens
    platform::ScreenHandoff* screen = nullptr; // what the game showed
};

// The whole program as main runs it: start-up in an empty folder, the
// frames, the window closed and the exit status returned.
class WholeGame : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = std::filesystem::temp_directory_path() /
                 ("orvanel-game-test-" + std::to_string(std::chrono::steady_clock::now().time_since_epoch().count()));
        std::filesystem::create_directories(folder);
        home = std::filesystem::current_path();
    }
    void TearDown() override
    {
        std::filesystem::current_path(home);
        std::filesystem::remove_all(folder);
        platform::windowless::resetPlatform();
    }

    // What one game returned and wrote on stderr.
    struct Played {
        int status = -1;
        std::string errors;
    };

    // Runs the game in the folder with the keys queued as its window opens.
    // A game that misses the Escape is ended by a watchdog rather than left
    // to hang the suite.
    static Played runWithKeys(const std::vector<std::string>& keys, const std::filesystem::path& where)
    {
        std::mutex mutex;
        std::condition_variable ended;
        bool done = false;
        std::thread watchdog([&] {
            std::unique_lock lock(mutex);
            if (!ended.wait_for(lock, std::chrono::seconds(10), [&] { return done; })) {
                std::fputs("the game missed its Escape\n", stderr);
                std::_Exit(3);
            }
        });
        std::filesystem::current_path(where);
        platform::windowless::resetPlatform();
        platform::windowless::setSkipSleeps(true);
        platform::installWindowBackend(std::make_unique<KeyedWindow>(keys));
        Played played;
        ::testing::internal::CaptureStderr();
        played.status = orvanel::runGame();
        played.errors = ::testing::internal::GetCapturedStderr();
        platform::installWindowBackend(nullptr);
        {
            std::lock_guard guard(mutex);
            done = true;
        }
        ended.notify_all();
        watchdog.join();
        return played;
    }

    std::filesystem::path folder;
    std::filesystem::path home;
};

TEST_F(WholeGame, EscapeEndsTheGameWithStatusZeroAfterTheFrameAndItsSleep)
{
    const Played played = runWithKeys({"\x1b"}, folder);
    EXPECT_EQ(played.status, 0);
    EXPECT_TRUE(std::regex_search(played.errors, std::regex("slept 18 ms, corner ffff00ff, title Orvanel\r?\n$")))
        << played.errors;
}

TEST_F(WholeGame, MissingPicturesAreToldAndLeaveMagenta)
{
    const Played played = runWithKeys({"\x1b"}, folder);
    EXPECT_EQ(played.status, 0);
    EXPECT_TRUE(std::regex_search(played.errors,
                                  std::regex("Orvanel: background.bmp: cannot be opened.*; the scene shows magenta\r?\n"
                                             "Orvanel: mask.bmp: cannot be opened.*; no target can be hit\r?\n"
                                             "slept 18 ms, corner ffff00ff")))
        << played.errors;
}

} // namespace
