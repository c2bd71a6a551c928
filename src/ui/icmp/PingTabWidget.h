#pragma once

#include "icmp/PingPageView.h"
#include "ui/PageWidget.h"
#include "ui/icmp/CPingSetupDialog.h"
#include "ui/icmp/EchoTabWidget.h"

#include <QPointer>
#include <functional>

class CPing;
class PingGraphWidget;
struct TextEditorCommand;

// The widget of the Ping tab: the shared echo tab with the AutoPing box and
// the graph view. It shows what the page sets and hands every control to the
// page.
class PingTabWidget : public EchoTabWidget, public PingPageView {
    Q_OBJECT
public:
    // Starts an editor command, the desktop's default handler when it has no
    // program; false when nothing could be started.
    using EditorLauncher = std::function<bool(const TextEditorCommand& command, const QString& filePath)>;

    explicit PingTabWidget(CPing& page, QWidget* parent = nullptr);

    CPingSetupDialog* setupDialog() const { return setupDialog_; }
    PingGraphWidget* graphView() const { return graph_; }
    void setEditorLauncher(EditorLauncher launcher) { launcher_ = std::move(launcher); }

    void setChecked(int controlId, bool checked) override { EchoTabWidget::setChecked(controlId, checked); }
    // The graph is the view added after the two shared ones, so the views
    // stand in the order of View's numbers.
    void showView(View view) override { EchoTabWidget::showView(int(view)); }
    void setListFont(const QFont& font) override { EchoTabWidget::setListFont(font); }
    void runSetupDialog(const PingSetup& values, std::function<void(std::optional<PingSetup>)> done) override;
    bool openTextEditor(const QString& filePath) override;

private:
    CPing& page_;
    PingGraphWidget* graph_;
    QPointer<CPingSetupDialog> setupDialog_;
    EditorLauncher launcher_;
};
