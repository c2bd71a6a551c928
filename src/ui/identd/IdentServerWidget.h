#pragma once

#include "identd/IdentTabView.h"
#include "ui/PageWidget.h"
#include "ui/identd/CIdentConfigDialog.h"

#include <QPointer>

class CServers;
class QCheckBox;
struct TextEditorCommand;

// The widget of the IDENT Server tab: the check box that switches the server,
// the line that tells why it is not running, Configure..., Edit Ident Log and
// the help link.
class IdentServerWidget : public PageWidget, public IdentTabView {
    Q_OBJECT
public:
    // Starts the editor on a file; tests give one that records instead.
    using EditorLauncher = std::function<bool(const TextEditorCommand& command, const QString& filePath)>;

    explicit IdentServerWidget(CServers& page, QWidget* parent = nullptr);

    void setEditorLauncher(EditorLauncher launcher) { launcher_ = std::move(launcher); }
    QCheckBox* enableBox() const { return enable_; }
    CIdentConfigDialog* configDialog() const { return configDialog_; }

    void setChecked(int controlId, bool checked) override;
    void runConfigDialog(const QStringList& userNames, const IdentConfig& values,
                         std::function<void(std::optional<IdentConfig>)> done) override;
    bool openTextEditor(const QString& filePath) override;

private:
    QCheckBox* enable_;
    EditorLauncher launcher_;
    QPointer<CIdentConfigDialog> configDialog_;
};
