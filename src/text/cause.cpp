#include "text/cause.h"

namespace lecdl {

bool operator==(const Cause& a, const Cause& b) {
  if (a.code != b.code || a.details != b.details) return false;
  if (!a.inner || !b.inner) return !a.inner && !b.inner;
  return *a.inner == *b.inner;
}

Cause SystemCause(std::string words) {
  if (words.empty()) return {};
  return {CauseCode::System, {std::move(words)}};
}

}  // namespace lecdl
