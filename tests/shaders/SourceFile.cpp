/*
 * Writes the given text to a file for as long as the object lives.
 */
#include "SourceFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

SourceFile::SourceFile(const std::string& name, const std::string& contents)
{
    const testing::TestInfo& test = *testing::UnitTest::GetInstance()->current_test_info();
    fileName = std::string(test.test_suite_name()) + "." + test.name() + "." + name;
    // Parameterised tests have slashes in their names, which would otherwise read as folders.
    for (char& c : fileName) {
        if (c == '/')
            c = '_';
    }
    std::ofstream(fileName, std::ios::binary) << contents;
}

SourceFile::~SourceFile()
{
    std::remove(fileName.c_str());
}
