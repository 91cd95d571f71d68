// The panel helpers' tests run as a panel program does: the engine is
// started with the argument vector, which creates the application object.
#include "platform/Platform.h"

#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Tests never need a screen, and must not wait for a person.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    if (!InitCVIRTEEx(nullptr, argv, nullptr))
        return 2;
    return RUN_ALL_TESTS();
}
