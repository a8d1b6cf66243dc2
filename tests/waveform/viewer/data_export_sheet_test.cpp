// The export sheet over waveform windows of files written by running decks: the
// names it offers and preselects, the file it writes for real, stepped and
// complex data, the overwrite question, and a write that fails.
#include "tests/waveform/viewer/waveform_window_fixture.h"

#include "platform/document_controller.h"
#include "waveform/data/raw_data_set.h"
#include "waveform/viewer/data_export_sheet.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace tarvex::test_support {
namespace {

// A divider of two equal resistors: every value is exact in single precision.
const std::string kDividerSweepDeck = "divider\nV1 in 0 0\nR1 in out 1k\nR2 out 0 1k\n.dc V1 0 2 1\n.end\n";
// With R2 at 1k the output is half the input, with 3k it is three quarters: at 2 V the two runs
// give 1 V and 1.5 V, again exact in binary.
const std::string kDividerSteppedDeck =
    "divider stepped\nV1 in 0 0\nR1 in out 1k\nR2 out 0 {r}\n.step param r list 1k 3k\n.dc V1 0 2 1\n.end\n";
// Two points, at 1 Hz and 2 Hz. There is no reactance, so V(in) is 1 (0 dB, 0 degrees) and V(out)
// is 0.5 with no imaginary part.
const std::string kDividerAcDeck = "divider ac\nV1 in 0 AC 1\nR1 in out 1k\nR2 out 0 1k\n.ac lin 2 1 2\n.end\n";

// Reads in binary mode, so that line ends and the degree byte are compared as they stand in the
// file. A file that cannot be opened gives an empty string.
std::string FileText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class DataExportSheetWindow : public WaveformWindowFixture {
protected:
    // Opens the sheet over the document's window; the sheet.
    DataExportTool* OpenSheet(WaveformDocument& document) {
        // The list is emptied at each opening, so it holds the codes of the latest sheet only.
        codes.clear();
        OpenDataExportTool(document.MainWindow(), document, [this](int code) { codes.push_back(code); });
        return document.MainWindow()->findChild<DataExportTool*>(QStringLiteral("dataExportSheet"));
    }
    // What the sheet reported on closing, in order: 1 after a written export, 0 after Cancel. A
    // refusal or an answer of No adds nothing, so an empty list means the sheet has not finished.
    std::vector<int> codes;
};

// One export from deck to file. The format is the index in the sheet's format box: 0 writes
// complex values as decibels and degrees, 1 as real and imaginary parts. It has no bearing on the
// rows with real data, where the box is hidden.
struct ExportCase {
    const char* title;
    const std::string* deck;
    const wchar_t* plotted; // the traces of the window, preselected in the sheet
    int format;
    std::vector<std::wstring> listed;
    std::string file;
};

TEST_F(DataExportSheetWindow, WritesTheChosenWaveformsOfTheWindow) {
    // The sweep variable is not among the listed names but is the first column. The other columns
    // follow the order of the list, not that of plotting: V(out)*2 is listed ahead of the file's
    // own names and so precedes V(out). At 1 V in, the row reads 1.0 and 0.5. The degree sign is
    // expected as the single byte B0.
    const ExportCase cases[] = {
        {"real sweep with an expression", &kDividerSweepDeck, L"V(out) V(out)*2", 0,
         {L"V(out)*2", L"V(in)", L"V(out)", L"I(R1)", L"I(R2)", L"I(V1)"},
         "v1\tV(out)*2\tV(out)\n"
         "0.000000000000000e+00\t0.000000e+00\t0.000000e+00\n"
         "1.000000000000000e+00\t1.000000e+00\t5.000000e-01\n"
         "2.000000000000000e+00\t2.000000e+00\t1.000000e+00\n"},
        {"stepped sweep", &kDividerSteppedDeck, L"V(out)", 0,
         {L"V(in)", L"V(out)", L"I(R1)", L"I(R2)", L"I(V1)"},
         "v1\tV(out)\n"
         "Step Information: R=1000  (Run: 1/2)\n"
         "0.000000000000000e+00\t0.000000e+00\n"
         "1.000000000000000e+00\t5.000000e-01\n"
         "2.000000000000000e+00\t1.000000e+00\n"
         "Step Information: R=3000  (Run: 2/2)\n"
         "0.000000000000000e+00\t0.000000e+00\n"
         "1.000000000000000e+00\t7.500000e-01\n"
         "2.000000000000000e+00\t1.500000e+00\n"},
        {"complex, dB and degrees", &kDividerAcDeck, L"V(in)", 0,
         {L"V(in)", L"V(out)", L"I(R1)", L"I(R2)", L"I(V1)"},
         "Freq.\tV(in)\n"
         "1.00000000000000e+00\t(0.00000000000000e+00dB,0.00000000000000e+00\xB0)\n"
         "2.00000000000000e+00\t(0.00000000000000e+00dB,0.00000000000000e+00\xB0)\n"},
        {"complex, real and imaginary parts", &kDividerAcDeck, L"V(out)", 1,
         {L"V(in)", L"V(out)", L"I(R1)", L"I(R2)", L"I(V1)"},
         "Freq.\tV(out)\n"
         "1.00000000000000e+00\t5.00000000000000e-01,0.00000000000000e+00\n"
         "2.00000000000000e+00\t5.00000000000000e-01,0.00000000000000e+00\n"},
    };
    for (const ExportCase& c : cases) {
        SCOPED_TRACE(c.title);
        const std::filesystem::path raw = RunDeckWithLog(*c.deck);
        WaveformDocument* document = Open(raw);
        ASSERT_NE(document, nullptr);
        EXPECT_TRUE(document->Model().AddTracesByText(c.plotted).empty());
        DataExportTool* sheet = OpenSheet(*document);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        // The proposed output lies beside the data file, with the same base name and the extension
        // txt.
        EXPECT_EQ(sheet->FileField()->text().toStdString(), (folder.path() / "deck.txt").string());
        EXPECT_EQ(sheet->Format()->isVisibleTo(sheet), document->DataSet()->IsComplex());
        EXPECT_EQ(sheet->ListedNames(), c.listed);
        sheet->Format()->setCurrentIndex(c.format);
        // All cases write to the same deck.txt. A file left by the case before would bring up the
        // overwrite question, and the click on OK would not finish the export.
        std::filesystem::remove(folder.path() / "deck.txt");
        sheet->OkButton()->click();
        EXPECT_EQ(codes, std::vector<int>{1});
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_EQ(FileText(folder.path() / "deck.txt"), c.file);
        // The message is built only when the check fails, so front() is not called on an empty
        // list.
        EXPECT_TRUE(alerts.empty()) << std::string(alerts.front().begin(), alerts.front().end());
        documents->Controller().CloseDocument(document);
    }
}

TEST_F(DataExportSheetWindow, AsksBeforeOverwritingAndKeepsTheFileOnNo) {
    WaveformDocument* document = Open(RunDeck(kDividerSweepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    const std::filesystem::path target = folder.path() / "deck.txt";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before the sheet looks at it.
    std::ofstream(target) << "the user's data";
    DataExportTool* sheet = OpenSheet(*document);
    ASSERT_NE(sheet, nullptr);
    // No comes first: the second round then shows that the sheet can still be used, that it asks
    // again, and that the file kept its contents.
    for (QMessageBox::StandardButton answer : {QMessageBox::No, QMessageBox::Yes}) {
        sheet->OkButton()->click();
        QMessageBox* question = sheet->PendingQuestion();
        ASSERT_NE(question, nullptr);
        EXPECT_EQ(question->text().toStdWString(), L"There already is a file by that name.  It would be overwritten.");
        EXPECT_EQ(FileText(target), "the user's data");
        question->button(answer)->click();
    }
    // A single code after two clicks on OK: the No reported nothing and the Yes reported the
    // export.
    EXPECT_EQ(codes, std::vector<int>{1});
    // The header line is ten characters long: two for v1, a tab, six for V(out) and the line end.
    EXPECT_EQ(FileText(target).substr(0, 10), "v1\tV(out)\n");
}

TEST_F(DataExportSheetWindow, RefusalsAndAFailedWriteKeepTheSheetOpen) {
    WaveformDocument* document = Open(RunDeck(kDividerSweepDeck));
    ASSERT_NE(document, nullptr);
    document->Model().AddTracesByText(L"V(out)");
    // One refused export: the file name typed, whether the preselected traces stay selected, and
    // the exact text of the alert.
    struct Refusal {
        std::string file;
        bool select;
        const wchar_t* message;
    };
    // In turn: a good name with nothing selected, a name of blanks only, an existing folder, and a
    // file in a folder that does not exist, which fails only when the file is to be created.
    const Refusal refusals[] = {
        {(folder.path() / "a.txt").string(), false, L"No data traces are selected for export."},
        {"  ", true, L"No output file name specified."},
        {folder.path().string(), true, L"That file name is a direcotry.\n\nPlease enter a file name."},
        {(folder.path() / "missing" / "a.txt").string(), true, L"Trouble creating that output file."},
    };
    DataExportTool* sheet = OpenSheet(*document);
    ASSERT_NE(sheet, nullptr);
    for (const Refusal& r : refusals) {
        // Emptied for each row, so the comparison below also proves that one click gives one
        // alert.
        alerts.clear();
        sheet->FileField()->setText(QString::fromStdString(r.file));
        // The selection is set anew in each row, since the first row clears it and the later ones
        // must get past that check to reach their own.
        if (!r.select) sheet->Collection()->clearSelection();
        else sheet->SetInitialSelections();
        sheet->OkButton()->click();
        EXPECT_EQ(alerts, std::vector<std::wstring>{r.message});
        EXPECT_TRUE(sheet->isVisible());
    }
    EXPECT_TRUE(codes.empty());
    // The row without a selection had a writable name, yet no file may be left behind.
    EXPECT_FALSE(std::filesystem::exists(folder.path() / "a.txt"));
    sheet->OnCancel();
    EXPECT_EQ(codes, std::vector<int>{0});
}

} // namespace
} // namespace tarvex::test_support
