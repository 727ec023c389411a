#include "ui/Accessible.h"

#include "ui/Controls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QAbstractItemView>
#include <QComboBox>
#include <QDialog>
#include <QLineEdit>

namespace VarnelloUi {

namespace {

// Qt's own combo box is named by its value on Linux (its label is given only
// as a relation), which a screen reader then reads twice and the label never.
class ComboBoxAccessible final : public QAccessibleWidget {
public:
    explicit ComboBoxAccessible(QComboBox* box) : QAccessibleWidget(box, QAccessible::ComboBox) {}

    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Value)
            return box()->isEditable() ? box()->lineEdit()->text() : box()->currentText();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = box()->view()->isVisible();
        state.editable = box()->isEditable();
        return state;
    }

    int childCount() const override { return box()->isEditable() ? 2 : 1; }

    QAccessibleInterface* child(int index) const override
    {
        if (index == 0)
            return QAccessible::queryAccessibleInterface(box()->view());
        if (index == 1 && box()->isEditable())
            return QAccessible::queryAccessibleInterface(box()->lineEdit());
        return nullptr;
    }

    int indexOfChild(const QAccessibleInterface* child) const override
    {
        if (!child)
            return -1;
        if (child->object() == box()->view())
            return 0;
        if (box()->isEditable() && child->object() == box()->lineEdit())
            return 1;
        return -1;
    }

    QAccessibleInterface* childAt(int x, int y) const override
    {
        if (box()->isEditable() && box()->lineEdit()->rect().contains(box()->lineEdit()->mapFromGlobal(QPoint(x, y))))
            return child(1);
        return nullptr;
    }

    QStringList actionNames() const override
    {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == showMenuAction() || name == pressAction()) {
            if (box()->view()->isVisible())
                box()->hidePopup();
            else
                box()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(name);
    }

private:
    QComboBox* box() const { return static_cast<QComboBox*>(widget()); }
};

// A link label: a link with a press action, as a browser's link is.
class LinkAccessible final : public QAccessibleWidget {
public:
    explicit LinkAccessible(LinkLabel* link) : QAccessibleWidget(link, QAccessible::Link) {}

    // Named by the label before it ("Dervo's Site"); the address is its value.
    QString text(QAccessible::Text type) const override
    {
        if (type == QAccessible::Name && widget()->accessibleName().isEmpty())
            return link()->text();
        if (type == QAccessible::Value || type == QAccessible::Description)
            return link()->text();
        return QAccessibleWidget::text(type);
    }

    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.linked = true;
        return state;
    }

    QStringList actionNames() const override { return QStringList{pressAction()} + QAccessibleWidget::actionNames(); }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            emit link()->clicked();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    LinkLabel* link() const { return static_cast<LinkLabel*>(widget()); }
};

// A picture; one that can be activated (the logo) offers the press action.
class PictureAccessible final : public QAccessibleWidget {
public:
    explicit PictureAccessible(PictureBox* picture) : QAccessibleWidget(picture, QAccessible::Graphic) {}

    QStringList actionNames() const override
    {
        if (picture()->IsActivatable())
            return QStringList{pressAction()} + QAccessibleWidget::actionNames();
        return QAccessibleWidget::actionNames();
    }

    void doAction(const QString& name) override
    {
        if (name == pressAction())
            picture()->Activate();
        else
            QAccessibleWidget::doAction(name);
    }

private:
    PictureBox* picture() const { return static_cast<PictureBox*>(widget()); }
};

QAccessibleInterface* Factory(const QString&, QObject* object)
{
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget)
        return nullptr;
    // Only our own controls: those of Qt's dialogs keep Qt's interfaces.
    if (!widget->window() || !widget->window()->objectName().startsWith(QLatin1String("frm")))
        return nullptr;
    if (widget->isWindow() && !qobject_cast<QDialog*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Window);
    if (auto* box = qobject_cast<QComboBox*>(widget))
        return new ComboBoxAccessible(box);
    if (auto* link = qobject_cast<LinkLabel*>(widget))
        return new LinkAccessible(link);
    if (auto* picture = qobject_cast<PictureBox*>(widget))
        return new PictureAccessible(picture);
    if (dynamic_cast<Line*>(widget))
        return new QAccessibleWidget(widget, QAccessible::Separator);
    if (widget->objectName().startsWith(QLatin1String("frameMain(")))
        return new QAccessibleWidget(widget, QAccessible::Pane);
    return nullptr;
}

}  // namespace

void InstallAccessibility()
{
    static const bool installed = (QAccessible::installFactory(&Factory), true);
    (void)installed;
}

}  // namespace VarnelloUi
