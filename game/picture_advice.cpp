// The words of the picture advice, each built from the game's rules.
#include "picture_advice.h"

#include <algorithm>
#include <cctype>

#include "rules.h"

namespace orvanel {

namespace {

std::string screenSize()
{
    return std::to_string(screenWidth) + " x " + std::to_string(screenHeight);
}

} // namespace

std::string exportCommand(const std::string& fileName)
{
    return "convert " + fileName + " -background white -alpha remove -type TrueColor BMP3:" + fileName;
}

std::string maskCommand(const std::string& fileName)
{
    return "convert " + fileName +
           " -background white -alpha remove -colorspace Gray -threshold 50% -type TrueColor BMP3:" + fileName;
}

std::string resizeCommand(const std::string& fileName, bool isMask)
{
    const std::string size = std::to_string(screenWidth) + "x" + std::to_string(screenHeight) + "!";
    if (isMask)
        return "convert " + fileName + " -background white -alpha remove -resize " + size +
               " -colorspace Gray -threshold 50% -type TrueColor BMP3:" + fileName;
    return "convert " + fileName + " -background white -alpha remove -resize " + size +
           " -type TrueColor BMP3:" + fileName;
}

std::string fixInWords(const PictureLoad& load, const std::string& fileName, bool isMask)
{
    if (load.status == PictureStatus::loaded)
        return {};
    switch (load.fix) {
    case PictureFix::none: break;
    case PictureFix::saveAs24Bit:
        if (isMask)
            return "save it as a 24-bit BMP of pure black and white: " + maskCommand(fileName);
        return "save it as a 24-bit BMP: " + exportCommand(fileName);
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
    if (load.status == PictureStatus::loaded) {
        const std::string effect = sizeEffect(load, isMask);
        if (effect.empty())
            return {};
        return line + std::to_string(load.width) + " x " + std::to_string(load.height) + ", not " + screenSize() +
               " (save it at " + screenSize() + "; in folder " + folder + "); " + effect;
    }
    line += inWords(load.status);
    line += " (";
    if (!otherCaseName.empty() && load.fix == PictureFix::putAFileThere)
        line += renameAdvice(otherCaseName, fileName) + "; ";
    else {
        if (!load.cause.empty())
            line += load.cause + "; ";
        if (const std::string fix = fixInWords(load, fileName, isMask); !fix.empty())
            line += fix + "; ";
    }
    line += "in folder " + folder + "); ";
    const bool partly = load.status == PictureStatus::endsTooEarly;
    if (isMask)
        return line + (partly ? "no target can be hit where it is missing" : "no target can be hit");
    return line + (partly ? "the scene shows magenta where it is missing" : "the scene shows magenta");
}

std::string nearBlackAdvice(const std::string& fileName)
{
    return "only exact opaque black (0xFF000000: red, green and blue 0, alpha 255) scores; make every pixel pure "
           "black or white: " +
           maskCommand(fileName);
}

std::string hitCountAdvice(const std::string& fileName, std::int64_t hits)
{
    constexpr std::int64_t screenPixels = std::int64_t{screenWidth} * screenHeight;
    if (hits == 0)
        return "nothing in " + fileName +
               " can be hit: only exact opaque black (red, green and blue 0) scores; paint the targets pure black, "
               "or make dark ones pure black: " +
               maskCommand(fileName);
    if (hits * 2 > screenPixels)
        return std::to_string(hits) + " of its " + std::to_string(screenPixels) +
               " pixels score, more than half: black and white swapped? Swap them back: convert " + fileName +
               " -background white -alpha remove -colorspace Gray -negate -threshold 50% -type TrueColor BMP3:" +
               fileName;
    return {};
}

std::string unreadAlphaAdvice(const std::string& fileName)
{
    return "a 32-bit picture without an alpha mask, so its fourth bytes are not read as alpha, and they vary: its "
           "transparent parts score like their colour; flatten it onto white: " +
           maskCommand(fileName);
}

std::string maskAdvice(const std::string& fileName, const PictureLoad& load, std::int64_t hits)
{
    if (load.unreadAlphaVaries)
        return unreadAlphaAdvice(fileName);
    return hitCountAdvice(fileName, hits);
}

std::string maskStartupLine(const std::string& fileName, const std::string& folder, const PictureLoad& load,
                            std::int64_t hits)
{
    const std::string advice = maskAdvice(fileName, load, hits);
    if (advice.empty())
        return {};
    const bool tooMany = hits * 2 > std::int64_t{screenWidth} * screenHeight;
    return "Orvanel: " + fileName + ": " + advice + " (in folder " + folder + ")" +
           (tooMany ? "; almost every click scores" : "");
}

std::int64_t countHits(const platform::Image& mask)
{
    return std::count(mask.pixels.begin(), mask.pixels.end(), hitColour);
}

} // namespace orvanel
