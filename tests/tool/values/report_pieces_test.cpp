// Report text of several varprint calls put together by hand: written at once, each piece cut
// where varprint would cut its text.
#include "support/tool/report_capture.h"
#include "tool/report/report_output.h"
#include "tool/report/run_settings.h"
#include "tool/values/report_pieces.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace treescan::testing {
namespace {

class ReportPiecesTest : public ::testing::Test {
  protected:
    void SetUp() override { ResetRunSettings(); }
    void TearDown() override { ResetRunSettings(); }

    // The report of the texts through pieces in a buffer of capacity bytes, and through one
    // varprint each.
    static void ExpectSameReport(const std::vector<std::string>& texts, size_t capacity) {
        std::string byPieces;
        {
            ReportCapture report;
            std::vector<char> buffer(capacity);
            Report_Pieces_T pieces;
            StartReportPieces(&pieces, buffer.data(), buffer.size());
            for (size_t i = 0; i < texts.size(); ++i) {
                if (i > 0)
                    NextReportPiece(&pieces);
                AppendValueChars(&pieces.text, texts[i]);
            }
            WriteReportPieces(&pieces);
            byPieces = report.Raw();
        }
        ReportCapture report;
        for (const std::string& text : texts)
            varprint("%s", text.c_str());
        EXPECT_EQ(byPieces, report.Raw()) << capacity;
    }
};

TEST_F(ReportPiecesTest, EachPieceIsCutAsItsVarprintWould) {
    // The exact fit, one over, and pieces on both sides of a cut one.
    std::vector<std::string> texts = {"\nfirst", std::string(1023, 'a'), std::string(1024, 'b'),
                                      "\n" + std::string(2000, 'c'), "\nlast"};
    ExpectSameReport(texts, 8 * VARPRINT_BUFFER_BYTES);
}

TEST_F(ReportPiecesTest, ABufferTooShortForTheNextPieceIsWrittenFirst) {
    std::vector<std::string> texts = {std::string(1000, 'a'), "\n" + std::string(1500, 'b'),
                                      std::string(1, 'c'), std::string(1023, 'd')};
    for (size_t capacity : {VARPRINT_BUFFER_BYTES, VARPRINT_BUFFER_BYTES + 1,
                            2 * VARPRINT_BUFFER_BYTES - 1, 2 * VARPRINT_BUFFER_BYTES})
        ExpectSameReport(texts, capacity);
}

TEST_F(ReportPiecesTest, NothingHeldWritesNothing) {
    ReportCapture report;
    char buffer[VARPRINT_BUFFER_BYTES];
    Report_Pieces_T pieces;
    StartReportPieces(&pieces, buffer, sizeof buffer);
    WriteReportPieces(&pieces);
    NextReportPiece(&pieces);
    AppendValueChars(&pieces.text, "\nafter");
    WriteReportPieces(&pieces);
    EXPECT_EQ(report.Raw(), "\r\nafter");
}

} // namespace
} // namespace treescan::testing
