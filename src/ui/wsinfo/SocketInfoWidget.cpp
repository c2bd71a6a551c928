/*
 * Builds one read-only control for each entry of CSocketInfo::kFields and registers it under the
 * field's id, by which the page fills it in. There is no results pane, so the widget attaches
 * itself as the results view and passes the results font on to each field.
 */
#include "ui/wsinfo/SocketInfoWidget.h"

#include "ui/CStaticLink.h"
#include "wsinfo/CSocketInfo.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

SocketInfoWidget::SocketInfoWidget(CSocketInfo& page, QWidget* parent) : PageWidget(parent), dialogs_(this)
{
    auto* form = new QFormLayout;
    for (const CSocketInfo::FieldInfo& field : CSocketInfo::kFields) {
        QWidget* control = nullptr;
        // The socket types come as one line each, so this field alone needs a multi-line control.
        if (field.id == CSocketInfo::SocketTypesField) {
            auto* lines = new QPlainTextEdit(this);
            lines->setReadOnly(true);
            lines->setLineWrapMode(QPlainTextEdit::NoWrap);
            control = lines;
        } else {
            auto* line = new QLineEdit(this);
            line->setReadOnly(true);
            control = line;
        }
        form->addRow(QString::fromLatin1(field.label), control);
        registerControl(field.id, control);
    }
    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);
    registerControl(CSocketInfo::kHelpLinkId, help);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(help, 0, Qt::AlignRight);
    layout->addLayout(form, 1);
    // Attached last because setPaneFont uses the control of each field without a null check, so
    // all must be registered by then.
    page.attachResultsView(this);
}

void SocketInfoWidget::setPaneFont(const QFont& font)
{
    for (const CSocketInfo::FieldInfo& field : CSocketInfo::kFields) {
        QWidget* fieldControl = control(field.id);
        fieldControl->setFont(font);
        // A field filled by the page starts unselected, as when the user has not touched it.
        if (auto* line = qobject_cast<QLineEdit*>(fieldControl))
            line->deselect();
    }
}
