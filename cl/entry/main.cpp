// The program entry: hands the command line to the registered main function.
#include <cstdio>
#include <vector>

#include "cl/application.h"
#include "cl/string.h"

int main(int argc, char** argv)
{
    if (!CL_ClanApplication::main) {
        std::fputs("No main function registered (no CL_ClanApplication object).\n", stderr);
        return 1;
    }
    std::vector<CL_String8> args(argv, argv + argc);
    return CL_ClanApplication::main(args);
}
