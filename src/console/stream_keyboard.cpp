/*
 * Turns a KeySource into keys and lines, echoing to the screen given. Reads go through Take, which
 * serves bytes given back before it asks the source. A key read sets afterKey_, and the next
 * operation uses that to drop one line end behind the key.
 */
#include "console/stream_keyboard.h"

#include "platform/console.h"

namespace treescan::console {

namespace {

bool Echoed(int key) {
    return key >= 0x20 && key != 0x7F;
}

} // namespace

int StreamKeyboard::Take() {
    if (putBack_.empty())
        return source_->Next();
    auto byte = static_cast<unsigned char>(putBack_.back());
    putBack_.pop_back();
    return byte;
}

void StreamKeyboard::PutBack(int byte) {
    // The end is not stored; a later Take asks the source again, so the source must go on
    // reporting it.
    if (byte != CONSOLE_END_OF_INPUT)
        putBack_ += static_cast<char>(byte);
}

void StreamKeyboard::DropLineEndAfterKey() {
    if (!afterKey_)
        return;
    afterKey_ = false;
    int first = Take();
    if (first == '\n')
        return;
    if (first == '\r') {
        int second = Take();
        if (second == '\n')
            return;
        // Bytes go back in reverse, since Take reads from the back: for CR then "x", "x" is
        // returned first and CR second, so CR comes out first again.
        PutBack(second);
    }
    PutBack(first);
}

bool StreamKeyboard::KeyWaiting(Screen&) {
    if (!putBack_.empty())
        return true;
    if (!source_->Ready())
        return false;
    if (!afterKey_)
        return true;
    // The byte that is ready may be only the line end belonging to the last key, so it is dropped
    // and the question asked again.
    DropLineEndAfterKey();
    return !putBack_.empty() || source_->Ready();
}

int StreamKeyboard::GetKeyEcho(Screen& screen) {
    DropLineEndAfterKey();
    int key = Take();
    if (key == CONSOLE_END_OF_INPUT)
        return key;
    afterKey_ = true;
    if (Echoed(key)) {
        char shown = static_cast<char>(key);
        screen.Write(std::string_view(&shown, 1));
    }
    return key;
}

bool StreamKeyboard::ReadLine(std::span<char> buffer, Screen& screen) {
    DropLineEndAfterKey();
    size_t kept = 0;
    bool any = false;
    bool ended = false;
    for (;;) {
        int byte = Take();
        if (byte == CONSOLE_END_OF_INPUT)
            break;
        any = true;
        if (byte == '\n') {
            ended = true;
            break;
        }
        // A CR without LF behind it is an ordinary character: "a\rb\n" gives the line "a\rb".
        if (byte == '\r') {
            int next = Take();
            if (next == '\n') {
                ended = true;
                break;
            }
            PutBack(next);
        }
        // One place stays free for the terminator: a buffer of 5 keeps 4 characters. Reading goes
        // on past that, so the rest of the line is not taken for the next one.
        if (kept + 1 < buffer.size())
            buffer[kept++] = static_cast<char>(byte);
    }
    if (!buffer.empty())
        buffer[kept] = '\0';
    screen.Write(std::string_view(buffer.data(), kept));
    if (ended)
        screen.Write("\n");
    // An empty line still gives true, because its line feed was read.
    return any;
}

} // namespace treescan::console
