// Random play through the shipped game. The suite runs a short fixed-seed
// stream; scripts/monkey SEED MINUTES runs a long one (Monkey.Long).

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "tests/e2e/Monkey.h"

namespace {

std::string Describe(const monkey::Report& r) {
    std::string s = std::to_string(r.events) + " events, " + std::to_string(r.restarts) + " restarts; scenes:";
    for (const auto& n : r.scenes) s += " " + n;
    return s;
}

TEST(Monkey, ShortFixedSeedRunFindsNoFault) {
    monkey::Monkey m(20261226);
    monkey::Report r = m.Run(2000, 600.0);
    EXPECT_EQ(r.fault, "") << Describe(r);
    EXPECT_GE(r.scenes.size(), 2u) << Describe(r);
    std::cout << Describe(r) << "\n";
}

// KIV_MONKEY_SEED and KIV_MONKEY_MINUTES (real time); KIV_MONKEY_EVENTS caps the stream.
TEST(Monkey, Long) {
    const char* minutes = std::getenv("KIV_MONKEY_MINUTES");
    if (!minutes) GTEST_SKIP() << "scripts/monkey SEED MINUTES runs it";
    const char* seed = std::getenv("KIV_MONKEY_SEED");
    const char* events = std::getenv("KIV_MONKEY_EVENTS");
    monkey::Monkey m(static_cast<std::uint32_t>(seed ? std::strtoul(seed, nullptr, 10) : 1));
    monkey::Report r = m.Run(events ? std::strtoull(events, nullptr, 10) : ~0ull, std::atof(minutes) * 60.0);
    std::cout << Describe(r) << "\n";
    EXPECT_EQ(r.fault, "") << Describe(r);
}

}  // namespace
