#pragma once

#include <QWidget>

namespace VarnelloUi {

class PictureBox;

// The start-up picture: it keeps the main window disabled until it is clicked.
class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget& mainWindow);

    PictureBox* Picture1 = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void Form_Load();
    void Picture1_Click();

    QWidget& main_;
    bool ending_ = false;
};

}  // namespace VarnelloUi
