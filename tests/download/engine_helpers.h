#pragma once

// A download task with small bounds, so that no test waits long on a failure it provokes, and
// one way to run it to its end.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/download_engine.h"

namespace lecdl::test {

inline TaskParam FastParam(std::string source, std::filesystem::path target, int connections = 1) {
  TaskParam param;
  param.source = std::move(source);
  param.target = std::move(target);
  param.connections = connections;
  param.connectTimeoutMs = 2000;
  param.receiveTimeoutMs = 2000;
  param.retryBaseMs = 20;
  param.retryCapMs = 200;
  param.maxRetries = 3;
  return param;
}

inline TaskOutcome RunToEnd(DownloadEngine& engine, const TaskParam& param) {
  EXPECT_TRUE(engine.AddTask(param));
  EXPECT_TRUE(engine.WaitUntilIdle(std::chrono::seconds(60)));
  return engine.LastOutcome();
}

}  // namespace lecdl::test
