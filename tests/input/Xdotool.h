#pragma once

#include <gtest/gtest.h>

#include <string>

// Runs xdotool with `arguments` (for instance "mousemove_relative 10 5") on the X display that
// the test runs on, and waits until it has finished; a failure names the command and the reason.
::testing::AssertionResult xdotool(const std::string& arguments);
