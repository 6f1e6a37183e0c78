#pragma once

// Waiting in a test for something another thread or process brings about: asks again and again,
// with a short sleep between, until it holds or the bound has passed. The bound is generous: it
// only keeps a broken run from hanging, and a loaded machine still meets it.

#include <chrono>
#include <thread>

namespace lecdl::test {

// True as soon as `holds()` is true; false when it still was not once `bound` had passed.
template <typename Condition>
bool PollUntil(Condition&& holds, std::chrono::milliseconds bound = std::chrono::seconds(5),
               std::chrono::milliseconds step = std::chrono::milliseconds(10)) {
  const auto deadline = std::chrono::steady_clock::now() + bound;
  for (;;) {
    if (holds()) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(step);
  }
}

}  // namespace lecdl::test
