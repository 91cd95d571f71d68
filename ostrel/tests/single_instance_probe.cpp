// A panel program that refuses to run twice: shows its panel, makes sure
// it is the only instance, says "ready" and waits. Asked to raise by a
// later instance, it says "raised" and ends.
#include "ostrel/Ostrel.h"

#include "platform/Platform.h"
#include "platform/PlatformTesting.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    (void)argc;
    if (!InitCVIRTEEx(nullptr, argv, nullptr))
        return 2;
    const int panel = LoadPanel(0, TEST_DATA_DIR "/system.uir", 1);
    if (panel < 0)
        return 3;
    DisplayPanel(panel);
    platform::testing::setRaiseObserver([] {
        std::puts("raised");
        std::fflush(stdout);
        QuitUserInterface(0);
    });
    ZR_Check_DualAppInstance();
    std::puts("ready");
    std::fflush(stdout);
    // Nobody asked within ten seconds: the default action of the alarm
    // ends the process with a failure.
    alarm(10);
    RunUserInterface();
    DiscardPanel(panel);
    return 0;
}
