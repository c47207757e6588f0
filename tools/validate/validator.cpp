/*
 * Runs three phases against a loaded plug-in, one after the other: random sessions, a crowd of
 * contexts, then create-and-delete cycles. Every context is wrapped in a CheckedContext, and all
 * of them share the bound and one Findings, whose figures come back at the end. Random choices
 * come from a stream derived from the seed and a session number, so adding, removing or reordering
 * a draw changes everything that follows it in that stream.
 */
#include "validator.h"

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "checked_context.h"
#include "host_values.h"
#include "random_source.h"

namespace {

// Each session draws from its own stream, so any session can be replayed
// from the seed and its number alone.
uint64_t sessionSeed(uint64_t seed, long session)
{
    // Session 0 gets the factor 1. The crowd passes -1, which makes the product 0, and the cycles
    // pass -2, which wraps to the largest 64-bit factor. The multiplier is odd, so under one seed
    // different numbers give different states.
    RandomSource mix(seed ^ (0x5851f42d4c957f2dull * static_cast<uint64_t>(session + 1)));
    return mix.next();
}

// Gives the prefix that locates a finding, such as "seed 1 session 12", to which a session adds "
// step 3".
std::string place(uint64_t seed, const char* phase, long number)
{
    return "seed " + std::to_string(seed) + " " + phase + " " + std::to_string(number);
}

// The things a host does to a context between its creation and its deletion.
enum class Step { Process, Notes, Parameter, Panic, Controller, AllNotesOff, Init, Queries, Replace, Misuse };

Step drawStep(RandomSource& random)
{
    static const struct {
        Step step;
        int weight;
    } weights[] = {{Step::Process, 40}, {Step::Notes, 16}, {Step::Parameter, 16}, {Step::Panic, 4},
                   {Step::Controller, 5}, {Step::AllNotesOff, 5}, {Step::Init, 5},   {Step::Queries, 3},
                   {Step::Replace, 3},    {Step::Misuse, 3}};
    int total = 0;
    for (const auto& entry : weights) total += entry.weight;
    // The weights add up to 100, so the roll is 0..99. A roll of 58 passes Process (58 - 40 = 18)
    // and Notes (18 - 16 = 2); 2 is below 16, so the step is Parameter.
    int roll = random.intBetween(0, total - 1);
    for (const auto& entry : weights) {
        if (roll < entry.weight) return entry.step;
        roll -= entry.weight;
    }
    // Not reached, because the roll is below the sum of the weights.
    return Step::Process;
}

// Mostly a few events between blocks; now and then a storm of thousands.
int noteEvents(RandomSource& random)
{
    return random.chance(0.1) ? random.intBetween(1000, 5000) : random.intBetween(1, 12);
}

}  // namespace

// Keeps references to api and options, so both must outlive the validator.
Validator::Validator(const ZelvoPluginApi& api, const ValidatorOptions& options, FILE* out)
    : bound(deriveGainBound()), api(api), options(options), findings(out, options.reported)
{
}

// The result refers to a member, so it is valid only as long as the validator.
const Findings& Validator::run()
{
    for (long i = 0; i < options.iterations; i++) session(i);
    crowd();
    cycles();
    return findings;
}

void Validator::session(long iteration)
{
    RandomSource random(sessionSeed(options.seed, iteration));
    const std::string where = place(options.seed, "session", iteration);
    // About one valid context in ten stays uninitialised until an Init step happens to reach it.
    auto makeContext = [&]() {
        auto context = std::make_unique<CheckedContext>(api, bound, findings, host_values::blockSize(random),
                                                        host_values::voices(random), where);
        // Now and then a host drives a context before initialising it.
        if (context->valid() && random.chance(0.9)) context->init(host_values::sampleRate(random));
        return context;
    };

    std::vector<std::unique_ptr<CheckedContext>> contexts;
    const int alive = random.intBetween(1, 4);
    for (int i = 0; i < alive; i++) contexts.push_back(makeContext());

    const int steps = random.intBetween(8, 40);
    for (int s = 0; s < steps; s++) {
        // A reference to the slot, not to the context, so that Replace can swap the context in
        // place.
        std::unique_ptr<CheckedContext>& context = contexts[random.intBetween(0, alive - 1)];
        // A slot without a valid context uses up the step and is never refilled, as Replace is
        // drawn only after this test.
        if (!context->valid()) continue;
        context->where = where + " step " + std::to_string(s);
        switch (drawStep(random)) {
        case Step::Process: {
            const int frames = host_values::frames(random);
            const int channels = host_values::channels(random);
            context->process(random, frames, channels, random.chance(0.15), random.chance(0.2));
            break;
        }
        case Step::Notes:
            context->noteStorm(random, noteEvents(random));
            break;
        case Step::Parameter:
            for (int n = random.intBetween(1, 6); n > 0; n--) context->setParameter(random);
            break;
        case Step::Panic:
            context->pressPanic(random);
            break;
        case Step::Controller:
            context->controller(random);
            break;
        case Step::AllNotesOff:
            context->allNotesOff(random.chance(0.5));
            break;
        case Step::Init:
            context->init(host_values::sampleRate(random));
            break;
        case Step::Queries:
            context->checkQueries();
            break;
        case Step::Replace:
            // Deletes the old context first; assignment alone would create the new one while the
            // old one was still alive.
            context.reset();
            context = makeContext();
            break;
        case Step::Misuse:
            if (random.chance(0.5)) {
                // The remainder folds 0..8192 frames into 0..511.
                context->processWithNullBuffer(random, host_values::frames(random) % 512,
                                               host_values::channels(random));
            } else {
                context->processNegative(random);
            }
            break;
        }
    }
}

void Validator::crowd()
{
    // Sessions count from 0, so -1 is a stream that none of them uses.
    RandomSource random(sessionSeed(options.seed, -1));
    std::vector<std::unique_ptr<CheckedContext>> contexts;
    // All contexts are created before the first is initialised, which makes them alive together.
    for (long i = 0; i < options.crowd; i++) {
        const std::string where = place(options.seed, "crowd context", i);
        contexts.push_back(std::make_unique<CheckedContext>(api, bound, findings, random.intBetween(64, 1024),
                                                            random.intBetween(1, 8), where));
    }
    for (auto& context : contexts) {
        if (!context->valid()) continue;
        context->init(48000);
        context->noteStorm(random, random.intBetween(1, 4));
    }
    // Contexts take turns, so each one's second block comes after blocks of the others. A block
    // may be longer than the size its context was created with.
    for (int round = 0; round < 2; round++) {
        for (auto& context : contexts) {
            if (context->valid()) context->process(random, random.intBetween(0, 1024), 2, false, false);
        }
    }
    // Deleted in an order unrelated to their creation.
    while (!contexts.empty()) {
        const size_t victim = static_cast<size_t>(random.intBetween(0, static_cast<int>(contexts.size()) - 1));
        contexts.erase(contexts.begin() + static_cast<long>(victim));
    }
}

void Validator::cycles()
{
    RandomSource random(sessionSeed(options.seed, -2));
    for (long i = 0; i < options.cycles; i++) {
        // Lives on the stack, so it is deleted at the end of each pass, the early continue
        // included, and no two cycles overlap.
        CheckedContext context(api, bound, findings, random.intBetween(1, 1024), random.intBetween(1, 8),
                               place(options.seed, "cycle", i));
        if (!context.valid()) continue;
        context.init(random.chance(0.5) ? 48000 : 44100);
        context.noteStorm(random, 2);
        context.process(random, random.intBetween(1, 512), random.intBetween(1, 8), false, false);
    }
}
