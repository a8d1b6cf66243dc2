// Which document type a file opens as.
#include "shell/document_types.h"

#include <gtest/gtest.h>

namespace {

using namespace tarvex;

// The path is printed when a row fails, since the rows share one assertion. Case of the extension
// does not matter (.SCH, .Bead, .SP), and a name without a usable extension falls back to
// CIRdocument. "/h.asc/deck" is only 11 characters long, so its '.' is within fourteen of the end,
// yet it must not count because it belongs to the folder.
TEST(ShellDocumentTypes, FollowTheExtensionOfTheFileNameInItsLastFourteenCharacters) {
    const std::pair<const char*, const char*> cases[] = {
        {"/h/div.asc", "ASCdocument"},        {"/h/OLD.SCH", "ASCdocument"},
        {"/h/opamp.asy", "ASYdocument"},      {"/h/part.sym", "ASYdocument"},
        {"/h/run.raw", "RAWdocument"},        {"/h/run.fft", "RAWdocument"},
        {"/h/run.imp", "RAWdocument"},        {"/h/x.res", "RESdocument"},
        {"/h/x.cap", "CAPdocument"},          {"/h/x.ind", "INDdocument"},
        {"/h/x.Bead", "INDdocument"},         {"/h/x.bjt", "BJTdocument"},
        {"/h/x.dio", "DIOdocument"},          {"/h/x.mos", "MOSdocument"},
        {"/h/x.jft", "JFTdocument"},          {"/h/run.log", "LOGdocument"},
        {"/h/run.bom", "LOGdocument"},        {"/h/run.eff", "LOGdocument"},
        {"/h/net.SP", "CIRdocument"},         {"/h/deck", "CIRdocument"},
        {"/h/.asc", "ASCdocument"},           // a '.' first counts
        {"/h/a.abcdefghijklm", "CIRdocument"}, // 13 characters: an extension, no type of its own
        {"/h/x.asc_abcdefghijklm", "CIRdocument"},
        {"/h/long-name-of-a.asc", "ASCdocument"},
        {"/h/x.ascabcdefghijkl", "CIRdocument"}, // the '.' is 15 from the end: no extension
        {"/h.asc/deck", "CIRdocument"},
    };
    for (const auto& [path, type] : cases) EXPECT_EQ(DocumentTypeForFile(path), type) << path;
    // Null stands for "no extension", which is also what TextAfterLastDot returns for a path
    // without a '.'.
    EXPECT_EQ(DocumentTypeForExtension(nullptr), "CIRdocument");
    EXPECT_EQ(DocumentTypeForExtension(L"ASY"), "ASYdocument");
    // Unlike DocumentTypeForFile, this helper does not stop at a folder separator, so a '.' in a
    // folder name yields text that runs on into the file name.
    EXPECT_EQ(TextAfterLastDot(L"/h.asc/deck"), std::wstring(L"asc/deck"));
    EXPECT_EQ(TextAfterLastDot(L"/h/deck"), nullptr);
}

} // namespace
