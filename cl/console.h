#pragma once
#include "cl/string.h"

// A console for text output; on Linux it is the terminal the program runs in.
class CL_ConsoleWindow {
public:
    // Opens (here: adopts) the console; width and height are its buffer size.
    CL_ConsoleWindow(const CL_String8& title, int width = 80, int height = 25);
    ~CL_ConsoleWindow();

    // Asks for a key and waits for one, but only when standard input is a
    // terminal; otherwise returns at once so an unattended run cannot hang.
    void display_close_message();
};

class CL_Console {
public:
    // Writes text and the line end "\r\n" to standard output, unbuffered.
    static void write_line(const CL_StringRef8& text);
};
