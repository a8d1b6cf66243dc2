// The folders and library paths start-up fixes: the data folder from
// XDG_DATA_HOME (else ~/.local/share), the library's sub, cmp and sym folders
// below it with one '/' between the pieces, and the eight standard files of
// lib/cmp in their order.
#include "frontend/base/start_up_state.h"
#include "support/user_home_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace tarvex;

TEST(StartUpFolders, TheLibraryPathsLieBelowTheDataFolderWithOneSlashBetweenThePieces) {
    for (const bool withXdg : {true, false}) {
        SCOPED_TRACE(withXdg);
        const test_support::UserHomeFolder home(withXdg);
        SetStartUpFolders();
        const std::wstring data = (home.path() / ".local/share/Tarvex").wstring() + L"/";
        EXPECT_EQ(g_appSupportFolder, data);
        EXPECT_EQ(g_libFolder, data + L"lib/");
        EXPECT_EQ(g_libSubPath, data + L"lib/sub");
        EXPECT_EQ(g_libCmpPath, data + L"lib/cmp");
        EXPECT_EQ(g_libSymPath, data + L"lib/sym");
        const wchar_t* const files[] = {L"standard.bjt", L"standard.dio", L"standard.jft", L"standard.mos",
                                        L"standard.cap", L"standard.ind", L"standard.bead", L"standard.res"};
        for (std::size_t i = 0; i < g_standardFilePaths.size(); ++i)
            EXPECT_EQ(g_standardFilePaths[i], data + L"lib/cmp/" + files[i]);
        // Without ~/Documents the documents folder is the home folder itself.
        EXPECT_EQ(g_docFolder, home.path().wstring() + L"/");
    }
}

} // namespace
