// The multisampled pixel-format searches against the fake driver, which records every
// wglChoosePixelFormatARB query and finds only the formats a case gives it.

#include "FakeGL.h"
#include "TestApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Attribute and value pairs in one flat list, closed by a pair of zeros. Lists are compared whole,
// so the order of the pairs counts as well as their values.
typedef std::vector<int> AttributeList;

// The full MSAA list: window, full acceleration, 24 colour, 8 alpha, 24 depth, 8 stencil bits,
// double-buffered, one sample buffer with `samples` samples.
AttributeList msaa(int samples)
{
    // The count goes in unchanged, even a negative one: msaa(-4) expects -4 to reach the driver.
    return {0x2001, 1, 0x2003, 0x2027, 0x2014, 24, 0x201B, 8, 0x2022, 24, 0x2023, 8,
            0x2011, 1, 0x2041, 1,      0x2042, samples, 0, 0};
}

// The CSAA list: one sample buffer, colour and coverage samples, double-buffered.
AttributeList csaa(int colorSamples, int coverageSamples)
{
    // Here 0x2042 carries the coverage samples, while the MSAA list uses the same attribute for
    // its ordinary sample count.
    return {0x2041, 1, 0x20B9, colorSamples, 0x2042, coverageSamples, 0x2011, 1, 0, 0};
}

// The coverage extension has a GL name and a WGL name. The CSAA search runs only if both are
// listed, so the rows that mix these strings with the plain ones expect MSAA queries.
const char* const coverageGL = "GL_ARB_multitexture GL_NV_multisample_coverage";
const char* const coverageWGL = "WGL_ARB_extensions_string WGL_ARB_create_context WGL_ARB_create_context_profile "
                                "WGL_ARB_pixel_format WGL_ARB_multisample WGL_NV_multisample_coverage";
const char* const plainGL = "GL_ARB_multitexture";
const char* const plainWGL = "WGL_ARB_extensions_string WGL_ARB_create_context WGL_ARB_pixel_format WGL_ARB_multisample";
const char* const noPixelFormatWGL = "WGL_ARB_extensions_string WGL_ARB_create_context";

// A format the fake driver can find. For CSAA, samples is the coverage count; for MSAA rows both
// counts are equal. The match is exact: a query for 6 finds neither the 4 nor the 8 sample format.
struct Format {
    int colorSamples;
    int samples;
    int pixelFormat;
};

// A search with its script and its outcome. The queries must match in number and order, so a
// search that goes on after a hit fails as surely as one that stops early.
struct SearchCase {
    const char* name;
    const char* glExtensions;
    const char* wglExtensions;
    int desiredSamples;
    std::vector<Format> formats;
    std::vector<AttributeList> queries;
    // Set on the main window.
    int pixelFormat;
};

std::string nameOf(const testing::TestParamInfo<SearchCase>& info)
{
    return info.param.name;
}

const int ordinary = fakeglOrdinaryPixelFormat;

// With -1 the search takes the best it can get. In CsaaBestStopsAtTheFirstFound, 8 colour with 16
// coverage samples finds nothing, 8 with 8 finds format 7, and format 9 is never asked for. Other
// counts choose the colour samples for CSAA: below eight gives 4, which includes -4, and eight or
// more gives 8. MSAA asks once for exactly the count given.
const SearchCase searchCases[] = {
    {"CsaaBestTriesEveryModeFromTheLast", coverageGL, coverageWGL, -1, {},
     {csaa(8, 16), csaa(8, 8), csaa(4, 16), csaa(4, 8)}, ordinary},
    {"CsaaBestStopsAtTheFirstFound", coverageGL, coverageWGL, -1, {{8, 8, 7}, {4, 8, 9}},
     {csaa(8, 16), csaa(8, 8)}, 7},
    {"Csaa4TriesOnlyFourColourSamples", coverageGL, coverageWGL, 4, {{8, 16, 7}},
     {csaa(4, 16), csaa(4, 8)}, ordinary},
    {"Csaa4TakesSixteenCoverageFirst", coverageGL, coverageWGL, 4, {{4, 16, 6}, {4, 8, 9}}, {csaa(4, 16)}, 6},
    {"Csaa8TriesEightColourSamples", coverageGL, coverageWGL, 8, {{4, 8, 9}, {8, 8, 3}},
     {csaa(8, 16), csaa(8, 8)}, 3},
    {"Csaa16TriesEightColourSamples", coverageGL, coverageWGL, 16, {}, {csaa(8, 16), csaa(8, 8)}, ordinary},
    {"CsaaMinus4IsACountBelowEight", coverageGL, coverageWGL, -4, {}, {csaa(4, 16), csaa(4, 8)}, ordinary},
    {"OnlyGLCoverageRunsMsaa", coverageGL, plainWGL, -1, {},
     {msaa(16), msaa(8), msaa(4), msaa(2), msaa(1)}, ordinary},
    {"OnlyWGLCoverageRunsMsaa", plainGL, coverageWGL, -1, {{8, 8, 5}}, {msaa(16), msaa(8)}, 5},
    {"MsaaBestStopsAtTheFirstFound", plainGL, plainWGL, -1, {{4, 4, 5}, {2, 2, 6}},
     {msaa(16), msaa(8), msaa(4)}, 5},
    {"Msaa6AsksOnceForSix", plainGL, plainWGL, 6, {{4, 4, 5}, {8, 8, 6}}, {msaa(6)}, ordinary},
    {"Msaa4FindsFour", plainGL, plainWGL, 4, {{4, 4, 5}}, {msaa(4)}, 5},
    {"MsaaMinus4IsACount", plainGL, plainWGL, -4, {{4, 4, 5}}, {msaa(-4)}, ordinary},
    {"NoPixelFormatExtensionFindsNothing", plainGL, noPixelFormatWGL, -1, {{4, 4, 5}}, {}, ordinary},
    {"ZeroAsksForNoMultisampling", coverageGL, coverageWGL, 0, {{8, 16, 5}}, {}, ordinary},
};

std::vector<AttributeList> queriesMade()
{
    std::vector<AttributeList> queries;
    for (const FakeGLCall& call : fakeglCalls("wglChoosePixelFormatARB"))
        queries.push_back(fakeglValues(call));
    return queries;
}

class MultisampleSearch : public testing::TestWithParam<SearchCase> {};

TEST_P(MultisampleSearch, AsksInItsOrderAndSetsWhatItFound)
{
    const SearchCase& search = GetParam();
    // The script has to be complete before the window and context are made, since the search runs
    // during that.
    fakegl().setExtensions(search.glExtensions, search.wglExtensions);
    for (const Format& format : search.formats)
        fakegl().addMultisampleFormat(format.colorSamples, format.samples, format.pixelFormat);
    TestApplication application;
    application.desiredSamples = search.desiredSamples;
    ASSERT_TRUE(application.createWindow());
    application.createGLContext();

    EXPECT_EQ(queriesMade(), search.queries);
    // Every query asks on the dummy GL window, never on the main window.
    for (const FakeGLCall& call : fakeglCalls("wglChoosePixelFormatARB"))
        EXPECT_NE(call.window, application.hWnd);

    // The dummy GL windows set formats too, so the records are narrowed to the main window.
    std::vector<FakeGLCall> mainWindowFormats;
    for (const FakeGLCall& call : fakeglCalls("wglSetPixelFormat")) {
        if (call.window == application.hWnd)
            mainWindowFormats.push_back(call);
    }
    // Windows lets a window's pixel format be set only once, so the search must be over before
    // this call. The assertion also guards the index below.
    ASSERT_EQ(mainWindowFormats.size(), 1u);
    EXPECT_EQ(fakeglValues(mainWindowFormats[0]), std::vector<int>{search.pixelFormat});
    // The record shows what was asked for, this what the window really has.
    EXPECT_EQ(GetPixelFormat(application.hDC), search.pixelFormat);
}

INSTANTIATE_TEST_SUITE_P(Searches, MultisampleSearch, testing::ValuesIn(searchCases), nameOf);

} // namespace
