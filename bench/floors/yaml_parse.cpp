// Parses a YAML file into libyaml's events and drops them: the least any snapshot report pays
// before it reads a single object. Prints the number of events; exits 1 on a parse error.
#include <yaml.h>

#include <cstdio>
#include <memory>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: yaml_parse_floor FILE\n");
        return 2;
    }
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(argv[1], "rb"));
    if (!file) {
        std::perror(argv[1]);
        return 1;
    }
    yaml_parser_t parser;
    yaml_parser_initialize(&parser);
    yaml_parser_set_input_file(&parser, file.get());
    long events = 0;
    bool ended = false;
    while (!ended) {
        yaml_event_t event;
        if (!yaml_parser_parse(&parser, &event)) {
            std::fprintf(stderr, "%s: %s\n", argv[1], parser.problem ? parser.problem : "error");
            yaml_parser_delete(&parser);
            return 1;
        }
        ended = event.type == YAML_STREAM_END_EVENT;
        yaml_event_delete(&event);
        ++events;
    }
    yaml_parser_delete(&parser);
    std::printf("%ld events\n", events);
    return 0;
}
