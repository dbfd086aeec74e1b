/*
 * main.cpp - pdehost: plays the print dialog for one queue and its print-dialog extensions.
 */
#include "HostDialog.h"

#include <iostream>

int main(int argc, char **argv)
{
    return HostMain(argc, argv, std::cin, std::cout, std::cerr);
}
