#pragma once

#include <QWidget>

class QLabel;
class QTimer;

namespace VarnelloUi {

class PictureBox;

// Shown for a moment after the main window closed; the program ends with it.
class frmSplashOut : public QWidget {
    Q_OBJECT
public:
    static constexpr int ShowMilliseconds = 2500;

    frmSplashOut();

signals:
    void unloaded();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    // Found by object name from outside, as the main window's controls are.
    QLabel* Label1 = nullptr;
    PictureBox* Picture1 = nullptr;
    QTimer* Timer1 = nullptr;

    void Form_Load();
    void Timer1_Timer();
};

}  // namespace VarnelloUi
