// The part database windows driven as a user would: a value typed into the
// empty row becomes a record that is saved and shows again when the file is
// reopened, a refused value beeps and leaves the cell, a header click sorts,
// copy and paste move rows, and Sort & Unique reports what it deleted.
#include "documents/data/component_archive.h"
#include "documents/windows/component_database_document.h"
#include "documents/windows/netlist_document.h"
#include "engine/netlist/solver_globals.h"
#include "engine/run/engine_install.h"
#include "platform/alerts.h"
#include "platform/settings.h"
#include "shell/shell_documents.h"
#include "shell/spice_server.h"
#include "tests/support/gui_test_application.h"
#include "tests/support/print_panel.h"
#include "tests/support/scratch_folder.h"
#include "tests/support/window_test_helpers.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QClipboard>
#include <QHeaderView>
#include <QMainWindow>
#include <QTableView>
#include <QTest>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace tarvex {
namespace {

ComponentRow Cap(const wchar_t* mfg, const wchar_t* pn, const wchar_t* microfarads) {
    ComponentRow row;
    row.text[kCapMfg] = mfg;
    row.text[kCapPN] = pn;
    row.text[kCapType] = L"X7R";
    row.text[kCapC] = microfarads;
    row.text[kCapVoltage] = L"25";
    return row;
}

class ComponentDatabaseWindowTest : public ::testing::Test {
protected:
    ComponentDatabaseWindowTest() {
        test_support::EnsureGuiTestApplication();
        InstallEngine(); // a model list opens as a netlist, which can reach the engine
        CreateSolverGlobals();
        InstallFrontEndCallBacks();
        RegisterComponentDatabaseDocuments();
        m_previousSink = platform::SetAlertSink([this](const std::wstring& text) { alerts.push_back(text); });
        settings = std::make_unique<platform::Settings>(folder.path() / "settings.conf");
        documents = std::make_unique<ShellDocuments>(*settings);
        const std::vector<unsigned char> bytes = EncodeComponentArchive(
            ComponentKind::Capacitor, {Cap(L"Korvane", L"KC-1", L"10"), Cap(L"Ostrik", L"OC-2", L"2.2"),
                                       Cap(L"KORVANE", L"kc-1", L"4.7")});
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                    static_cast<std::streamsize>(bytes.size()));
    }
    ~ComponentDatabaseWindowTest() override {
        documents.reset();
        settings.reset();
        platform::SetAlertSink(m_previousSink);
    }
    ComponentDatabaseDocument* Open() {
        auto* document = dynamic_cast<ComponentDatabaseDocument*>(documents->OpenOrShowDocument(path, false));
        if (document) document->ShowWindows();
        QCoreApplication::processEvents();
        return document;
    }
    static void Trigger(ComponentDatabaseDocument* document, const char* name) {
        document->MainWindow()->findChild<QAction*>(QString::fromLatin1(name))->trigger();
    }
    // Types into a cell as a user does: select it, type, Return.
    static void TypeInto(QTableView* table, int row, int column, const QString& text) {
        table->setFocus();
        table->setCurrentIndex(table->model()->index(row, column));
        // The first key opens the cell's editor, which takes the rest.
        QTest::keyClicks(table, text.left(1));
        // The editor the first key opened: in a real X server a window not yet active has no focus
        // widget, so the editor is found among the table's own children.
        QWidget* editor = nullptr;
        for (QLineEdit* open : table->viewport()->findChildren<QLineEdit*>())
            if (open->isVisible()) editor = open;
        QTest::keyClicks(editor ? editor : table, text.mid(1));
        QTest::keyClick(editor ? editor : table, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    static QString Cell(QTableView* table, int row, int column) {
        return table->model()->index(row, column).data().toString();
    }

    test_support::ScratchFolder folder{"tv_db_window_"};
    std::filesystem::path path = folder.path() / "standard.cap";
    std::unique_ptr<platform::Settings> settings;
    std::unique_ptr<ShellDocuments> documents;
    std::vector<std::wstring> alerts;

private:
    platform::AlertSink m_previousSink;
};

TEST_F(ComponentDatabaseWindowTest, ValueTypedInTheEmptyRowIsSavedAndShowsAgain) {
    ComponentDatabaseDocument* document = Open();
    ASSERT_NE(document, nullptr);
    QTableView* table = document->Table();
    ASSERT_EQ(table->model()->rowCount(), 4); // three records and the empty row
    EXPECT_EQ(Cell(table, 0, 0), QStringLiteral("10.00"));
    TypeInto(table, 3, 0, QStringLiteral("0.0047")); // 4.7 nF, in µF
    ASSERT_EQ(document->Rows().size(), 4u);
    EXPECT_EQ(Cell(table, 3, 0), QStringLiteral("0.0047"));
    TypeInto(table, 3, 4, QStringLiteral("-5")); // a voltage rating must be above 0
    EXPECT_EQ(Cell(table, 3, 4), QString());
    EXPECT_TRUE(document->IsEdited());
    test_support::GrabWindowScreenshot(document->MainWindow(), "component_database_document");
    Trigger(document, "saveAction");
    EXPECT_FALSE(document->IsEdited());
    document->MainWindow()->close();
    ASSERT_TRUE(test_support::SpinEventsUntil([&] { return !documents->DocumentForPath(path, false); }, 2));

    ComponentDatabaseDocument* again = Open();
    ASSERT_NE(again, nullptr);
    ASSERT_EQ(again->Rows().size(), 4u);
    EXPECT_EQ(Cell(again->Table(), 3, 0), QStringLiteral("0.004700"));
    EXPECT_EQ(Cell(again->Table(), 0, 1), QStringLiteral("Korvane"));
}

TEST_F(ComponentDatabaseWindowTest, HeaderSortCopyPasteAndSortAndUnique) {
    ComponentDatabaseDocument* document = Open();
    ASSERT_NE(document, nullptr);
    QTableView* table = document->Table();
    QHeaderView* header = table->horizontalHeader();
    const auto clickHeader = [&](int column) {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
    };
    clickHeader(0); // C is the first key already: the click reverses it
    EXPECT_EQ(Cell(table, 0, 0), QStringLiteral("10.00"));
    clickHeader(0);
    EXPECT_EQ(Cell(table, 0, 0), QStringLiteral("2.20"));
    EXPECT_FALSE(document->IsEdited()); // sorting is no edit

    table->selectRow(0);
    Trigger(document, "copyAction");
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith(QStringLiteral("2.20\tOstrik\tOC-2\tX7R\t25.0\t")));
    table->selectRow(3);
    Trigger(document, "pasteAction");
    ASSERT_EQ(document->Rows().size(), 4u);
    EXPECT_EQ(Cell(table, 3, 2), QStringLiteral("OC-2"));

    Trigger(document, "sortUniqueAction");
    ASSERT_EQ(alerts.size(), 1u);
    EXPECT_EQ(alerts[0].rfind(L"Deleted: ", 0), 0u);
    EXPECT_EQ(document->Rows().size(), 2u); // one Korvane KC-1 (of two, any case) and one Ostrik OC-2
    EXPECT_TRUE(document->IsEdited());
}

TEST_F(ComponentDatabaseWindowTest, PrintWritesTheTable) {
    ComponentDatabaseDocument* document = Open();
    ASSERT_NE(document, nullptr);
    const std::filesystem::path pdf = folder.path() / "parts.pdf";
    EXPECT_EQ(test_support::PrintFromKeys(document->Table(), pdf), QStringLiteral("standard.pdf"));
    ASSERT_TRUE(test_support::SpinEventsUntil([&] { return std::filesystem::exists(pdf); }, 2));
    if (test_support::PdfTextAvailable()) {
        EXPECT_NE(test_support::PdfText(pdf).find("Ostrik"), std::string::npos);
    }
}

TEST_F(ComponentDatabaseWindowTest, ModelListOpensAsTextThatDoesNotRun) {
    const std::filesystem::path models = folder.path() / "standard.bjt";
    std::ofstream(models) << ".model Q1 NPN(Is=1f Vceo=40 mfg=Korvane)\n";
    auto* document = dynamic_cast<NetlistDocument*>(documents->OpenOrShowDocument(models, false));
    ASSERT_NE(document, nullptr);
    document->ShowWindows();
    QAction* run = document->MainWindow()->findChild<QAction*>(QStringLiteral("runAction"));
    ASSERT_NE(run, nullptr);
    EXPECT_FALSE(run->isEnabled());
}

} // namespace
} // namespace tarvex
