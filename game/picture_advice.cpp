// The words of the picture advice, each built from the game's rules.
#include "picture_advice.h"

#include <algorithm>
#include <cctype>

#include "rules.h"
#include "system/shell_command.h"

namespace orvanel {

namespace {

// Builds the advice text that the game and the picture checker print about a loaded picture. Each
// shell command comes from rewriteCommand, which joins the platform's converter, the shell-quoted
// input path, ImageMagick steps and an output name made by bmpOutput. fixInWords turns a load's
// PictureFix into a sentence, and sizeEffect describes a picture whose size differs from the
// screen. startupLine and maskStartupLine wrap these with the folder into one stderr line,
// returning "" when there is nothing to say. For masks, varying unread alpha is reported ahead of
// the hit count that countHits gives.
std::string screenSize()
{
    return std::to_string(screenWidth) + " x " + std::to_string(screenHeight);
}

// The file ImageMagick writes a 24-bit BMP to. In the name it writes,
// ImageMagick reads %d and the like as a picture's number: a % of the
// name's own is written %%.
std::string bmpOutput(const std::string& path)
{
    // The BMP3: prefix makes ImageMagick write BMP version 3 instead of choosing the format from
    // the extension.
    std::string output = "BMP3:";
    // Percent signs are doubled before shell quoting, so the quoting wraps the prefix too: a path
    // a%d.bmp becomes BMP3:a%%d.bmp, then one quoted word.
    for (const char c : platform::system::commandPath(path))
        output += c == '%' ? std::string("%%") : std::string(1, c);
    return platform::system::shellWord(output);
}

// ImageMagick's command, for the player's shell, that reads the file, takes
// the steps and writes it over itself as a 24-bit BMP.
std::string rewriteCommand(const std::string& path, const std::string& steps)
{
    // The input name is quoted but its % is not doubled, because only the written name is read as
    // a pattern. The steps follow the input, so they act on the picture just read.
    return std::string(platform::system::pictureConverter()) + " " +
           platform::system::shellWord(platform::system::commandPath(path)) + " " + steps + " -type TrueColor " +
           bmpOutput(path);
}

// The steps that make a picture pure black and white: each pixel black when
// darker than middle grey, else white.
constexpr const char* blackAndWhite = "-colorspace Gray -threshold 50%";

// The file's name with its folder's, "/" between (every system takes it).
// The game gives its absolute working folder, so that its commands work
// wherever they are pasted.
std::string inFolder(const std::string& folder, const std::string& fileName)
{
    // A folder that already ends in either separator gets no second one: "C:\games\" gives
    // "C:\games\mask.bmp", while "/home/me" gives "/home/me/mask.bmp".
    if (folder.ends_with('/') || folder.ends_with('\\'))
        return folder + fileName;
    return folder + "/" + fileName;
}

} // namespace

std::string exportCommand(const std::string& path)
{
    return rewriteCommand(path, "-background white -alpha remove");
}

std::string maskCommand(const std::string& path)
{
    return rewriteCommand(path, std::string("-background white -alpha remove ") + blackAndWhite);
}

std::string resizeCommand(const std::string& path, bool isMask)
{
    // The trailing "!" makes ImageMagick stretch to exactly 720x480, ignoring aspect ratio. The
    // size is shell-quoted so that the shell passes the "!" through.
    const std::string size = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "!";
    const std::string steps = "-background white -alpha remove -resize " + platform::system::shellWord(size);
    // For a mask, the threshold runs after the resize, so the grey edges left by interpolation
    // become pure black or white again.
    return rewriteCommand(path, isMask ? steps + " " + blackAndWhite : steps);
}

std::string fixInWords(const PictureLoad& load, const std::string& path, bool isMask)
{
    // A loaded picture gets no fix text, whatever its fix field holds.
    if (load.status == PictureStatus::loaded)
        return {};
    // PictureFix::none, and any value not listed here, fall through to the "" at the end.
    switch (load.fix) {
    case PictureFix::none: break;
    case PictureFix::saveAs24Bit:
        if (isMask)
            return "save it as a 24-bit BMP of pure black and white: " + maskCommand(path);
        return "save it as a 24-bit BMP: " + exportCommand(path);
    case PictureFix::saveAgainWhole: return "the file is cut short: copy or export it again in full";
    case PictureFix::putAFileThere: return "put a " + screenSize() + " BMP picture there under that name";
    case PictureFix::exportAgain:
        return "the file holds no picture to convert: export it again from the program that made it, as a 24-bit "
               "BMP";
    }
    return {};
}

std::string nameInOtherCase(const std::vector<std::string>& names, const std::string& fileName)
{
    // Each char goes through unsigned char so that std::tolower never sees a negative value. Case
    // folding works per byte in the current C locale, so only single-byte case differences match.
    const auto lower = [](std::string text) {
        std::transform(text.begin(), text.end(), text.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        return text;
    };
    const std::string wanted = lower(fileName);
    for (const std::string& name : names)
        if (name != fileName && lower(name) == wanted)
            return name;
    return {};
}

std::string renameAdvice(const std::string& found, const std::string& fileName)
{
    return "found " + found + ": rename it to " + fileName;
}

std::string sizeEffect(const PictureLoad& load, bool isMask)
{
    if (load.status != PictureStatus::loaded || (load.width == screenWidth && load.height == screenHeight))
        return {};
    const char* missing = isMask ? "no target can be hit" : "magenta shows";
    std::string effect;
    const auto add = [&effect](const std::string& part) { effect += (effect.empty() ? "" : "; ") + part; };
    // A 640 x 400 scene gives "magenta shows right of x 639 and below y 399". A 640 x 600 one
    // gives "magenta shows right of x 639; only its top-left 640 x 480 is used, the rest is cut
    // off".
    if (load.width < screenWidth && load.height < screenHeight)
        add(std::string(missing) + " right of x " + std::to_string(load.width - 1) + " and below y " +
            std::to_string(load.height - 1));
    else if (load.width < screenWidth)
        add(std::string(missing) + " right of x " + std::to_string(load.width - 1));
    else if (load.height < screenHeight)
        add(std::string(missing) + " below y " + std::to_string(load.height - 1));
    if (load.width > screenWidth || load.height > screenHeight)
        add("only its top-left " + std::to_string(std::min<std::int64_t>(load.width, screenWidth)) + " x " +
            std::to_string(std::min<std::int64_t>(load.height, screenHeight)) + " is used, the rest is cut off");
    return effect;
}

std::string startupLine(const std::string& fileName, bool isMask, const std::string& folder, const PictureLoad& load,
                        const std::string& otherCaseName)
{
    std::string line = "Orvanel: " + fileName + ": ";
    // For a loaded picture, only its size is worth a line; a screen-sized one gives "".
    if (load.status == PictureStatus::loaded) {
        const std::string effect = sizeEffect(load, isMask);
        if (effect.empty())
            return {};
        return line + std::to_string(load.width) + " x " + std::to_string(load.height) + ", not " + screenSize() +
               " (save it at " + screenSize() + "; in folder " + folder + "); " + effect;
    }
    line += inWords(load.status);
    line += " (";
    // The rename advice replaces the cause and the command only when the fix is putAFileThere; for
    // other failures the cause and fix are given instead.
    if (!otherCaseName.empty() && load.fix == PictureFix::putAFileThere)
        line += renameAdvice(otherCaseName, fileName) + "; ";
    else {
        if (!load.cause.empty())
            line += load.cause + "; ";
        // The command gets the path joined to the folder, while the bracket names the folder again
        // for reading.
        if (const std::string fix = fixInWords(load, inFolder(folder, fileName), isMask); !fix.empty())
            line += fix + "; ";
    }
    line += "in folder " + folder + "); ";
    // Only a file that ends early says "where it is missing", since part of its picture was still
    // decoded.
    const bool partly = load.status == PictureStatus::endsTooEarly;
    if (isMask)
        return line + (partly ? "no target can be hit where it is missing" : "no target can be hit");
    return line + (partly ? "the scene shows magenta where it is missing" : "the scene shows magenta");
}

std::string nearBlackAdvice(const std::string& path)
{
    return "only exact opaque black (0xFF000000: red, green and blue 0, alpha 255) scores; make every pixel pure "
           "black or white: " +
           maskCommand(path);
}

std::string hitCountAdvice(const std::string& fileName, const std::string& path, std::int64_t hits)
{
    // 720 * 480 = 345600 pixels, computed in 64 bits. Hits above 172800 (half the screen) trigger
    // the swap advice; exactly 172800 does not.
    constexpr std::int64_t screenPixels = std::int64_t{screenWidth} * screenHeight;
    if (hits == 0)
        return "nothing in " + fileName +
               " can be hit: only exact opaque black (red, green and blue 0) scores; paint the targets pure black, "
               "or make dark ones pure black: " +
               maskCommand(path);
    if (hits * 2 > screenPixels)
        return std::to_string(hits) + " of its " + std::to_string(screenPixels) +
               " pixels score, more than half: black and white swapped? Swap them back: " +
               rewriteCommand(path, "-background white -alpha remove -colorspace Gray -negate -threshold 50%");
    return {};
}

std::string unreadAlphaAdvice(const std::string& path)
{
    return "a 32-bit picture without an alpha mask, so its fourth bytes are not read as alpha, and they vary: its "
           "transparent parts score like their colour; flatten it onto white: " +
           maskCommand(path);
}

std::string maskAdvice(const std::string& fileName, const std::string& path, const PictureLoad& load, std::int64_t hits)
{
    // Unread alpha takes precedence, so its advice is given even when hits is 0 or above half the
    // screen.
    if (load.unreadAlphaVaries)
        return unreadAlphaAdvice(path);
    return hitCountAdvice(fileName, path, hits);
}

std::string maskStartupLine(const std::string& fileName, const std::string& folder, const PictureLoad& load,
                            std::int64_t hits)
{
    const std::string advice = maskAdvice(fileName, inFolder(folder, fileName), load, hits);
    if (advice.empty())
        return {};
    // This uses the same half-screen test as hitCountAdvice. It can add its tail to the
    // unread-alpha advice as well.
    const bool tooMany = hits * 2 > std::int64_t{screenWidth} * screenHeight;
    return "Orvanel: " + fileName + ": " + advice + " (in folder " + folder + ")" +
           (tooMany ? "; almost every click scores" : "");
}

std::int64_t countHits(const platform::Image& mask)
{
    // Only exact equality with hitColour counts, so 0xFF010101 or partly transparent black scores
    // nothing.
    return std::count(mask.pixels.begin(), mask.pixels.end(), hitColour);
}

} // namespace orvanel
