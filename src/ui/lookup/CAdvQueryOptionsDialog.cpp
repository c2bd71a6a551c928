/*
 * Lets the user edit a copy of the resolver settings and gives it back only when every entry
 * passes. The constructor fills the controls from the values it is given; accept() reads them into
 * a second copy, checks the numbers against the settings catalog and lets ResolverSetup check the
 * rest. A refusal shows a message box and leaves both the dialog and the stored values as they
 * were. Controls carry their numeric ids as object names, which is how field() finds them.
 */
#include "ui/lookup/CAdvQueryOptionsDialog.h"

#include "app/SettingsCatalog.h"
#include "ui/HostComboBox.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <climits>

namespace {
constexpr const char* kServerTip = "Select this Name Server to be used when OK is pressed."; // 57507

// The text is set after the entries, because filling an empty combo box makes its first entry
// current and would replace the text. The text need not be one of the entries.
QComboBox* serverList(const QStringList& entries, const QString& text, QWidget* parent)
{
    auto* list = new HostComboBox(parent);
    list->addItems(entries);
    list->setEditText(text);
    list->setMinimumWidth(240);
    return list;
}

// An edit with up and down arrows that step within the up-down range; typing
// may go beyond it. The arrows carry no text, so they are named after `what`
// for a screen reader.
QLineEdit* numberEdit(const QString& what, int value, int minimum, int maximum, QWidget* parent,
                      QHBoxLayout* row)
{
    auto* edit = new QLineEdit(QString::number(value), parent);
    edit->setAccessibleName(what);
    row->addWidget(edit);
    // One loop makes both arrows; the sign of the step also picks the accessible name.
    for (const auto [arrow, step] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto* button = new QToolButton(parent);
        button->setArrowType(arrow);
        button->setAccessibleName(
            (step > 0 ? QObject::tr("Increase %1") : QObject::tr("Decrease %1")).arg(what));
        button->setAutoRepeat(true);
        // The step is added first and the sum then clamped: with a range of 1 to 1000, Down on a
        // typed 5000 gives 1000, not 4999. Text that is no number counts as 0, so Up turns it into
        // 1.
        QObject::connect(button, &QToolButton::clicked, edit, [edit, step, minimum, maximum] {
            edit->setText(QString::number(std::clamp(edit->text().toInt() + step, minimum, maximum)));
        });
        row->addWidget(button);
    }
    return edit;
}
} // namespace

CAdvQueryOptionsDialog::CAdvQueryOptionsDialog(const ResolverSetup& values, const QStringList& currentServers,
                                               const QStringList& rootServers, QWidget* parent)
    : QDialog(parent), values_(values)
{
    setWindowTitle(tr("Advanced Query Options"));

    auto* typeBox = new QGroupBox(tr("Query Type"), this);
    auto* typeLayout = new QVBoxLayout(typeBox);
    // types_ and kTypes have the same length and order, so an index means the same record type in
    // both; accept() relies on this to turn the checked button back into a code.
    for (std::size_t i = 0; i < types_.size(); ++i) {
        const ResolverSetup::Type& type = ResolverSetup::kTypes[i];
        types_[i] = new QRadioButton(tr(type.label), typeBox);
        types_[i]->setObjectName(QString::number(type.controlId));
        types_[i]->setToolTip(tr(type.toolTip));
        typeLayout->addWidget(types_[i]);
    }
    // typeIndex() has to be a valid index into types_, as nothing checks it here.
    types_[std::size_t(values.typeIndex())]->setChecked(true);

    auto* numbers = new QFormLayout;
    auto* timeoutRow = new QHBoxLayout;
    // The limits given here bind only the arrows. What OK accepts is decided by the catalog's
    // range in number().
    timeout_ = numberEdit(tr("Timeout (sec)"), values.options.timeoutSeconds, 1, 1000, this, timeoutRow);
    timeout_->setObjectName(QString::number(Timeout));
    numbers->addRow(timeout_->accessibleName(), timeoutRow);
    auto* retriesRow = new QHBoxLayout;
    retries_ = numberEdit(tr("Retries"), values.options.retries, 1, 16, this, retriesRow);
    retries_->setObjectName(QString::number(Retries));
    numbers->addRow(retries_->accessibleName(), retriesRow);

    // Ties a check box member to its id, texts and initial state. The box is a reference to the
    // member pointer, so the loop below can store each new box in the dialog through a const
    // entry.
    struct Flag {
        QCheckBox*& box;
        int id;
        const char* label;
        const char* toolTip;
        bool checked;
    };
    const Flag flags[] = {
        {append_, AppendDomain, "Append default domain name",
         "Append your domain name to non-fully qualified hostnames.", values.options.appendDefaultDomain},
        {recursion_, Recursion, "Use Recursion", "Recursively query name servers.", values.options.recursion},
        {virtualCircuit_, VirtualCircuit, "Use Virtual Circuit",
         "Use a virtual circuit connection to a name server.", values.options.virtualCircuit},
        {verbose_, Verbose, "Verbose Mode", "Select verbose mode output.", values.options.verbose},
    };
    auto* flagLayout = new QVBoxLayout;
    for (const Flag& flag : flags) {
        flag.box = new QCheckBox(tr(flag.label), this);
        flag.box->setObjectName(QString::number(flag.id));
        flag.box->setToolTip(tr(flag.toolTip));
        flag.box->setChecked(flag.checked);
        flagLayout->addWidget(flag.box);
    }

    auto* serverBox = new QGroupBox(tr("Name Server"), this);
    auto* serverLayout = new QGridLayout(serverBox);
    currentChoice_ = new QRadioButton(tr("Current Server"), serverBox);
    rootChoice_ = new QRadioButton(tr("Root Server (must end with a period)"), serverBox);
    currentServers_ = serverList(currentServers, values.defaultServer, serverBox);
    rootServers_ = serverList(rootServers, values.rootServer, serverBox);
    const std::pair<QWidget*, int> ids[] = {{currentChoice_, CurrentServerChoice},
                                            {rootChoice_, RootServerChoice},
                                            {currentServers_, CurrentServerList},
                                            {rootServers_, RootServerList}};
    // Both choices and both lists share one tool tip, and the ids become object names as for the
    // other controls.
    for (const auto& [widget, id] : ids) {
        widget->setObjectName(QString::number(id));
        widget->setToolTip(tr(kServerTip));
    }
    serverLayout->addWidget(currentChoice_, 0, 0);
    serverLayout->addWidget(currentServers_, 0, 1);
    serverLayout->addWidget(rootChoice_, 1, 0);
    serverLayout->addWidget(rootServers_, 1, 1);
    // The two choices share a parent, which makes them exclusive, so watching one of them is
    // enough: switching it off means the root server was chosen.
    connect(currentChoice_, &QRadioButton::toggled, this, [this](bool on) { chooseServer(!on); });
    currentChoice_->setChecked(true);
    // Sets the starting state outright: the current list enabled, the root list disabled.
    chooseServer(false);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAdvQueryOptionsDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAdvQueryOptionsDialog::reject);

    auto* top = new QHBoxLayout;
    top->addWidget(typeBox);
    auto* right = new QVBoxLayout;
    right->addLayout(numbers);
    right->addLayout(flagLayout);
    right->addStretch(1);
    top->addLayout(right);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(serverBox);
    layout->addWidget(buttons);
}

QWidget* CAdvQueryOptionsDialog::field(int controlId) const
{
    // Gives null for an id that no control carries.
    return findChild<QWidget*>(QString::number(controlId));
}

// Only the list that belongs to the choice can be edited; the other keeps its text, and accept()
// still reads both.
void CAdvQueryOptionsDialog::chooseServer(bool root)
{
    currentServers_->setEnabled(!root);
    rootServers_->setEnabled(root);
}

// Parses the trimmed text as unsigned, so an empty entry, letters or "-5" give nullopt, and then
// applies the catalog's range for the key.
std::optional<int> CAdvQueryOptionsDialog::number(const QLineEdit* edit, const char* key)
{
    bool ok = false;
    const uint value = edit->text().trimmed().toUInt(&ok);
    const KnownSetting& setting = SettingsCatalog::setting(ResolverSetup::kSection, key);
    // The cap at INT_MAX applies to the range check: 3000000000 is compared as 2147483647 instead
    // of wrapping to a negative number.
    if (!ok || !setting.inRange(int(qMin(value, uint(INT_MAX)))))
        return std::nullopt;
    return int(value);
}

void CAdvQueryOptionsDialog::showMessage(int icon, const QString& text)
{
    auto* box = new QMessageBox(QMessageBox::Icon(icon), tr(ResolverSetup::Text::kCaption), text,
                                QMessageBox::Ok, this);
    box->setAttribute(Qt::WA_DeleteOnClose);
    // open() returns at once, so callers go on while the box is still showing; the box deletes
    // itself when closed.
    box->open();
}

// Collects everything in a local copy and commits it only at the end, so values_ never holds a
// half-checked mixture.
void CAdvQueryOptionsDialog::accept()
{
    ResolverSetup entered = values_;
    for (std::size_t i = 0; i < types_.size(); ++i) {
        if (types_[i]->isChecked())
            entered.queryType = ResolverSetup::kTypes[i].code;
    }
    // The time-out is checked first, and the first bad number ends the attempt: with both wrong,
    // only the time-out is reported.
    const std::pair<QLineEdit*, const char*> numbers[] = {{timeout_, "Timeout"}, {retries_, "Retries"}};
    for (const auto& [edit, key] : numbers) {
        const std::optional<int> value = number(edit, key);
        if (!value) {
            const KnownSetting& setting = SettingsCatalog::setting(ResolverSetup::kSection, key);
            showMessage(
                QMessageBox::Warning,
                tr("Please enter an integer between %1 and %2.").arg(setting.minimum).arg(setting.maximum));
            // Runs while the message is still open, so the refused field has the focus when the
            // user returns to the dialog.
            edit->setFocus();
            return;
        }
        (edit == timeout_ ? entered.options.timeoutSeconds : entered.options.retries) = *value;
    }
    entered.options.appendDefaultDomain = append_->isChecked();
    entered.options.recursion = recursion_->isChecked();
    entered.options.virtualCircuit = virtualCircuit_->isChecked();
    entered.options.verbose = verbose_->isChecked();
    entered.defaultServer = currentServers_->currentText();
    entered.rootServer = rootServers_->currentText();
    entered.useRootServer = rootChoice_->isChecked();
    // A returned text is the reason for refusal; an empty optional means the setup was accepted.
    if (const std::optional<QString> missing = entered.accept()) {
        showMessage(QMessageBox::Critical, *missing);
        return;
    }
    // Stored before the base class closes the dialog, because a handler of finished() may read
    // values() straight away.
    values_ = entered;
    QDialog::accept();
}
