#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

// A fresh directory per test for the files it writes and renders; removed
// afterwards.
class ScratchDirTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "zelvo_render_XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
    }

    std::string path(const std::string& name) const { return dir + "/" + name; }

    std::string dir;
};

// The same, for a table of cases.
template <typename Case>
class ScratchDirParamTest : public ScratchDirTest, public ::testing::WithParamInterface<Case> {};
