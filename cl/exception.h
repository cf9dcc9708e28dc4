#pragma once
#include <exception>
#include <vector>

#include "cl/string.h"

// Every failure of the layer: a message, and the call stack where it was made.
class CL_Exception : public std::exception {
public:
    // Captures up to 32 frames of the current call stack.
    explicit CL_Exception(const CL_String8& message);

    // The message alone.
    const char* what() const noexcept override;

    // The message, then "\n#i <function> (<binary>)" for each captured frame i.
    CL_String8 get_message_and_stack_trace() const;

    CL_String8 message;

private:
    std::vector<void*> frames_;
};
