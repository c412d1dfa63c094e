#pragma once
#include <cstdint>
#include <string>

// Helpers shared by the demo data's generator and its picture and video makers.
namespace service::demo::detail {

// A small deterministic generator (splitmix64): the same seed gives the same sequence everywhere.
class Rng {
  public:
    explicit Rng(uint64_t seed) : state_(seed) {}
    uint64_t next();
    // An integer in [lo, hi].
    int range(int lo, int hi);
    // A real in [0, 1).
    double unit();

  private:
    uint64_t state_;
};

// The name a seeded company's pictures show (its name without the city in front); "" for an
// unknown id.
std::string companyShortName(int companyId);
// The category name shown on news picture n (1..12); "" when out of range.
std::string newsPictureCategory(int n);
// The name of a branch site; "" for an unknown id.
std::string siteName(int siteId);

}  // namespace service::demo::detail
