// render_compare <reference> <other> <bound>
//
// Compares two renders of raw float32 samples: prints the largest absolute
// difference and how many samples differ in any bit. With bound 0 the
// renders must be identical bit for bit; otherwise every difference must be
// at most the bound. Exits 1 when they are not, or differ in length.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

bool readSamples(const char* path, std::vector<float>& samples)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) return false;
    const std::vector<char> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (bytes.size() % sizeof(float) != 0) return false;
    samples.resize(bytes.size() / sizeof(float));
    std::memcpy(samples.data(), bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fprintf(stderr, "usage: render_compare <reference> <other> <bound>\n");
        return 2;
    }
    std::vector<float> reference;
    std::vector<float> other;
    for (const auto& [path, samples] : {std::make_pair(argv[1], &reference), std::make_pair(argv[2], &other)}) {
        if (!readSamples(path, *samples)) {
            std::fprintf(stderr, "render_compare: cannot read float32 samples from %s\n", path);
            return 1;
        }
    }
    const double bound = std::strtod(argv[3], nullptr);
    if (reference.size() != other.size() || reference.empty()) {
        std::printf("lengths differ: %zu and %zu samples\n", reference.size(), other.size());
        return 1;
    }
    double largest = 0.0;
    size_t differing = 0;
    bool unordered = false;
    for (size_t i = 0; i < reference.size(); i++) {
        uint32_t a;
        uint32_t b;
        std::memcpy(&a, &reference[i], sizeof a);
        std::memcpy(&b, &other[i], sizeof b);
        if (a == b) continue;
        differing++;
        const double difference = std::fabs(static_cast<double>(reference[i]) - static_cast<double>(other[i]));
        if (std::isnan(difference)) unordered = true;
        else if (difference > largest) largest = difference;
    }
    std::printf("%zu samples: largest |difference| %.3g, %zu differ%s\n", reference.size(), largest, differing,
                unordered ? " (some are NaN on one side only)" : "");
    const bool within = bound == 0.0 ? differing == 0 : !unordered && largest <= bound;
    if (!within) {
        std::printf("beyond the bound: %s\n", bound == 0.0 ? "renders must be identical" : argv[3]);
        return 1;
    }
    return 0;
}
