/*
 * Opens a 1024x768 window titled Brindlefall and a 44100 Hz sound output, then plays the game
 * inside World's constructor.
 */
#include "game/application.h"

#include "cl/cl.h"
#include "game/world.h"

int Application::main(const std::vector<CL_String8>&)
{
    CL_DisplayWindowDescription desc;
    desc.set_title("Brindlefall");
    desc.set_size(CL_Size(1024, 768), true);

    CL_DisplayWindow window(desc, CL_DisplayTarget());
    CL_SoundOutput output(44100, 50);
    World world(window);
    return 0;
}
