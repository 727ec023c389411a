#pragma once

#include <QWidget>

namespace VarnelloUi {

class PictureBox;
class frmMain;

// The start-up picture: it keeps the main window disabled until it is clicked
// (or, for a keyboard, until Enter or Space). It stays above the main window.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(frmMain& mainWindow);

protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Found by object name from outside, as the main window's controls are.
    PictureBox* Picture1 = nullptr;

    void Form_Load();
    void Picture1_Click();

    frmMain& main_;
    bool ending_ = false;
};

}  // namespace VarnelloUi
