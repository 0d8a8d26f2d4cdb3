// Captures what the tool writes through its report output while a test calls tool functions
// directly: the report goes into a temporary report file, as with a report file chosen on the
// options screen.
#pragma once

#include <string>

namespace treescan::testing {

class ReportCapture {
  public:
    ReportCapture();  // sets printToFile and fileHandle
    ~ReportCapture(); // closes the file, restores printToFile and fileHandle
    ReportCapture(const ReportCapture&) = delete;
    ReportCapture& operator=(const ReportCapture&) = delete;

    // The report so far, as the file holds it (CR LF line ends).
    std::string Raw() const;
    // The report so far with CR LF turned back into "\n".
    std::string Text() const;

  private:
    void* file_;
    unsigned char savedPrintToFile_;
    void* savedHandle_;
};

} // namespace treescan::testing
