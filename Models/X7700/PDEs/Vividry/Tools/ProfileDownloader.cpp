/*
 * ProfileDownloader.cpp - the driver's colour-profile download utility as the sample driver
 * ships it: it records that it was started (one line in "$HOME/ProfileDownloader.log" with
 * the number of its arguments) and ends. The real utility talks to the printer; the print
 * dialog only starts it.
 */
#include <stdio.h>
#include <stdlib.h>

#include <string>

int main(int argc, char **argv)
{
    (void)argv;
    const char *home = getenv("HOME");
    if (home == NULL || home[0] != '/')
        return 1;
    std::string path = std::string(home) + "/ProfileDownloader.log";
    FILE *log = fopen(path.c_str(), "a");
    if (log == NULL)
        return 1;
    fprintf(log, "started with %d arguments\n", argc);
    fclose(log);
    return 0;
}
