/*
 * Holds the registered main function; each construction overwrites the static pointer.
 */
#include "cl/application.h"

CL_ClanApplication::MainFunction CL_ClanApplication::main = nullptr;

CL_ClanApplication::CL_ClanApplication(MainFunction main_function)
{
    main = main_function;
}
