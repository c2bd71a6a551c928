#include "ui/identd/IdentServerWidget.h"

#include "icmp/TextEditorCommand.h"
#include "identd/CServers.h"
#include "identd/IdentTexts.h"
#include "ui/CStaticLink.h"
#include "ui/identd/CIdentConfigDialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

IdentServerWidget::IdentServerWidget(CServers& page, QWidget* parent)
    : PageWidget(parent), launcher_(TextEditorCommand::start)
{
    enable_ = new QCheckBox(QString::fromLatin1(IdentTexts::kEnableLabel), this);
    auto* failure = new QLabel(this);
    failure->setWordWrap(true);
    auto* configure = new QPushButton(QString::fromLatin1(IdentTexts::kConfigureLabel), this);
    configure->setToolTip(QString::fromLatin1(IdentTexts::kConfigureTip));
    auto* editLog = new QPushButton(QString::fromLatin1(IdentTexts::kEditLogLabel), this);
    editLog->setToolTip(QString::fromLatin1(IdentTexts::kEditLogTip));
    auto* help = CStaticLink::makeHelpLink(page.helpUrl(), this);

    auto* grid = new QGridLayout(this);
    grid->addWidget(enable_, 0, 0);
    grid->addWidget(help, 0, 2, Qt::AlignRight | Qt::AlignTop);
    grid->addWidget(failure, 1, 0, 1, 3);
    grid->addWidget(configure, 2, 0, Qt::AlignLeft);
    grid->addWidget(editLog, 3, 0, Qt::AlignLeft);
    grid->setColumnStretch(1, 1);
    grid->setRowStretch(4, 1);

    registerControl(CServers::EnableIdent, enable_);
    registerControl(CServers::StartFailure, failure);
    registerControl(CServers::Configure, configure);
    registerControl(CServers::EditLog, editLog);
    registerControl(CServers::HelpLink, help);
    page.attachIdentView(this);

    connect(enable_, &QCheckBox::toggled, &page, &CServers::onEnableClicked);
    connect(configure, &QPushButton::clicked, &page, &CServers::onConfigure);
    connect(editLog, &QPushButton::clicked, &page, &CServers::onEditLog);
}

void IdentServerWidget::setChecked(int controlId, bool checked)
{
    if (controlId == CServers::EnableIdent)
        showChecked(controlId, checked);
}

// Calls done with the entered values after OK and with nullopt after any other ending. While a
// dialog is already open, a further call returns at once and its done is not called.
void IdentServerWidget::runConfigDialog(const QStringList& userNames, const IdentConfig& values,
                                        std::function<void(std::optional<IdentConfig>)> done)
{
    if (configDialog_)
        return;
    auto* dialog = new CIdentConfigDialog(userNames, values, this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // Delete on close is deferred to the event loop, so the dialog still exists when its values
    // are read here. Its deletion then clears configDialog_, which lets the next call through.
    connect(dialog, &QDialog::finished, this, [dialog, done](int result) {
        done(result == QDialog::Accepted ? std::optional<IdentConfig>(dialog->values()) : std::nullopt);
    });
    configDialog_ = dialog;
    dialog->open();
}

bool IdentServerWidget::openTextEditor(const QString& filePath)
{
    return launcher_(TextEditorCommand::forFile(filePath), filePath);
}
