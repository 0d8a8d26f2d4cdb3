// Load rate of the snapshot loader and the rates of the SDK's listing and reading over the
// loaded directory, on a generated tree: O=Bench, ten units of ten units each, users below.
// Run by hand: build with -DTREESCAN_BENCH=ON -DCMAKE_BUILD_TYPE=Release, run treescan_bench.
#include "client/ops/directory_choice.h"
#include "client/ops/state/client_state.h"
#include "client/snapshot/snapshot_loader.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

using treescan::client::SnapshotModel;

constexpr int kUnits = 10; // units below O=Bench, and units below each of them

// The snapshot text together with the names needed to ask for its objects again. The names are
// written leaf first with dots, as CN=User000000.OU=Team0.OU=Unit0.O=Bench, and are collected
// while the text is written so that the two agree.
struct GeneratedTree {
    std::string text;
    std::vector<std::string> containers; // full names, O=Bench first
    std::vector<std::string> users;      // full names
};

// One user at the indentation of a team's children.
void AppendUser(GeneratedTree& tree, const std::string& parent, int number) {
    // The parent's name is not part of this text: the user belongs to the team whose children list
    // was opened last, by indentation alone. User 12345 becomes CN=User012345 with the numbers 555
    // 2345 and 555 9345. The entry holds eleven values in nine attributes.
    char user[1024];
    std::snprintf(user, sizeof user,
                  "              - name: CN=User%06d\n"
                  "                class: [User, Organizational Person, Person, Top]\n"
                  "                modified: 1995-03-01T08:15:00Z\n"
                  "                attributes:\n"
                  "                  Surname: Surname%06d\n"
                  "                  Given Name: Given\n"
                  "                  Title: [Engineer, Member of staff]\n"
                  "                  Telephone Number: [\"555 %04d\", \"555 9%03d\"]\n"
                  "                  EMail Address: {type: 0, address: user%06d@bench.example}\n"
                  "                  Login Grace Limit: 6\n"
                  "                  Last Login Time: 1995-02-14T16:40:00Z\n"
                  "                  Network Address: {type: 0, hex: \"00 00 10 01 00 1B 21 3A "
                  "4C 5D 40 03\"}\n"
                  "                  Security Equals: CN=Admin.O=Bench\n",
                  number, number, number % 10000, number % 1000, number);
    tree.text += user;
    // Large enough for any int, since only the number varies here; the parent, whose length is not
    // bounded, is appended as a string.
    char rdn[32];
    std::snprintf(rdn, sizeof rdn, "CN=User%06d.", number);
    std::string name = rdn;
    name += parent;
    tree.users.push_back(std::move(name));
}

// A tree of `objects` objects: O=Bench with an administrator, ten units of ten teams each,
// and the users spread evenly over the teams.
GeneratedTree Generate(int objects) {
    GeneratedTree tree;
    // The children list stays open at the end of this text, and the units appended below continue
    // it at the same indentation. The administrator is left out of the users list, so the read
    // benchmarks do not ask for it.
    tree.text = "tree: BENCH\n"
                "objects:\n"
                "  - name: O=Bench\n"
                "    class: [Organization, Top]\n"
                "    children:\n"
                "      - {name: CN=Admin, class: [User], attributes: {Surname: Admin}}\n";
    tree.containers.push_back("O=Bench");
    const int teams = kUnits * kUnits;
    // The 2 stands for O=Bench and its administrator. Of 10,000 objects, 10 units and 100 teams
    // then leave 9,888 users. The total comes out right only for 112 objects or more.
    const int users = objects - 2 - kUnits - teams;
    int number = 0;
    for (int unit = 0; unit < kUnits; ++unit) {
        std::string unitName = "OU=Unit" + std::to_string(unit) + ".O=Bench";
        tree.containers.push_back(unitName);
        // Text is appended in the order of the tree, parent before children, because each children
        // line takes in the deeper lines that follow it.
        tree.text += "      - name: OU=Unit" + std::to_string(unit) +
                     "\n        class: [Organizational Unit, Top]\n        children:\n";
        for (int team = 0; team < kUnits; ++team) {
            std::string teamName = "OU=Team" + std::to_string(team) + "." + unitName;
            tree.containers.push_back(teamName);
            tree.text += "          - name: OU=Team" + std::to_string(team) +
                         "\n            class: [Organizational Unit, Top]\n"
                         "            children:\n";
            // The remainder goes one by one to the first teams, counted across units. For 9,888
            // users each team gets 98, and the 88 left over give teams 0 to 87 a 99th: 88 * 99 +
            // 12 * 98 = 9,888.
            int share = users / teams + (unit * kUnits + team < users % teams ? 1 : 0);
            for (int i = 0; i < share; ++i)
                AppendUser(tree, teamName, number++);
        }
    }
    return tree;
}

// Both trees are built on the first call, whichever size is asked for, and kept until the program
// ends, so the references stay valid. The benchmarks call this before their timed loops, which
// keeps the generation out of the rates. A size other than 10000 gives the large tree.
const GeneratedTree& TreeOf(int objects) {
    static GeneratedTree small = Generate(10000);
    static GeneratedTree large = Generate(100000);
    return objects == 10000 ? small : large;
}

void LoadSnapshotRate(benchmark::State& state) {
    const GeneratedTree& tree = TreeOf(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // A new model for each iteration, so that each load starts from nothing; destroying the
        // model is part of the measured time.
        SnapshotModel directory;
        std::string error;
        if (!treescan::client::LoadSnapshot(tree.text, "bench", directory, error)) {
            state.SkipWithError(error.c_str());
            return;
        }
        benchmark::DoNotOptimize(directory.objects.data());
    }
    // Bytes of snapshot text over all iterations, which gives the rate in bytes a second beside
    // the time of one load.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tree.text.size()));
    state.counters["objects"] = static_cast<double>(state.range(0));
    state.counters["MB"] = static_cast<double>(tree.text.size()) / 1e6;
}
BENCHMARK(LoadSnapshotRate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Starts the client over the tree and gives a context, or 0 after reporting the error.
DSContextHandle StartWithContext(benchmark::State& state, const GeneratedTree& tree) {
    // The client is started first, since the context is made for the directory it serves. Callers
    // test for 0 and stop.
    if (treescan::client::StartClient(tree.text, "bench") != 0) {
        state.SkipWithError("the client did not start");
        return 0;
    }
    return DSCreateContext();
}

// Lists the children of each of the 111 containers: O=Bench, 10 units and 100 teams. Users are
// leaves and are not listed. The rate is in objects taken out of the buffers, not in calls.
void ListObjectsRate(benchmark::State& state) {
    const GeneratedTree& tree = TreeOf(static_cast<int>(state.range(0)));
    DSContextHandle context = StartWithContext(state, tree);
    Buf_T* buffer = nullptr;
    if (context == 0 || DSAllocBuf(DEFAULT_MESSAGE_LEN, &buffer) != 0)
        return state.SkipWithError("no context or buffer");
    int64_t listed = 0;
    char name[MAX_DN_BYTES];
    for (auto _ : state) {
        for (const std::string& container : tree.containers) {
            int32_t iteration = NO_MORE_ITERATIONS;
            // NO_MORE_ITERATIONS both starts a listing and marks its end, so the test has to come
            // after the call. A listing too large for one buffer comes in parts, and iteration
            // carries the place between them.
            do {
                if (DSList(context, container.c_str(), &iteration, buffer) != 0)
                    return state.SkipWithError("DSList failed");
                uint32_t count = 0;
                DSGetObjectCount(context, buffer, &count);
                for (uint32_t i = 0; i < count; ++i) {
                    uint32_t attrCount = 0;
                    Object_Info_T info;
                    // No index is passed: each call takes the next object from the buffer, so the
                    // loop must make exactly count calls.
                    if (DSGetObjectName(context, buffer, name, &attrCount, &info) != 0)
                        return state.SkipWithError("DSGetObjectName failed");
                    ++listed;
                }
            } while (iteration != NO_MORE_ITERATIONS);
        }
    }
    DSFreeBuf(buffer);
    DSFreeContext(context);
    state.SetItemsProcessed(listed);
}
BENCHMARK(ListObjectsRate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Takes every value out of a read result, each measured and laid out as a caller does; the
// number taken, or -1 after reporting the failure.
int64_t TakeValues(benchmark::State& state, DSContextHandle context, Buf_T* buffer) {
    // The buffer is read strictly in order: the count of attributes, then for each one its name
    // followed by all its values. Skipping a value would leave the next call at the wrong place.
    char attrName[MAX_DN_BYTES];
    // Static so that its memory is kept between calls: once it has grown to the largest value,
    // resize no longer allocates and the rate is that of the reads. Calls from several threads
    // would share it.
    static std::vector<unsigned char> value;
    int64_t taken = 0;
    uint32_t attrCount = 0;
    DSGetAttrCount(context, buffer, &attrCount);
    for (uint32_t a = 0; a < attrCount; ++a) {
        uint32_t valueCount = 0;
        uint32_t syntax = 0;
        if (DSGetAttrName(context, buffer, attrName, &valueCount, &syntax) != 0) {
            state.SkipWithError("DSGetAttrName failed");
            return -1;
        }
        for (uint32_t v = 0; v < valueCount; ++v) {
            uint32_t size = 0;
            // Measures the value that the next DSGetAttrVal takes, so the two calls have to stay
            // in this order.
            if (DSComputeAttrValSize(context, buffer, syntax, &size) != 0) {
                state.SkipWithError("DSComputeAttrValSize failed");
                return -1;
            }
            value.resize(size);
            if (DSGetAttrVal(context, buffer, syntax, value.data()) != 0) {
                state.SkipWithError("DSGetAttrVal failed");
                return -1;
            }
            ++taken;
        }
    }
    return taken;
}

void ReadValuesRate(benchmark::State& state) {
    const GeneratedTree& tree = TreeOf(static_cast<int>(state.range(0)));
    DSContextHandle context = StartWithContext(state, tree);
    Buf_T* buffer = nullptr;
    if (context == 0 || DSAllocBuf(DEFAULT_MESSAGE_LEN, &buffer) != 0)
        return state.SkipWithError("no context or buffer");
    int64_t values = 0;
    for (auto _ : state) {
        for (const std::string& user : tree.users) {
            int32_t iteration = NO_MORE_ITERATIONS;
            do {
                // The 1 with no request buffer asks for all attributes; ReadNamedRate passes 0 and
                // a buffer that names one.
                if (DSRead(context, user.c_str(), DS_ATTRIBUTE_VALUES, 1, nullptr, &iteration,
                           buffer) != 0)
                    return state.SkipWithError("DSRead failed");
                int64_t taken = TakeValues(state, context, buffer);
                // TakeValues has already reported the failure, so nothing is added here.
                if (taken < 0)
                    return;
                values += taken;
            } while (iteration != NO_MORE_ITERATIONS);
        }
    }
    DSFreeBuf(buffer);
    DSFreeContext(context);
    state.SetItemsProcessed(values);
}
BENCHMARK(ReadValuesRate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// Reads as a report does: one attribute a read, each name of a list put in a request of its
// own, for every user; most of the names are of attributes a user does not hold.
void ReadNamedRate(benchmark::State& state) {
    // Nine of these seventeen names are attributes that AppendUser writes; the other eight are not
    // in its text.
    static const char* const kNames[] = {
        "Description",      "EMail Address",   "Facsimile Telephone Number",
        "Full Name",        "Given Name",      "Group Membership",
        "Home Directory",   "Last Login Time", "Login Grace Limit",
        "Login Script",     "Network Address", "Postal Address",
        "Security Equals",  "See Also",        "Surname",
        "Telephone Number", "Title",
    };
    const GeneratedTree& tree = TreeOf(static_cast<int>(state.range(0)));
    DSContextHandle context = StartWithContext(state, tree);
    Buf_T* request = nullptr;
    Buf_T* buffer = nullptr;
    if (context == 0 || DSAllocBuf(DEFAULT_MESSAGE_LEN, &request) != 0 ||
        DSAllocBuf(DEFAULT_MESSAGE_LEN, &buffer) != 0)
        return state.SkipWithError("no context or buffers");
    int64_t reads = 0;
    for (auto _ : state) {
        for (const std::string& user : tree.users) {
            for (const char* name : kNames) {
                // The request is started afresh for each name; without that, names would add up in
                // it.
                if (DSInitBuf(context, DSV_READ, request) != 0 ||
                    DSPutAttrName(context, request, name) != 0)
                    return state.SkipWithError("the request was not made");
                int32_t iteration = NO_MORE_ITERATIONS;
                do {
                    DSCCODE code = DSRead(context, user.c_str(), DS_ATTRIBUTE_VALUES, 0, request,
                                          &iteration, buffer);
                    // Counted before the code is looked at, because a read that finds no attribute
                    // is work too. With 9,888 users and one buffer a read, an iteration makes
                    // 9,888 * 17 = 168,096 reads.
                    ++reads;
                    // An expected answer: it ends this name's reads and the loop goes on with the
                    // next name.
                    if (code == ERR_NO_SUCH_ATTRIBUTE)
                        break;
                    if (code != 0)
                        return state.SkipWithError("DSRead failed");
                    if (TakeValues(state, context, buffer) < 0)
                        return;
                } while (iteration != NO_MORE_ITERATIONS);
            }
        }
    }
    DSFreeBuf(request);
    DSFreeBuf(buffer);
    DSFreeContext(context);
    state.SetItemsProcessed(reads);
}
BENCHMARK(ReadNamedRate)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

// Defines the program's main, which also runs the benchmarks registered in other files linked with
// it.
BENCHMARK_MAIN();
