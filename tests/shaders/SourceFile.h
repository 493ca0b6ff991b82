#pragma once

#include <string>

// A shader source file in the working directory, named after the running test so that tests
// running side by side in one folder do not share files; removed again with the object.
class SourceFile {
public:
    SourceFile(const std::string& name, const std::string& contents);
    ~SourceFile();

    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    const char* path() const { return fileName.c_str(); }

private:
    std::string fileName;
};
