// The program's settings file: any bytes as the file give settings within
// their ranges, which are written and read back the same, with no problem
// found in what was written.
//
// Input: the settings file.
#include "FuzzCheck.h"
#include "TempFiles.h"

#include "Settings.h"

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const std::vector<quenfy::ScreenRect> screens = {{0, 0, 1920, 1080}, {1920, -200, 1280, 1024}};
    const std::string path = fuzz::tempPath("settings.ini");
    fuzz::writeFile(path, std::string(reinterpret_cast<const char *>(data), size));
    const quenfy::Settings read = quenfy::readSettings(path, screens).settings;

    FUZZ_CHECK(read.window.width == 0 || quenfy::windowFits(read.window, screens));
    FUZZ_CHECK((read.pictureWidth == 0) == (read.pictureHeight == 0));
    FUZZ_CHECK(read.pictureWidth >= 0 && read.pictureWidth <= 10000);
    FUZZ_CHECK(read.pictureHeight >= 0 && read.pictureHeight <= 10000);
    FUZZ_CHECK(read.recent.size() <= static_cast<size_t>(quenfy::kRecentFiles));
    for (size_t i = 0; i < read.recent.size(); ++i) {
        FUZZ_CHECK(!read.recent[i].empty() && read.recent[i].size() < 260);
        for (size_t j = 0; j < i; ++j)
            FUZZ_CHECK(read.recent[i] != read.recent[j]);
    }
    FUZZ_CHECK(read.file.size() < 260);

    const std::string again = fuzz::tempPath("again.ini");
    FUZZ_CHECK(quenfy::writeSettings(again, read));
    const quenfy::SettingsRead back = quenfy::readSettings(again, screens);
    FUZZ_CHECK(back.problem.empty());
    FUZZ_CHECK(back.settings == read);
    return 0;
}
