// The extension queries and the dummy GL window against the fake driver, whose extension strings
// the tests write.

#include "FakeGL.h"
#include "gl/DummyGLWindow.h"
#include "gl/Extensions.h"

#include <GL/gl.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace tovrel;

// One name and whether isExtensionSupported() has to know it. The two extension strings are the
// same for every row and stand in the test body, so a new row is judged against those.
struct SetCase {
    const char* name;
    bool supported;
};

// Builds a GoogleTest parameter name, which may hold only letters, digits and underscores and must
// be unique. The index keeps names apart and keeps an empty one from vanishing: the last row of
// setCases gives "Case8_", the first "Case0_WGL_ARB_create_context".
std::string caseName(const char* name, std::size_t index)
{
    std::string text = name;
    for (char& c : text) {
        // isalnum() is undefined for negative values, and a plain char may be negative, hence the
        // cast.
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return "Case" + std::to_string(index) + "_" + text;
}

std::string nameOf(const testing::TestParamInfo<SetCase>& info)
{
    return caseName(info.param.name, info.index);
}

// Names separated by every kind of white space, with some before the first and after the last.
const SetCase setCases[] = {
    {"WGL_ARB_create_context", true},
    {"GL_ARB_multitexture", true},
    {"GL_ARB_vertex_buffer_object", true},
    {"WGL_ARB_extensions_string", true},
    {"WGL_ARB_create", false},
    {"wgl_arb_create_context", false},
    {"WGL_ARB_create_context_profile", false},
    {"GL_ARB_multitexture GL_ARB_vertex_buffer_object", false},
    {"", false},
};

class ExtensionNameSet : public testing::TestWithParam<SetCase> {};

// The false rows each rule out a looser comparison: "WGL_ARB_create" is only the beginning of a
// listed name, "WGL_ARB_create_context_profile" only begins with one, and the lower-case row
// differs in nothing but case.
TEST_P(ExtensionNameSet, HoldsEachWordOfBothStringsExactly)
{
    // The strings must be in place before the first lookup, because that lookup gathers the names.
    // Carriage return with line feed parts the GL names and vertical tab with form feed the WGL
    // names, so splitting at spaces alone would fuse them.
    fakegl().setExtensions(" \tGL_ARB_multitexture\r\nGL_ARB_vertex_buffer_object ",
                           "WGL_ARB_extensions_string\v\fWGL_ARB_create_context\n");
    EXPECT_EQ(isExtensionSupported(GetParam().name), GetParam().supported);
}

INSTANTIATE_TEST_SUITE_P(Names, ExtensionNameSet, testing::ValuesIn(setCases), nameOf);

// Each gathering makes a dummy GL window with one context, so this count tells how often the names
// were gathered.
int contextsMade()
{
    return static_cast<int>(fakeglCalls("wglCreateContext").size());
}

// The missing WGL string must not cost the names of the GL string.
TEST(ExtensionGathering, WithoutWGLStringKnowsOnlyTheGLNames)
{
    fakegl().setExtensions("GL_ARB_multitexture", nullptr);
    EXPECT_TRUE(isExtensionSupported("GL_ARB_multitexture"));
    EXPECT_FALSE(isExtensionSupported("WGL_ARB_create_context"));
}

TEST(ExtensionGathering, WithoutGLStringKnowsTheWGLNames)
{
    fakegl().setExtensions(nullptr, "WGL_ARB_create_context");
    EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
}

// The third lookup is a miss on purpose: an unknown name must not start another gathering once the
// set holds names.
TEST(ExtensionGathering, IsGatheredOnlyOnce)
{
    EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
    EXPECT_TRUE(isExtensionSupported("GL_ARB_multitexture"));
    EXPECT_FALSE(isExtensionSupported("GL_NV_multisample_coverage"));
    EXPECT_EQ(contextsMade(), 1);
    EXPECT_EQ(fakegl().liveContextCount(), 0);
}

// Neither " " nor "" holds a word, so the first gathering leaves the set empty, and an empty set
// counts as not yet gathered. The second lookup therefore makes a second dummy context and sees
// the new string.
TEST(ExtensionGathering, IsGatheredAgainWhenTheFirstGatheringFoundNoName)
{
    fakegl().setExtensions(" ", "");
    EXPECT_FALSE(isExtensionSupported("WGL_ARB_create_context"));
    fakegl().setExtensions("", "WGL_ARB_create_context");
    EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
    EXPECT_EQ(contextsMade(), 2);
}

// A failed gathering answers false but is not remembered: the same lookup succeeds as soon as the
// failure is lifted.
TEST(ExtensionGathering, StaysEmptyWhenNoDummyGLWindowCanBeMade)
{
    fakegl().setFailures(fakeglFailCreateContext);
    EXPECT_FALSE(isExtensionSupported("WGL_ARB_create_context"));
    fakegl().setFailures(0);
    EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
}

// One hasExtension() lookup. A null string stands for one the driver does not return, as opposed
// to an empty one.
struct ListingCase {
    const char* glExtensions;
    const char* wglExtensions;
    const char* name;
    bool listed;
};

std::string nameOfListing(const testing::TestParamInfo<ListingCase>& info)
{
    return caseName(info.param.name, info.index);
}

// A plain substring search would get several rows wrong. In the first,
// "GL_NV_multisample_coverage" sits inside "WGL_NV_multisample_coverage" from its second character
// on. In the "XWGL_" row the first hit has a letter before it and the second an underscore after
// it, so the search has to go on to the third.
const ListingCase listingCases[] = {
    // Only inside a longer name.
    {"GL_ARB_multitexture", "WGL_NV_multisample_coverage", "GL_NV_multisample_coverage", false},
    {"GL_ARB_multitexture", "WGL_ARB_create_context_profile", "WGL_ARB_create_context", false},
    {"GL_ARB_multitexture", "WGL_ARB_pixel_format", "GL_ARB_multi", false},
    {"GL_ARB_multitexture", "WGL_ARB_pixel_format", "ARB_multitexture", false},
    // The first occurrence inside a longer name, a later one whole.
    {"GL_NV_multisample_coverage_2 GL_NV_multisample_coverage", "", "GL_NV_multisample_coverage", true},
    {"", "XWGL_ARB_create_context WGL_ARB_create_context_profile\tWGL_ARB_create_context", "WGL_ARB_create_context",
     true},
    // The whole string, the first and the last word, after any white space.
    {"GL_NV_multisample_coverage", "", "GL_NV_multisample_coverage", true},
    {"GL_ARB_multitexture\nGL_NV_multisample_coverage", "", "GL_ARB_multitexture", true},
    {"", "WGL_ARB_pixel_format\r\nWGL_NV_multisample_coverage", "WGL_NV_multisample_coverage", true},
    // A string that is not there lists nothing; the other one still counts.
    {nullptr, "WGL_NV_multisample_coverage", "WGL_NV_multisample_coverage", true},
    {"GL_NV_multisample_coverage", nullptr, "GL_NV_multisample_coverage", true},
    {nullptr, nullptr, "GL_NV_multisample_coverage", false},
    {"GL_ARB_multitexture", "WGL_ARB_pixel_format", "", false},
};

class CurrentContextListing : public testing::TestWithParam<ListingCase> {};

TEST_P(CurrentContextListing, CountsOnlyWholeNames)
{
    fakegl().setExtensions(GetParam().glExtensions, GetParam().wglExtensions);
    // hasExtension() asks the current context, so the lookup has to stand between making and
    // destroying the dummy window.
    ASSERT_TRUE(createDummyGLWindow());
    EXPECT_EQ(hasExtension(GetParam().name), GetParam().listed);
    destroyDummyGLWindow();
}

INSTANTIATE_TEST_SUITE_P(Strings, CurrentContextListing, testing::ValuesIn(listingCases), nameOfListing);

// Counts reads of either extension string. Other glGetString() queries are left out, since the
// comparison adds 1 only for GL_EXTENSIONS.
int extensionStringReads()
{
    int reads = 0;
    for (const FakeGLCall& call : fakeglCalls("glGetString"))
        reads += call.values[0] == GL_EXTENSIONS;
    return reads + static_cast<int>(fakeglCalls("wglGetExtensionsStringARB").size());
}

TEST(ExtensionStrings, AreReadOncePerDummyGLWindow)
{
    ASSERT_TRUE(createDummyGLWindow());
    EXPECT_FALSE(hasExtension("GL_NV_multisample_coverage"));
    EXPECT_FALSE(hasExtension("WGL_NV_multisample_coverage"));
    EXPECT_EQ(extensionStringReads(), 2);
    destroyDummyGLWindow();

    // The next dummy GL window is asked afresh.
    fakegl().setExtensions("GL_NV_multisample_coverage", "WGL_NV_multisample_coverage");
    // The call record runs on, so the expected count goes from 2 to 4. Strings kept from the first
    // window would leave it at 2 and miss the new names.
    ASSERT_TRUE(createDummyGLWindow());
    EXPECT_TRUE(hasExtension("GL_NV_multisample_coverage"));
    EXPECT_TRUE(hasExtension("WGL_NV_multisample_coverage"));
    EXPECT_EQ(extensionStringReads(), 4);
    destroyDummyGLWindow();
}

TEST(DummyGLWindow, TakesAnOrdinarySingleBufferedFormatAndALegacyContextAndReleasesThem)
{
    ASSERT_TRUE(createDummyGLWindow());
    // This call is recorded too: it is the fifth name expected below, and removing it would shift
    // the indices that follow.
    const HGLRC context = wglGetCurrentContext();
    destroyDummyGLWindow();

    EXPECT_EQ(fakeglCallNames(), (std::vector<std::string>{"wglChoosePixelFormat", "wglSetPixelFormat",
                                                          "wglCreateContext", "wglMakeCurrent", "wglGetCurrentContext",
                                                          "wglMakeCurrent", "wglDeleteContext"}));
    // The later entries are reached by indexing from the first, which relies on the records lying
    // next to each other.
    const FakeGLCall* calls = fakegl().call(0);
    // PFD_DRAW_TO_WINDOW | PFD_SUPPORT_OPENGL, not double-buffered.
    EXPECT_EQ(calls[0].descriptorFlags, 0x24u);
    EXPECT_EQ(calls[1].descriptorFlags, 0x24u);
    EXPECT_EQ(fakeglValues(calls[1]), std::vector<int>{fakeglOrdinaryPixelFormat});
    EXPECT_EQ(calls[3].context, context);
    // The context is released from the thread first and deleted after that.
    EXPECT_EQ(calls[5].context, nullptr);
    EXPECT_EQ(calls[6].context, context);
    EXPECT_EQ(fakegl().liveContextCount(), 0);
}

TEST(DummyGLWindow, WhoseContextFailsIsReleasedAllTheSame)
{
    fakegl().setFailures(fakeglFailCreateContext);
    EXPECT_FALSE(createDummyGLWindow());
    // Destroying has to work after a failed creation too, and the next creation must then succeed.
    destroyDummyGLWindow();
    fakegl().setFailures(0);
    EXPECT_TRUE(createDummyGLWindow());
    destroyDummyGLWindow();
    EXPECT_EQ(fakegl().liveContextCount(), 0);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

} // namespace
