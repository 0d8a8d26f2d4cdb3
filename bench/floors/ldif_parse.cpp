// Parses an LDIF file with libldap's own LDIF routines (records, unfolded lines, values with
// base64 decoded) and drops what it reads: the least an LDIF report pays for its input. Prints
// the numbers of records and lines; exits 1 when the file cannot be read or a line does not
// parse.
#include <cstdio> // before ldif.h, which uses FILE
#include <memory>

#include <ldap.h>
#include <ldif.h>

namespace {

struct LdifCloser {
    void operator()(LDIFFP* file) const { ldif_close(file); }
};

// The record buffer, which ldif_read_record grows and reuses from record to record.
struct RecordBuffer {
    char* bytes = nullptr;
    int capacity = 0;
    RecordBuffer() = default;
    RecordBuffer(const RecordBuffer&) = delete;
    RecordBuffer& operator=(const RecordBuffer&) = delete;
    ~RecordBuffer() { ber_memfree(bytes); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: ldif_parse_floor FILE\n");
        return 2;
    }
    std::unique_ptr<LDIFFP, LdifCloser> file(ldif_open(argv[1], "r"));
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    unsigned long line = 0;
    RecordBuffer record;
    long records = 0;
    long lines = 0;
    for (;;) {
        const int read = ldif_read_record(file.get(), &line, &record.bytes, &record.capacity);
        if (read < 0) {
            std::fprintf(stderr, "%s:%lu: cannot read the record\n", argv[1], line);
            return 1;
        }
        if (read == 0)
            break;
        ++records;
        char* next = record.bytes;
        while (char* text = ldif_getline(&next)) {
            berval type{0, nullptr};
            berval value{0, nullptr};
            int allocated = 0;
            if (ldif_parse_line2(text, &type, &value, &allocated) != 0) {
                std::fprintf(stderr, "%s: record %ld: a line does not parse\n", argv[1], records);
                return 1;
            }
            if (allocated)
                ber_memfree(value.bv_val);
            ++lines;
        }
    }
    std::printf("%ld records, %ld lines\n", records, lines);
    return 0;
}
