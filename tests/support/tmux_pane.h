// A terminal for tests: a pane of 80x25 on a private tmux server, running a command. Keys are
// sent to it, what it shows is read back, and its terminal device can be looked at.
#pragma once

#include <functional>
#include <string>

namespace treescan::testing {

class TmuxPane {
  public:
    // True when tmux is installed.
    static bool Available();

    // Starts command (a shell command line) in a new pane.
    explicit TmuxPane(const std::string& command);
    ~TmuxPane();
    TmuxPane(const TmuxPane&) = delete;
    TmuxPane& operator=(const TmuxPane&) = delete;

    // Sends keys, in the words of tmux send-keys ("C-z", "Enter", "abc").
    void Keys(const std::string& keys);
    // What the pane shows: its rows, each ended by "\n".
    std::string Shown();
    // Waits until what the pane shows passes the check (at most 20 s).
    bool WaitUntil(const std::function<bool(const std::string& shown)>& check);
    // Waits until the pane shows text.
    bool WaitFor(const std::string& text);
    // A tmux format on the pane, such as "#{pane_tty}" or "#{cursor_x},#{cursor_y}".
    std::string Format(const std::string& format);

  private:
    // Runs a tmux command on the private server; returns its standard output.
    std::string Tmux(const std::string& arguments);

    std::string socket_;
};

} // namespace treescan::testing
