// The window on any display, through SDL alone: the window thread sleeps in
// SDL_WaitEventTimeout, and the game's thread wakes it by pushing an event
// of the link's own (SDL then wakes the waiting thread through the display
// system). Buttons are SDL's.
#include <algorithm>
#include <atomic>

#include "display_link.h"

namespace platform {

namespace {

// How often the window is serviced in the one case nothing can wake it: SDL
// had no event type left to give the link.
constexpr int tickMs = 10;

class SdlLink final : public DisplayLink {
public:
    explicit SdlLink(LossProbe lossProbe) : lossProbe_(std::move(lossProbe)), wakeType_(SDL_RegisterEvents(1))
    {
        // The wait's own end-of-poll markers would only sit in the queue.
        SDL_EventState(SDL_POLLSENTINEL, SDL_IGNORE);
    }

    void wake() override
    {
        // One wake event in the queue at a time: the window thread takes it
        // and everything that asked for it in one go.
        if (wakeType_ == noType || wakePending_.exchange(true))
            return;
        SDL_Event event{};
        event.type = wakeType_;
        if (SDL_PushEvent(&event) != 1)
            wakePending_ = false;
    }

    bool wait(std::optional<WindowClock::time_point> deadline) override
    {
        int timeout = wakeType_ == noType ? tickMs : -1;
        if (deadline) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - WindowClock::now()).count();
            if (left <= 0)
                return false;
            const auto ms = static_cast<int>(std::min<decltype(left)>(left, 1 << 30));
            timeout = timeout < 0 ? ms : std::min(timeout, ms);
        }
        // The wait reads the display itself and leaves what came in the queue.
        SDL_WaitEventTimeout(nullptr, timeout);
        return false;
    }

    bool take(const SDL_Event& event, std::optional<DisplayButton>&) override
    {
        if (event.type != wakeType_)
            return false;
        wakePending_ = false;
        return true;
    }

    bool sdlButtons() const override { return true; }

    std::string lost() const override { return lossProbe_ ? lossProbe_() : std::string(); }

private:
    static constexpr Uint32 noType = static_cast<Uint32>(-1);

    const LossProbe lossProbe_;            // asks the display whether it has gone, where it can be asked
    const Uint32 wakeType_;                // the wake event's type; noType when SDL had none to give
    std::atomic<bool> wakePending_{false}; // a wake event is in the queue
};

} // namespace

std::unique_ptr<DisplayLink> sdlLink(SDL_Window*, LossProbe lossProbe)
{
    return std::make_unique<SdlLink>(std::move(lossProbe));
}

} // namespace platform
