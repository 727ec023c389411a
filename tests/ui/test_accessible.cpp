// What a screen reader and a keyboard user are given beyond the looks: the
// roles and names of the main window, its views and controls (the combo
// boxes by their labels, not by the value they show), the keyboard's way to
// the file information view and to the links, and a focus that can be seen
// however it came.

#include "UiTest.h"

#include "ui/Controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace UiTest;

namespace {

QAccessibleInterface* Accessible(const VarnelloUi::frmMain& form, const QString& name)
{
    QObject* object = name == QLatin1String("frmMain") ? const_cast<VarnelloUi::frmMain*>(&form)
                                                       : static_cast<QObject*>(Control<QWidget>(form, name));
    return QAccessible::queryAccessibleInterface(object);
}

int ShownView(const VarnelloUi::frmMain& form)
{
    for (int i = 0; i < 4; ++i)
        if (Control<QFrame>(form, "frameMain", i)->isVisible())
            return i;
    return -1;
}

void Activate(QWidget* window)
{
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window));
}

}  // namespace

class AccessibleTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { Settle(); }

    void rolesAndNames_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("role");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("value");  // "-" when not looked at
        QTest::newRow("the main window") << "frmMain" << int(QAccessible::Window) << "Varnello" << "-";
        QTest::newRow("view 0") << "frameMain(0)" << int(QAccessible::Pane) << "File Information" << "-";
        QTest::newRow("view 1") << "frameMain(1)" << int(QAccessible::Pane) << "Tag Editor" << "-";
        QTest::newRow("view 2") << "frameMain(2)" << int(QAccessible::Pane) << "Batch" << "-";
        QTest::newRow("view 3") << "frameMain(3)" << int(QAccessible::Pane) << "Welcome" << "-";
        QTest::newRow("the genre list") << "cboTagGenre" << int(QAccessible::ComboBox) << "Genre" << "0";
        QTest::newRow("the format box") << "cboNameFormats" << int(QAccessible::ComboBox) << "File Name Format"
                                        << "%Artist% - %Title%";
        QTest::newRow("a line") << "Line2" << int(QAccessible::Separator) << "" << "-";
        QTest::newRow("a link") << "Label7" << int(QAccessible::Link) << "Dervo's Site"
                                << "http://www.example.org/dervo/";
        QTest::newRow("the logo") << "picLogo" << int(QAccessible::Graphic) << "Varnello logo" << "-";
        QTest::newRow("the sliver") << "Command1" << int(QAccessible::Button) << "Back to the logo" << "-";
        QTest::newRow("the preview button") << "btnPreview" << int(QAccessible::Button) << "Preview..." << "-";
    }

    void rolesAndNames()
    {
        QFETCH(QString, control);
        QFETCH(int, role);
        QFETCH(QString, name);
        QFETCH(QString, value);
        Window w;
        QAccessibleInterface* accessible = Accessible(*w.form, control);
        QVERIFY(accessible);
        QCOMPARE(int(accessible->role()), role);
        QCOMPARE(accessible->text(QAccessible::Name), name);
        if (value != QLatin1String("-"))
            QCOMPARE(accessible->text(QAccessible::Value), value);
    }

    // The value follows the box; the name stays its label's.
    void aComboBoxIsNamedByItsLabelWhateverItShows()
    {
        Window w;
        auto* genre = Control<QComboBox>(*w.form, "cboTagGenre");
        genre->setCurrentIndex(255);
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(genre);
        QCOMPARE(accessible->text(QAccessible::Name), QStringLiteral("Genre"));
        QCOMPARE(accessible->text(QAccessible::Value), QStringLiteral("255"));
        // Its list of items is its child, as in Qt's own combo box.
        QCOMPARE(accessible->childCount(), 1);
        QCOMPARE(accessible->child(0)->object(), static_cast<QObject*>(genre->view()));

        auto* formats = Control<QComboBox>(*w.form, "cboNameFormats");
        QAccessibleInterface* box = QAccessible::queryAccessibleInterface(formats);
        QCOMPARE(box->childCount(), 2);
        QAccessibleInterface* edit = box->child(1);
        QCOMPARE(edit->object(), static_cast<QObject*>(formats->lineEdit()));
        QCOMPARE(edit->text(QAccessible::Name), QStringLiteral("File Name Format"));
        QVERIFY(box->state().editable);
        QCOMPARE(box->indexOfChild(edit), 1);
    }

    void theFileInformationViewWithoutADoubleClick_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Enter") << "enter";
        QTest::newRow("Space") << "space";
        QTest::newRow("a screen reader's press") << "press";
    }

    void theFileInformationViewWithoutADoubleClick()
    {
        QFETCH(QString, how);
        Window w;
        Activate(w.form.get());
        Control<QPushButton>(*w.form, "btnMenu", 1)->click();
        auto* logo = Control<VarnelloUi::PictureBox>(*w.form, "picLogo");
        QCOMPARE(QApplication::focusWidget(), logo);
        if (how == QLatin1String("press")) {
            QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(logo);
            QVERIFY(accessible->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
            accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
        } else {
            QTest::keyClick(logo, how == QLatin1String("enter") ? Qt::Key_Return : Qt::Key_Space);
        }
        QCOMPARE(ShownView(*w.form), 0);
        QVERIFY(Control<QPlainTextEdit>(*w.form, "txtInfo")->toPlainText().startsWith(QStringLiteral("SURPRISE!")));
    }

    // A held Enter (the one that ended the splash) does not go on into the view.
    void aRepeatedEnterOnTheLogoDoesNothing()
    {
        Window w;
        Activate(w.form.get());
        auto* logo = Control<VarnelloUi::PictureBox>(*w.form, "picLogo");
        QKeyEvent repeated(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QString(), true);
        QApplication::sendEvent(logo, &repeated);
        QCOMPARE(ShownView(*w.form), 3);
        // The decorative pictures do nothing at all.
        QAccessibleInterface* decoration = QAccessible::queryAccessibleInterface(Control<QWidget>(*w.form, "Picture1"));
        QVERIFY(!decoration->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    }

    // The links take no Tab stop: each label before one takes it the focus by
    // its first letter, and Enter or Space opens it.
    void aLinkOpensFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("link");
        QTest::addColumn<QString>("label");
        QTest::newRow("Alt+D") << int(Qt::Key_D) << "Label7" << "Label4";
        QTest::newRow("Alt+P") << int(Qt::Key_P) << "Label8" << "Label5";
        QTest::newRow("Alt+M") << int(Qt::Key_M) << "Label9" << "Label6";
    }

    void aLinkOpensFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(QString, link);
        QFETCH(QString, label);
        Window w;
        Activate(w.form.get());
        auto* target = Control<VarnelloUi::LinkLabel>(*w.form, link);
        QCOMPARE(Control<QLabel>(*w.form, label)->buddy(), target);
        QTest::keyClick(w.form.get(), Qt::Key(key), Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::keyClick(target, Qt::Key_Return);
        QTest::keyClick(target, Qt::Key_Space);
        QCOMPARE(w.ui.openedUrls, (QStringList{target->text(), target->text()}));
        // The label's own text is drawn without the sign of its letter.
        QCOMPARE(Control<QLabel>(*w.form, label)->text().remove(QLatin1Char('&')).endsWith(QStringLiteral("'s Site:")), true);
    }

    // The focus is drawn on the logo however it came (at start it is given,
    // not reached by a key), and on the sliver that has no room for a frame.
    void theFocusIsSeen_data()
    {
        QTest::addColumn<QString>("control");
        QTest::newRow("the logo") << "picLogo";
        QTest::newRow("the sliver") << "Command1";
        QTest::newRow("a link") << "Label7";
    }

    void theFocusIsSeen()
    {
        QFETCH(QString, control);
        Window w;
        Activate(w.form.get());
        auto* widget = Control<QWidget>(*w.form, control);
        Control<QPushButton>(*w.form, "btnMenu", 1)->setFocus(Qt::OtherFocusReason);
        const QImage without = widget->grab().toImage();
        widget->setFocus(Qt::OtherFocusReason);
        QVERIFY(widget->hasFocus());
        const QImage with = widget->grab().toImage();
        QVERIFY(with != without);
    }
};

QTEST_MAIN(AccessibleTest)
#include "test_accessible.moc"
