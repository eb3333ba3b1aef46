#include <gtest/gtest.h>

#include "sim/ScriptedHost.h"

// Linked into every test program: an unscripted prompt fails the running test instead of stopping.
namespace {
const bool installed = [] {
    ScriptedHost::ReportUnexpected = [](const std::string& what) { ADD_FAILURE() << what; };
    return true;
}();
}  // namespace
