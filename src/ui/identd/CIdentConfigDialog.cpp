#include "ui/identd/CIdentConfigDialog.h"

#include "app/EntryCheck.h"
#include "identd/IdentProtocol.h"
#include "identd/IdentTexts.h"
#include "ui/HostComboBox.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {
constexpr int kTitleBarRoom = 8;
} // namespace

CIdentConfigDialog::CIdentConfigDialog(const QStringList& userNames, const IdentConfig& values,
                                       QWidget* parent)
    : QDialog(parent), values_(values)
{
    setWindowTitle(QString::fromLatin1(IdentTexts::kDialogTitle));

    userName_ = new HostComboBox(this);
    userName_->setObjectName(QString::number(UserName));
    userName_->addItems(userNames);
    // The name in use stays shown, so that OK after changing only the
    // response type keeps it.
    userName_->setCurrentText(values.userName);

    auto* group = new QGroupBox(QString::fromLatin1(IdentTexts::kResponseGroup), this);
    auto* groupLayout = new QVBoxLayout(group);
    responseTypes_ = new QButtonGroup(this);
    int id = 0;
    for (const char* label : IdentTexts::kResponseLabels) {
        auto* button = new QRadioButton(QString::fromLatin1(label), group);
        button->setObjectName(QString::number(FirstResponseType + id));
        button->setToolTip(QString::fromLatin1(IdentTexts::kResponseTip));
        responseTypes_->addButton(button, id++);
        groupLayout->addWidget(button);
    }
    if (QAbstractButton* chosen = responseTypes_->button(values.responseType))
        chosen->setChecked(true);

    logging_ = new QCheckBox(QString::fromLatin1(IdentTexts::kLoggingLabel), this);
    logging_->setObjectName(QString::number(Logging));
    logging_->setChecked(values.logging);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CIdentConfigDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CIdentConfigDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QString::fromLatin1(IdentTexts::kServerType), this));
    layout->addWidget(new QLabel(QString::fromLatin1(IdentTexts::kUserNameLabel), this));
    layout->addWidget(userName_);
    layout->addWidget(group);
    layout->addWidget(logging_);
    layout->addWidget(buttons);

    // The window manager cuts a title wider than the window; leave room beside it for
    // the title bar's icon and buttons, about two title heights each.
    const QFontMetrics title(QFontDatabase::systemFont(QFontDatabase::TitleFont));
    resize(
        std::max(sizeHint().width(), title.horizontalAdvance(windowTitle()) + kTitleBarRoom * title.height()),
        sizeHint().height());
}

// A refused name returns before QDialog::accept(), so the dialog stays open and values_ keeps what
// the constructor was given.
void CIdentConfigDialog::accept()
{
    const QString name = userName_->currentText();
    const QString refusal = EntryCheck::refusal(name, IdentProtocol::kMaxUserNameLength);
    if (!refusal.isEmpty()) {
        auto* box = new QMessageBox(QMessageBox::Warning, windowTitle(), refusal, QMessageBox::Ok, this);
        box->setAttribute(Qt::WA_DeleteOnClose);
        // Focus moves once the message is closed, with the old name selected so that typing
        // replaces it.
        connect(box, &QMessageBox::finished, userName_, [this] {
            userName_->setFocus();
            userName_->lineEdit()->selectAll();
        });
        box->open();
        return;
    }
    values_.userName = name;
    // checkedId() is -1 while no button is marked; that is stored as 0, the first type.
    values_.responseType = responseTypes_->checkedId() < 0 ? 0 : responseTypes_->checkedId();
    values_.logging = logging_->isChecked();
    QDialog::accept();
}
