#include "ostrel/Ostrel.h"

void Extract_Filename_only(const char *path, char *dest)
{
    ZR_Extract_Filename_only(path, dest);
}
