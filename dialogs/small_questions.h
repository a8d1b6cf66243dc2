// Small sheets that ask one question or give one warning for a schematic or
// netlist window or an editor, and end with a code the opener acts on: a model
// the engine is missing, a temperature sweep over a netlist that uses temp, the
// instance of an arrayed block to descend into, a hierarchical block's reference
// and parameters, making a symbol for a sheet, using a bus name; and the two
// questions of the text editor (Return: finish or new line) and of the log
// window (combine paired measurements into complex traces).
//
// Each opener keeps one sheet of a kind and reuses it: it fills the data fields,
// clears m_mouseAutoPositioned and shows it with ShowSmallSheet. The pointer goes
// onto the sheet's likeliest button once per showing.
#pragma once

#include "documents/data/log_data.h"

#include <QDialog>
#include <QPointer>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QVBoxLayout;

namespace tarvex {

struct sComp;
struct WindowsMessage;

class SmallSheet : public QDialog {
public:
    explicit SmallSheet(QWidget* parent, const char* objectName);
    virtual void UpdateGUIfromData() {}
    // The keyboard goes to the sheet's field for it, with its text selected.
    void FocusKeyboardField();
    bool m_mouseAutoPositioned = false;

protected:
    void showEvent(QShowEvent* event) override;
    // The control the pointer goes to, or null for none.
    virtual QWidget* AutoPositionTarget() const { return nullptr; }
    // The field the keyboard starts in at each showing, its text selected so that
    // typing replaces it; null for none.
    virtual QLineEdit* KeyboardField() const { return nullptr; }
    // A button that ends the sheet with `code` (a negative code: the caller connects it).
    QPushButton* AddButton(const QString& title, const char* objectName, int code);
    // The sheet's default OK button; a click runs `onOK`, which ends the sheet as it decides.
    QPushButton* AddOKButton(std::function<void()> onOK);
    // A control above the buttons.
    void AddContent(QWidget* content);
    QLabel* AddText(const QString& text, const char* objectName);

private:
    QVBoxLayout* m_layout = nullptr;
    QHBoxLayout* m_buttons = nullptr;
};

// An empty text field named `objectName`.
QLineEdit* NewField(QWidget* parent, const char* objectName);
// The grid of a sheet's content widget; its first row is the sheet's heading, `title`
// (named "title"), across `columns` columns.
QGridLayout* NewTitledGrid(QWidget* content, QLabel*& title, int columns);

// The instance name of the component a sheet edits, for its heading; empty without one.
QString InstanceNameText(const sComp* comp);

// Shows the sheet on the window: the data shown before a reused sheet begins,
// after a new one has begun. `done` receives the code.
void ShowSmallSheet(SmallSheet& sheet, QWidget* window, bool isNew, std::function<void(int code)> done);

// OK 1 (continue with the default model), Cancel 0; both empty m_model and m_message.
class WarnMissingModel : public SmallSheet {
public:
    explicit WarnMissingModel(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    std::wstring m_model;    // a model name, or (after the showing) the text shown
    std::wstring m_message;  // a ready message for when there is no name
    QLabel* m_text = nullptr;
    QPushButton* m_cancel = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;
    void done(int code) override;
};

// OK 1 (continue the run), Cancel 0.
class WarnUsingTempVar : public SmallSheet {
public:
    explicit WarnUsingTempVar(QWidget* parent = nullptr);
};

// The engine's two questions of a run, asked for the window that started it
// with that window's sheet (made on first use into `sheet` as a child of the
// window, and reused): OK answers the engine 1 (go on), Cancel 2 (stop). Without
// a window the answer is 2 at once. The missing-model sheet names the model in
// upper case, or shows the engine's message when it gives no name.
void AskEngineMissingModel(QPointer<WarnMissingModel>& sheet, QWidget* window, WindowsMessage& message);
void AskEngineUsingTempVar(QPointer<WarnUsingTempVar>& sheet, QWidget* window, WindowsMessage& message);

// OK 1 with the chosen name in m_instance, Cancel 0. Each showing takes the list.
class InstancePicker : public SmallSheet {
public:
    explicit InstancePicker(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    std::vector<std::wstring> m_instanceList;
    int m_Ninstances = 0;
    std::wstring m_instance;
    std::wstring m_modelPath;
    sComp* m_comp = nullptr;
    QComboBox* m_instancePopUp = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;
};

// OK 1 when the reference, the parameters or their visibility changed, else 0;
// Cancel 0. Its open buttons show the block's symbol or schematic.
class BlockNavigator : public SmallSheet {
public:
    explicit BlockNavigator(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    void OnOK();
    void OnOpenSymbol();
    void OnOpenSchematic();

    std::wstring m_symbolPath, m_schematicPath, m_reference, m_params;
    bool m_referenceVisible = false, m_paramsVisible = false;
    std::wstring m_referenceOrig, m_paramsOrig;
    bool m_referenceVisibleOrig = false, m_paramsVisibleOrig = false;
    sComp* m_comp = nullptr;
    QLineEdit *m_symbolField = nullptr, *m_schematicField = nullptr, *m_referenceField = nullptr,
              *m_paramsField = nullptr;
    QCheckBox *m_referenceVisibleButton = nullptr, *m_paramsVisibleButton = nullptr;
    QPushButton* m_OKbutton = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;

private:
    void OpenFile(const std::wstring& path, const char* typeName);
};

// Yes 1 (make the symbol), No 0, Cancel 0.
class AskToMakeSymbol : public SmallSheet {
public:
    explicit AskToMakeSymbol(QWidget* parent = nullptr);
    std::wstring m_createSymbolPath;
    QPushButton* m_YesButton = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;
};

// Shows the opener's message; Yes 1 (use the bus name), No 0.
class VerifyWantBUSed : public SmallSheet {
public:
    explicit VerifyWantBUSed(QWidget* parent = nullptr);
    void UpdateGUIfromData() override;
    std::wstring m_msg;
    QLabel* m_text = nullptr;
    QPushButton* m_yesButton = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;
};

// After Return in the text editor: OK 2 (finish), New Line 1, Cancel 0.
class OKorNewLine : public SmallSheet {
public:
    explicit OKorNewLine(QWidget* parent = nullptr);
};

// Before the log window writes its plot file: Yes 1 (combine the pairs into
// complex traces), No 0 (every measurement a real trace). It holds the file's
// path and the parsed data until the answer.
class AskIfCombineComplexData : public SmallSheet {
public:
    explicit AskIfCombineComplexData(QWidget* parent = nullptr);
    std::filesystem::path m_outfile;
    std::unique_ptr<sLogFile> m_LogFile;
    QPushButton* m_YESbutton = nullptr;

protected:
    QWidget* AutoPositionTarget() const override;
};

} // namespace tarvex
