/*
 * Tests CL_Exception's message and the stack trace captured at construction: what() gives only the
 * message, while get_message_and_stack_trace appends numbered "#i function (binary)" lines. One
 * exception is thrown from a function of this file, and the other is constructed inside the
 * standard library's output call.
 */
#include "cl/exception.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <regex>
#include <sstream>

namespace {

// Kept out of line so that it has a frame of its own in the trace.
[[gnu::noinline]] void fail_here()
{
    throw CL_Exception("Resource not found: owl1");
}

TEST(Exception, WhatIsTheMessageAndTheTraceFollowsIt)
{
    try {
        fail_here();
        FAIL() << "no exception";
    } catch (const CL_Exception& e) {
        EXPECT_STREQ(e.what(), "Resource not found: owl1");
        const std::string text = e.get_message_and_stack_trace();
        // rfind at position 0 is a starts-with test.
        ASSERT_EQ(text.rfind("Resource not found: owl1\n#0 ", 0), 0u) << text;
        EXPECT_NE(text.back(), '\n');
        // Every line after the message is "#i <function> (<binary>)", numbered from 0.
        std::istringstream lines(text.substr(text.find('\n') + 1));
        std::string line;
        int i = 0;
        bool named_binary = false;
        while (std::getline(lines, line)) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(line, m, std::regex("#(\\d+) (.+) \\((.+)\\)"))) << line;
            EXPECT_EQ(std::stoi(m[1]), i++);
            named_binary |= m[3].str().find("cl_tests") != std::string::npos;
        }
        EXPECT_GE(i, 3);
        // The trace must hold between 3 and 32 frames.
        EXPECT_LE(i, 32);
        EXPECT_TRUE(named_binary) << text;
    }
}

// Records an exception from inside the C++ library, whose frames have
// exported, mangled names.
struct RecordingBuf : std::streambuf {
    // With no put area set, ostream::put calls overflow, so the exception is built with put on the
    // stack.
    int overflow(int) override
    {
        captured = std::make_unique<CL_Exception>("x");
        return EOF;
    }
    std::unique_ptr<CL_Exception> captured;
};

TEST(Exception, ExportedFramesAreNamedAndDemangled)
{
    RecordingBuf buf;
    std::ostream out(&buf);
    out.put('a');
    ASSERT_TRUE(buf.captured);
    const std::string text = buf.captured->get_message_and_stack_trace();
    EXPECT_NE(text.find(" std::ostream::put(char) ("), std::string::npos) << text;
    // No frame may appear under a raw mangled name.
    EXPECT_EQ(text.find(" _Z"), std::string::npos) << text;
    EXPECT_NE(text.find("\n#0 ?? ("), std::string::npos) << text; // our own, unexported
}

} // namespace
