/* An outside program, built against the installed library only. */
#include <ostrel/Ostrel.h>

#include <stdio.h>
#include <string.h>

/* Starts the run-time layer without an argument vector, calls two library functions, and exits
   with 0 only if the extension keeps its dot and capitals and the numeral is not empty. */
int main(void)
{
    char extension[260];
    char numeral[64];
    if (InitCVIRTEEx(0, 0, 0) == 0) {
        puts("the run-time layer did not start");
        return 1;
    }
    ZR_Get_FileExtension("data/run 7.LIST", extension);
    ZRSys560_ui_to_String(559u, numeral);
    CloseCVIRTE();
    if (strcmp(extension, ".LIST") != 0 || numeral[0] == '\0') {
        printf("unexpected: extension '%s', numeral of %zu bytes\n", extension, strlen(numeral));
        return 1;
    }
    puts("outside program ok");
    return 0;
}
