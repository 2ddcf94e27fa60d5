// The window thread as a thread of its own, which sleeps in the display
// link's wait between passes: every build with a desktop.
#include <thread>

#include "display_link.h"

namespace platform {

namespace {

class WindowThread final : public WindowHost {
public:
    void start(WindowWork work) override
    {
        thread_ = std::thread([work = std::move(work)] {
            if (!work.open())
                return;
            for (bool readDisplay = true; work.pass(readDisplay);)
                readDisplay = work.sleep();
            work.finish();
        });
    }

    void join() override
    {
        if (thread_.joinable())
            thread_.join();
    }

    void detach() override
    {
        if (thread_.joinable())
            thread_.detach();
    }

private:
    std::thread thread_; // the window thread, while it runs
};

} // namespace

std::unique_ptr<WindowHost> windowHost()
{
    return std::make_unique<WindowThread>();
}

} // namespace platform
