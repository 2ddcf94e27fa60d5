// orvanel-pictures: checks the scene and mask pictures the way the game loads
// them, says what the game will do with them, and writes what the game would
// hold, or an overlay of the check, as PNG or PAM pictures to look at.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "analysis.h"
#include "folders.h"
#include "overlay.h"
#include "pam.h"
#include "picture.h"
#include "picture_advice.h"
#include "platform.h"
#include "png_writer.h"
#include "rules.h"
#include "system/program.h"
#include "system/shell_command.h"
#include "version.h"

namespace orvanel::pictures {
namespace {

using platform::Colour;

// Exit statuses of the check, and of a command line this tool does not take.
constexpr int checkPassed = 0;
// Also returned when the screen cannot be set up or an output picture cannot be written.
constexpr int checkFailed = 1;
// With --dump the exit status is instead the load's result code, in which 2 also means the file
// could not be opened.
constexpr int usageError = 2;

// Printed to stdout for --help, and to stderr, without the help, for a command line not of these
// forms.
constexpr const char* usage = "usage: orvanel-pictures [DIR]\n"
                              "       orvanel-pictures --dump FILE OUT.png|OUT.pam\n"
                              "       orvanel-pictures --overlay DIR OUT.png|OUT.pam\n"
                              "       orvanel-pictures --help | --version\n";

constexpr const char* help = "Checks the game's pictures by loading them exactly as the game does, each\n"
                             "into a fresh 720 x 480 image filled with opaque magenta, and tells what the\n"
                             "game will do with them.\n"
                             "\n"
                             "orvanel-pictures [DIR]\n"
                             "    Loads DIR/background.bmp and DIR/mask.bmp (DIR defaults to \".\") and\n"
                             "    reports each load's result, cause, header and fix, and a picture that\n"
                             "    is not 720 x 480; per zone the mask's hit pixels (exactly 0xFF000000),\n"
                             "    their bounding box and a point to click well inside a target; per\n"
                             "    \"OW!!\" label where it is drawn, how far it is from its zone's targets\n"
                             "    and whether the ground under it hides its black letters; and mask\n"
                             "    pixels that look black but never score, with the fix. Exit status 0\n"
                             "    when both pictures load and every zone has a hit pixel, 1 otherwise;\n"
                             "    warnings never change it.\n"
                             "orvanel-pictures --dump FILE OUT\n"
                             "    Loads FILE and writes the whole 720 x 480 image, whatever the result.\n"
                             "    Exit status is the load's result code: 0 loaded, 2 cannot be opened,\n"
                             "    3 not a picture the game reads or ends too early; 1 when OUT cannot\n"
                             "    be written.\n"
                             "orvanel-pictures --overlay DIR OUT\n"
                             "    Runs the check and writes the scene with hit pixels tinted green,\n"
                             "    black-looking misses orange, the zone limits dashed yellow, the\n"
                             "    labels in cyan frames where the game draws them and a red cross on\n"
                             "    each zone's point to click. Exit status as for the check, or 1 when\n"
                             "    OUT cannot be written.\n"
                             "\n"
                             "OUT ending in .png is written as PNG, in .pam as PAM (RGB and alpha).\n"
                             "A command line not of these forms, or another OUT, exits with status 2.\n";

// One line: the file, the result in words, its cause, and what the header said.
std::string describe(const std::string& name, const PictureLoad& load)
{
    // The cause is added only when it has one. The header's fields are added only when a width or
    // a bit depth was read, so a file that could not be opened shows just its name and result.
    std::string line = name + ": " + inWords(load.status);
    if (!load.cause.empty())
        line += " (" + load.cause + ")";
    if (load.width != 0 || load.bitsPerPixel != 0) {
        line += "; " + std::to_string(load.width) + " x " + std::to_string(load.height) + ", " +
                std::to_string(load.bitsPerPixel) + "-bit, compression " + std::to_string(load.compression);
        if (load.topDown)
            line += ", top row first";
    }
    return line;
}

// A picture loaded as the game loads it.
struct ScenePicture {
    std::string name; // as given, folder included
    PictureLoad load;
    // Set by loadScenePicture to the image the load filled, and read by the report, the analysis
    // and the overlay.
    platform::Image* image = nullptr;
};

// The image is made before the load, so any pixel the load does not place keeps the new image's
// fill. The load's result is kept whatever it is, so failures can be reported.
ScenePicture loadScenePicture(const std::string& path)
{
    ScenePicture picture;
    picture.name = path;
    picture.image = platform::createImage(screenWidth, screenHeight);
    picture.load = loadPicture(path, *picture.image);
    return picture;
}

// The file of a folder, both named in UTF-8 ("/" separates folders on every
// system the game runs on).
std::string inFolder(const std::string& folder, const char* file)
{
    // This avoids a doubled separator: both "pics/" and "pics" give "pics/mask.bmp".
    if (folder.ends_with('/'))
        return folder + file;
    return folder + "/" + file;
}

// The load's line, and under it the fix or what its size does to the game
// with the fix for that. A file missing under its own name but there in
// another case is named, with the command that renames it. Each command
// names the files as the check was given them, so it works pasted where the
// check was run.
void report(const ScenePicture& picture, const std::string& folder, const char* fileName, bool isMask)
{
    // The folder is searched for another-case name only when the fix is to put a file there. A
    // rename found this way replaces the general fix line. The size warning is printed
    // independently of either.
    std::printf("%s\n", describe(picture.name, picture.load).c_str());
    const std::string found = picture.load.fix == PictureFix::putAFileThere
                                  ? nameInOtherCase(platform::namesIn(folder), fileName)
                                  : std::string();
    if (!found.empty())
        std::printf("  fix: %s: %s\n", renameAdvice(found, fileName).c_str(),
                    platform::system::renameCommand(inFolder(folder, found.c_str()), picture.name).c_str());
    else if (const std::string fix = fixInWords(picture.load, picture.name, isMask); !fix.empty())
        std::printf("  fix: %s\n", fix.c_str());
    if (const std::string effect = sizeEffect(picture.load, isMask); !effect.empty()) {
        std::printf("  warning: not %d x %d: %s\n", screenWidth, screenHeight, effect.c_str());
        std::printf("    fix: %s\n", resizeCommand(picture.name, isMask).c_str());
    }
}

// The x range of a zone (0 to 3) in words, from the zone limits.
std::string zoneRange(std::size_t zone)
{
    // Zone 0 ends below the first limit, and the last zone (index equal to the number of limits)
    // starts at the last limit. Each other zone runs from the limit before it to one less than its
    // own. With hypothetical limits 100 and 200, zone 1 would read "x 100 to 199".
    if (zone == 0)
        return "x below " + std::to_string(zoneLimits[0]);
    if (zone == zoneLimits.size())
        return "x " + std::to_string(zoneLimits[zone - 1]) + " and above";
    return "x " + std::to_string(zoneLimits[zone - 1]) + " to " + std::to_string(zoneLimits[zone] - 1);
}

void reportZones(const MaskAnalysis& analysis)
{
    for (std::size_t zone = 0; zone < analysis.zones.size(); ++zone) {
        const ZoneTargets& z = analysis.zones[zone];
        // Zones are printed counting from 1; a zone with no hits gets no box line.
        std::printf("  zone %zu (%s): %ld hit pixels%s\n", zone + 1, zoneRange(zone).c_str(), z.hits,
                    z.hits == 0 ? " - no shot can score here" : "");
        if (z.hits == 0)
            continue;
        // The tolerance printed is the zone's depth minus one.
        std::printf("    within (%d, %d) to (%d, %d); click at (%d, %d): a shot up to %d pixels off still scores\n",
                    z.box.left, z.box.top, z.box.right, z.box.bottom, z.clickX, z.clickY, z.depth - 1);
    }
}

void reportLabels(const std::array<LabelCheck, zoneCount>& labels)
{
    for (std::size_t zone = 0; zone < labels.size(); ++zone) {
        const LabelCheck& label = labels[zone];
        // labelText is copied into a std::string so that %s is given a string that ends in NUL.
        std::printf("  label %zu \"%s\" at (%d, %d) to (%d, %d)", zone + 1, std::string(labelText).c_str(),
                    label.cell.left, label.cell.top, label.cell.right, label.cell.bottom);
        // A negative distance means the zone has no target to measure from.
        if (label.distanceToTargets >= 0)
            std::printf(", %d pixels from its zone's nearest target\n", label.distanceToTargets);
        else
            std::printf(", its zone has no target\n");
        if (label.darkGround)
            std::printf("    warning: the ground under it is dark (brightness %d of 255, below %d): its black "
                        "letters will hardly show\n",
                        label.groundBrightness, darkGroundLimit);
        if (label.farFromTargets)
            std::printf("    warning: more than %d pixels from every target of its zone: it will seem to float "
                        "free of them\n",
                        farFromTargetsLimit);
    }
}

// Loads both pictures, prints the report and gives the check's exit status.
int check(const std::string& dir, ScenePicture& background, ScenePicture& mask, MaskAnalysis& analysis,
          std::array<LabelCheck, zoneCount>& labels)
{
    // Both pictures are loaded before either is reported. The analysis and the label check run on
    // the images even when a load failed, so they read whatever those images hold.
    background = loadScenePicture(inFolder(dir, backgroundFile));
    mask = loadScenePicture(inFolder(dir, maskFile));
    report(background, dir, backgroundFile, false);
    report(mask, dir, maskFile, true);

    analysis = analyseMask(*mask.image);
    // The analysis and labels are returned through the out parameters, so run can draw the overlay
    // from the same results.
    labels = checkLabels(*background.image, *mask.image);
    reportZones(analysis);
    reportLabels(labels);
    if (mask.load.status == PictureStatus::loaded) {
        if (const std::string advice = maskAdvice(mask.name, mask.name, mask.load, countHits(*mask.image));
            !advice.empty())
            std::printf("  warning: %s\n", advice.c_str());
    }
    // These pixels are counted only as a warning; they never change the exit status.
    const long misleading = analysis.nearBlack + analysis.translucentBlack;
    if (misleading > 0) {
        std::printf("  warning: %ld mask pixels look black but never score (%ld near-black, %ld black with alpha "
                    "below 0xFF)\n",
                    misleading, analysis.nearBlack, analysis.translucentBlack);
        std::printf("    %s\n", nearBlackAdvice(mask.name).c_str());
    }

    // Every zone needs at least one hit pixel; a single empty zone fails the check.
    bool everyZone = true;
    for (const ZoneTargets& zone : analysis.zones)
        everyZone = everyZone && zone.hits > 0;
    const bool passed =
        background.load.status == PictureStatus::loaded && mask.load.status == PictureStatus::loaded && everyZone;
    std::printf("%s\n", passed ? "check passed" : "check failed");
    return passed ? checkPassed : checkFailed;
}

// The kinds of picture this tool writes, by the name's ending.
enum class OutKind { png, pam, other };

// The ending is matched case-sensitively, so "OUT.PNG" counts as other and is a usage error.
OutKind outKind(std::string_view name)
{
    if (name.ends_with(".png"))
        return OutKind::png;
    if (name.ends_with(".pam"))
        return OutKind::pam;
    return OutKind::other;
}

// The PNG writer returns its failure in words, and an empty string means success. The PAM writer
// only returns a bool, which is mapped to a fixed message. Every name not ending in .png goes to
// PAM, so run rejects other endings before any save.
bool save(const std::string& path, const platform::Image& image)
{
    std::string failure;
    if (outKind(path) == OutKind::png)
        failure = writePng(path, image.width, image.height, image.pixels);
    else if (!writePam(path, image.width, image.height, image.pixels))
        failure = "it cannot be written";
    if (failure.empty())
        return true;
    std::fprintf(stderr, "orvanel-pictures: cannot write %s: %s\n", path.c_str(), failure.c_str());
    return false;
}

int run(const std::vector<std::string_view>& args)
{
    // These are accepted only as the sole argument.
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::fputs(usage, stdout);
        std::fputs(help, stdout);
        return 0;
    }
    if (args.size() == 1 && args[0] == "--version") {
        std::printf("orvanel-pictures %s\n", version);
        return 0;
    }
    // The writing forms need exactly three arguments. The check takes none, or one that does not
    // start with "-", so any other single dash argument is a usage error.
    const bool writes = args.size() == 3 && (args[0] == "--dump" || args[0] == "--overlay");
    const bool checks = args.size() <= 1 && (args.empty() || !args[0].starts_with("-"));
    // An unknown OUT ending is also a usage error, and the message names that OUT before the usage
    // lines.
    if ((!writes && !checks) || (writes && outKind(args[2]) == OutKind::other)) {
        if (writes)
            std::fprintf(stderr, "orvanel-pictures: %s: name the picture to write OUT.png or OUT.pam\n",
                         std::string(args[2]).c_str());
        std::fputs(usage, stderr);
        return usageError;
    }
    // Images need the screen's format, so open the windowless screen as the game would.
    if (!platform::openScreen(screenWidth, screenHeight, screenBitsPerPixel).ok) {
        // With no screen no image can be made, so this fails with status 1 before anything is
        // loaded.
        std::fprintf(stderr, "orvanel-pictures: cannot set up the %d x %d screen\n", screenWidth, screenHeight);
        return checkFailed;
    }
    // The picture is reported with its own folder and file name, so any rename advice fits the
    // path as given. The image is written whatever the load's result. The exit code is the load's
    // result code unless writing fails.
    if (writes && args[0] == "--dump") {
        const ScenePicture picture = loadScenePicture(std::string(args[1]));
        const std::string file = platform::lastPart(picture.name);
        report(picture, platform::folderOf(picture.name), file.c_str(), false);
        if (!save(std::string(args[2]), *picture.image))
            return checkFailed;
        return resultCode(picture.load.status);
    }
    ScenePicture background;
    ScenePicture mask;
    MaskAnalysis analysis;
    std::array<LabelCheck, zoneCount> labels{};
    // The folder is "." when none is given; --overlay takes it from its second argument, and the
    // check from its first.
    std::string dir = ".";
    if (writes)
        dir = args[1];
    else if (!args.empty())
        dir = args[0];
    const int status = check(dir, background, mask, analysis, labels);
    // The overlay is written even when the check failed. The check's status is kept unless the
    // write fails.
    if (writes && !save(std::string(args[2]), drawOverlay(*background.image, *mask.image, analysis, labels)))
        return checkFailed;
    return status;
}

} // namespace
} // namespace orvanel::pictures

int main(int argc, char** argv)
{
    const std::vector<std::string> arguments = platform::system::startProgram(argc, argv);
    // The first element, the program's name, is dropped when present; an empty list stays empty.
    const std::vector<std::string_view> args(arguments.begin() + (arguments.empty() ? 0 : 1), arguments.end());
    return orvanel::pictures::run(args);
}
