/*
 * Records the raw return addresses of the stack when an exception is made. It resolves them to
 * function and binary names only when a trace is asked for, through dladdr and the C++ ABI
 * demangler.
 */
#include "cl/exception.h"

#include <cxxabi.h>
#include <dlfcn.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace {
constexpr int max_frames = 32;

std::string function_name(void* address, std::string& binary)
{
    Dl_info info{};
    if (!dladdr(address, &info)) return "??";
    if (info.dli_fname) binary = info.dli_fname;
    if (!info.dli_sname) return "??";
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(info.dli_sname, nullptr, nullptr, &status),
                                                     std::free);
    // The mangled symbol is used when demangling fails. The unique_ptr returns the demangler's
    // buffer with free.
    return status == 0 && demangled ? demangled.get() : info.dli_sname;
}
} // namespace

CL_Exception::CL_Exception(const CL_String8& message) : message(message)
{
    // One more than kept: the first frame is this constructor itself.
    void* buffer[max_frames + 1];
    const int count = backtrace(buffer, max_frames + 1);
    // A count of 1 or less leaves frames empty.
    if (count > 1) frames_.assign(buffer + 1, buffer + count);
}

const char* CL_Exception::what() const noexcept
{
    return message.c_str();
}

CL_String8 CL_Exception::get_message_and_stack_trace() const
{
    CL_String8 text = message;
    for (size_t i = 0; i < frames_.size(); ++i) {
        std::string binary = "??";
        const std::string name = function_name(frames_[i], binary);
        text += "\n#" + std::to_string(i) + " " + name + " (" + binary + ")";
    }
    return text;
}
