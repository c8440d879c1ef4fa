#pragma once

#include <QString>

#include <gtest/gtest.h>

#include <string>

namespace audesp::test {

// How a test's workstations reach a year database.
enum class Engine {
    Embedded, // the embedded engine, in the test's process
    Server,   // the Firebird server the test command starts (SuiteFixture::servedParams)
};

// The name of a test run on `engine`, for INSTANTIATE_TEST_SUITE_P.
inline std::string engineName(const ::testing::TestParamInfo<Engine>& engine) {
    return engine.param == Engine::Embedded ? "Embedded" : "Server";
}

// Whether a test run on `engine` can run here: a server must be named (scripts/test.sh starts one).
inline bool engineAvailable(Engine engine) {
    return engine == Engine::Embedded || !qEnvironmentVariable("AUDESP_TEST_FB_SERVER").isEmpty();
}

} // namespace audesp::test
