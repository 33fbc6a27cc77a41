// The Linux front door of the game: `tidepool --help` lists what it can do.
#include <cstdio>
#include <string>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "AboutText.h"
#include "Launcher.h"
#include "LauncherOptions.h"
#include "StartTargets.h"

int main(int argc, char** argv) {
#ifdef __GLIBC__
    // Pictures are decoded and uploaded through buffers of megabytes that live for a moment. After
    // the first of them is freed glibc would raise its mapping threshold and serve the later ones
    // from the heap, where the freed megabytes stay resident for good; a fixed threshold gives every
    // big buffer its own mapping, handed back whole when it is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
#endif
    LaunchOptions options;
    std::string error;
    if (!parseLauncherArguments(argc, argv, options, error)) {
        std::fprintf(stderr, "tidepool: %s\ntry: tidepool --help\n", error.c_str());
        return 2;
    }
    if (options.version) {
        std::printf("%s", versionText().c_str());
        return 0;
    }
    if (options.help) {
        registerStartTargets();
        std::printf("%s\nScreens for --start:\n%s\n%s", launcherUsage("tidepool").c_str(),
                    StartTargets::getInstance().describe().c_str(), keysAndSettingsText(options.dataDir).c_str());
        return 0;
    }
    return runLauncher(options, argc > 0 ? argv[0] : "tidepool");
}
