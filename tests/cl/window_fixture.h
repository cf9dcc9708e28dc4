#pragma once
// A set-up layer with one window, for the tests of the window, input and drawing.
#include <gtest/gtest.h>

#include <memory>

#include "cl/display_window.h"
#include "cl/setup.h"
#include "cl/test_seams.h"

class WindowTest : public ::testing::Test {
protected:
    void SetUp() override { open_window(64, 48); }
    void TearDown() override
    {
        cl_test::set_flip_hook({});
        cl_test::use_real_clock();
    }

    void open_window(int width, int height)
    {
        window = CL_DisplayWindow();
        CL_DisplayWindowDescription desc;
        desc.set_title("test");
        desc.set_size(CL_Size(width, height), true);
        window = CL_DisplayWindow(desc, CL_DisplayTarget());
    }

    CL_SetupCore core;
    CL_SetupDisplay display;
    CL_SetupSWRender swrender;
    CL_DisplayWindow window;
};

// The colour of pixel (x, y) as 0xRRGGBBAA.
inline uint32_t pixel(const CL_PixelBuffer& image, int x, int y)
{
    const uint8_t* p = image.get_data() + (y * image.get_width() + x) * 4;
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// An image of one colour given as 0xRRGGBBAA.
inline CL_PixelBuffer solid_image(int width, int height, uint32_t rgba)
{
    CL_PixelBuffer image(width, height);
    for (int i = 0; i < width * height; ++i) {
        uint8_t* p = image.get_data() + i * 4;
        p[0] = uint8_t(rgba >> 24);
        p[1] = uint8_t(rgba >> 16);
        p[2] = uint8_t(rgba >> 8);
        p[3] = uint8_t(rgba);
    }
    return image;
}
