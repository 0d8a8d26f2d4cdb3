// Client initialisation (the directory DS_DIRECTORY names, chosen in directory_choice.h), the
// locale conventions and the Unicode tables.
#include "client/ops/directory_choice.h"
#include "client/ops/op_call.h"
#include "client/ops/op_guard.h"

#include "platform/client_sdk.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

using namespace treescan::client;

namespace {

// The one locale the client knows: United States, code page 437.
constexpr int kCountryId = 1;
constexpr int kCodePage = 437;
char kLocaleName[] = "C";

constexpr Llconv kConventions = {
    .decimal_point = ".",
    .thousands_sep = ",",
    .grouping = "\3",
    .int_curr_symbol = "USD ",
    .currency_symbol = "$",
    .mon_decimal_point = ".",
    .mon_thousands_sep = ",",
    .mon_grouping = "\3",
    .positive_sign = "",
    .negative_sign = "-",
    .int_frac_digits = 2,
    .frac_digits = 2,
    .p_cs_precedes = 1,
    .p_sep_by_space = 0,
    .n_cs_precedes = 1,
    .n_sep_by_space = 0,
    .p_sign_posn = 1,
    .n_sign_posn = 1,
    .code_page = kCodePage,
    .country_id = kCountryId,
    .data_list_separator = ",",
    .date_separator = "/",
    .time_separator = ":",
    .time_format = 0, // 12-hour clock
    .date_format = 0, // month, day, year
    .reserved = {},
};

// NetCallsInit's work; its guard handles what this throws.
DSCCODE StartFromEnvironment(void* reserved1, void* reserved2) {
    if (reserved1 != nullptr || reserved2 != nullptr)
        return INVALID_PARAMETER;
    DSCCODE ccode = StartChosenDirectory(std::getenv("DS_DIRECTORY"));
    if (ccode != 0)
        return ccode;
    // Faults of the snapshot just loaded may make the initialisation itself fail.
    if (DSCCODE code = OpCall("NetCallsInit").Check())
        return code;
    return 0;
}

// An exception while starting: one line on standard error, as for a snapshot that cannot be
// read, and the client left not started.
DSCCODE FailStart(const BoundaryFailure& failure) noexcept {
    const char* path = std::getenv("DS_DIRECTORY");
    std::string_view source = path == nullptr || *path == '\0' ? kSampleSourceName : path;
    if (failure.code == ERR_NOT_ENOUGH_MEMORY)
        std::fprintf(stderr, "%.*s: out of memory\n", static_cast<int>(source.size()),
                     source.data());
    else
        std::fprintf(stderr, "%.*s: internal error: %s\n", static_cast<int>(source.size()),
                     source.data(), failure.what);
    // Starting afresh needs a little memory again; should even that fail, the old state stays,
    // marked not started.
    Guarded([]() -> DSCCODE {
        State() = ClientState{};
        return 0;
    });
    State().started = false;
    return failure.code;
}

} // namespace

DSCCODE NetCallsInit(void* reserved1, void* reserved2) {
    return Guarded([&] { return StartFromEnvironment(reserved1, reserved2); }, FailStart);
}

char* NetLsetlocale(int /*category*/, const char* locale) {
    return GuardedOr<char*>(nullptr, [&]() -> char* {
        if (OpCall("NetLsetlocale").Check())
            return nullptr;
        // The workstation's own settings (""), the "C" locale and a query (null) all give the one
        // locale there is; any other name is not available.
        if (locale != nullptr && *locale != '\0' && std::strcmp(locale, kLocaleName) != 0)
            return nullptr;
        return kLocaleName;
    });
}

Llconv* NetLlocaleconv(Llconv* conventions) {
    return GuardedOr<Llconv*>(nullptr, [&]() -> Llconv* {
        if (OpCall("NetLlocaleconv").Check() || conventions == nullptr)
            return nullptr;
        *conventions = kConventions;
        return conventions;
    });
}

DSCCODE NetInitUnicodeTables(int countryCode, int codePage) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("NetInitUnicodeTables").Check())
            return code;
        if (countryCode != kCountryId || codePage != kCodePage)
            return ERR_UNICODE_FILE_NOT_FOUND;
        if (State().unicodeLoaded)
            return ERR_UNICODE_ALREADY_LOADED;
        State().unicodeLoaded = true;
        return 0;
    });
}

DSCCODE NetFreeUnicodeTables(void) {
    return Guarded([&]() -> DSCCODE {
        if (DSCCODE code = OpCall("NetFreeUnicodeTables").Check())
            return code;
        State().unicodeLoaded = false;
        return 0;
    });
}
