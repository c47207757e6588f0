// The translation unit the test programs' precompiled headers are built
// with (target zelvo_test_headers): it holds no code of its own.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
