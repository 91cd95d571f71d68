// The layer's tests run as a program does: the engine is started with the
// argument vector, which creates the application object.
#include "platform/Platform.h"

#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!InitCVIRTEEx(nullptr, argv, nullptr))
        return 2;
    return RUN_ALL_TESTS();
}
