// Rates of the schema lookups the tool makes for every attribute line and every object, over a
// snapshot with the base schema: one attribute definition read by name and taken out, as the
// tool looks up a syntax, and a class read expanded with every item taken out one by one.
// Run by hand: build with -DTREESCAN_BENCH=ON -DCMAKE_BUILD_TYPE=Release, run treescan_bench.
#include "client/ops/directory_choice.h"
#include "client/ops/state/client_state.h"

#include <benchmark/benchmark.h>

#include <array>

namespace {

constexpr const char* kTree = "objects:\n"
                              "  - name: O=Bench\n"
                              "    class: [Organization, Top]\n";

// Attributes a user's report shows, as the tool names them.
constexpr std::array<const char*, 8> kAttributes = {
    "Surname",           "Given Name",      "Title",           "Telephone Number",
    "Login Grace Limit", "Last Login Time", "Network Address", "Security Equals"};

// Starts the client over the tree and gives a context and two buffers, or false after
// reporting the error.
bool Start(benchmark::State& state, DSContextHandle& context, Buf_T*& in, Buf_T*& out) {
    if (treescan::client::StartClient(kTree, "bench") != 0) {
        state.SkipWithError("the client did not start");
        return false;
    }
    context = DSCreateContext();
    if (DSAllocBuf(DEFAULT_MESSAGE_LEN, &in) != 0 || DSAllocBuf(DEFAULT_MESSAGE_LEN, &out) != 0) {
        state.SkipWithError("no buffers");
        return false;
    }
    return true;
}

void AttributeDefinitionRate(benchmark::State& state) {
    DSContextHandle context = 0;
    Buf_T* in = nullptr;
    Buf_T* out = nullptr;
    if (!Start(state, context, in, out))
        return;
    int64_t lookups = 0;
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    Attr_Info_T info{};
    for (auto _ : state) {
        for (const char* attribute : kAttributes) {
            int32_t iteration = NO_MORE_ITERATIONS;
            uint32_t count = 0;
            if (DSInitBuf(context, DSV_READ_ATTR_DEF, in) != 0 ||
                DSPutAttrName(context, in, attribute) != 0 ||
                DSReadAttrDef(context, DS_ATTR_DEFS, 0, in, &iteration, out) != 0 ||
                DSGetAttrCount(context, out, &count) != 0 || count != 1 ||
                DSGetAttrDef(context, out, name, &info) != 0)
                return state.SkipWithError("the definition was not read");
            ++lookups;
        }
    }
    benchmark::DoNotOptimize(info);
    DSFreeBuf(in);
    DSFreeBuf(out);
    DSFreeContext(context);
    state.SetItemsProcessed(lookups);
    constexpr int kCallsPerLookup = 5;
    state.counters["ns per call"] =
        benchmark::Counter(static_cast<double>(lookups * kCallsPerLookup),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(AttributeDefinitionRate);

void ExpandedClassRate(benchmark::State& state) {
    DSContextHandle context = 0;
    Buf_T* in = nullptr;
    Buf_T* out = nullptr;
    if (!Start(state, context, in, out))
        return;
    int64_t items = 0;
    char name[MAX_SCHEMA_NAME_CHARS + 1];
    Class_Info_T info{};
    for (auto _ : state) {
        int32_t iteration = NO_MORE_ITERATIONS;
        uint32_t classes = 0;
        // As the tool puts a class name in: a read request with the name in it.
        if (DSInitBuf(context, DSV_READ, in) != 0 || DSPutAttrName(context, in, "User") != 0 ||
            DSReadClassDef(context, DS_EXPANDED_CLASS_DEFS, 0, in, &iteration, out) != 0 ||
            DSGetClassDefCount(context, out, &classes) != 0 || classes != 1 ||
            DSGetClassDef(context, out, name, &info) != 0)
            return state.SkipWithError("the class was not read");
        for (int list = 0; list < 5; ++list) {
            uint32_t count = 0;
            if (DSGetClassItemCount(context, out, &count) != 0)
                return state.SkipWithError("the item count was not read");
            for (uint32_t i = 0; i < count; ++i, ++items) {
                if (DSGetClassItem(context, out, name) != 0)
                    return state.SkipWithError("an item was not read");
            }
        }
    }
    DSFreeBuf(in);
    DSFreeBuf(out);
    DSFreeContext(context);
    state.SetItemsProcessed(items);
}
BENCHMARK(ExpandedClassRate);

} // namespace
