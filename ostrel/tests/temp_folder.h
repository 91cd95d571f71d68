// A fresh folder for each test, removed with everything in it afterwards,
// and whole files read and written as bytes. The folder's name is plain
// ASCII, so it reads the same in code page 949; files are opened by their
// code page 949 names, as the library opens them.
#pragma once

#include "platform/AnsiFiles.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <stdlib.h>

namespace ostrel_test {

using Bytes = std::vector<unsigned char>;

// The file's bytes; empty when it cannot be read.
template <class Container = Bytes>
Container readFile(const std::string &ansiPath)
{
    Container bytes;
    FILE *f = AnsiFopen(ansiPath.c_str(), "rb");
    if (!f)
        return bytes;
    for (int c; (c = std::fgetc(f)) != EOF;)
        bytes.push_back(static_cast<typename Container::value_type>(c));
    std::fclose(f);
    return bytes;
}

template <class Container>
void writeFile(const std::string &ansiPath, const Container &bytes)
{
    FILE *f = AnsiFopen(ansiPath.c_str(), "wb");
    ASSERT_NE(f, nullptr) << ansiPath;
    if (!bytes.empty()) {
        ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    }
    std::fclose(f);
}

class TempFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "ostrel-test-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    std::string pathOf(const std::string &ansiName) const { return dir_.string() + "/" + ansiName; }

    std::filesystem::path dir_;
};

} // namespace ostrel_test
