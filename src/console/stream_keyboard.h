// Keys from a stream of bytes (standard input that is not a terminal, or the in-memory screen's
// keys): one byte is one key, and a line feed (or CR LF) right after a key goes with the key, so
// "5\nname\nC" and "5name\nC" both choose option 5, name the file and continue. Lines end with
// LF or CR LF. The console echoes what it takes.
#pragma once

#include "console/keyboard.h"

#include <memory>
#include <string>

namespace treescan::console {

class StreamKeyboard final : public Keyboard {
  public:
    explicit StreamKeyboard(std::unique_ptr<KeySource> source) : source_(std::move(source)) {}

    bool KeyWaiting(Screen& screen) override;
    int GetKeyEcho(Screen& screen) override;
    bool ReadLine(std::span<char> buffer, Screen& screen) override;

  private:
    int Take();
    void PutBack(int byte);
    // Takes the line end that follows the last key, if one does.
    void DropLineEndAfterKey();

    std::unique_ptr<KeySource> source_;
    std::string putBack_; // bytes looked at and given back, the next one last
    bool afterKey_ = false;
};

} // namespace treescan::console
