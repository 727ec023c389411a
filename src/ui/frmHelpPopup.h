#pragma once

#include <QWidget>

class QFrame;
class QLabel;

namespace VarnelloUi {

// The tips window: the keywords of name formats, beside the batch view.
class frmHelpPopup : public QWidget {
    Q_OBJECT
public:
    frmHelpPopup();

    // Beside the window, to its right where the screen has room, else to
    // its left, else as far right as the screen allows.
    void PlaceBeside(const QWidget& window);

protected:
    // Escape closes it: the keyboard's way out where no title bar offers one.
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Found by object name from outside, as the main window's controls are.
    QFrame* Frame1 = nullptr;
    QLabel* lblHelp = nullptr;

    void Form_Load();
};

}  // namespace VarnelloUi
