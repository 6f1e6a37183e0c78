#pragma once

// The texts of the live line's figures.

#include <cstdint>
#include <string>

namespace lecdl {

// "3.1 MB" style sizes: B, KB, MB, GB with one decimal above bytes.
std::string HumanBytes(double bytes);
// " 45%" (four columns, so the line does not jitter); "" for an unknown total.
std::string PercentText(std::int64_t received, std::int64_t total);
// "1.2/3.4 MB": both in the unit of the total; the received bytes alone for an unknown total.
std::string SizePairText(std::int64_t received, std::int64_t total);
// "0:07", "12:30", "1:02:03".
std::string DurationText(std::int64_t seconds);

}  // namespace lecdl
