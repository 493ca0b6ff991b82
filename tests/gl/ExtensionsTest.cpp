// The extension queries on the real driver: Mesa's names through Wine's WGL.

#include "WindowCreationCounter.h"
#include "gl/DummyGLWindow.h"
#include "gl/Extensions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace tovrel;

// A query and whether the driver is expected to list exactly that name.
struct NameCase {
    const char* name;
    bool listed;
};

// Replaces what gtest does not accept in a name and appends the index, which keeps the names
// unique: the first case becomes "WGL_ARB_create_context_0".
std::string nameOf(const testing::TestParamInfo<NameCase>& info)
{
    std::string name = info.param.name;
    for (char& c : name) {
        // isalnum is undefined for negative values, which a plain char may have.
        if (!isalnum(static_cast<unsigned char>(c)))
            c = '_';
    }
    return name + "_" + std::to_string(info.index);
}

// Mesa lists WGL_ARB_create_context and WGL_ARB_create_context_profile, but no coverage
// sampling.
const NameCase mesaNames[] = {
    {"WGL_ARB_create_context", true},    {"WGL_ARB_create_context_profile", true},
    {"WGL_ARB_extensions_string", true}, {"WGL_ARB_pixel_format", true},
    {"WGL_ARB_multisample", true},       {"GL_ARB_multitexture", true},
    {"WGL_ARB_create", false},           {"wgl_arb_create_context", false},
    {"ARB_create_context", false},       {"GL_NV_multisample_coverage", false},
    {"WGL_NV_multisample_coverage", false},
};

class MesaExtensionNames : public testing::TestWithParam<NameCase> {};

// "WGL_ARB_create" is the start of a listed name and "ARB_create_context" lies inside one, so a
// plain substring search would wrongly find both.
TEST_P(MesaExtensionNames, AreKnownWholeAndExactly)
{
    EXPECT_EQ(isExtensionSupported(GetParam().name), GetParam().listed);
}

TEST_P(MesaExtensionNames, AreListedWholeInTheCurrentContextsStrings)
{
    // hasExtension reads the strings of the current context, so one has to exist first.
    ASSERT_TRUE(createDummyGLWindow());
    EXPECT_EQ(hasExtension(GetParam().name), GetParam().listed);
    destroyDummyGLWindow();
}

INSTANTIATE_TEST_SUITE_P(Mesa, MesaExtensionNames, testing::ValuesIn(mesaNames), nameOf);

// Three queries, one of them a miss, may create one window between them, and no context stays
// current afterwards.
TEST(ExtensionNameSet, IsGatheredOnceThroughOneDummyGLWindow)
{
    WindowCreationCounter dummyGLWindows("DummyGLWindowClass");
    EXPECT_TRUE(isExtensionSupported("WGL_ARB_create_context"));
    EXPECT_TRUE(isExtensionSupported("WGL_ARB_pixel_format"));
    EXPECT_FALSE(isExtensionSupported("WGL_ARB_create"));
    EXPECT_EQ(dummyGLWindows.count(), 1);
    EXPECT_EQ(wglGetCurrentContext(), nullptr);
}

} // namespace
