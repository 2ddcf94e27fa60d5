/*
 * Turns SDL keyboard events into key queue entries and SDL mouse buttons into the game's button
 * bits. KeyTranslator::take routes each event: a key-down goes through keyDown for keys that type
 * nothing, and a text event goes through pushText for printable characters. A keypad key is held
 * in keypadPending_ until the next event shows whether a text event followed it, and endOfBatch
 * flushes any key still held after the last event.
 */
#include "window_input.h"

#include <algorithm>
#include <iterator>
#include <optional>

#include "key_codes.h"

namespace platform {

namespace {

namespace code = keys::code;

// The code byte after the prefix for each key that types nothing.
struct NamedKey {
    SDL_Keycode sym;
    unsigned char code;
};
// F2 to F10 take consecutive codes after f1 (f1 + 1 through f1 + 9), while F11 and F12 have codes
// of their own.
constexpr NamedKey namedKeys[] = {
    {SDLK_UP, code::up},         {SDLK_DOWN, code::down},  {SDLK_LEFT, code::left},     {SDLK_RIGHT, code::right},
    {SDLK_HOME, code::home},     {SDLK_END, code::end},    {SDLK_PAGEUP, code::pageUp}, {SDLK_PAGEDOWN, code::pageDown},
    {SDLK_INSERT, code::insert}, {SDLK_DELETE, code::del}, {SDLK_F1, code::f1},         {SDLK_F2, code::f1 + 1},
    {SDLK_F3, code::f1 + 2},     {SDLK_F4, code::f1 + 3},  {SDLK_F5, code::f1 + 4},     {SDLK_F6, code::f1 + 5},
    {SDLK_F7, code::f1 + 6},     {SDLK_F8, code::f1 + 7},  {SDLK_F9, code::f1 + 8},     {SDLK_F10, code::f1 + 9},
    {SDLK_F11, code::f11},       {SDLK_F12, code::f12},
};
// Keypad keys move like the keys above when they type no digit (Num Lock off).
constexpr NamedKey keypadKeys[] = {
    {SDLK_KP_8, code::up},     {SDLK_KP_2, code::down},     {SDLK_KP_4, code::left},   {SDLK_KP_6, code::right},
    {SDLK_KP_7, code::home},   {SDLK_KP_1, code::end},      {SDLK_KP_9, code::pageUp}, {SDLK_KP_3, code::pageDown},
    {SDLK_KP_0, code::insert}, {SDLK_KP_PERIOD, code::del},
};

// Searches the table linearly and returns the first entry for sym; a key in neither table gives
// nullopt, so keyDown moves on to its next check.
template <std::size_t n>
std::optional<unsigned char> lookUp(const NamedKey (&table)[n], SDL_Keycode sym)
{
    const auto found =
        std::find_if(std::begin(table), std::end(table), [sym](const NamedKey& k) { return k.sym == sym; });
    if (found == std::end(table))
        return std::nullopt;
    return found->code;
}

} // namespace

KeyTranslator::Action KeyTranslator::take(const SDL_Event& event, KeyQueue& queue)
{
    // A keypad key's text event comes right after its key-down; without one
    // the key moved the cursor instead of typing a digit.
    if (!keypadPending_.empty() && event.type != SDL_TEXTINPUT)
        queue.push(keypadPending_);
    // A text event clears the pending move without queuing it, because the digit it carries
    // replaces that move.
    keypadPending_.clear();
    Action action = Action::none;
    switch (event.type) {
    case SDL_KEYDOWN:
        // Key-ups update this too, so releasing Alt clears it before a later window close request
        // is judged.
        altHeld_ = (event.key.keysym.mod & KMOD_ALT) != 0;
        keyDown(event.key, queue, action);
        break;
    case SDL_KEYUP: altHeld_ = (event.key.keysym.mod & KMOD_ALT) != 0; break;
    case SDL_TEXTINPUT: pushText(event.text.text, queue); break;
    default: break;
    }
    return action;
}

void KeyTranslator::endOfBatch(KeyQueue& queue)
{
    if (!keypadPending_.empty())
        queue.push(keypadPending_);
    keypadPending_.clear();
}

void KeyTranslator::keyDown(const SDL_KeyboardEvent& event, KeyQueue& queue, Action& action)
{
    const SDL_Keycode sym = event.keysym.sym;
    const bool alt = (event.keysym.mod & KMOD_ALT) != 0;
    const bool ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
    if (alt && (sym == SDLK_RETURN || sym == SDLK_KP_ENTER)) {
        // Auto-repeat of a held Alt+Enter toggles nothing further, but it still queues nothing.
        if (event.repeat == 0)
            action = Action::toggleFullScreen;
        return;
    }
    if (alt && sym == SDLK_F4)
        return;
    // These produce no text event, so the key-down is their only entry;
    // printable keys are left to their text events.
    switch (sym) {
    case SDLK_ESCAPE: queue.push(keys::escape); return;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: queue.push(keys::enter); return;
    case SDLK_BACKSPACE: queue.push(keys::backspace); return;
    case SDLK_TAB: queue.push(keys::tab); return;
    default: break;
    }
    if (const std::optional<unsigned char> named = lookUp(namedKeys, sym)) {
        queue.push(keys::named(*named));
        return;
    }
    if (const std::optional<unsigned char> keypad = lookUp(keypadKeys, sym)) {
        // The move is not queued yet; take or endOfBatch decides its fate.
        keypadPending_ = keys::named(*keypad);
        return;
    }
    // Ctrl with a letter gives the control byte, for example Ctrl+C: 'c' - 'a' + 1 = 3. Alt must
    // be up.
    if (ctrl && !alt && sym >= SDLK_a && sym <= SDLK_z)
        queue.push(std::string(1, static_cast<char>(sym - SDLK_a + 1)));
}

// Single bytes 0x20 to 0x7E are queued as they are; control bytes and 0x7F are dropped.
void pushText(const char* text, KeyQueue& queue)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(text);
    std::size_t i = 0;
    while (bytes[i] != 0) {
        const unsigned lead = bytes[i];
        if (lead < 0x80) {
            if (lead >= 0x20 && lead != 0x7F)
                queue.push(std::string(1, static_cast<char>(lead)));
            ++i;
            continue;
        }
        // The text ends in a NUL, so looking one byte past a lead byte is safe.
        if ((lead == 0xC2 || lead == 0xC3) && (bytes[i + 1] & 0xC0) == 0x80) {
            // This rebuilds the code point from two bytes, for example C3 A9: (0x03 << 6) | 0x29 =
            // 0xE9. A C2 lead gives 0x80 to 0xBF, and the C1 controls below 0xA0 are skipped.
            const unsigned codePoint = ((lead & 0x1Fu) << 6) | (bytes[i + 1] & 0x3Fu);
            if (codePoint >= 0xA0 && codePoint < 0xFF)
                queue.push(std::string(1, static_cast<char>(codePoint)));
            i += 2;
            continue;
        }
        // Any other lead, or a C2/C3 lead without a continuation byte, skips the character along
        // with its continuation bytes.
        ++i;
        while ((bytes[i] & 0xC0) == 0x80)
            ++i;
    }
}

// Each button gets a bit of its own, so held buttons can be combined in one mask.
int buttonBitOfSdl(Uint8 button)
{
    switch (button) {
    case SDL_BUTTON_LEFT: return 1;
    case SDL_BUTTON_RIGHT: return 2;
    case SDL_BUTTON_MIDDLE: return 4;
    case SDL_BUTTON_X1: return 8;
    case SDL_BUTTON_X2: return 16;
    default: return 0;
    }
}

} // namespace platform
