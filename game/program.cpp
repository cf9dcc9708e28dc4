/*
 * Sets up the layer's modules, runs the Application and shows any CL_Exception with its stack
 * trace in a console.
 */
#include "game/program.h"

#include "cl/cl.h"
#include "game/application.h"

// Registers Program::main with the program entry.
CL_ClanApplication clanapp(&Program::main);

int Program::main(const std::vector<CL_String8>& args)
{
    try {
        // The setup objects outlive app.main, keeping the modules set up for the whole game.
        CL_SetupCore setup_core;
        CL_SetupDisplay setup_display;
        CL_SetupSWRender setup_swrender;
        CL_SetupSound setup_sound(false);
        Application app;
        int result = app.main(args);
        return result;
    } catch (CL_Exception& exception) {
        CL_ConsoleWindow console("Console", 80, 160);
        CL_Console::write_line("Exception caught: " + exception.get_message_and_stack_trace());
        console.display_close_message();
        return -1;
    }
}
